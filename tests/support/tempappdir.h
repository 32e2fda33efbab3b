#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty program folder for one test.
class TempAppDir
{
public:
    TempAppDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;            // AppDir + "/" + name
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;         // empty when missing
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
