/*
 * Runs the editor's main window: the list of rows in EditorRowModel, buttons for the project file,
 * the sentence export and new items, and a context menu for Modify and Delete. Adding and
 * modifying both use one item dialog made at construction, through the EditorExchange they share.
 * The window sets the mode and row, runs the dialog modally, and acts only when saved comes back
 * true. Any row change marks the list modified, so New and closing ask for confirmation first.
 * Each file is built whole in m_workList and then written in one call.
 */
#include "muVokariEditor.h"

#include "AddModifyVokariEditor.h"
#include "appdir.h"
#include "dialogs.h"
#include "editorrowmodel.h"
#include "filechooser.h"
#include "filewriting.h"
#include "textlines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString projectFilter = u"Vokari Editor (*.vkeditor)"_s;
const QString sentenceFilter = u"Vokari Sentence File (*.vksf)"_s;
const QString confirmCaption = u"Confirm"_s;

QPushButton *toolButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(80);
    return button;
}

// The extension is added only when the name holds it nowhere, in any letter case, so "a.vksf.txt"
// stays as chosen.
QString withExtension(const QString &path, const QString &extension)
{
    // The extension is compared in lower case, so pass it in lower case: "Words" becomes
    // "Words.vkeditor", while "WORDS.VKEDITOR" is kept as it is.
    return path.toLower().contains(extension) ? path : path + extension;
}

} // namespace

// Static, so main calls it right after QApplication is made and before any window exists.
void TfrmVokariEditor::setApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(u"vokari-editor"_s);
    // No display name: Qt would append it to the title of every window but the main one
    // ("Confirm — Vokari Editor"). A box without a caption of its own takes this name.
    QApplication::setApplicationName(u"Vokari Editor"_s);
}

TfrmVokariEditor::TfrmVokariEditor(Dialogs &dialogs, FileChooser &files, Trace &trace, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_rows(new EditorRowModel(this))
{
    setObjectName(u"frmVokariEditor"_s);
    setWindowTitle(u"Vokari Editor"_s);
    setMinimumSize(700, 500);

    sbrnNew = toolButton(u"sbrnNew"_s, u"New"_s, this);
    sbtnOpen = toolButton(u"sbtnOpen"_s, u"Open"_s, this);
    sbtnSave = toolButton(u"sbtnSave"_s, u"Save"_s, this);
    sbtnSaveAs = toolButton(u"sbtnSaveAs"_s, u"Save As..."_s, this);
    sbtnExportToVKSF = toolButton(u"sbtnExportToVKSF"_s, u"Export"_s, this);
    QFont bold = sbtnExportToVKSF->font();
    bold.setBold(true);
    sbtnExportToVKSF->setFont(bold);
    sbtnNewItem = toolButton(u"sbtnNewItem"_s, u" New item"_s, this);

    ListView1 = new QTreeView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"Items"_s);
    ListView1->setModel(m_rows);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The minimum section size is lowered to 1 so that the hidden field columns can be resized
    // down to one pixel.
    header->setMinimumSectionSize(1);
    // Only the two display texts are shown; the other fields ride along in columns of width 1.
    header->resizeSection(0, 40);
    // Every field column is first narrowed to 1, and then the two text columns are widened. Column
    // 0 is left at 40 because the loop starts at 1.
    for (int column = 1; column < m_rows->columnCount(); ++column)
        header->resizeSection(column, 1);
    header->resizeSection(1, 295);
    header->resizeSection(3, 295);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    pmModify = PopupMenu1->addAction(u"Modify"_s);
    pmModify->setObjectName(u"pmModify"_s);
    PopupMenu1->addSeparator();
    pmDelete = PopupMenu1->addAction(u"Delete"_s);
    pmDelete->setObjectName(u"pmDelete"_s);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel1 = new QLabel(StatusBar1);
    m_statusPanel1->setFixedWidth(50);
    m_statusPanel2 = new QLabel(StatusBar1);
    m_statusPanel2->setObjectName(u"StatusBar1Panel2"_s);
    m_statusPanel2->setMinimumWidth(400);
    StatusBar1->addWidget(m_statusPanel1);
    StatusBar1->addWidget(m_statusPanel2, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {sbrnNew, sbtnOpen, sbtnSave, sbtnSaveAs, sbtnExportToVKSF})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(sbtnNewItem);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(buttons);
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);

    connect(sbrnNew, &QPushButton::clicked, this, &TfrmVokariEditor::sbrnNewClick);
    connect(sbtnOpen, &QPushButton::clicked, this, &TfrmVokariEditor::sbtnOpenClick);
    connect(sbtnSave, &QPushButton::clicked, this, &TfrmVokariEditor::sbtnSaveClick);
    connect(sbtnSaveAs, &QPushButton::clicked, this, &TfrmVokariEditor::sbtnSaveAsClick);
    connect(sbtnExportToVKSF, &QPushButton::clicked, this, &TfrmVokariEditor::sbtnExportToVKSFClick);
    connect(sbtnNewItem, &QPushButton::clicked, this, &TfrmVokariEditor::sbtnNewItemClick);
    connect(pmModify, &QAction::triggered, this, &TfrmVokariEditor::pmModifyClick);
    connect(pmDelete, &QAction::triggered, this, &TfrmVokariEditor::pmDeleteClick);
    connect(ListView1, &QTreeView::doubleClicked, this, &TfrmVokariEditor::ListView1DblClick);
    connect(ListView1, &QTreeView::customContextMenuRequested, this, &TfrmVokariEditor::ListView1ContextMenu);

    // The window sees keys before its controls, so Insert adds a row wherever the focus is.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    installEventFilter(this);

    // The item dialog is made after the filter loop, so its widgets do not get this window's
    // Insert handling.
    m_itemDialog = new TfrmAddModifyVokariEditor(m_exchange, m_dialogs, trace, this);
    FormCreate();
}

