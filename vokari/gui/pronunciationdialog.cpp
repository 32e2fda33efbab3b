/*
 * Edits two pronunciation dictionaries, one for every voice and one for the current voice, and
 * lets the user hear how text comes out. setVoice loads both files into m_stored (as on disk) and
 * into m_entries (being edited). The scope box chooses which list m_shown points at. Every add,
 * edit, remove, move or import changes m_entries[m_shown], then showEntries rebuilds the tree and
 * the handler reselects a row. The test line runs text through the entries on screen, saved or
 * not. OK writes only the lists that differ from m_stored, and Cancel or closing leaves the files
 * as they were.
 */
#include "pronunciationdialog.h"

#include "dialogs.h"
#include "dictionarycache.h"
#include "dictionaryentrydialog.h"
#include "speechtools.h"
#include "voice.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label for the 방식 column. A value outside the three cases gives an empty string.
QString typeName(DictionaryEntry::Type type)
{
    switch (type) {
    case DictionaryEntry::Type::Anywhere:
        return u"어디서나"_s;
    case DictionaryEntry::Type::WholeWord:
        return u"낱말 전체"_s;
    case DictionaryEntry::Type::RegularExpression:
        return u"정규 표현식"_s;
    }
    return {};
}

// Every push button gets an object name, so it can be found by name.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

