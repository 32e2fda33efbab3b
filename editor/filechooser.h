#pragma once

#include <QString>

class QWidget;

// The open and save dialogs of the editor, behind an interface so tests choose the files.
// Filters are Qt filters ("Vokari Editor (*.vkeditor)"); an empty result means cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual QString openFileName(const QString &folder, const QString &filter) = 0;
    // An existing file is replaced without a question: the editor's files are its own.
    virtual QString saveFileName(const QString &folder, const QString &filter) = 0;
};

class QtFileChooser final : public FileChooser
{
public:
    explicit QtFileChooser(QWidget *parent = nullptr);
    void setParent(QWidget *parent) { m_parent = parent; }
    QString openFileName(const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &folder, const QString &filter) override;

private:
    QWidget *m_parent;
};
