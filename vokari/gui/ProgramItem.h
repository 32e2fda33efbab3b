#pragma once

#include "mp3mentlist.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Dialogs;
class Mp3Player;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class Voice;

// "MP3 멘트 추가" / "MP3 멘트 수정": one corner, a music file and its text. The dialog previews
// both with a music player and a voice of its own, so the programme's music is left alone.
class TfrmMP3MentAddModify : public QDialog
{
    Q_OBJECT

public:
    using Corner = Mp3Corner;   // the text one line: line breaks come back as "<br>"
    using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
    // Picks a music file; empty when cancelled.
    using FileChooser = std::function<QString(const QString &current, const QString &filter)>;

    TfrmMP3MentAddModify(const Clock &clock, Dialogs &dialogs, Mp3Player &preview, VoiceFactory makeVoice,
                         FileChooser chooseFile, QWidget *parent = nullptr);
    ~TfrmMP3MentAddModify() override;

    // Shows the dialog modally, empty for a new corner (nullopt) or with one to modify; the corner
    // as accepted, nothing on "취소" or Esc.
    std::optional<Corner> edit(const std::optional<Corner> &corner);
    // Fills the controls as edit() does, without showing the dialog.
    void prepare(const std::optional<Corner> &corner);

    QLineEdit *edMP3File;
    QToolButton *sbtnSelectBGM;
    QLineEdit *edArtist;
    QLineEdit *edTitle;
    QLineEdit *edAlbum;
    QToolButton *sbtnListenMP3;
    QToolButton *sbtnStopMP3;
    QPlainTextEdit *Memo1;
    QToolButton *sbtnPreHear;
    QToolButton *sbtnTags;
    QMenu *popupTags;
    QPushButton *btnAddModify;
    QPushButton *btnCancel;

    void reject() override;

private:
    void sbtnSelectBGMClick();
    void sbtnListenMP3Click();
    void sbtnStopMP3Click();
    void sbtnPreHearClick();
    void sbtnTagsClick();
    void btnAddModifyClick();
    void showFile(const QString &path);
    void insertTag(const QString &tag);

    const Clock &m_clock;
    Dialogs &m_dialogs;
    Mp3Player &m_preview;
    VoiceFactory m_makeVoice;
    FileChooser m_chooseFile;
    std::unique_ptr<Voice> m_voice;
    bool m_hasAudio = false;
};
