#pragma once

#include <QList>
#include <QString>

// The voice every Vokari voice speaks with, chosen by the user in the voice settings dialog and kept
// per user outside the settings record (like the system-wide voice choice on Windows).
struct VoiceProfile
{
    QString voice = QStringLiteral("ko"); // espeak-ng voice name, optionally "+variant"
    int rate = 175;                       // words per minute at the default SAPI rate 0

    // What tools that speak for other programs may change; Vokari keeps espeak-ng's defaults.
    enum class Punctuation { None, Some, All };
    int pitch = 50;                       // espeak-ng's 0..100
    int volume = 100;                     // espeak-ng's 0..200, 100 as recorded
    Punctuation punctuation = Punctuation::None;
    QString punctuationList{};            // the signs said with Punctuation::Some
    int capitals = 0;                     // espeak-ng: 0 as words, 1 a sound, 2 "capital", 3+ higher pitch

    bool operator==(const VoiceProfile &) const = default;
};

struct VoiceInfo
{
    QString name;        // what VoiceProfile::voice takes
    QString language;    // e.g. "ko", "en-us"
    QString description; // for the drop-down
    int sampleRate = 0;  // neural voices: the model's; 0 for espeak-ng's
};

// Stored in the user's configuration folder ($XDG_CONFIG_HOME/Vokari/voice.ini).
VoiceProfile loadVoiceProfile();
bool saveVoiceProfile(const VoiceProfile &profile);

// Counts the saves of this process, so a voice may keep the profile it read and read it again
// only after the user changed it, instead of reading the file for every utterance.
quint64 voiceProfileGeneration();

// A voice that is a neural model's folder, named by its absolute path, rather than an espeak-ng voice.
bool isModelFolder(const QString &voice);
// Why the folder is no usable neural voice, naming what is missing; empty when it is one.
QString modelFolderProblem(const QString &folder);
// Where the user puts the folders of neural voices: voices/ in the program folder (the user's data
// folder when installed).
QString neuralVoicesFolder();

// The voices the engines offer: espeak-ng's, then the usable neural models in the voices folder.
QList<VoiceInfo> availableVoices();
