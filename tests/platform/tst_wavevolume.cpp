#include "linux/alsawavevolume.h"
#include "linux/patientwavevolume.h"
#include "linux/tracedservices.h"
#include "services.h"
#include "trace.h"
#include "tracereader.h"
#include "wavevolume.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

quint32 stereo(quint32 left, quint32 right)
{
    return left | (right << 16);
}

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"pactl"_s, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Both channels of the null sink, in PulseAudio's units (65536 is 100 %).
std::pair<int, int> nullSinkVolume()
{
    static const QRegularExpression channels(uR"(front-left:\s*(\d+).*front-right:\s*(\d+))"_s);
    const auto match = channels.match(pactl({u"get-sink-volume"_s, u"nullsink"_s}));
    if (!match.hasMatch())
        return {-1, -1};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

// The mixer may only be touched when everything it can reach is the private PulseAudio server of
// scripts/with-test-services.sh: PULSE_SERVER names its socket, that server's default sink is the
// null sink, and ALSA's "default" control is either missing or the PulseAudio plugin (a sound card
// there would be the user's own volume).
QString whyNotPrivate()
{
    static const QRegularExpression privateSocket(uR"(^unix:(/tmp/vokari-services-[^/]+/pulse\.sock)$)"_s);
    const auto match = privateSocket.match(qEnvironmentVariable("PULSE_SERVER"));
    if (!match.hasMatch() || !QFile::exists(match.captured(1)))
        return u"PULSE_SERVER is not the private test server; run under scripts/with-test-services.sh"_s;
    const QString info = pactl({u"info"_s});
    if (!info.contains(u"Default Sink: nullsink"_s) || !info.contains(u"Server Name: pulseaudio"_s))
        return u"the PulseAudio server's default sink is not the private null sink"_s;
    snd_ctl_t *control = nullptr;
    if (snd_ctl_open(&control, "default", 0) >= 0) {
        snd_ctl_card_info_t *card = nullptr;
        snd_ctl_card_info_alloca(&card);
        const bool pulse = snd_ctl_card_info(control, card) >= 0
            && qstrcmp(snd_ctl_card_info_get_id(card), "pulse") == 0;
        snd_ctl_close(control);
        if (!pulse)
            return u"ALSA's default control is a sound card, not PulseAudio"_s;
    }
    return {};
}

// While it lives, nothing real can be reached: no sound server at the address given, and an
// empty ALSA configuration that knows no device at all. Both are put back as they were.
class NothingReachable
{
public:
    NothingReachable()
        : m_server(qgetenv("PULSE_SERVER"))
    {
        QFile empty(m_dir.filePath(u"empty.conf"_s));
        m_ready = empty.open(QIODevice::WriteOnly);
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir.filePath(u"no-server"_s)));
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(empty.fileName()));
    }
    ~NothingReachable()
    {
        qunsetenv("ALSA_CONFIG_PATH");
        serverUp();
    }
    NothingReachable(const NothingReachable &) = delete;
    NothingReachable &operator=(const NothingReachable &) = delete;

    bool ready() const { return m_ready; }
    // The sound server given before is reachable again; ALSA still knows nothing.
    void serverUp() { m_server.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", m_server); }

private:
    QTemporaryDir m_dir;
    QByteArray m_server;
    bool m_ready = false;
};

// A mixer that counts how often it was opened for an answer.
class CountingMixer final : public WaveVolume
{
public:
    explicit CountingMixer(std::shared_ptr<std::atomic<int>> asked)
        : m_asked(std::move(asked))
    {
    }
    bool supported() override
    {
        ++*m_asked;
        return true;
    }
    quint32 get() override { return 7; }
    void set(quint32) override {}

private:
    std::shared_ptr<std::atomic<int>> m_asked;
};

} // namespace

class TestWaveVolume : public QObject
{
    Q_OBJECT

private:
    Trace m_quiet;
    SystemServices m_services = createSystemServices(m_quiet);
    quint32 m_original = 0;
    bool m_touched = false;

    // Keeps the volume found before the first change, to put it back at the end.
    void rememberOriginal()
    {
        if (!m_touched) {
            m_original = m_services.volume->get();
            m_touched = true;
        }
    }

private slots:
    // The mixer is asked once as soon as the volume is made, so the start-up finds the answer
    // waiting; the first question takes that answer, every later one asks afresh. read() is one
    // question for both answers, also through the tracing layer.
    void firstQuestionTakesTheAnswerAskedAtConstruction()
    {
        auto asked = std::make_shared<std::atomic<int>>(0);
        PatientWaveVolume volume(std::make_unique<CountingMixer>(asked), std::chrono::seconds(5));
        QTRY_COMPARE(asked->load(), 1);
        QVERIFY(volume.supported());
        QCOMPARE(asked->load(), 1);
        QCOMPARE(volume.get(), 7u);
        QCOMPARE(asked->load(), 2);
        QVERIFY(volume.supported());
        QCOMPARE(asked->load(), 3);

        auto readAsked = std::make_shared<std::atomic<int>>(0);
        Trace quiet;
        TracedWaveVolume traced(
            std::make_unique<PatientWaveVolume>(std::make_unique<CountingMixer>(readAsked), std::chrono::seconds(5)),
            quiet, false);
        QTRY_COMPARE(readAsked->load(), 1);
        QCOMPARE(traced.read(), std::optional<quint32>(7u));
        QCOMPARE(readAsked->load(), 1);
        QCOMPARE(traced.read(), std::optional<quint32>(7u));
        QCOMPARE(readAsked->load(), 2);
    }

