#include "linux/nulloutput.h"
#include "linux/pulseoutput.h"
#include "linux/wavoutput.h"
#include "soundserver.h"
#include "wavfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A stereo ramp, so a file that mixes up channels or drops frames shows it.
std::vector<qint16> ramp(qsizetype frames, int channels)
{
    std::vector<qint16> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(i % 30000);
    return samples;
}

void writeInPieces(AudioStream &stream, const std::vector<qint16> &samples, int channels, qsizetype pieceFrames)
{
    const qsizetype frames = qsizetype(samples.size()) / channels;
    for (qsizetype at = 0; at < frames; at += pieceFrames)
        stream.write(samples.data() + at * channels, std::min(pieceFrames, frames - at));
}

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT

private slots:
    void wavOutputWritesOneFilePerTrack()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(u"main-2.wav"_s)).open(QIODevice::WriteOnly);   // from an earlier run
        QFile(dir.filePath(u"main-x.wav"_s)).open(QIODevice::WriteOnly);
        WavOutput output(dir.path(), std::make_unique<NullOutput>());
        const AudioFormat format{44100, 2};
        auto main = output.openStream(u"main"_s, format);
        auto preview = output.openStream(u"preview"_s, format);

        const auto first = ramp(4410, 2);
        writeInPieces(*main, first, 2, 441);
        main->drain();
        const auto second = ramp(882, 2);
        writeInPieces(*main, second, 2, 441);
        main->flush();
        main->flush();                                  // an empty track leaves no file
        writeInPieces(*preview, second, 2, 441);
        preview->drain();

        QCOMPARE(QDir(dir.path()).entryList({u"*.wav"_s}, QDir::Files, QDir::Name),
                 (QStringList{u"main-2.wav"_s, u"main-3.wav"_s, u"main-4.wav"_s, u"main-x.wav"_s, u"preview-1.wav"_s}));
        const WavFile track = WavFile::read(dir.filePath(u"main-3.wav"_s));
        QCOMPARE(track.sampleRate, 44100);
        QCOMPARE(track.channels, 2);
        QCOMPARE(track.samples, QList<qint16>(first.begin(), first.end()));
        QCOMPARE(WavFile::read(dir.filePath(u"main-4.wav"_s)).samples.size(), qsizetype(second.size()));
        QCOMPARE(WavFile::read(dir.filePath(u"preview-1.wav"_s)).samples.size(), qsizetype(second.size()));
    }

    void nullStreamTakesAudioAtRealTimePace()
    {
        NullStream stream(AudioFormat{22050, 1});
        QElapsedTimer timer;
        timer.start();
        writeInPieces(stream, ramp(11025, 1), 1, 441);  // half a second
        stream.drain();
        QVERIFY2(timer.elapsed() >= 450, qPrintable(QString::number(timer.elapsed())));
    }

    void pulseStreamPlaysOnTheServer()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("no private PulseAudio server (run through scripts/with-test-services.sh)");
        PulseOutput output(u"Vokari test"_s);
        auto stream = output.openStream(u"main"_s, AudioFormat{22050, 1});
        const auto samples = ramp(6615, 1);               // 0.3 s
        QElapsedTimer timer;
        timer.start();
        for (qsizetype at = 0; at < 6615; at += 441)
            QVERIFY(stream->write(samples.data() + at, 441));
        stream->drain();
        QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(stream->write(samples.data(), 441));       // a new track on the same stream
        stream->flush();
    }

    // An open stream that plays nothing exchanges nothing with the server (no timing updates),
    // so the thread of its connection sleeps; silent for a while, the stream is corked on the
    // server (its sink may suspend) and still wakes nothing. The next track, or prepare(),
    // uncorks it, and it plays at once, at real-time pace.
    void pulseStreamRestsInSilenceAndPlaysAgain()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("no private PulseAudio server (run through scripts/with-test-services.sh)");
        // A server of its own: on one shared with the tests running beside it, their streams
        // change what the server tells this one, which would count as wake-ups here.
        OwnSoundServer server;
        QVERIFY(server.start());
        const QString application = u"Vokari rest test"_s;
        PulseOutput output(application, std::chrono::milliseconds(1000));
        auto stream = output.openStream(u"rest"_s, AudioFormat{22050, 1});
        const auto samples = ramp(6615, 1);               // 0.3 s
        const QStringList playing{u"playing"_s};
        const QStringList corked{u"corked"_s};
        writeInPieces(*stream, samples, 1, 441);
        stream->drain();
        QCOMPARE(soundServerStreams(application), playing);
        QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), corked, 10000);
        QVERIFY(!stream->withoutSound());                 // resting, not lost
        const qint64 runs = threadRunsOnceQuiet("pulse rest");
        QTest::qSleep(2500);                              // the library's timing updates come every 1.5 s at most
        QCOMPARE(threadRuns("pulse rest"), runs);

        for (int round = 0; round < 2; ++round) {         // uncorked by a write, then by prepare()
            if (round == 1) {
                QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), corked, 10000);
                stream->prepare();
                QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), playing, 10000);
            }
            QElapsedTimer timer;
            timer.start();
            for (qsizetype at = 0; at < 6615; at += 441)
                QVERIFY(stream->write(samples.data() + at, 441));
            QCOMPARE(soundServerStreams(application), playing);
            stream->drain();
            QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(!stream->withoutSound());
        }
    }

    // Nor does a stream that has played and is not corked yet.
    void pulseStreamOpenInSilenceWakesNothing()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("no private PulseAudio server (run through scripts/with-test-services.sh)");
        OwnSoundServer server;                            // as above: wake-ups counted on a server of its own
        QVERIFY(server.start());
        const QString application = u"Vokari quiet test"_s;
        PulseOutput output(application, std::chrono::seconds(60));
        auto stream = output.openStream(u"quiet"_s, AudioFormat{22050, 1});
        writeInPieces(*stream, ramp(2205, 1), 1, 441);
        stream->drain();
        QCOMPARE(soundServerStreams(application), QStringList{u"playing"_s});
        const qint64 runs = threadRunsOnceQuiet("pulse quiet");
        QTest::qSleep(2500);
        QCOMPARE(threadRuns("pulse quiet"), runs);
    }

    // The server goes away in a track, and later while the stream rests. In the track the stream
    // plays on without sound at real-time pace and takes the server up again once it is back
    // (tried in the background at a track's end); after the rest, the next track connects again
    // at once and is heard.
    void pulseStreamOutlivesItsServer()
    {
        if (QStandardPaths::findExecutable(u"pulseaudio"_s).isEmpty())
            QSKIP("no pulseaudio to start");
        OwnSoundServer server;
        QVERIFY(server.start());
        const QString application = u"Vokari comeback test"_s;
        PulseOutput output(application, std::chrono::milliseconds(300));
        auto stream = output.openStream(u"back"_s, AudioFormat{22050, 1});
        const auto samples = ramp(6615, 1);               // 0.3 s
        QVERIFY(stream->write(samples.data(), 441));
        QVERIFY(!stream->withoutSound());

        server.stop();
        int written = 1;
        while (written < 15 && stream->write(samples.data() + 441 * written, 441))
            ++written;
        QVERIFY2(written < 15, "the stream never noticed its server had gone");
        QVERIFY(stream->withoutSound());
        for (int piece = written + 1; piece < 15; ++piece)
            QVERIFY(!stream->write(samples.data() + 441 * piece, 441));
        stream->drain();
        QVERIFY(server.start());
        const auto shortTrack = [&] {
            stream->write(samples.data(), 441);
            stream->drain();
            return !stream->withoutSound();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shortTrack(), 20000);
        QVERIFY(stream->write(samples.data(), 441));
        stream->drain();
        QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), QStringList{u"corked"_s}, 10000);

        server.stop();
        QVERIFY(server.start());
        QVERIFY(!stream->withoutSound());                 // noticed by the next track
        QElapsedTimer timer;
        timer.start();
        for (qsizetype at = 0; at < 6615; at += 441)
            QVERIFY(stream->write(samples.data() + at, 441));
        QCOMPARE(soundServerStreams(application), QStringList{u"playing"_s});
        stream->drain();
        QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!stream->withoutSound());
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
