#pragma once

#include <QString>

// Vokari's one settings record, stored whole as 1364 bytes in "vokari.ini" (see settingsfile.h for
// the byte layout). Texts are held as Unicode here and cut to their field width in code page 949
// bytes when written.
struct TSettings
{
    qint32 language = 0;                 // 1 Korean, 2 Portuguese
    bool voiceFeedback = false;
    bool balloonWhileSpeaking = false;
    bool saveEvents = false;
    bool greetingAtStart = false;
    bool startWithFunctions = false;
    qint32 timeEveryMinutes = 0;         // 1..360
    bool sayAmPm = false;
    QString sponsorName;                 // 30 bytes
    qint32 sentenceEveryMinutes = 0;     // 1..60
    bool shuffleSentences = false;
    bool repeatSentences = false;
    bool popupSentence = false;
    qint32 popupPosition = 0;            // index + 1
    bool alarmSound = false;
    QString alarmMusic;                  // 250 bytes
    qint32 mp3MentStartAfterMinutes = 0; // 0..100
    bool shuffleMP3 = false;
    bool repeatMP3 = false;
    qint32 rssEveryMinutes = 0;          // 10..180
    qint32 rssArticleChoice = 0;         // index + 1
    qint32 rssReadMode = 0;              // index + 1
    bool rssKeywordsOnly = false;
    QString rssKeywords;                 // 80 bytes
    bool rssReadGuide = false;
    QString serverIP;                    // 25 bytes
    QString serverPort;                  // 6 bytes
    bool balloonOnNetworkMessage = false;
    QString relayIP;                     // 25 bytes
    QString relayPort;                   // 6 bytes
    qint32 relayOption = 0;              // 1 forward only, 2 read and forward
    qint32 clipboardEverySeconds = 0;    // 1..30
    bool clipboardTTS = false;
    bool clipboardUseProtocol = false;
    bool clipboardVoiceCommand = false;
    qint32 shutdownAmPm = 0;             // 1 오전, 2 오후
    qint32 shutdownHour = 0;             // 1..12
    qint32 shutdownMinute = 0;           // 0..55
    QString assistantName;               // 10 bytes
    QString homepageURL;                 // 250 bytes
    QString weatherURL;                  // 250 bytes
    QString emailURL;                    // 250 bytes
    qint32 unidentifiedCommand = 0;      // index + 1
    bool timeAnnouncement = false;
    bool sponsorSignal = false;
    qint32 userFunction = 0;             // UserFunctionKind, 1..5
    bool clipboardTTSCopy = false;
    bool appMessageMode = false;
    bool serverMode = false;
    bool relayMode = false;
    bool shutdownScheduled = false;

    bool operator==(const TSettings &) const = default;
};
