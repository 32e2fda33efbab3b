/*
 * Builds the voice-command settings page: the assistant's name, addresses for the spoken words
 * "홈페이지", "날씨" and "이메일", two lists of fixed commands shown only as text, and the answer to a
 * phrase that is not understood. Load and save are mirror images over five TSettings fields. The
 * homepage box also lowercases what the user types. textChanged keeps m_homepageBefore as the last
 * text seen, and edURLHomepageEdited compares the edited text against that snapshot to find the
 * newly typed span.
 */
#include "pagevoicecommand.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageVoiceCommand::PageVoiceCommand(QWidget *parent)
    : QWidget(parent)
{
    edVokariName = createEdit(u"edVokariName"_s, 10, this);
    edURLHomepage = createEdit(u"edURLHomepage"_s, 250, this);
    edURLWeather = createEdit(u"edURLWeather"_s, 250, this);
    edURLEmail = createEdit(u"edURLEmail"_s, 250, this);
    cbUnidentified = createDropDown(u"cbUnidentified"_s,
                                    {u"반응 없음"_s, u"못 들었다는 피드백"_s, u"따라하기"_s, u"구글 검색"_s}, this);

    // The captions beside them are the spoken words in quotes, which a screen reader would read as such.
    edURLHomepage->setAccessibleName(u"홈페이지 주소"_s);
    edURLWeather->setAccessibleName(u"날씨 사이트 주소"_s);
    edURLEmail->setAccessibleName(u"이메일 사이트 주소"_s);

    // Gray marks this as a precondition note rather than a setting.
    auto *intro = createLabel(u"<음성 명령> 기능은 [네트워크에서 메세지 받기] 기능을 쓸 때에만 작동합니다."_s, this);
    intro->setStyleSheet(u"color: gray"_s);
    auto *reserved = createLabel(
        u"\"트위터, 페이스북, 카카오스토리, 링크드인, 인스타그램, 유튜브, 네이버, 한메일, 아웃룩, 지메일, 신문가게\""_s,
        this);
    reserved->setWordWrap(true);
    auto *search = createLabel(
        u"\"구글/이미지(또는 사진)/유튜브/네이버/다음/브런치/케이벤치/위키/트위터 OO 검색\""_s, this);
    search->setWordWrap(true);

    // Column 0 holds captions, column 1 holds the quoted spoken word or a text spanning two
    // columns, and column 2 holds the address boxes. Each row's last addWidget advances row.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int row = 0;
    edVokariName->setFixedWidth(120);
    grid->addWidget(createLabelFor(u"Vokari 이름"_s, edVokariName, this), row, 0);
    // Spans columns 1–2 and is aligned left, so the fixed 120-pixel name box does not stretch
    // across the grid.
    grid->addWidget(edVokariName, row++, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(createLabel(u"내 사이트"_s, this), row, 0);
    grid->addWidget(createLabel(u"\"홈페이지\""_s, this), row, 1);
    grid->addWidget(edURLHomepage, row++, 2);
    grid->addWidget(createLabel(u"\"날씨\""_s, this), row, 1);
    grid->addWidget(edURLWeather, row++, 2);
    grid->addWidget(createLabel(u"\"이메일\""_s, this), row, 1);
    grid->addWidget(edURLEmail, row++, 2);
    // AlignTop keeps the caption level with the first line of the wrapped list beside it.
    grid->addWidget(createLabel(u"예약된 사이트"_s, this), row, 0, Qt::AlignTop);
    grid->addWidget(reserved, row++, 1, 1, 2);
    grid->addWidget(createLabel(u"검색 명령어"_s, this), row, 0, Qt::AlignTop);
    grid->addWidget(search, row++, 1, 1, 2);
    grid->addWidget(createLabelFor(u"명령을 알아 듣지 못했을 때"_s, cbUnidentified, this), row, 0);
    grid->addWidget(cbUnidentified, row++, 1, 1, 2, Qt::AlignLeft);
    // Only the address column grows, so long addresses get the extra width.
    grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->setSpacing(10);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addStretch();

    // Records every change, including setText from settingsToControls, so a loaded address becomes
    // the baseline and is never lowered.
    connect(edURLHomepage, &QLineEdit::textChanged, this, [this](const QString &text) { m_homepageBefore = text; });
    // textEdited fires only for user edits, not for setText, so the lowering below never touches
    // addresses set by code.
    connect(edURLHomepage, &QLineEdit::textEdited, this, &PageVoiceCommand::edURLHomepageEdited);
}

void PageVoiceCommand::settingsToControls(const TSettings &settings)
{
    edVokariName->setText(settings.assistantName);
    edURLHomepage->setText(settings.homepageURL);
    edURLWeather->setText(settings.weatherURL);
    edURLEmail->setText(settings.emailURL);
    selectChoice(cbUnidentified, settings.unidentifiedCommand);
}

void PageVoiceCommand::controlsToSettings(TSettings &settings) const
{
    settings.assistantName = trimmedText(edVokariName);
    settings.homepageURL = trimmedText(edURLHomepage);
    settings.weatherURL = trimmedText(edURLWeather);
    settings.emailURL = trimmedText(edURLEmail);
    settings.unidentifiedCommand = choiceOf(cbUnidentified);
}

// Only what the user types or pastes is lowered: an address that came from the record keeps its
// letters (a percent-encoded path or a case-sensitive page name would break otherwise). What was
// typed ends at the cursor; everything after the cursor was there before.
void PageVoiceCommand::edURLHomepageEdited(const QString &text)
{
    // Worked example: before "abc", user types "XY" after 'a' → text "aXYbc", cursor 3.
    const QString before = m_homepageBefore;
    const qsizetype cursor = edURLHomepage->cursorPosition();
    // The tail after the cursor is taken as unchanged, and it cannot be longer than the old text.
    // In the example, min(5−3, 3) = 2.
    const qsizetype suffix = qMin(text.size() - cursor, before.size());
    // Keeps prefix and suffix from overlapping in the old text. Example: min(3, 3−2) = 1.
    const qsizetype prefixLimit = qMin(cursor, before.size() - suffix);
    qsizetype prefix = 0;
    // Counts the leading characters still equal to the old text. Example: 'a' matches, so prefix =
    // 1, the limit.
    while (prefix < prefixLimit && before.at(prefix) == text.at(prefix))
        ++prefix;
    // Example: sliced(1, 3−1) gives "XY". On deletion (before "abc", backspace → "ab", cursor 2),
    // prefix reaches 2 and typed is empty, so the function returns at the next check.
    const QString typed = text.sliced(prefix, cursor - prefix);
    const QString lowered = typed.toLower();
    // Nothing to lower, and returning here also avoids a setText that would emit textChanged
    // again.
    if (lowered == typed)
        return;
    // Example: "a" + "xy" + "bc" → "axybc".
    edURLHomepage->setText(text.first(prefix) + lowered + text.last(text.size() - cursor));
    // Uses lowered.size() because toLower can change length (U+0130 lowers to two code units), so
    // the cursor lands after the lowered text.
    edURLHomepage->setCursorPosition(int(prefix + lowered.size()));
}
