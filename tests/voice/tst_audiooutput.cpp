#include "linux/nulloutput.h"
#include "linux/pulseoutput.h"
#include "linux/wavoutput.h"
#include "soundserver.h"
#include "wavfile.h"

#include <QDir>
#include <QElapsedTimer>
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

    // Silent for a while, the stream is closed on the server (an open one is sent timing updates
    // every second or two); the next track opens it again and plays at once, at real-time pace.
    void pulseStreamRestsInSilenceAndPlaysAgain()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("no private PulseAudio server (run through scripts/with-test-services.sh)");
        const QString application = u"Vokari rest test"_s;
        PulseOutput output(application, std::chrono::milliseconds(300));
        auto stream = output.openStream(u"main"_s, AudioFormat{22050, 1});
        const auto samples = ramp(6615, 1);               // 0.3 s
        writeInPieces(*stream, samples, 1, 441);
        stream->drain();
        QCOMPARE(soundServerStreams(application), 1);
        QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), 0, 10000);
        QVERIFY(!stream->withoutSound());                 // resting, not lost

        for (int round = 0; round < 2; ++round) {         // opened by a write, then by prepare()
            if (round == 1) {
                QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), 0, 10000);
                stream->prepare();
                QCOMPARE(soundServerStreams(application), 1);
            }
            QElapsedTimer timer;
            timer.start();
            for (qsizetype at = 0; at < 6615; at += 441)
                QVERIFY(stream->write(samples.data() + at, 441));
            QCOMPARE(soundServerStreams(application), 1);
            stream->drain();
            QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(!stream->withoutSound());
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"
