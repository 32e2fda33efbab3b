/*
 * Keeps the chosen voice and speaking rate in an INI file under the user's config directory. It
 * counts saves so callers can notice a change, and lists the espeak-ng voices followed by the
 * installed neural voices.
 */
#include "voiceprofile.h"

#include "espeakengine.h"
#include "neuralmodel.h"

#include <QSettings>
#include <QStandardPaths>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// espeak-ng's own limits for words per minute.
constexpr int SlowestRate = 80;
constexpr int FastestRate = 450;

// Counts saves, failed ones included; a caller that compares with an earlier
// voiceProfileGeneration() value learns that a save happened.
std::atomic<quint64> savedProfiles{0};

QString profilePath()
{
    // Looked up on every call so XDG_CONFIG_HOME set later (tests) still counts.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Vokari/voice.ini"_s;
}

} // namespace

VoiceProfile loadVoiceProfile()
{
    const QSettings ini(profilePath(), QSettings::IniFormat);
    VoiceProfile profile;
    const QString voice = ini.value(u"voice"_s).toString().trimmed();
    // A missing or blank voice keeps the default voice.
    if (!voice.isEmpty())
        profile.voice = voice;
    bool ok = false;
    const int rate = ini.value(u"rate"_s).toInt(&ok);
    // A rate that is not a number keeps the default; one out of range is pulled in, so 600 becomes
    // 450.
    if (ok)
        profile.rate = std::clamp(rate, SlowestRate, FastestRate);
    return profile;
}

bool saveVoiceProfile(const VoiceProfile &profile)
{
    QSettings ini(profilePath(), QSettings::IniFormat);
    ini.setValue(u"voice"_s, profile.voice);
    ini.setValue(u"rate"_s, profile.rate);
    ini.sync();
    ++savedProfiles;
    // Status is read after sync, so a failed write to disk is reported as false.
    return ini.status() == QSettings::NoError;
}

quint64 voiceProfileGeneration()
{
    return savedProfiles.load();
}

QString modelFolderProblem(const QString &folder)
{
    return inspectNeuralModel(folder).error;
}

QList<VoiceInfo> availableVoices()
{
    return EspeakEngine::shared()->voices() + installedNeuralVoices();
}
