#include "voiceprofile.h"

#include "espeakengine.h"

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// espeak-ng's own limits for words per minute.
constexpr int SlowestRate = 80;
constexpr int FastestRate = 450;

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
    if (!voice.isEmpty())
        profile.voice = voice;
    bool ok = false;
    const int rate = ini.value(u"rate"_s).toInt(&ok);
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
    return ini.status() == QSettings::NoError;
}

QList<VoiceInfo> availableVoices()
{
    return EspeakEngine::shared()->voices();
}