TfrmVokariEditor::~TfrmVokariEditor() = default;

void TfrmVokariEditor::FormCreate()
{
    m_programFolder = programFolder();
    // DATA under the program folder is where the open, save and export dialogs start.
    m_dataFolder = m_programFolder + u"/DATA"_s;
    setCurrentFile({});
    m_modified = false;
    m_rows->clear();
    // With no file and no rows there is nothing to save or export.
    setFileButtons(false, false, false);
}

void TfrmVokariEditor::setFileButtons(bool save, bool saveAs, bool exportFile)
{
    sbtnSave->setEnabled(save);
    sbtnSaveAs->setEnabled(saveAs);
    sbtnExportToVKSF->setEnabled(exportFile);
}

void TfrmVokariEditor::setCurrentFile(const QString &path)
{
    m_currentFile = path;
    m_statusPanel2->setText(path);
}

// Returns -1 when nothing is selected, which makes Modify and Delete do nothing.
int TfrmVokariEditor::selectedRow() const
{
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Save is not enabled here. It needs a current file, which only Open and Save As set, and both
// enable Save themselves.
void TfrmVokariEditor::rowsChanged()
{
    m_modified = true;
    sbtnSaveAs->setEnabled(true);
    sbtnExportToVKSF->setEnabled(true);
}

void TfrmVokariEditor::sbtnNewItemClick()
{
    // saved is reset before exec, so any way of closing the dialog other than Save counts as
    // cancelled.
    m_exchange.saved = false;
    m_exchange.mode = EditorExchange::Add;
    m_itemDialog->exec();
    if (!m_exchange.saved)
        return;
    m_rows->appendRow(rowFromData(m_exchange.data));
    m_rows->RenumberRows();
    rowsChanged();
}

void TfrmVokariEditor::pmModifyClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QString error;
    // The row is parsed again from its text, because a hand-edited project file may hold a number
    // column that is no integer. In that case the message is shown and the dialog does not open.
    const auto values = dataFromRow(m_rows->row(row), &error);
    if (!values) {
        m_dialogs.message(error, {}, Dialogs::Icon::Error);
        return;
    }
    m_exchange.data = *values;
    m_exchange.saved = false;
    m_exchange.mode = EditorExchange::Modify;
    m_itemDialog->exec();
    if (!m_exchange.saved)
        return;
    m_rows->replaceRow(row, rowFromData(m_exchange.data));
    rowsChanged();
}

void TfrmVokariEditor::ListView1DblClick()
{
    // The double click has already selected the clicked row, so Modify acts on that row.
    pmModifyClick();
}

void TfrmVokariEditor::ListView1ContextMenu(const QPoint &position)
{
    // The position arrives in viewport coordinates, and the menu acts on whichever row is
    // selected.
    PopupMenu1->popup(ListView1->viewport()->mapToGlobal(position));
}

