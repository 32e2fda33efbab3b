#include "linux/espeakengine.h"
#include "linux/espeakvoice.h"
#include "linux/pulseoutput.h"
#include "sapitossml.h"
#include "trace.h"
#include "tracereader.h"
#include "voice.h"
#include "voiceprofile.h"
#include "soundserver.h"
#include "wavfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;   // ms; a loaded machine runs several tests at once

const QString LongText = u"보카리는 정해진 시간마다 시각을 알려 주고, 목록의 문장을 차례로 읽어 주며, "
                         u"다른 컴퓨터에서 보낸 메시지를 소리 내어 읽어 줍니다. 일정을 알려 주고 음악도 틀어 줍니다."_s;

// A voice's world: a trace, and VOKARI_AUDIO for the voices created while it lives.
struct Session
{
    explicit Session(const QByteArray &audio)
    {
        qputenv("VOKARI_AUDIO", audio == "wav" ? "wav:" + wavDir.path().toUtf8() : audio);
    }
    ~Session() { qunsetenv("VOKARI_AUDIO"); }

    std::unique_ptr<Voice> voice(const QString &name) { return createVoice(name, trace); }
    WavFile wav(const QString &name) const { return WavFile::read(wavDir.filePath(name)); }

    int audio(const QString &voice, const QString &state) const
    {
        int count = 0;
        for (const QJsonObject &e : reader.events(u"audio"_s))
            count += e.value(u"voice"_s).toString() == voice && e.value(u"state"_s).toString() == state;
        return count;
    }

    // The SSML the engine took up for voice, in order.
    QStringList engineTexts(const QString &voice) const
    {
        QStringList texts;
        for (const QJsonObject &e : reader.events(u"engine"_s))
            if (e.value(u"voice"_s).toString() == voice)
                texts.append(e.value(u"text"_s).toString());
        return texts;
    }

    // The trace as "speak main TEXT", "purge main", "audio main start" lines; what the engine
    // took up is left to engineTexts().
    QStringList log() const
    {
        QStringList lines;
        for (const QJsonObject &e : reader.all()) {
            if (e.value(u"ev"_s).toString() == u"engine")
                continue;
            QString line = e.value(u"ev"_s).toString() + u' ' + e.value(u"voice"_s).toString();
            if (e.contains(u"text"_s))
                line += u' ' + e.value(u"text"_s).toString();
            if (e.contains(u"state"_s))
                line += u' ' + e.value(u"state"_s).toString();
            lines.append(line);
        }
        return lines;
    }

    QTemporaryDir wavDir;
    TraceReader reader;
    Trace trace{reader.path()};
};

// A device whose buffer is always full: each write holds the player for as long as its audio
// lasts. It notes what is still written once a purge has returned, until the stream's (first)
// flush.
class PacedOutput final : public AudioOutput
{
public:
    class Log
    {
    public:
        void wrote(qsizetype frames)
        {
            std::lock_guard lock(m_mutex);
            m_written += frames;
            if (m_purged && !m_flushed)
                m_afterPurge += frames;
        }
        void flushed()
        {
            std::lock_guard lock(m_mutex);
            m_flushed = true;            // the player may flush before purged() is noted
        }
        void purged()
        {
            std::lock_guard lock(m_mutex);
            m_purged = true;
        }
        qsizetype written() const { std::lock_guard lock(m_mutex); return m_written; }
        bool isFlushed() const { std::lock_guard lock(m_mutex); return m_flushed; }
        // Frames written from purged() until the flush that follows it.
        qsizetype afterPurge() const { std::lock_guard lock(m_mutex); return m_afterPurge; }

    private:
        mutable std::mutex m_mutex;
        qsizetype m_written = 0;
        qsizetype m_afterPurge = 0;
        bool m_purged = false;
        bool m_flushed = false;
    };

