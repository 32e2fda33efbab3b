/*
 * Builds the event viewer's window and keeps it in step with a log reader that runs on its own
 * thread. The reader, moved to m_thread, sends batches of entries to showEntries and its state to
 * showState across threads, so they arrive as queued calls on the window's thread. Entries go into
 * the EventListModel, the EventFilterModel narrows them by the SearchBox's text, and the tree view
 * shows the filter. The count label follows the filter's row signals, and copying maps the
 * selected view rows back to source rows before asking the list model for their text.
 */
#include "eventswindow.h"

#include "eventfiltermodel.h"
#include "eventlistmodel.h"
#include "searchbox.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// m_filter is built on *m_model, which works only because m_model is declared before m_filter in
// the class and so is initialised first.
EventsWindow::EventsWindow(const QString &logPath, QWidget *parent)
    : QWidget(parent)
    , m_path(logPath)
    , m_model(new EventListModel(this))
    , m_filter(new EventFilterModel(*m_model, this))
{
    setWindowTitle(u"Vokari 이벤트 목록"_s);
    // One family for Hangul and Latin where a Korean one is installed: with the default family,
    // digits and Hangul come from different fonts and a row's cells sit at different heights.
    QFont windowFont = font();
    windowFont.setFamilies({u"Noto Sans CJK KR"_s, u"NanumGothic"_s, windowFont.family()});
    setFont(windowFont);

    auto *searchLabel = new QLabel(u"찾기:"_s, this);
    edSearch = new SearchBox(this);
    edSearch->setObjectName(u"edSearch"_s);
    edSearch->setPlaceholderText(u"날짜, 시간이나 내용에 들어 있는 말"_s);
    edSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(edSearch);
    lbCount = new QLabel(this);
    lbCount->setObjectName(u"lbCount"_s);

    // A tree view without branches rather than a table view: it scrolls by item and measures only
    // the rows it shows, so a log of a hundred thousand entries, some of several lines, stays quick.
    ListViewEvents = new QTreeView(this);
    ListViewEvents->setObjectName(u"ListViewEvents"_s);
    ListViewEvents->setAccessibleName(u"이벤트 목록"_s);
    ListViewEvents->setModel(m_filter);
    ListViewEvents->setRootIsDecorated(false);
    ListViewEvents->setItemsExpandable(false);
    ListViewEvents->setUniformRowHeights(false);
    ListViewEvents->setAlternatingRowColors(true);
    ListViewEvents->setWordWrap(true);
    ListViewEvents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListViewEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the copy action added below also appears in the list's right-click menu.
    ListViewEvents->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListViewEvents->header()->setStretchLastSection(true);
    ListViewEvents->header()->setSectionsMovable(false);

    auto *copy = new QAction(u"선택한 항목 복사"_s, this);
    copy->setShortcut(QKeySequence::Copy);
    // Limited to the list, so Ctrl+C in the search box still copies the box's own selected text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    ListViewEvents->addAction(copy);
    connect(copy, &QAction::triggered, this, &EventsWindow::copySelection);

    // Added to the window itself, so the Find shortcut reaches the search box from anywhere in the
    // window; it has no text because it is never shown in a menu.
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        edSearch->setFocus(Qt::ShortcutFocusReason);
        edSearch->selectAll();
    });

    btnCopy = new QPushButton(u"선택한 항목 복사"_s, this);
    btnCopy->setObjectName(u"btnCopy"_s);
    // Stays disabled until the selection handler below sees a selection.
    btnCopy->setEnabled(false);
    connect(btnCopy, &QPushButton::clicked, this, &EventsWindow::copySelection);

    lbStatus = new QLabel(this);
    lbStatus->setObjectName(u"lbStatus"_s);
    lbStatus->setWordWrap(true);
    lbStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    top->addWidget(searchLabel);
    top->addWidget(edSearch, 1);
    top->addWidget(lbCount);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(btnCopy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListViewEvents, 1);
    layout->addLayout(bottom);

    connect(edSearch, &SearchBox::searchChanged, m_filter, &EventFilterModel::setSearch);
    // The count is recomputed whichever way the filter's rows change: rows added, rows removed, a
    // reset or a new layout.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &EventsWindow::updateCount);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &EventsWindow::updateCount);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &EventsWindow::updateCount);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &EventsWindow::updateCount);
    connect(ListViewEvents->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { btnCopy->setEnabled(ListViewEvents->selectionModel()->hasSelection()); });
    // Called once by hand, so the label already shows zero counts before the first batch arrives.
    updateCount();
    lbStatus->setText(QDir::toNativeSeparators(m_path));

    // The reader has no parent, which moveToThread requires; it is deleted on its own thread once
    // the thread finishes.
    auto *reader = new EventLogReader(m_path);
    reader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &EventLogReader::entriesRead, this, &EventsWindow::showEntries);
    connect(reader, &EventLogReader::stateChanged, this, &EventsWindow::showState);
    m_thread.start();
    // Queued, so follow runs on m_thread's event loop rather than blocking the window's thread.
    QMetaObject::invokeMethod(reader, &EventLogReader::follow, Qt::QueuedConnection);

    edSearch->setFocus();
}

