// Neural voices through the real sherpa-onnx and ONNX Runtime (installed by scripts/install-deps.sh),
// with models this test writes itself (make-neural-model.py): each token becomes 441 frames of a
// tone times the length scale, so the audio's length counts the tokens spoken and shows the rate.
#include "linux/espeakvoice.h"
#include "linux/neuralmodel.h"
#include "linux/sherpaonnx.h"
#include "neuralmodels.h"
#include "trace.h"
#include "tracereader.h"
#include "voice.h"
#include "voiceprofile.h"
#include "wavfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;          // ms; a loaded machine runs several tests at once
constexpr int FramesPerToken = 441;      // as make-neural-model.py writes the models
constexpr int LexiconRate = 16000;       // the lexicon model's; the Piper one speaks at 22050 Hz

// The longest run of digital silence, in frames.
qsizetype longestSilence(const WavFile &wav)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (qint16 s : wav.samples) {
        run = s == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class MarkLog final : public UtteranceListener
{
public:
    void utteranceStarted(quint64) override {}
    void markReached(quint64, const QString &name) override
    {
        std::lock_guard lock(m_mutex);
        m_events.append(name);
    }
    void utteranceFinished(quint64) override
    {
        std::lock_guard lock(m_mutex);
        m_events.append(u"finished"_s);
    }
    QStringList events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_events;
};

} // namespace

class TestNeuralVoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!neuralRuntimeFolder().isEmpty(), "no neural voice runtime in the build: run scripts/install-deps.sh");
        QVERIFY2(sherpaOnnx().loaded(), qPrintable(sherpaOnnx().error));
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("VOKARI_APPDIR", m_appDir.path().toUtf8());
        QVERIFY(makeNeuralModel(piper(), {u"piper"_s}));
        QVERIFY(makeNeuralModel(lexicon(), {u"lexicon"_s, u"--rate"_s, QString::number(LexiconRate)}));
        QVERIFY(makeNeuralModel(m_appDir.filePath(u"voices/no-comment"_s), {u"piper"_s, u"--drop-key"_s, u"comment"_s}));
    }

    void cleanupTestCase()
    {
        qunsetenv("VOKARI_APPDIR");
        qunsetenv("VOKARI_AUDIO");
    }

    void init()
    {
        m_wav.emplace();
        qputenv("VOKARI_AUDIO", "wav:" + m_wav->path().toUtf8());
        m_reader.emplace();
        m_trace.emplace(m_reader->path());
    }

    // Each folder names what it lacks; nothing here may reach sherpa-onnx, which would end the
    // process over most of them.
    void brokenFoldersAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QStringList>("model");        // make-neural-model.py's options; empty: none
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QByteArray>("write");         // "file=content" written over the folder's
        QTest::addColumn<QString>("reason");
        const QStringList none;
        QTest::newRow("no folder") << none << none << QByteArray() << u"no folder"_s;
        QTest::newRow("no model") << QStringList{u"lexicon"_s} << QStringList{u"model.onnx"_s} << QByteArray()
                                  << u"no model"_s;
        QTest::newRow("no tokens") << QStringList{u"lexicon"_s} << QStringList{u"tokens.txt"_s} << QByteArray()
                                   << u"no tokens.txt"_s;
        QTest::newRow("no lexicon") << QStringList{u"lexicon"_s} << QStringList{u"lexicon.txt"_s} << QByteArray()
                                    << u"no lexicon.txt"_s;
        QTest::newRow("metadata keys missing")
            << QStringList{u"piper"_s, u"--drop-key"_s, u"sample_rate"_s, u"--drop-key"_s, u"n_speakers"_s} << none
            << QByteArray() << u"lacks sample_rate, n_speakers"_s;
        QTest::newRow("not an ONNX model") << QStringList{u"lexicon"_s} << none
                                           << QByteArray("model.onnx=this is text, not a model") << u"not an ONNX model"_s;
        QTest::newRow("a token line sherpa-onnx cannot read")
            << QStringList{u"lexicon"_s} << none << QByteArray("tokens.txt= 0\na 1 2\n") << u"line 2 of tokens.txt"_s;
        QTest::newRow("no token for the space") << QStringList{u"lexicon"_s} << none
                                                << QByteArray("tokens.txt=a 0\nb 1\n") << u"no token for the space"_s;
    }

    void brokenFoldersAreRefusedWithTheReason()
    {
        QFETCH(QStringList, model);
        QFETCH(QStringList, remove);
        QFETCH(QByteArray, write);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"voice"_s);
        if (!model.isEmpty())
            QVERIFY(makeNeuralModel(folder, model));
        for (const QString &name : remove)
            QVERIFY(QFile::remove(folder + u'/' + name));
        if (!write.isEmpty()) {
            QFile file(folder + u'/' + QString::fromUtf8(write.left(write.indexOf('='))));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(write.mid(write.indexOf('=') + 1));
        }
        const NeuralModel checked = inspectNeuralModel(folder);
        QVERIFY2(checked.error.contains(reason), qPrintable(checked.error));
    }

    // Length, silence and gain, each row against the tokens the model is given: the lexicon
    // model says "hello" with 4 tokens and "world" with 5, with a space token between words.
    void speaksWhatTheMarkupAsks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");                 // the profile's words per minute
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("silence");              // the longest silent stretch, in frames
        QTest::addColumn<int>("peak");
        const int full = 16384;                        // 0.5, the model's amplitude
        QTest::newRow("plain") << u"hello world"_s << 175 << 10 * 441 << 0 << full;
        QTest::newRow("profile twice as fast") << u"hello world"_s << 350 << 10 * 220 << 0 << full;
        QTest::newRow("SAPI rate +10: three times as fast")
            << u"<rate absspeed=\"10\">hello world</rate>"_s << 175 << 10 * 147 << 0 << full;
        QTest::newRow("silence inserted") << u"<silence msec=\"500\"/>hello<silence msec=\"250\"/>world"_s << 175
                                          << 9 * 441 + LexiconRate * 3 / 4 << LexiconRate / 2 << full;
        QTest::newRow("volume as gain") << u"<volume level=\"50\">hello world</volume>"_s << 175 << 10 * 441 << 0
                                        << full / 2;
    }

    void speaksWhatTheMarkupAsks()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(int, frames);
        QFETCH(int, silence);
        QFETCH(int, peak);
        const WavFile wav = spoken(lexicon(), text, rate);
        QCOMPARE(wav.sampleRate, LexiconRate);
        QCOMPARE(wav.samples.size(), qsizetype(frames));
        QCOMPARE(longestSilence(wav), qsizetype(silence));
        QVERIFY2(std::abs(wav.peak() - peak) < peak / 50, qPrintable(QString::number(wav.peak())));
    }

    // Our Korean reading comes first, as for espeak-ng: the Piper model's phonemiser then gets
    // "세시", not the digit (which it would read "삼", 3 tokens longer).
    void koreanIsReadBeforeThePiperModelSpeaksIt()
    {
        const WavFile digits = spoken(piper(), u"3시"_s);
        const WavFile words = spoken(piper(), u"세시"_s);
        QCOMPARE(digits.sampleRate, 22050);
        QVERIFY(digits.samples.size() > 3 * FramesPerToken);
        QCOMPARE(digits.samples.size() % FramesPerToken, 0);
        QCOMPARE(digits.samples.size(), words.samples.size());
    }

    // Sentences long enough to be cut are made one by one with a pause between; each ends in the
    // space token the lexicon puts after a sentence's full stop (17 tokens, 5 spaces, 1 more).
    void sentencesFollowOneAnother()
    {
        const WavFile wav = spoken(lexicon(), u"hello world one two three. three two one world hello."_s);
        const qsizetype pause = LexiconRate / 4;
        QCOMPARE(wav.samples.size(), qsizetype(2 * 23 * FramesPerToken + pause));
        QCOMPARE(longestSilence(wav), pause);
    }

    // The engine keeps two models loaded: a third unloads the one used longest ago, which loads
    // again when it is next asked for. One voice holds the engine throughout.
    void modelsTakeTurnsBeyondWhatIsKeptLoaded()
    {
        QTemporaryDir dir;
        const QString third = dir.filePath(u"en-tones-copy"_s);
        QVERIFY(makeNeuralModel(third, {u"lexicon"_s}));
        auto voice = createVoice(u"main"_s, *m_trace);
        int file = 0;
        for (const QString &folder : {lexicon(), piper(), third, lexicon()}) {
            voice->setProfileOverride(profileFor(folder));
            voice->speak(folder == piper() ? u"세시"_s : u"hello world"_s);
            ++file;
            QTRY_COMPARE_WITH_TIMEOUT(audioEvents(u"end"_s), file, Patience);
            const WavFile wav = WavFile::read(m_wav->filePath(u"main-%1.wav"_s.arg(file)));
            QCOMPARE(wav.samples.size(), qsizetype((folder == piper() ? 12 : 10) * FramesPerToken));
        }
    }

    void marksArriveInOrderWithTheAudio()
    {
        auto voice = std::make_unique<EspeakVoice>(u"main"_s, *m_trace, EspeakEngine::shared(), createAudioOutput());
        MarkLog marks;
        voice->setListener(&marks);
        VoiceProfile profile;
        profile.voice = lexicon();
        voice->speakPrepared(u"hello world"_s, u"<mark name=\"a\"/>hello <mark name=\"b\"/>world<mark name=\"c\"/>"_s,
                             profile);
        QTRY_COMPARE_WITH_TIMEOUT(marks.events(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"finished"_s}), Patience);
        QCOMPARE(WavFile::read(m_wav->filePath(u"main-1.wav"_s)).samples.size(), qsizetype(9 * FramesPerToken));
    }

    void purgeInTheMiddleCutsTheAudio()
    {
        QStringList sentences;
        for (int i = 0; i < 40; ++i)
            sentences.append(u"hello world one two three."_s);
        auto voice = createVoice(u"main"_s, *m_trace);
        voice->setProfileOverride(profileFor(lexicon()));
        voice->speak(sentences.join(u' '));
        QTRY_COMPARE_WITH_TIMEOUT(audioEvents(u"start"_s), 1, Patience);
        QTest::qWait(300);
        voice->purge();
        QCOMPARE(voice->runState(), Voice::RunState::Done);
        QTRY_COMPARE_WITH_TIMEOUT(audioEvents(u"end"_s), 1, Patience);
        const WavFile wav = WavFile::read(m_wav->filePath(u"main-1.wav"_s));
        const qsizetype whole = 40 * (23 * FramesPerToken + LexiconRate / 4);
        QVERIFY2(wav.samples.size() > 0 && wav.samples.size() < whole / 4, qPrintable(QString::number(wav.samples.size())));
    }

    // Vokari keeps speaking: the refused folder is traced with its reason and espeak-ng says the text.
    void brokenFolderLeavesTheEspeakVoice()
    {
        const QString broken = m_appDir.filePath(u"voices/no-comment"_s);
        const WavFile wav = spoken(broken, u"안녕하세요"_s);
        QCOMPARE(wav.sampleRate, 22050);
        QVERIFY(wav.seconds() > 0.3);
        const QList<QJsonObject> refused = m_reader->events(u"refused"_s);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().value(u"folder"_s).toString(), broken);
        QVERIFY(refused.first().value(u"reason"_s).toString().contains(u"lacks comment"_s));
    }

    void pitchIsSaidToBeUnsupported()
    {
        spoken(lexicon(), u"<pitch absmiddle=\"5\">hello</pitch>"_s);
        const QList<QJsonObject> notes = m_reader->events(u"unsupported"_s);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().value(u"markup"_s).toString(), u"pitch"_s);
    }

    // The voices folder's usable models join espeak-ng's voices; a broken one is left out.
    void installedModelsAreListedWithTheirLanguageAndRate()
    {
        QList<VoiceInfo> neural;
        for (const VoiceInfo &voice : availableVoices())
            if (isModelFolder(voice.name))
                neural.append(voice);
        QCOMPARE(neural.size(), 2);
        QCOMPARE(neural[0].name, lexicon());
        QCOMPARE(neural[0].language, u"en"_s);
        QCOMPARE(neural[0].sampleRate, LexiconRate);
        QCOMPARE(neural[1].name, piper());
        QCOMPARE(neural[1].language, u"ko"_s);
        QCOMPARE(neural[1].sampleRate, 22050);
        QVERIFY(neural[1].description.contains(u"22050 Hz"_s));
    }

