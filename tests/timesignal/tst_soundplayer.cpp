/*
 * Tests the libsndfile-based sound player end to end. Each test writes WAV inputs with libsndfile
 * and plays them through a player whose audio output is sent to WAV files in a temporary folder.
 * It then reads those files back and compares rate, channels and samples. init() gives each test
 * fresh input and output folders and a fresh trace, so output numbering restarts at sound-1.wav.
 * The cases cover keeping the source format, a new play cutting the current one, stop, destruction
 * mid-sound and unreadable inputs, and they count the "sound" trace events the player writes.
 */
#include "audiooutput.h"
#include "linux/sndfilesoundplayer.h"
#include "trace.h"
#include "tracereader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Decoded contents of a WAV file; when the file cannot be opened, readSound returns this default,
// with rate and channels zero and no samples.
struct Sound
{
    int rate = 0;
    int channels = 0;
    std::vector<qint16> samples;   // as libsndfile hands them to a 16-bit reader
};

// Reads every frame as interleaved 16-bit values, so float and 8-bit files compare on one scale.
// The buffer holds frames times channels values: 0.25 s of 44100 Hz stereo is 11025 frames, or
// 22050 samples.
Sound readSound(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    Sound sound{info.samplerate, info.channels, std::vector<qint16>(size_t(info.frames) * size_t(info.channels))};
    sf_readf_short(file, sound.samples.data(), info.frames);
    sf_close(file);
    return sound;
}

// A tone whose pitch rises through the file, so a cut or a reordering shows in the samples.
void writeSound(const QString &path, int rate, int channels, int format, double seconds)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    QVERIFY(file);
    // The frame count truncates: 0.25 s at 22050 Hz gives 5512.5, so 5512 frames.
    const int frames = int(rate * seconds);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = float(0.5 * std::sin(0.002 * i * i / rate * (c + 1)));
    // libsndfile converts the float samples to the encoding chosen in info.format as it writes.
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

} // namespace

// Each test writes its inputs, creates a player and waits with QTRY_VERIFY until playing() turns
// false. It then inspects the written WAV files and the trace.
class TestSoundPlayer : public QObject
{
    Q_OBJECT

private:
    // Every sound track lands as sound-<n>.wav in the output folder.
    std::unique_ptr<SndfileSoundPlayer> makePlayer()
    {
        // The variable is set only while the audio output and the player are created, then
        // removed, so it cannot leak into later tests.
        qputenv("VOKARI_AUDIO", "wav:" + QFile::encodeName(m_out->path()));
        auto player = std::make_unique<SndfileSoundPlayer>(createAudioOutput(), *m_trace);
        qunsetenv("VOKARI_AUDIO");
        return player;
    }
    QString input(const QString &name) const { return m_in->filePath(name); }
    // Outputs are numbered from 1 in playing order; inputs that fail to open take no number, as
    // unplayableFilesAreTracedAndSkipped shows.
    QString output(int n) const { return m_out->filePath(u"sound-%1.wav"_s.arg(n)); }
    // Sorted by name, so comparing against a fixed list is stable.
    QStringList outputs() const { return QDir(m_out->path()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_in;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<TraceReader> m_reader;
    std::unique_ptr<Trace> m_trace;

private slots:
    // Runs before each test function and each data row, so no test sees another's files or trace
    // events.
    void init()
    {
        m_in = std::make_unique<QTemporaryDir>();
        m_out = std::make_unique<QTemporaryDir>();
        m_reader = std::make_unique<TraceReader>();
        // The trace writes to the path the reader watches, which is how m_reader->events sees what
        // the player traces.
        m_trace = std::make_unique<Trace>(m_reader->path());
    }

    void playsTheWholeFileInItsOwnFormat_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("format");
        QTest::newRow("22050 Hz mono 16-bit") << 22050 << 1 << int(SF_FORMAT_PCM_16);
        QTest::newRow("44100 Hz stereo 16-bit") << 44100 << 2 << int(SF_FORMAT_PCM_16);
        QTest::newRow("16000 Hz mono float") << 16000 << 1 << int(SF_FORMAT_FLOAT);
        QTest::newRow("8000 Hz mono 8-bit") << 8000 << 1 << int(SF_FORMAT_PCM_U8);
    }

    // playing() is already true when play() returns, so playback runs asynchronously. The output
    // must match the input in rate, channels and every 16-bit sample, and exactly one "sound"
    // event must name the input.
    void playsTheWholeFileInItsOwnFormat()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, format);
        writeSound(input(u"in.wav"_s), rate, channels, format, 0.25);
        auto player = makePlayer();

