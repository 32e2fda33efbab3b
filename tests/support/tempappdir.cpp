/*
 * Gives each test a private temporary folder and reads, writes and checks files in it by relative
 * name; failures come back as an empty result, false, or nothing at all.
 */
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TempAppDir::TempAppDir()
    : m_dir(QDir::tempPath() + u"/vokari-test-XXXXXX"_s)
{
    Q_ASSERT(m_dir.isValid());
}

QString TempAppDir::file(const QString &name) const
{
    return m_dir.filePath(name);
}

void TempAppDir::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = file(name);
    // Creates missing parent folders first, so a name such as "a/b.txt" can be written into the
    // fresh folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempAppDir::read(const QString &name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempAppDir::exists(const QString &name) const
{
    return QFileInfo::exists(file(name));
}