    void noMixerMeansUnsupported()
    {
        const NothingReachable nothing;
        QVERIFY(nothing.ready());
        // Services of its own: the mixer is first asked as they are made.
        Trace quiet;
        SystemServices services = createSystemServices(quiet);
        const bool supported = services.volume->supported();
        const quint32 value = supported ? 0 : services.volume->get();
        if (!supported)
            services.volume->set(stereo(1, 2));   // silently nothing
        QVERIFY(!supported);
        QCOMPARE(value, 0u);
    }

    // The server is asked afresh on every question: one that starts after the first question is
    // found without any help from ALSA (here an ALSA that knows no device at all).
    void aSoundServerThatStartsLaterIsFound()
    {
        const QString why = whyNotPrivate();   // QSKIP must stand here: it returns from this function only
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const quint32 expected = m_services.volume->get();
        NothingReachable nothing;
        QVERIFY(nothing.ready());
        Trace quiet;
        SystemServices services = createSystemServices(quiet);
        const bool before = services.volume->supported();
        nothing.serverUp();
        const bool after = services.volume->supported();
        const quint32 value = services.volume->get();
        QVERIFY(!before);
        QVERIFY(after);
        QCOMPARE(value, expected);
    }

    void setAndGetReachTheDefaultSink_data()
    {
        QTest::addColumn<quint32>("left");
        QTest::addColumn<quint32>("right");
        QTest::newRow("left full, right silent") << 65535u << 0u;
        QTest::newRow("quarter and three quarters") << 0x4000u << 0xC000u;
        QTest::newRow("odd value on both") << 12345u << 12345u;
        QTest::newRow("silent") << 0u << 0u;
    }

    void setAndGetReachTheDefaultSink()
    {
        QFETCH(quint32, left);
        QFETCH(quint32, right);
        const QString why = whyNotPrivate();   // QSKIP must stand here: it returns from this function only
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        rememberOriginal();
        WaveVolume &volume = *m_services.volume;
        QVERIFY(volume.supported());

        volume.set(stereo(left, right));

        const quint32 read = volume.get();
        QVERIFY2(qAbs(int(read & 0xffff) - int(left)) <= 1, qPrintable(QString::number(read, 16)));
        QVERIFY2(qAbs(int(read >> 16) - int(right)) <= 1, qPrintable(QString::number(read, 16)));
        const auto [sinkLeft, sinkRight] = nullSinkVolume();
        QVERIFY(qAbs(sinkLeft - qRound(left * 65536.0 / 65535.0)) <= 1);
        QVERIFY(qAbs(sinkRight - qRound(right * 65536.0 / 65535.0)) <= 1);
        // The sound server asked directly and ALSA's mixer of the same sink give the same numbers.
        QCOMPARE(AlsaWaveVolume().get(), read);
    }

    void dryRunTracesAndRemembersWithoutSetting()
    {
        const QString why = whyNotPrivate();   // QSKIP must stand here: it returns from this function only
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        rememberOriginal();
        m_services.volume->set(stereo(30000, 30000));
        const auto before = nullSinkVolume();

        TraceReader reader;
        Trace trace(reader.path());
        qputenv("VOKARI_DRY_RUN", "1");
        const SystemServices dry = createSystemServices(trace);
        qunsetenv("VOKARI_DRY_RUN");
        QVERIFY(dry.volume->supported());
        QCOMPARE(dry.volume->get(), m_services.volume->get());
        dry.volume->set(stereo(1000, 65535));

        QCOMPARE(nullSinkVolume(), before);
        QCOMPARE(dry.volume->get(), stereo(1000, 65535));   // remembered, so steps add up
        QCOMPARE(dry.volume->read(), std::optional<quint32>(stereo(1000, 65535)));
        const auto traced = reader.events(u"volume"_s);
        QCOMPARE(traced.size(), 1);
        QCOMPARE(traced[0].value(u"left"_s).toInt(), 1000);
        QCOMPARE(traced[0].value(u"right"_s).toInt(), 65535);
    }

    void cleanupTestCase()
    {
        if (m_touched)
            m_services.volume->set(m_original);
    }
};

QTEST_GUILESS_MAIN(TestWaveVolume)
#include "tst_wavevolume.moc"