    explicit PacedOutput(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    std::unique_ptr<AudioStream> openStream(const QString &, const AudioFormat &format) override
    {
        return std::make_unique<Stream>(m_log, format);
    }

private:
    class Stream final : public AudioStream
    {
    public:
        Stream(std::shared_ptr<Log> log, const AudioFormat &format) : m_log(std::move(log)), m_format(format) {}

        bool write(const qint16 *, qsizetype frameCount) override
        {
            m_log->wrote(frameCount);
            std::this_thread::sleep_for(std::chrono::microseconds(frameCount * 1000000 / m_format.sampleRate));
            return true;
        }
        void flush() override { m_log->flushed(); }
        void drain() override {}

    private:
        std::shared_ptr<Log> m_log;
        AudioFormat m_format;
    };

    std::shared_ptr<Log> m_log;
};

// A sink that holds the engine inside its first delivery until released, so a test knows the
// engine is busy, and counts what the engine does with it afterwards.
class HeldSink final : public SynthesisSink
{
public:
    void waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_held; });
    }
    // wanted: what the held delivery answers.
    void release(bool wanted)
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wanted = wanted;
        m_changed.notify_all();
    }
    int deliveriesAfterRelease() const { std::lock_guard lock(m_mutex); return m_afterRelease; }
    bool wasSynthesised() const { std::lock_guard lock(m_mutex); return m_synthesised; }

    bool deliver(quint64, const qint16 *, qsizetype) override { return take(); }
    bool deliverSilence(quint64, qsizetype) override { return take(); }
    void synthesised(quint64) override
    {
        std::lock_guard lock(m_mutex);
        m_synthesised = true;
    }
    bool wantsMore() const override { return true; }

private:
    bool take()
    {
        std::unique_lock lock(m_mutex);
        if (m_held) {
            ++m_afterRelease;
            return true;
        }
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released; });
        return m_wanted;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    bool m_wanted = true;
    int m_afterRelease = 0;
    bool m_synthesised = false;
};

} // namespace

class TestEspeakVoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void init()
    {
        QDir(m_config.filePath(u"Vokari"_s)).removeRecursively();   // every test starts from the default profile
    }

    void silenceComesBeforeTheWords()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(u"<silence msec=\"2000\"/>보카리가 알려드리는 3시 정각입니다."_s);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 1, Patience);
        const WavFile wav = session.wav(u"main-1.wav"_s);
        QCOMPARE(wav.sampleRate, 22050);
        QVERIFY2(std::abs(wav.leadingSilence() - 2.0) < 0.1, qPrintable(QString::number(wav.leadingSilence())));
        QVERIFY(wav.seconds() > 3.0);
    }

    // The engine opens a stop or an affricate with up to 50 ms of closure before the burst; the
    // voice starts at the burst, a millisecond or two ahead of it so the burst stays whole.
    // Silence that markup asks for is kept to the millisecond.
    void speechStartsAtItsFirstSound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minLead");
        QTest::addColumn<double>("maxLead");
        QTest::newRow("stop") << u"보카리를 시작합니다."_s << 0.0005 << 0.004;
        QTest::newRow("affricate") << u"지금 몇 시야?"_s << 0.0005 << 0.004;
        QTest::newRow("vowel") << u"오후 세 시 정각입니다."_s << 0.0 << 0.004;
        QTest::newRow("silence asked for, then a stop")
            << u"<silence msec=\"300\"/>보카리를 시작합니다."_s << 0.3 << 0.304;
    }

    void speechStartsAtItsFirstSound()
    {
        QFETCH(QString, text);
        QFETCH(double, minLead);
        QFETCH(double, maxLead);
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(text);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 1, Patience);
        const double lead = session.wav(u"main-1.wav"_s).leadingSilence(100);
        QVERIFY2(lead >= minLead && lead <= maxLead, qPrintable(QString::number(lead)));
    }

    // Each row speaks a marked-up text and a reference, and compares their lengths.
    void markupChangesTheAudio_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("minRatio");
        QTest::addColumn<double>("maxRatio");
        QTest::newRow("slower rate") << u"<rate absspeed=\"-5\">보카리를 시작합니다</rate>"_s
                                     << u"보카리를 시작합니다"_s << 1.3 << 3.0;
        QTest::newRow("faster rate") << u"<RATE SPEED=5>보카리를 시작합니다</RATE>"_s
                                     << u"보카리를 시작합니다"_s << 0.3 << 0.8;
        QTest::newRow("lang switches to Japanese")   // the Korean voice names each kana instead
            << u"<lang langid=\"411\">こんにちは</lang>"_s << u"こんにちは"_s << 0.05 << 0.5;
        QTest::newRow("spell") << u"<spell>VOKARI</spell>"_s << u"VOKARI"_s << 1.5 << 10.0;
        QTest::newRow("plain text with a stray '<' is spoken whole")
            << u"3 < 4 이고 <b 는 태그가 아닙니다"_s << u"태그가 아닙니다"_s << 1.5 << 10.0;
        QTest::newRow("unclosed tag does not swallow the words after it")
            << u"<silence msec= 안녕하세요 여러분, 반갑습니다"_s << u"반갑습니다"_s << 1.5 << 10.0;
    }

    void markupChangesTheAudio()
    {
        QFETCH(QString, markup);
        QFETCH(QString, reference);
        QFETCH(double, minRatio);
        QFETCH(double, maxRatio);
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(markup);
        voice->speak(reference);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 2, Patience);
        const double ratio = session.wav(u"main-1.wav"_s).seconds() / session.wav(u"main-2.wav"_s).seconds();
        QVERIFY2(ratio >= minRatio && ratio <= maxRatio, qPrintable(QString::number(ratio)));
    }

    // The hour goes to the engine as a native number: "3시" lasts as long as "세시", not as long as
    // "삼시". Lengths, because the same text never gives the same samples twice in a row (the
    // engine's pitch flutter runs on from one utterance to the next).
    void koreanVoiceReadsHoursInNativeNumbers()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(u"오후 3시 정각입니다"_s);
        voice->speak(u"오후 세시 정각입니다"_s);
        voice->speak(u"오후 삼시 정각입니다"_s);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 3, Patience);
        const double digits = session.wav(u"main-1.wav"_s).seconds();
        const double toNative = std::abs(digits - session.wav(u"main-2.wav"_s).seconds());
        const double toSino = std::abs(digits - session.wav(u"main-3.wav"_s).seconds());
        QVERIFY2(toNative * 5 < toSino, qPrintable(u"%1 %2"_s.arg(toNative).arg(toSino)));
    }

    void volumeZeroIsSilent()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(u"<volume level=\"0\">보카리</volume>"_s);
        voice->speak(u"<volume level=\"30\">보카리</volume>"_s);
        voice->speak(u"보카리"_s);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 3, Patience);
        const WavFile mute = session.wav(u"main-1.wav"_s);
        const WavFile soft = session.wav(u"main-2.wav"_s);
        const WavFile full = session.wav(u"main-3.wav"_s);
        QVERIFY(mute.seconds() > 0.3);
        QCOMPARE(mute.peak(), 0);
        QVERIFY2(soft.rms() < 0.5 * full.rms() && soft.rms() > 0.1 * full.rms(),
                 qPrintable(u"%1 %2"_s.arg(soft.rms()).arg(full.rms())));
    }

    void speakingUntilPlayedOut()
    {
        Session session("null");
        auto voice = session.voice(u"main"_s);
        QCOMPARE(voice->runState(), Voice::RunState::Done);
        QElapsedTimer timer;
        timer.start();
        voice->speak(u"보카리를 시작합니다."_s);
        QCOMPARE(voice->runState(), Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QVERIFY(timer.elapsed() >= 1000);   // about 1.6 s of speech, heard at real-time pace
        QCOMPARE(session.log(), (QStringList{u"speak main 보카리를 시작합니다."_s, u"audio main start"_s,
                                             u"audio main end"_s}));
    }

    void watcherIsToldWhenTheVoiceBeginsAndEnds()
    {
        Session session("null");
        auto voice = session.voice(u"main"_s);
        std::mutex mutex;
        QList<Voice::RunState> seen;
        voice->setOutputWatcher([&] {
            const std::lock_guard lock(mutex);
            seen.append(voice->runState());
        });
        const auto told = [&] {
            const std::lock_guard lock(mutex);
            return seen;
        };
        using S = Voice::RunState;
        voice->speak(u"하나."_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), S::Done, Patience);
        QTRY_VERIFY_WITH_TIMEOUT(told().endsWith(S::Done), Patience);
        QCOMPARE(told().first(), S::Speaking);
        // A purge ends it at once; what follows begins it again.
        voice->speak(u"보카리가 아주 긴 글을 읽고 있습니다."_s);
        const qsizetype before = told().size();
        voice->purge();
        QCOMPARE(told().mid(before), QList<S>{S::Done});
        voice->speak(u"둘."_s);
        QCOMPARE(told().last(), S::Speaking);
        QTRY_VERIFY_WITH_TIMEOUT(voice->runState() == S::Done && told().last() == S::Done, Patience);
        voice->setOutputWatcher({});
    }

    void nothingToSayEndsWithoutAudio()
    {
        Session session("null");
        auto voice = session.voice(u"main"_s);
        voice->speak(QString());
        voice->speak(u"<silence msec=\"0\"/> "_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.reader.events(u"audio"_s).size(), 0);
    }

    void queueKeepsCallOrder()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(u"하나"_s);
        voice->speak(u"<silence msec=\"1500\"/>둘"_s);
        voice->speak(u"셋"_s);
        QCOMPARE(voice->runState(), Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.log(), (QStringList{
            u"speak main 하나"_s, u"speak main <silence msec=\"1500\"/>둘"_s, u"speak main 셋"_s,
            u"audio main start"_s, u"audio main end"_s, u"audio main start"_s, u"audio main end"_s,
            u"audio main start"_s, u"audio main end"_s}));
        QVERIFY(session.wav(u"main-1.wav"_s).leadingSilence() < 0.2);
        QVERIFY(std::abs(session.wav(u"main-2.wav"_s).leadingSilence() - 1.5) < 0.1);
        QVERIFY(session.wav(u"main-3.wav"_s).leadingSilence() < 0.2);
    }

    void purgeStopsNowAndDropsTheQueue()
    {
        Session session("null");
        auto voice = session.voice(u"main"_s);
        voice->speak(LongText);
        voice->speak(u"둘째"_s);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"start"_s), 1, Patience);
        voice->purge();
        QCOMPARE(voice->runState(), Voice::RunState::Done);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 1, Patience);
        voice->purge();                                   // idle: nothing more to stop
        voice->speak(u"셋째"_s);
        QCOMPARE(voice->runState(), Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.log(), (QStringList{
            u"speak main "_s + LongText, u"speak main 둘째"_s, u"audio main start"_s, u"purge main"_s,
            u"audio main end"_s, u"purge main"_s, u"speak main 셋째"_s, u"audio main start"_s,
            u"audio main end"_s}));
    }

    // A purge is seen between two writes, so it waits at most for the one in progress: what
    // reaches the device after purge() has returned is at most one short piece (the tray's
    // "읽기 멈추기" and an interrupting message silence the voice within a few milliseconds).
    void purgeWaitsForOneShortWriteAtMost()
    {
        Session session("null");
        auto log = std::make_shared<PacedOutput::Log>();
        EspeakVoice voice(u"main"_s, session.trace, EspeakEngine::shared(), std::make_unique<PacedOutput>(log));
        voice.speak(LongText);
        QTRY_VERIFY_WITH_TIMEOUT(log->written() >= 22050 / 5, Patience);   // well into the text
        voice.purge();
        log->purged();
        QTRY_VERIFY_WITH_TIMEOUT(log->isFlushed(), Patience);
        QVERIFY2(log->afterPurge() <= 22050 * 5 / 1000, qPrintable(QString::number(log->afterPurge())));
    }

    void voicesPlayAndPurgeIndependently()
    {
        Session session("null");
        auto main = session.voice(u"main"_s);
        auto preview = session.voice(u"preview"_s);

        main->speak(LongText);
        preview->speak(LongText);
        QTRY_VERIFY_WITH_TIMEOUT(session.audio(u"main"_s, u"start"_s) == 1
                                     && session.audio(u"preview"_s, u"start"_s) == 1, Patience);
        main->purge();
        QCOMPARE(main->runState(), Voice::RunState::Done);
        QCOMPARE(preview->runState(), Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"end"_s), 1, Patience);
        QCOMPARE(preview->runState(), Voice::RunState::Speaking);

        main->speak(u"다시 시작합니다"_s);
        preview->purge();
        QCOMPARE(main->runState(), Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"preview"_s, u"end"_s), 1, Patience);
        QTRY_COMPARE_WITH_TIMEOUT(main->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.audio(u"main"_s, u"end"_s), 2);  // the new text was heard in full
        QCOMPARE(session.audio(u"preview"_s, u"start"_s), 1);
    }

    // A text purged before the engine came to it costs no synthesis: under a flood of messages,
    // each cut off by the next, only what may still be heard reaches the engine.
    void textCutOffBeforeSynthesisNeverReachesTheEngine()
    {
        Session session("null");
        const std::shared_ptr<EspeakEngine> engine = EspeakEngine::shared();
        auto voice = session.voice(u"main"_s);
        HeldSink busy;
        engine->submit(&busy, 1, VoiceProfile(), {SpeechChunk{u"<speak>아</speak>"_s}});
        busy.waitUntilHeld();                             // the engine is working for someone else
        voice->speak(u"첫째 메세지"_s);
        voice->purge();
        voice->speak(u"둘째 메세지"_s);
        busy.release(false);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.log(), (QStringList{u"speak main 첫째 메세지"_s, u"purge main"_s,
                                             u"speak main 둘째 메세지"_s, u"audio main start"_s,
                                             u"audio main end"_s}));
        const QStringList engineTexts = session.engineTexts(u"main"_s);
        QCOMPARE(engineTexts.size(), 1);
        QVERIFY2(engineTexts[0].contains(u"둘째"_s), qPrintable(engineTexts[0]));
        engine->detach(&busy);
    }

    // A cancel stops the synthesis under way at espeak's next callback, also while the sink
    // still takes the audio it is given.
    void cancelAbandonsTheSynthesisUnderWay()
    {
        const std::shared_ptr<EspeakEngine> engine = EspeakEngine::shared();
        HeldSink sink;
        engine->submit(&sink, 1, VoiceProfile(), {SpeechChunk{u"<speak>"_s + LongText + u"</speak>"_s}});
        sink.waitUntilHeld();
        engine->cancel(&sink);
        sink.release(true);
        engine->detach(&sink);                            // returns once the engine is done with it
        QCOMPARE(sink.deliveriesAfterRelease(), 0);
        QVERIFY(!sink.wasSynthesised());
    }

    // After a silence the voice's stream is corked on the sound server; the next text uncorks it
    // and is heard in full.
    void speechAfterASilenceStillStarts()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("no private PulseAudio server (run through scripts/with-test-services.sh)");
        const QString application = u"Vokari silence test"_s;
        Session session("null");
        EspeakVoice voice(u"main"_s, session.trace, EspeakEngine::shared(),
                          std::make_unique<PulseOutput>(application, std::chrono::milliseconds(300)));
        voice.speak(u"하나"_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice.runState(), Voice::RunState::Done, Patience);
        QTRY_COMPARE_WITH_TIMEOUT(soundServerStreams(application), QStringList{u"corked"_s}, Patience);
        QVERIFY(!voice.withoutSound());
        voice.speak(u"보카리를 시작합니다."_s);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"start"_s), 2, Patience);
        QCOMPARE(soundServerStreams(application), QStringList{u"playing"_s});
        QTRY_COMPARE_WITH_TIMEOUT(voice.runState(), Voice::RunState::Done, Patience);
        QCOMPARE(session.log(), (QStringList{u"speak main 하나"_s, u"audio main start"_s, u"audio main end"_s,
                                             u"speak main 보카리를 시작합니다."_s, u"audio main start"_s,
                                             u"audio main end"_s}));
        QCOMPARE(session.reader.events(u"output"_s).size(), 0);   // never without sound
    }

    void destroyingASpeakingVoiceEndsItsAudio()
    {
        Session session("null");
        auto voice = session.voice(u"main"_s);
        voice->speak(LongText);
        QTRY_COMPARE_WITH_TIMEOUT(session.audio(u"main"_s, u"start"_s), 1, Patience);
        voice.reset();
        QCOMPARE(session.audio(u"main"_s, u"end"_s), 1);
    }

    void profileIsStoredPerUser()
    {
        QCOMPARE(loadVoiceProfile(), VoiceProfile());
        QCOMPARE(loadVoiceProfile().voice, u"ko"_s);
        const VoiceProfile profile{u"en-us+f2"_s, 220};
        QVERIFY(saveVoiceProfile(profile));
        QVERIFY(QFile::exists(m_config.filePath(u"Vokari/voice.ini"_s)));
        QCOMPARE(loadVoiceProfile(), profile);
        QVERIFY(saveVoiceProfile(VoiceProfile{u"ko"_s, 5000}));
        QCOMPARE(loadVoiceProfile().rate, 450);          // espeak-ng's fastest
    }

    void profileRateApplies()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->speak(u"보카리를 시작합니다"_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QVERIFY(saveVoiceProfile(VoiceProfile{u"ko"_s, 350}));
        voice->speak(u"보카리를 시작합니다"_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        const double ratio = session.wav(u"main-2.wav"_s).seconds() / session.wav(u"main-1.wav"_s).seconds();
        QVERIFY2(ratio < 0.7, qPrintable(QString::number(ratio)));
    }

    void profileOverrideWinsUntilCleared()
    {
        Session session("wav");
        auto voice = session.voice(u"main"_s);
        voice->setProfileOverride(VoiceProfile{u"ko"_s, 350});   // a preview of an unsaved choice
        voice->speak(u"보카리를 시작합니다"_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        voice->setProfileOverride(std::nullopt);
        voice->speak(u"보카리를 시작합니다"_s);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);
        QCOMPARE(loadVoiceProfile(), VoiceProfile());             // nothing was stored
        const double ratio = session.wav(u"main-1.wav"_s).seconds() / session.wav(u"main-2.wav"_s).seconds();
        QVERIFY2(ratio < 0.7, qPrintable(QString::number(ratio)));
    }

    void availableVoicesCoverEveryMappedLanguage()
    {
        const QList<VoiceInfo> voices = availableVoices();
        QSet<QString> languages;
        QSet<QString> names;
        for (const VoiceInfo &v : voices) {
            languages.insert(v.language);
            names.insert(v.name);
            QVERIFY(!v.description.isEmpty());
        }
        QCOMPARE(names.size(), voices.size());           // a name picks one voice
        QVERIFY(names.contains(u"ko"_s));
        for (int langId = 0; langId <= 0xffff; ++langId) {
            const QString language = languageForLangId(langId);
            QVERIFY2(language.isEmpty() || languages.contains(language), qPrintable(language));
        }
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestEspeakVoice)
#include "tst_espeakvoice.moc"
