#pragma once

#include "editordata.h"

#include <QStringList>
#include <QWidget>

class Dialogs;
class EditorRowModel;
class FileChooser;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeView;
class TfrmAddModifyVokariEditor;
class Trace;

// The editor window: the list of rows, the project file (.vkeditor) and the export of a sentence
// file (.vksf) for Vokari. Rows are added and changed through the item dialog.
class TfrmVokariEditor : public QWidget
{
    Q_OBJECT

public:
    TfrmVokariEditor(Dialogs &dialogs, FileChooser &files, Trace &trace, QWidget *parent = nullptr);
    ~TfrmVokariEditor() override;

    // The program's names for Qt and the desktop, set once the QApplication exists.
    static void setApplicationIdentity();

    QString currentFile() const { return m_currentFile; }
    bool isModified() const { return m_modified; }
    QString dataFolder() const { return m_dataFolder; }
    const EditorRowModel &rows() const { return *m_rows; }
    TfrmAddModifyVokariEditor *itemDialog() const { return m_itemDialog; }

    // Writes every row as a project-file line; false (after the error box) when the file could not
    // be written, in which case the file on disk is untouched.
    bool SaveProjectFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void sbrnNewClick();
    void sbtnOpenClick();
    void sbtnSaveClick();
    void sbtnSaveAsClick();
    void sbtnExportToVKSFClick();
    void sbtnNewItemClick();
    void pmModifyClick();
    void pmDeleteClick();
    void ListView1DblClick();
    void ListView1ContextMenu(const QPoint &position);

    int selectedRow() const;
    void rowsChanged();
    void setFileButtons(bool save, bool saveAs, bool exportFile);
    void setCurrentFile(const QString &path);

    Dialogs &m_dialogs;
    FileChooser &m_files;
    EditorExchange m_exchange;
    QString m_programFolder;
    QString m_dataFolder;
    QString m_currentFile;
    bool m_modified = false;
    QStringList m_workList;   // the lines of the file being written

    EditorRowModel *m_rows;
    QPushButton *sbrnNew;
    QPushButton *sbtnOpen;
    QPushButton *sbtnSave;
    QPushButton *sbtnSaveAs;
    QPushButton *sbtnExportToVKSF;
    QPushButton *sbtnNewItem;
    QTreeView *ListView1;
    QMenu *PopupMenu1;
    QAction *pmModify;
    QAction *pmDelete;
    QStatusBar *StatusBar1;
    QLabel *m_statusPanel1;
    QLabel *m_statusPanel2;
    TfrmAddModifyVokariEditor *m_itemDialog;
};