PronunciationDialog::PronunciationDialog(Trace &trace, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_trace(trace)
    , m_dialogs(dialogs)
    , cbScope(new QComboBox(this))
    , lvEntries(new QTreeWidget(this))
    , btnAdd(button(u"btnAdd"_s, u"추가(&A)…"_s, this))
    , btnEdit(button(u"btnEdit"_s, u"편집(&E)…"_s, this))
    , btnRemove(button(u"btnRemove"_s, u"삭제(&R)"_s, this))
    , btnUp(button(u"btnUp"_s, u"위로(&U)"_s, this))
    , btnDown(button(u"btnDown"_s, u"아래로(&N)"_s, this))
    , btnImport(button(u"btnImport"_s, u"가져오기(&I)…"_s, this))
    , btnExport(button(u"btnExport"_s, u"내보내기(&X)…"_s, this))
    , edTryText(new QLineEdit(this))
    , btnTry(button(u"btnTry"_s, u"들어 보기(&L)"_s, this))
    , edEngineText(new QLineEdit(this))
    , btnOK(button(u"btnOK"_s, u"확인"_s, this))
    , btnCancel(button(u"btnCancel"_s, u"취소"_s, this))
{
    setObjectName(u"PronunciationDialog"_s);
    setWindowTitle(u"발음 사전"_s);
    cbScope->setObjectName(u"cbScope"_s);
    lvEntries->setObjectName(u"lvEntries"_s);
    edTryText->setObjectName(u"edTryText"_s);
    edEngineText->setObjectName(u"edEngineText"_s);

    auto *scopeLabel = new QLabel(u"사전(&D)"_s, this);
    // The buddy makes the &D mnemonic move focus to the scope box. The same is done for the two
    // text lines below.
    scopeLabel->setBuddy(cbScope);
    cbScope->setAccessibleName(u"사전"_s);

    lvEntries->setAccessibleName(u"항목"_s);
    lvEntries->setHeaderLabels({u"찾을 말"_s, u"바꿀 말"_s, u"방식"_s, u"대소문자 구분"_s});
    lvEntries->setRootIsDecorated(false);
    lvEntries->setAllColumnsShowFocus(true);
    lvEntries->setUniformRowHeights(true);
    lvEntries->header()->setStretchLastSection(true);
    lvEntries->setMinimumSize(520, 220);

    auto *tryLabel = new QLabel(u"시험할 글(&T)"_s, this);
    tryLabel->setBuddy(edTryText);
    edTryText->setAccessibleName(u"시험할 글"_s);
    auto *engineLabel = new QLabel(u"엔진이 받는 글(&G)"_s, this);
    engineLabel->setBuddy(edEngineText);
    edEngineText->setAccessibleName(u"엔진이 받는 글"_s);
    // Read-only because it shows a result: the text the engine would receive.
    edEngineText->setReadOnly(true);
    edTryText->setPlaceholderText(u"예: Vokari가 읽어 드립니다"_s);

    // Enter in the test line speaks it; it must not close the dialog.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    auto *scope = new QHBoxLayout;
    scope->addWidget(scopeLabel);
    scope->addWidget(cbScope, 1);

    auto *side = new QVBoxLayout;
    // The entry buttons stack on the right of the list, with import and export set apart below
    // them.
    for (QPushButton *b : {btnAdd, btnEdit, btnRemove, btnUp, btnDown})
        side->addWidget(b);
    side->addSpacing(12);
    side->addWidget(btnImport);
    side->addWidget(btnExport);
    side->addStretch();

    auto *list = new QHBoxLayout;
    list->addWidget(lvEntries, 1);
    list->addLayout(side);

    auto *trying = new QGridLayout;
    trying->addWidget(tryLabel, 0, 0);
    trying->addWidget(edTryText, 0, 1);
    trying->addWidget(btnTry, 0, 2);
    trying->addWidget(engineLabel, 1, 0);
    trying->addWidget(edEngineText, 1, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addLayout(list, 1);
    layout->addLayout(trying);
    layout->addLayout(buttons);

    // Tab follows this array: 14 widgets, chained pairwise by 13 setTabOrder calls.
    QWidget *order[] = {cbScope, lvEntries, btnAdd, btnEdit, btnRemove, btnUp, btnDown, btnImport,
                        btnExport, edTryText, btnTry, edEngineText, btnOK, btnCancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(cbScope, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Any index other than ThisVoice, including −1 while the box is empty, shows the
        // every-voice list.
        m_shown = index == ThisVoice ? ThisVoice : EveryVoice;
        showEntries();
    });
    // itemActivated covers Enter and double-click on a row, so both open the editor for the
    // current entry.
    connect(lvEntries, &QTreeWidget::itemActivated, this, &PronunciationDialog::btnEditClick);
    // In the list, Enter edits the entry and Delete removes it, as in a file manager.
    auto *remove = new QShortcut(QKeySequence::Delete, lvEntries);
    // WidgetShortcut limits Delete to the list having focus, so Delete in the text lines still
    // deletes characters.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &PronunciationDialog::btnRemoveClick);
    connect(btnAdd, &QPushButton::clicked, this, &PronunciationDialog::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &PronunciationDialog::btnEditClick);
    connect(btnRemove, &QPushButton::clicked, this, &PronunciationDialog::btnRemoveClick);
    connect(btnUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(btnImport, &QPushButton::clicked, this, &PronunciationDialog::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &PronunciationDialog::btnExportClick);
    connect(btnTry, &QPushButton::clicked, this, &PronunciationDialog::btnTryClick);
    connect(edTryText, &QLineEdit::returnPressed, this, &PronunciationDialog::btnTryClick);
    connect(btnOK, &QPushButton::clicked, this, &PronunciationDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &PronunciationDialog::reject);
    // Runs on accept and reject alike, stopping any preview still speaking.
    connect(this, &QDialog::finished, this, [this] {
        if (m_previewVoice)
            m_previewVoice->purge();
    });
    // Loads both dictionaries for the default profile's voice right away. Callers can switch
    // voices with setVoice.
    setVoice(VoiceProfile().voice);
}

PronunciationDialog::~PronunciationDialog() = default;

void PronunciationDialog::setVoice(const QString &voice)
{
    // Replaces both lists from disk, so edits made for a previous voice that were not saved are
    // dropped.
    m_voice = voice;
    QStringList problems;
    for (const int scope : {EveryVoice, ThisVoice}) {
        // An empty voice name selects the every-voice dictionary's path.
        DictionaryFile file = loadDictionaryFile(dictionaryPath(scope == ThisVoice ? voice : QString()));
        problems += file.problems;
        // m_stored takes a copy before the entries are moved into m_entries, so OK can tell later
        // whether a list changed.
        m_stored[scope] = file.entries;
        m_entries[scope] = std::move(file.entries);
    }
    // Blocks currentIndexChanged while the items are rebuilt. The index and m_shown are then set
    // explicitly.
    const QSignalBlocker blocker(cbScope);
    cbScope->clear();
    cbScope->addItem(u"모든 음성"_s);
    cbScope->addItem(u"이 음성만: %1"_s.arg(voice));
    cbScope->setCurrentIndex(EveryVoice);
    m_shown = EveryVoice;
    showEntries();
    edEngineText->clear();
    // Problems from both files are reported together in one message.
    if (!problems.isEmpty())
        m_dialogs.message(u"사전 파일에서 쓸 수 없는 줄을 건너뛰었습니다.\n"_s + problems.join(u'\n'), windowTitle(),
                          Dialogs::Icon::Warning);
}

QList<DictionaryEntry> PronunciationDialog::entries() const
{
    // Returns only the list shown in the scope box, edits included.
    return m_entries[m_shown];
}

void PronunciationDialog::showEntries()
{
    // The tree is rebuilt from m_entries every time, so a tree row index always equals an index
    // into m_entries[m_shown].
    lvEntries->clear();
    for (const DictionaryEntry &entry : std::as_const(m_entries[m_shown])) {
        auto *item = new QTreeWidgetItem(lvEntries, {entry.pattern, entry.replacement, typeName(entry.type),
                                                     entry.caseSensitive ? u"예"_s : u"아니요"_s});
        // The entry's comment appears only as the tooltip of the first column.
        item->setToolTip(0, entry.comment);
    }
    // Room for the longest text of each column, with a margin: a clipped replacement hides
    // exactly what the user came to check.
    for (int column = 0; column + 1 < lvEntries->columnCount(); ++column) {
        lvEntries->resizeColumnToContents(column);
        lvEntries->setColumnWidth(column, lvEntries->columnWidth(column) + 24);
    }
    // Selects the first row. Callers that keep a different position reselect after this.
    if (lvEntries->topLevelItemCount() > 0)
        lvEntries->setCurrentItem(lvEntries->topLevelItem(0));
}

int PronunciationDialog::currentRow() const
{
    QTreeWidgetItem *item = lvEntries->currentItem();
    // −1 when no row is current. Every handler checks for this before indexing.
    return item ? lvEntries->indexOfTopLevelItem(item) : -1;
}

bool PronunciationDialog::editEntry(DictionaryEntry *entry)
{
    // One entry dialog is created on first use and reused. setEntry refills it each time.
    if (!m_entryDialog)
        m_entryDialog = std::make_unique<DictionaryEntryDialog>(this);
    m_entryDialog->setEntry(*entry);
    // On cancel, *entry is left as it was.
    if (m_entryDialog->exec() != QDialog::Accepted)
        return false;
    *entry = m_entryDialog->entry();
    return true;
}

void PronunciationDialog::btnAddClick()
{
    DictionaryEntry entry;
    // A new entry starts as whole word and case-insensitive.
    entry.type = DictionaryEntry::Type::WholeWord;
    entry.caseSensitive = false;
    if (!editEntry(&entry))
        return;
    m_entries[m_shown].append(entry);
    showEntries();
    // The new entry is appended at the end, so the last row is selected.
    lvEntries->setCurrentItem(lvEntries->topLevelItem(lvEntries->topLevelItemCount() - 1));
}

void PronunciationDialog::btnEditClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Edits a copy, so cancelling leaves the list untouched.
    DictionaryEntry entry = m_entries[m_shown][row];
    if (!editEntry(&entry))
        return;
    m_entries[m_shown][row] = entry;
    showEntries();
    lvEntries->setCurrentItem(lvEntries->topLevelItem(row));
}

void PronunciationDialog::btnRemoveClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_entries[m_shown].removeAt(row);
    showEntries();
    if (lvEntries->topLevelItemCount() > 0)
        lvEntries->setCurrentItem(lvEntries->topLevelItem(std::min(row, lvEntries->topLevelItemCount() - 1)));
}

void PronunciationDialog::move(int by)
{
    // Entries apply in order, so the order is the user's to set.
    const int row = currentRow();
    const int to = row + by;
    // Moving the first row up (to = −1) or the last row down (to = size) does nothing.
    if (row < 0 || to < 0 || to >= m_entries[m_shown].size())
        return;
    m_entries[m_shown].move(row, to);
    showEntries();
    lvEntries->setCurrentItem(lvEntries->topLevelItem(to));
}

void PronunciationDialog::importFile(const QString &path)
{
    const DictionaryFile file = loadDictionaryFile(path);
    // Imported entries are appended after the shown list's own, which puts them later in the
    // order.
    m_entries[m_shown] += file.entries;
    showEntries();
    if (!file.problems.isEmpty())
        m_dialogs.message(u"%1에서 항목 %2개를 가져오고, 쓸 수 없는 줄은 건너뛰었습니다.\n"_s
                              .arg(QDir::toNativeSeparators(path))
                              .arg(file.entries.size())
                              + file.problems.join(u'\n'),
                          windowTitle(), Dialogs::Icon::Warning);
}

void PronunciationDialog::exportFile(const QString &path)
{
    // Exports only the list shown in the scope box.
    const QString failure = saveDictionaryFile(path, m_entries[m_shown]);
    if (!failure.isEmpty())
        m_dialogs.message(u"사전을 내보내지 못했습니다.\n"_s + failure, windowTitle(), Dialogs::Icon::Error);
}

void PronunciationDialog::btnImportClick()
{
    const QString path = QFileDialog::getOpenFileName(this, u"사전 가져오기"_s, QDir::homePath(),
                                                      u"발음 사전 (*.dic);;모든 파일 (*)"_s);
    if (!path.isEmpty())
        importFile(path);
}

void PronunciationDialog::btnExportClick()
{
    QString path = QFileDialog::getSaveFileName(this, u"사전 내보내기"_s, QDir::homePath() + u"/vokari.dic"_s,
                                                u"발음 사전 (*.dic)"_s);
    if (path.isEmpty())
        return;
    // The check ignores case, so "VOKARI.DIC" is kept as is, while "vokari" becomes "vokari.dic".
    if (!path.endsWith(u".dic"_s, Qt::CaseInsensitive))
        path += u".dic"_s;
    exportFile(path);
}

UserDictionary PronunciationDialog::dictionaryOnScreen() const
{
    // As the voices apply them: the voice's own entries first.
    return UserDictionary(m_entries[ThisVoice] + m_entries[EveryVoice]);
}

QString PronunciationDialog::engineText() const
{
    // A default profile with only the voice set, so the shown engine text depends on the voice and
    // the on-screen entries.
    VoiceProfile profile;
    profile.voice = m_voice;
    return textForEngine(edTryText->text(), profile, dictionaryOnScreen());
}

void PronunciationDialog::btnTryClick()
{
    const QString text = edTryText->text();
    // The engine text is filled even for empty input. Cursor 0 shows the start of a long result.
    edEngineText->setText(engineText());
    edEngineText->setCursorPosition(0);
    if (text.trimmed().isEmpty())
        return;
    // The voice is told the text with the entries on screen applied, saved or not, so its own
    // copy of the stored dictionary stays out. Markup is spoken as it stands.
    if (!m_previewVoice)
        m_previewVoice = createVoice(u"pronunciation"_s, m_trace);
    VoiceProfile profile = loadVoiceProfile();
    profile.voice = m_voice;
    m_previewVoice->purge();
    // The loaded profile with the dialog's voice goes into the preview voice. purge stops any
    // earlier preview first.
    m_previewVoice->setProfileOverride(profile);
    m_previewVoice->setDictionaryUsed(false);
    // Text starting with '<' is passed unchanged, since markup is spoken as it stands, while any
    // other text gets the on-screen entries applied.
    m_previewVoice->speak(text.startsWith(u'<') ? text : dictionaryOnScreen().apply(text));
}

void PronunciationDialog::btnOKClick()
{
    // The every-voice list is saved first. A list equal to its stored copy is not written.
    for (const int scope : {EveryVoice, ThisVoice}) {
        if (m_entries[scope] == m_stored[scope])
            continue;
        const QString failure = saveDictionaryFile(dictionaryPath(scope == ThisVoice ? m_voice : QString()),
                                                   m_entries[scope]);
        if (!failure.isEmpty()) {
            m_dialogs.message(u"발음 사전을 저장하지 못했습니다.\n"_s + failure, windowTitle(), Dialogs::Icon::Error);
            // On failure the dialog stays open. A list already saved has its m_stored updated, so
            // a retry does not write it again.
            return;
        }
        m_stored[scope] = m_entries[scope];
    }
    accept();
}