private:
    QString piper() const { return m_appDir.filePath(u"voices/ko-tones"_s); }
    QString lexicon() const { return m_appDir.filePath(u"voices/en-tones"_s); }

    static VoiceProfile profileFor(const QString &voice, int rate = 175)
    {
        VoiceProfile profile;
        profile.voice = voice;
        profile.rate = rate;
        return profile;
    }

    int audioEvents(const QString &state) const
    {
        int count = 0;
        for (const QJsonObject &e : m_reader->events(u"audio"_s))
            count += e.value(u"state"_s).toString() == state;
        return count;
    }

    // Speaks text with a fresh voice on the model in folder and returns its WAV.
    WavFile spoken(const QString &folder, const QString &text, int rate = 175)
    {
        const int before = audioEvents(u"end"_s);
        const int files = int(QDir(m_wav->path()).entryList({u"main-*.wav"_s}).size());
        auto voice = createVoice(u"main"_s, *m_trace);
        voice->setProfileOverride(profileFor(folder, rate));
        voice->speak(text);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(audioEvents(u"end"_s), before + 1, Patience); }();
        return WavFile::read(m_wav->filePath(u"main-%1.wav"_s.arg(files + 1)));
    }

    QTemporaryDir m_config;
    QTemporaryDir m_appDir;
    std::optional<QTemporaryDir> m_wav;
    std::optional<TraceReader> m_reader;
    std::optional<Trace> m_trace;
};

QTEST_GUILESS_MAIN(TestNeuralVoice)
#include "tst_neuralvoice.moc"
