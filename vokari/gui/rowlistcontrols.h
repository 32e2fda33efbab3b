#pragma once

#include <QString>
#include <Qt>

class Dialogs;
class NumberedRows;
class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QTreeView;
class QWidget;

// The pieces the settings pages share around a list they edit row by row, so every such list
// selects, moves, deletes and empties the same way.

// Whole rows, one selected at a time, no editing in place, and a context menu of the page's own.
// spokenName is what a screen reader calls the list: no caption stands beside it.
QTreeView *createRowListView(const QString &name, const QString &spokenName, QWidget *parent);
// An arrow that moves the selected row; it says so to a screen reader and in its tooltip.
QToolButton *createArrowButton(const QString &name, Qt::ArrowType arrow, QWidget *parent);
// The list with its up and down buttons stacked at its right; Tab goes from the list to them.
QHBoxLayout *listWithArrows(QTreeView *view, QToolButton *up, QToolButton *down);

// "수정", "삭제", a line, "목록 비우기": the context menu of an editable list, popping up where the
// view asks for it. The names are the object names of the menu and its three actions.
struct RowListMenu
{
    QMenu *menu = nullptr;
    QAction *modify = nullptr;
    QAction *remove = nullptr;
    QAction *empty = nullptr;
};
RowListMenu createRowListMenu(QTreeView *view, const QString &menuName, const QString &modifyName,
                              const QString &removeName, const QString &emptyName, QWidget *owner);

int selectedRow(const QTreeView *view);   // -1 without a selection
void selectRow(QTreeView *view, int row);

// One place up (step -1) or down (+1), and the moved row stays selected; nothing at the edge or
// without a selection.
void moveSelectedRow(QTreeView *view, NumberedRows &list, int step);
// Without a selection the user is told message instead.
void deleteSelectedRow(QTreeView *view, NumberedRows &list, Dialogs &dialogs, const QString &message);
void emptyAfterQuestion(NumberedRows &list, Dialogs &dialogs, const QString &question);