        player->play(input(u"in.wav"_s));
        QVERIFY(player->playing());
        // QTRY_VERIFY keeps the event loop running and retries, by default for up to five seconds,
        // so the asynchronous playback can finish.
        QTRY_VERIFY(!player->playing());

        const Sound in = readSound(input(u"in.wav"_s));
        const Sound out = readSound(output(1));
        QCOMPARE(out.rate, rate);
        QCOMPARE(out.channels, channels);
        // The 8-bit and float rows compare equal because both sides go through the same 16-bit
        // read conversion.
        QVERIFY(out.samples == in.samples);
        QCOMPARE(outputs(), QStringList{u"sound-1.wav"_s});
        QCOMPARE(m_reader->events(u"sound"_s).size(), 1);
        QCOMPARE(m_reader->events(u"sound"_s).constFirst().value(u"file"_s).toString(), input(u"in.wav"_s));
    }

    // A 3 s sound is long enough to still be playing when the second play() arrives. The cut
    // output is non-empty but shorter than its input, and the short sound arrives whole in
    // sound-2.wav.
    void newSoundCutsTheOneStillPlaying()
    {
        writeSound(input(u"long.wav"_s), 22050, 1, SF_FORMAT_PCM_16, 3.0);
        writeSound(input(u"short.wav"_s), 22050, 1, SF_FORMAT_PCM_16, 0.2);
        auto player = makePlayer();

        player->play(input(u"long.wav"_s));
        QTRY_VERIFY(QFile::exists(output(1)));   // the long one has begun
        player->play(input(u"short.wav"_s));
        QTRY_VERIFY(!player->playing());

        const Sound cut = readSound(output(1));
        QVERIFY(!cut.samples.empty());
        QVERIFY(cut.samples.size() < readSound(input(u"long.wav"_s)).samples.size());
        QVERIFY(readSound(output(2)).samples == readSound(input(u"short.wav"_s)).samples);
        // Both plays are traced, the cut one included.
        QCOMPARE(m_reader->events(u"sound"_s).size(), 2);
    }

    // stop() ends playback partway: the only output is shorter than the input, and no second file
    // appears.
    void stopCutsTheSound()
    {
        writeSound(input(u"long.wav"_s), 22050, 1, SF_FORMAT_PCM_16, 3.0);
        auto player = makePlayer();

        player->play(input(u"long.wav"_s));
        QTRY_VERIFY(QFile::exists(output(1)));
        player->stop();
        QTRY_VERIFY(!player->playing());

        QVERIFY(readSound(output(1)).samples.size() < readSound(input(u"long.wav"_s)).samples.size());
        QCOMPARE(outputs().size(), 1);
    }

    // A missing file and a file that is not audio each add a trace event but create no output and
    // use up no number, so the good file still lands in sound-1.wav. The three events are the two
    // failures plus the success.
    void unplayableFilesAreTracedAndSkipped()
    {
        QFile text(input(u"text.wav"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a sound at all");
        text.close();
        writeSound(input(u"ok.wav"_s), 22050, 1, SF_FORMAT_PCM_16, 0.1);
        auto player = makePlayer();

        player->play(input(u"missing.wav"_s));
        QTRY_VERIFY(!player->playing());
        player->play(input(u"text.wav"_s));
        QTRY_VERIFY(!player->playing());
        QVERIFY(outputs().isEmpty());

        player->play(input(u"ok.wav"_s));
        QTRY_VERIFY(!player->playing());
        QCOMPARE(outputs(), QStringList{u"sound-1.wav"_s});
        QCOMPARE(m_reader->events(u"sound"_s).size(), 3);
    }

    void destroyingThePlayerCutsTheSound()
    {
        writeSound(input(u"long.wav"_s), 22050, 1, SF_FORMAT_PCM_16, 3.0);
        auto player = makePlayer();
        player->play(input(u"long.wav"_s));
        QTRY_VERIFY(QFile::exists(output(1)));

        // Resetting the unique_ptr runs the destructor while the 3 s sound is still playing; the
        // output read right afterwards must be shorter than the input.
        player.reset();

        QVERIFY(readSound(output(1)).samples.size() < readSound(input(u"long.wav"_s)).samples.size());
    }
};

// Creates a non-GUI application object, which gives the QTRY checks an event loop.
QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
