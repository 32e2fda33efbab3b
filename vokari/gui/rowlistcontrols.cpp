/*
 * Builds the list view, arrow buttons, layout and context menu that the settings pages share, and
 * moves, deletes or empties rows through NumberedRows. The view allows one whole row to be
 * selected at a time. selectedRow turns that selection into a single index or -1. moveSelectedRow
 * and deleteSelectedRow both start from that index, and selectRow puts the selection back after a
 * move. The menu pops up when the view asks for a context menu; the page connects the returned
 * actions to its own handlers.
 */
#include "rowlistcontrols.h"

#include "dialogs.h"
#include "rowlist.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QTreeView *createRowListView(const QString &name, const QString &spokenName, QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(name);
    view->setAccessibleName(spokenName);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

QToolButton *createArrowButton(const QString &name, Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QString action = arrow == Qt::UpArrow ? u"선택한 줄을 위로 옮기기"_s : u"선택한 줄을 아래로 옮기기"_s;
    button->setAccessibleName(action);
    button->setToolTip(action);
    return button;
}

QHBoxLayout *listWithArrows(QTreeView *view, QToolButton *up, QToolButton *down)
{
    QWidget::setTabOrder(view, up);
    QWidget::setTabOrder(up, down);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(view, 1);
    list->addLayout(arrows);
    return list;
}

RowListMenu createRowListMenu(QTreeView *view, const QString &menuName, const QString &modifyName,
                              const QString &removeName, const QString &emptyName, QWidget *owner)
{
    RowListMenu m;
    m.menu = new QMenu(owner);
    m.menu->setObjectName(menuName);
    m.modify = m.menu->addAction(u"수정"_s);
    m.modify->setObjectName(modifyName);
    m.remove = m.menu->addAction(u"삭제"_s);
    m.remove->setObjectName(removeName);
    m.menu->addSeparator();
    m.empty = m.menu->addAction(u"목록 비우기"_s);
    m.empty->setObjectName(emptyName);
    QMenu *menu = m.menu;
    // The view reports the point in its viewport's coordinates, so it is mapped to the screen from
    // the viewport rather than from the view.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint &at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return m;
}

int selectedRow(const QTreeView *view)
{
    // A view with no model yet has no selection model; that counts as no selection.
    if (!view->selectionModel())
        return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void selectRow(QTreeView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Setting the current index as well means the arrow keys and the next move carry on from the
    // moved row.
    view->setCurrentIndex(index);
}

void moveSelectedRow(QTreeView *view, NumberedRows &list, int step)
{
    const int row = selectedRow(view);
    if (row < 0)
        return;
    // swapWithNext swaps a row with the one below it, so moving up swaps the row above with this
    // one. For example, row 3 moving up gives upper 2, swaps rows 2 and 3 and selects 2. Row 0
    // moving up gives upper -1, and nothing happens. Moving down from the last row depends on
    // swapWithNext returning false.
    const int upper = step < 0 ? row - 1 : row;
    if (upper >= 0 && list.swapWithNext(upper))
        selectRow(view, row + step);
}

void deleteSelectedRow(QTreeView *view, NumberedRows &list, Dialogs &dialogs, const QString &message)
{
    const int row = selectedRow(view);
    if (row < 0) {
        // Nothing is removed; the page's message tells the user to pick a row first.
        dialogs.message(message);
        return;
    }
    list.remove(row);
}

void emptyAfterQuestion(NumberedRows &list, Dialogs &dialogs, const QString &question)
{
    // The list is emptied only when the user confirms; declining leaves it as it was.
    if (dialogs.question(question, u"확인"_s, Dialogs::Icon::Warning))
        list.clear();
}
