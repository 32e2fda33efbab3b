#include "services.h"

#include "alsawavevolume.h"
#include "curlhttpclient.h"
#include "desktopshell.h"
#include "logindpower.h"
#include "patientwavevolume.h"
#include "pulsewavevolume.h"
#include "tracedservices.h"

#include <QByteArray>

namespace {

// Any value but "0" counts: a mistyped VOKARI_DRY_RUN must not power a test machine off.
bool dryRunFromEnvironment()
{
    const QByteArray value = qgetenv("VOKARI_DRY_RUN").trimmed();
    return !value.isEmpty() && value != "0";
}

} // namespace

SystemServices createSystemServices(Trace &trace)
{
    const bool dryRun = dryRunFromEnvironment();
    SystemServices services;
    services.shell = std::make_unique<TracedShell>(dryRun ? nullptr : std::make_unique<DesktopShell>(), trace);
    services.http = std::make_unique<CurlHttpClient>();
    // The mixer of a sound server that does not answer must not hold start-up: a second and a
    // half, then the volume counts as not controllable.
    services.volume = std::make_unique<TracedWaveVolume>(
        std::make_unique<PatientWaveVolume>(std::make_unique<PulseWaveVolume>(std::make_unique<AlsaWaveVolume>()),
                                            std::chrono::milliseconds(1500)),
        trace, dryRun);
    services.power = std::make_unique<TracedPower>(dryRun ? nullptr : std::make_unique<LogindPower>(), trace);
    return services;
}