void TfrmVokariEditor::pmDeleteClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_rows->removeRowAt(row);
    m_rows->RenumberRows();
    rowsChanged();
}

void TfrmVokariEditor::sbrnNewClick()
{
    if (m_modified
        && !m_dialogs.question(u"List is modified. Would you like to start WITHOUT save it?"_s, confirmCaption,
                                Dialogs::Icon::Warning))
        return;
    m_rows->clear();
    setCurrentFile({});
    m_modified = false;
    setFileButtons(false, false, false);
}

void TfrmVokariEditor::sbtnOpenClick()
{
    const QString path = m_files.openFileName(m_dataFolder, projectFilter);
    if (path.isEmpty())
        return;
    // Read before anything changes: a file that cannot be read leaves the rows and the current
    // file as they were.
    const TextLinesRead read = readTextLines(path);
    if (!read.ok) {
        m_dialogs.message(read.error, {}, Dialogs::Icon::Error);
        return;
    }
    // Once the lines are read, the rows and the current file are replaced together. The buttons
    // are enabled even when the file held no rows.
    m_workList = read.lines;
    setCurrentFile(path);
    m_rows->setRows(rowsFromProjectLines(m_workList));
    m_workList.clear();
    m_rows->RenumberRows();
    m_modified = false;
    setFileButtons(true, true, true);
}

void TfrmVokariEditor::sbtnSaveClick()
{
    if (m_rows->rowCount() == 0) {
        m_dialogs.message(u"There are no data in the list!"_s);
        return;
    }
    // m_currentFile is the path of the last Open or Save As, the two paths that enable this
    // button.
    if (!SaveProjectFile(m_currentFile))
        return;
    m_modified = false;
    setFileButtons(true, true, true);
}

void TfrmVokariEditor::sbtnSaveAsClick()
{
    QString path = m_files.saveFileName(m_dataFolder, projectFilter);
    if (path.isEmpty())
        return;
    path = withExtension(path, u".vkeditor"_s);
    if (!SaveProjectFile(path))
        return;
    m_modified = false;
    setFileButtons(true, true, true);
    // The current file changes only after a successful write, so a failed Save As keeps the
    // previous file as the target of Save.
    setCurrentFile(path);
}

// Returns false after showing the write error, so the callers keep the modified state and the
// buttons as they were.
bool TfrmVokariEditor::SaveProjectFile(const QString &path)
{
    m_workList.clear();
    for (const EditorRow &row : m_rows->rows())
        m_workList.append(projectLine(row));
    QString error;
    const bool written = writeTextLines(path, m_workList, &error);
    m_workList.clear();
    if (!written)
        m_dialogs.message(error, {}, Dialogs::Icon::Error);
    return written;
}

void TfrmVokariEditor::sbtnExportToVKSFClick()
{
    QString path = m_files.saveFileName(m_dataFolder, sentenceFilter);
    if (path.isEmpty())
        return;
    // The path is made absolute so the confirmation message names the full location that was
    // written.
    path = QFileInfo(withExtension(path, u".vksf"_s)).absoluteFilePath();

    // Every row is converted before the file is touched, so a broken row writes nothing.
    m_workList.clear();
    for (const EditorRow &row : m_rows->rows()) {
        QString error;
        const auto line = sentenceLineOfRow(row, &error);
        if (!line) {
            m_workList.clear();
            m_dialogs.message(error, {}, Dialogs::Icon::Error);
            return;
        }
        m_workList.append(*line);
    }
    QString error;
    const bool written = writeTextLines(path, m_workList, &error);
    m_workList.clear();
    if (!written) {
        m_dialogs.message(error, {}, Dialogs::Icon::Error);
        return;
    }
    m_dialogs.message(path + u" is saved."_s);
}

// Declining the question ignores the close event, and the window stays open with its rows.
void TfrmVokariEditor::closeEvent(QCloseEvent *event)
{
    if (m_modified
        && !m_dialogs.question(u"List is modified. Would you like exit this application WITHOUT save it?"_s,
                               confirmCaption, Dialogs::Icon::Warning)) {
        event->ignore();
        return;
    }
    event->accept();
}

// Insert adds a row only for widgets of this window. Keys in the item dialog or in message boxes
// belong to other windows and pass through unchanged.
bool TfrmVokariEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Insert
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        sbtnNewItemClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
