/*
 * A dialog that adds or modifies one MP3 corner: a music file plus the text spoken with it. edit
 * calls prepare to load the corner or clear the controls, runs the dialog modally, and builds the
 * result from the trimmed path and the memo text. showFile keeps the tag boxes, m_hasAudio and the
 * preview buttons in step with the path. The borrowed Mp3Player is stopped when the file changes,
 * on accept, on reject and in the destructor.
 */
#include "ProgramItem.h"

#include "clock.h"
#include "dialogs.h"
#include "listfile.h"
#include "mp3player.h"
#include "settingscontrols.h"
#include "tavrin.h"
#include "voice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Shared by the memo and the MP3 path box; the three tag boxes pass 0 instead.
constexpr int maxLength = 255;
// Entries of the 태그 넣기 popup, each inserted verbatim by insertTag.
const QString tagItems[] = {u"<time>"_s, u"<today>"_s, u"<silence msec=\"500\"/>"_s,
                            u"<volume level=\"80\">   </volume>"_s, u"<pitch absmiddle=\"5\">   </pitch>"_s};
}

TfrmMP3MentAddModify::TfrmMP3MentAddModify(const Clock &clock, Dialogs &dialogs, Mp3Player &preview,
                                           VoiceFactory makeVoice, FileChooser chooseFile, QWidget *parent)
    : QDialog(parent)
    , edMP3File(createEdit(u"edMP3File"_s, maxLength, this))
    , sbtnSelectBGM(createSpeedButton(u"sbtnSelectBGM"_s, u"..."_s, QString(), this))
    , edArtist(createEdit(u"edArtist"_s, 0, this))
    , edTitle(createEdit(u"edTitle"_s, 0, this))
    , edAlbum(createEdit(u"edAlbum"_s, 0, this))
    , sbtnListenMP3(createSpeedButton(u"sbtnListenMP3"_s, u"미리 듣기"_s, QString(), this))
    , sbtnStopMP3(createSpeedButton(u"sbtnStopMP3"_s, u"멈춤"_s, QString(), this))
    , Memo1(new QPlainTextEdit(this))
    , sbtnPreHear(createSpeedButton(u"sbtnPreHear"_s, QString(), u"멘트 미리 들어보기"_s, this))
    , sbtnTags(createSpeedButton(u"sbtnTags"_s, u"태그 넣기"_s, QString(), this))
    , popupTags(new QMenu(this))
    , btnAddModify(new QPushButton(u"추가/수정"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_preview(preview)
    , m_makeVoice(std::move(makeVoice))
    , m_chooseFile(std::move(chooseFile))
{
    setObjectName(u"frmMP3MentAddModify"_s);
    setWindowTitle(u"코너 추가/수정"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // These boxes are filled only by showFile, from the opened file's tags.
    for (QLineEdit *tag : {edArtist, edTitle, edAlbum})
        tag->setReadOnly(true);
    sbtnListenMP3->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    sbtnListenMP3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbtnStopMP3->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    sbtnStopMP3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    keepMemoOneLine(Memo1, maxLength);
    Memo1->setMinimumSize(420, 90);
    sbtnPreHear->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    sbtnPreHear->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sbtnPreHear->setAccessibleName(u"멘트 미리 들어보기"_s);
    // The caption "MP3" stands before the file box and its button together.
    edMP3File->setAccessibleName(u"MP3 파일"_s);
    sbtnSelectBGM->setAccessibleName(u"MP3 파일 고르기"_s);
    btnAddModify->setObjectName(u"btnAddModify"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnAddModify->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    popupTags->setObjectName(u"popupTags"_s);
    // Each lambda captures its own copy of the tag string, so it stays valid after the loop ends.
    for (const QString &tag : tagItems)
        popupTags->addAction(tag, this, [this, tag] { insertTag(tag); });

    auto *file = new QHBoxLayout;
    file->addWidget(edMP3File, 1);
    file->addWidget(sbtnSelectBGM);
    auto *listen = new QHBoxLayout;
    listen->addWidget(sbtnListenMP3);
    listen->addWidget(sbtnStopMP3);
    listen->addStretch();

    auto *form = new QFormLayout;
    form->addRow(u"MP3"_s, file);
    form->addRow(u"가수"_s, edArtist);
    form->addRow(u"곡목"_s, edTitle);
    form->addRow(u"앨범"_s, edAlbum);
    form->addRow(QString(), listen);

    auto *memoTools = new QVBoxLayout;
    memoTools->addWidget(sbtnPreHear);
    memoTools->addWidget(sbtnTags);
    memoTools->addStretch();
    auto *memo = new QHBoxLayout;
    memo->addWidget(Memo1, 1);
    memo->addLayout(memoTools);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddModify);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(createLabelFor(u"멘트"_s, Memo1, this));
    layout->addLayout(memo, 1);
    layout->addLayout(buttons);

    connect(sbtnSelectBGM, &QToolButton::clicked, this, &TfrmMP3MentAddModify::sbtnSelectBGMClick);
    connect(sbtnListenMP3, &QToolButton::clicked, this, &TfrmMP3MentAddModify::sbtnListenMP3Click);
    connect(sbtnStopMP3, &QToolButton::clicked, this, &TfrmMP3MentAddModify::sbtnStopMP3Click);
    connect(sbtnPreHear, &QToolButton::clicked, this, &TfrmMP3MentAddModify::sbtnPreHearClick);
    connect(sbtnTags, &QToolButton::clicked, this, &TfrmMP3MentAddModify::sbtnTagsClick);
    connect(btnAddModify, &QPushButton::clicked, this, &TfrmMP3MentAddModify::btnAddModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMP3MentAddModify::reject);
}

// The player is held by reference and is not owned here, so any preview started from this dialog
// is stopped before the dialog goes away.
TfrmMP3MentAddModify::~TfrmMP3MentAddModify()
{
    m_preview.stop();
}

void TfrmMP3MentAddModify::prepare(const std::optional<Corner> &corner)
{
    // Stops a preview left over from an earlier use of the dialog before the file is replaced.
    m_preview.stop();
    if (!corner) {
        setWindowTitle(u"MP3 멘트 추가"_s);
        btnAddModify->setText(u"추가"_s);
        Memo1->clear();
        showFile(QString());
    } else {
        setWindowTitle(u"MP3 멘트 수정"_s);
        btnAddModify->setText(u"수정"_s);
        QString text = corner->text;
        // Stored breaks appear as real ones: "A<br>B" becomes two memo lines.
        Memo1->setPlainText(text.replace(u"<br>"_s, u"\n"_s));
        Memo1->moveCursor(QTextCursor::End);
        showFile(corner->path);
    }
    Memo1->setFocus();
}

std::optional<TfrmMP3MentAddModify::Corner> TfrmMP3MentAddModify::edit(const std::optional<Corner> &corner)
{
    prepare(corner);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The path is trimmed and the text is passed through oneLineText; any rejection, Esc included,
    // gives nullopt.
    return Corner{trimBlanks(edMP3File->text()), oneLineText(Memo1->toPlainText())};
}

// The path, the file's tags, and the preview buttons, which need a path.
void TfrmMP3MentAddModify::showFile(const QString &path)
{
    edMP3File->setText(path);
    // A blank path skips open and leaves a default Mp3File, so the tag boxes clear and both
    // preview buttons are disabled.
    const bool any = !trimBlanks(path).isEmpty();
    Mp3File file;
    if (any)
        file = m_preview.open(trimBlanks(path));
    // Listening is enabled for any non-blank path, but only a file that opened as valid can play,
    // because sbtnListenMP3Click checks m_hasAudio.
    m_hasAudio = file.valid;
    edArtist->setText(file.tags.artist);
    edTitle->setText(file.tags.title);
    edAlbum->setText(file.tags.album);
    sbtnListenMP3->setEnabled(any);
    sbtnStopMP3->setEnabled(any);
}

void TfrmMP3MentAddModify::sbtnSelectBGMClick()
{
    // The chooser starts from the box's current text and offers wave and MP3 files.
    const QString path = m_chooseFile(edMP3File->text(),
                                      u"All media files (*.wav *.mp3);;Wave files (*.wav);;MP3 files (*.mp3)"_s);
    // Stopped before showFile opens another file into the same player.
    m_preview.stop();
    showFile(path);
    // Focus moves on to the memo only when a path came back.
    if (!path.isEmpty())
        Memo1->setFocus();
}

void TfrmMP3MentAddModify::sbtnListenMP3Click()
{
    // For a path that did not open as valid audio this does nothing, even though the button is
    // enabled.
    if (m_hasAudio)
        m_preview.play();
}

void TfrmMP3MentAddModify::sbtnStopMP3Click()
{
    m_preview.stop();
}

void TfrmMP3MentAddModify::sbtnPreHearClick()
{
    QString text = Memo1->toPlainText();
    // <time> is replaced with koreanTime of the clock's current time before trimming, so a memo
    // holding only "<time>" still speaks. The other tags go to speak unchanged.
    text.replace(u"<time>"_s, koreanTime(m_clock.now().time(), true));
    text = trimBlanks(text);
    if (text.isEmpty())
        return;
    // Built once, on the first non-empty preview, and reused afterwards.
    if (!m_voice)
        m_voice = m_makeVoice();
    m_voice->speak(text);
}

void TfrmMP3MentAddModify::sbtnTagsClick()
{
    // Pops the menu just right of the button, 3 pixels past its edge, level with its top.
    popupTags->popup(sbtnTags->mapToGlobal(QPoint(sbtnTags->width() + 3, 0)));
}

// At the start of the line that holds the caret.
void TfrmMP3MentAddModify::insertTag(const QString &tag)
{
    QTextCursor cursor = Memo1->textCursor();
    // Going to the start of the caret's line puts the tag there whatever the caret's column; the
    // caret ends up right after the inserted tag.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText(tag);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
}

void TfrmMP3MentAddModify::btnAddModifyClick()
{
    // A '^' anywhere in the memo blocks the accept: the message is shown and the dialog stays open
    // for correction.
    if (Memo1->toPlainText().contains(u'^')) {
        m_dialogs.message(u"^ 은 입력할 수 없는 문자입니다!"_s);
        return;
    }
    // The stop is needed here as well, because accept is not overridden the way reject is.
    m_preview.stop();
    accept();
}

// Overriding reject sends 취소, Esc and the close box through the same stop, since QDialog routes
// each of them to reject.
void TfrmMP3MentAddModify::reject()
{
    m_preview.stop();
    QDialog::reject();
}