EventsWindow::~EventsWindow()
{
    // quit ends the thread's loop, which fires finished and deletes the reader; wait blocks until
    // the thread has stopped, because a QThread member destroyed while still running aborts the
    // program.
    m_thread.quit();
    m_thread.wait();
}

void EventsWindow::showEntries(const QList<EventEntry> &entries, bool replace)
{
    // New entries come in on top. At the top, the reader sees them; further down, the rows being
    // read stay where they are rather than slide away under the new ones.
    const bool atTop = ListViewEvents->verticalScrollBar()->value() == 0;
    // The row at the viewport's top edge; a persistent index follows that row when new rows are
    // inserted above it.
    const QPersistentModelIndex firstShown = ListViewEvents->indexAt(QPoint(0, 0));
    m_model->addEntries(entries, replace);
    // After a replace the old rows are gone, so there is no row to keep in place.
    if (!atTop && !replace && firstShown.isValid())
        ListViewEvents->scrollTo(firstShown, QAbstractItemView::PositionAtTop);
    // Example: averageCharWidth 7 gives a gap of 14, so a date column measured at 80 becomes 94.
    if (!m_columnsSized && m_model->rowCount() > 0) {
        // Measured once, on the first rows (the header samples a bounded number of them); later
        // the user's widths stay.
        const int gap = fontMetrics().averageCharWidth() * 2;
        for (const int column : {EventListModel::DateColumn, EventListModel::TimeColumn}) {
            ListViewEvents->resizeColumnToContents(column);
            ListViewEvents->setColumnWidth(column, ListViewEvents->columnWidth(column) + gap);
        }
        m_columnsSized = true;
    }
    // Emitted only after the model holds the batch and the scroll position is restored.
    emit entriesShown();
}

void EventsWindow::showState(EventLogReader::State state, const QString &detail)
{
    // Shown with the platform's separators, the same form the constructor shows while nothing is
    // known yet.
    const QString path = QDir::toNativeSeparators(m_path);
    switch (state) {
    case EventLogReader::State::Reading:
        lbStatus->setText(path);
        break;
    case EventLogReader::State::Missing:
        lbStatus->setText(u"이벤트 목록 파일이 없습니다: "_s + path
                          + u"\n\"음성 이벤트를 목록에 저장하기\"가 켜져 있으면 Vokari가 말할 때 여기에 나타납니다."_s);
        break;
    case EventLogReader::State::Unreadable:
        // detail carries the reader's reason and is put in parentheses after the path.
        lbStatus->setText(u"이벤트 목록 파일을 읽을 수 없습니다: "_s + path + u" ("_s + detail + u')');
        break;
    }
}

void EventsWindow::updateCount()
{
    // A Korean locale groups digits, so 100000 shows as "100,000"; the first number is the
    // filtered count, the second the total.
    const QLocale locale(QLocale::Korean, QLocale::SouthKorea);
    lbCount->setText(u"표시 %1 / 전체 %2"_s.arg(locale.toString(m_filter->rowCount()),
                                                  locale.toString(m_model->rowCount())));
}

void EventsWindow::copySelection()
{
    // selectedRows lists rows in the order they were selected, not the order shown, hence the sort
    // below; with SelectRows every selected row is whole.
    QList<int> rows;
    for (const QModelIndex &index : ListViewEvents->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    QList<int> sourceRows;
    sourceRows.reserve(rows.size());
    // View rows belong to the filter; rowsText works on the list model's rows. Example: view rows
    // 5 and 2 sort to 2, 5, then map to their source rows, say 40 and 90.
    for (const int row : rows)
        sourceRows.append(m_filter->mapToSource(m_filter->index(row, 0)).row());
    QGuiApplication::clipboard()->setText(m_model->rowsText(sourceRows));
}
