#include "../voice/wavfile.h"
#include "neuralmodels.h"
#include "tracereader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;   // ms; a loaded machine runs several tests at once

// A sentence long enough to be stopped in the middle, with the marks Speech Dispatcher puts in.
const QByteArray LongMessage =
    "<speak><mark name=\"__spd_id_0\"/>오후 3시 30분입니다. <mark name=\"__spd_id_1\"/>"
    "오늘은 맑고 기온은 영상 12도까지 오르겠습니다. <mark name=\"__spd_id_2\"/>"
    "내일은 전국에 비가 오겠습니다. <mark name=\"__spd_id_3\"/>"
    "보카리가 알려드렸습니다.<mark name=\"__spd_id_4\"/></speak>";

// One sd_vokari, driven as Speech Dispatcher drives it: lines on its standard input, replies and
// events read back line by line.
class Module
{
public:
    // configuration: the module's configuration file's text; audio: VOKARI_AUDIO, by default
    // the sound server with a WAV copy of each message.
    Module(const QString &program, const QTemporaryDir &dir, const QByteArray &configuration = {},
           const QString &audio = {})
        : m_wavDir(dir.filePath(u"wav"_s)), m_tracePath(dir.filePath(u"trace.json"_s))
    {
        QDir().mkpath(m_wavDir);
        QFile conf(dir.filePath(u"vokari.conf"_s));
        if (!configuration.isEmpty() && conf.open(QIODevice::WriteOnly))
            conf.write(configuration);
        conf.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VOKARI_AUDIO"_s, audio.isEmpty() ? u"wav:"_s + m_wavDir : audio);
        env.insert(u"VOKARI_TRACE"_s, m_tracePath);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {dir.filePath(u"vokari.conf"_s)});
    }

    ~Module()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(Patience);
        }
    }

    void send(const QByteArray &lines) { m_process.write(lines); }

    // The next line, without its '\n'; null when none came in time.
    QByteArray line(int patience = Patience)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            const int left = patience - int(timer.elapsed());
            if (left <= 0 || !m_process.waitForReadyRead(left))
                return m_process.canReadLine() ? m_process.readLine().chopped(1) : QByteArray();
        }
        return m_process.readLine().chopped(1);
    }

    // Lines up to and including the first one that starts with a code and a space (the last line
    // of a reply or an event).
    QList<QByteArray> reply()
    {
        QList<QByteArray> lines;
        while (true) {
            const QByteArray next = line();
            if (next.isNull())
                return lines;
            lines.append(next);
            if (next.size() >= 4 && next[3] == ' ')
                return lines;
        }
    }

    // Sends a command (with its data) and reads that many replies: 2 for one with data, the
    // acknowledgement and the answer.
    QList<QByteArray> command(const QByteArray &lines, int replies = 1)
    {
        send(lines);
        QList<QByteArray> all;
        for (int i = 0; i < replies; ++i)
            all += reply();
        return all;
    }

    void init()
    {
        const QList<QByteArray> lines = command("INIT\n");
        QVERIFY(lines.size() >= 2);
        QVERIFY(lines.first().startsWith("299-"));
        QCOMPARE(lines.last(), "299 OK LOADED SUCCESSFULLY");
    }

    int quit()
    {
        if (command("QUIT\n") != QList<QByteArray>{"210 OK QUIT"})
            return -1;
        m_process.waitForFinished(Patience);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // Events up to and including the one that ends a message (END, STOP or PAUSE), audio left out.
    QList<QByteArray> eventsToEnd(QByteArray *audio = nullptr)
    {
        QList<QByteArray> events;
        while (true) {
            const QList<QByteArray> lines = reply();
            if (lines.isEmpty())
                return events;
            if (lines.last() == "705 AUDIO") {
                if (audio)
                    *audio += decodeAudio(lines);
                continue;
            }
            events += lines;
            if (lines.last() == "702 END" || lines.last() == "703 STOP" || lines.last() == "704 PAUSE")
                return events;
        }
    }

    QStringList traced(const QString &ev) const { return TraceReader(m_tracePath).texts(ev); }
    QString tracePath() const { return m_tracePath; }
    QStringList wavFiles() const { return QDir(m_wavDir).entryList({u"*.wav"_s}, QDir::Files, QDir::Name); }
    WavFile wav(const QString &name) const { return WavFile::read(m_wavDir + u'/' + name); }

    // The samples of one 705 block, unescaped, checked against its header.
    static QByteArray decodeAudio(const QList<QByteArray> &lines)
    {
        int samples = -1;
        QByteArray data;
        for (const QByteArray &l : lines) {
            if (l.startsWith("705-num_samples="))
                samples = l.mid(16).toInt();
            else if (l.startsWith("705-AUDIO"))
                data = l.mid(10);   // after "705-AUDIO\0"
        }
        QByteArray bytes;
        for (qsizetype i = 0; i < data.size(); ++i)
            bytes += data[i] == 0x7d && i + 1 < data.size() ? char(data[++i] ^ 0x20) : data[i];
        return bytes.size() == samples * 2 ? bytes : QByteArray("bad block");
    }

private:
    QProcess m_process;
    QString m_wavDir;
    QString m_tracePath;
};

QList<QByteArray> marksIn(const QList<QByteArray> &events)
{
    QList<QByteArray> marks;
    for (qsizetype i = 0; i + 1 < events.size(); ++i)
        if (events[i].startsWith("700-") && events[i + 1] == "700 INDEX MARK")
            marks.append(events[i].mid(4));
    return marks;
}

} // namespace

class TestSdVokari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("VOKARI_BUILD_APPDIR") + u"/sd_vokari"_s;
        QVERIFY2(QFile::exists(m_program), qPrintable(m_program));
    }

    // A whole session as the server runs it: init, audio, voices, settings, a message with
    // marks, quit. The marks come in order between BEGIN and END, the engine gets the front
    // end's reading, and the audio is there.
    void session()
    {
        QTemporaryDir dir;
        Module module(m_program, dir);
        module.init();
        QCOMPARE(module.command("AUDIO\naudio_output_method=pulse\naudio_pulse_device=default\n.\n", 2),
                 (QList<QByteArray>{"207 OK RECEIVING AUDIO SETTINGS", "203 OK AUDIO INITIALIZED"}));
        QCOMPARE(module.command("LOGLEVEL\nlog_level=3\n.\n", 2),
                 (QList<QByteArray>{"207 OK RECEIVING LOGLEVEL SETTINGS", "203 OK LOGLEVEL SET"}));

        const QList<QByteArray> voices = module.command("LIST VOICES\n");
        QVERIFY(voices.size() > 10);
        QCOMPARE(voices.last(), "200 OK VOICE LIST SENT");
        QCOMPARE(voices.first(), "200-Korean\tko\tnone");
        for (qsizetype i = 0; i + 1 < voices.size(); ++i)
            QVERIFY2(voices[i].startsWith("200-") && voices[i].count('\t') == 2, voices[i].constData());

        QCOMPARE(module.command("SET\nrate=0\npitch=0\npitch_range=0\nvolume=0\npunctuation_mode=none\n"
                                "spelling_mode=off\ncap_let_recogn=none\nvoice=male1\nlanguage=ko\n"
                                "synthesis_voice=NULL\n.\n", 2),
                 (QList<QByteArray>{"203 OK RECEIVING SETTINGS", "203 OK SETTINGS RECEIVED"}));
        QCOMPARE(module.command("SPEAK\n" + LongMessage + "\n.\n"),
                 QList<QByteArray>{"202 OK RECEIVING MESSAGE"});
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        const QList<QByteArray> events = module.eventsToEnd();
        QCOMPARE(events.first(), "701 BEGIN");
        QCOMPARE(events.last(), "702 END");
        QCOMPARE(marksIn(events), (QList<QByteArray>{"__spd_id_0", "__spd_id_1", "__spd_id_2", "__spd_id_3", "__spd_id_4"}));
        QCOMPARE(events.size(), 2 + 2 * 5);

        const QStringList engine = module.traced(u"engine"_s);
        QCOMPARE(engine.size(), 1);
        QVERIFY2(engine[0].contains(u"오후 세시 삼십뿌님니다."_s), qPrintable(engine[0]));
        QVERIFY2(engine[0].contains(u"영상 시비도까지"_s), qPrintable(engine[0]));
        QVERIFY(engine[0].contains(u"<mark name=\"__spd_id_2\"/>"_s));

        QCOMPARE(module.quit(), 0);
        QCOMPARE(module.wavFiles(), QStringList{u"speechd-1.wav"_s});
        const WavFile wav = module.wav(u"speechd-1.wav"_s);
        QVERIFY2(wav.seconds() > 5.0, qPrintable(QString::number(wav.seconds())));
        QVERIFY(wav.peak() > 1000);
    }

    // A neural voice in the voices folder is listed with its language and sample rate; chosen by
    // name, it says the message with its marks in order, after our Korean reading.
    void neuralVoice()
    {
        QTemporaryDir dir;
        QVERIFY(makeNeuralModel(dir.filePath(u"app/voices/ko-tones"_s), {u"piper"_s}));
        qputenv("VOKARI_APPDIR", QFile::encodeName(dir.filePath(u"app"_s)));
        Module module(m_program, dir);
        qunsetenv("VOKARI_APPDIR");
        module.init();
        const QByteArray name = u"ko-tones (신경망, 22050 Hz)"_s.toUtf8();
        QVERIFY(module.command("LIST VOICES\n").contains("200-" + name + "\tko\tnone"));
        QCOMPARE(module.command("SET\nsynthesis_voice=" + name + "\n.\n", 2),
                 (QList<QByteArray>{"203 OK RECEIVING SETTINGS", "203 OK SETTINGS RECEIVED"}));
        QCOMPARE(module.command("SPEAK\n<speak>3시 <mark name=\"a\"/>정각.<mark name=\"b\"/></speak>\n.\n"),
                 QList<QByteArray>{"202 OK RECEIVING MESSAGE"});
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        const QList<QByteArray> events = module.eventsToEnd();
        QCOMPARE(events.last(), "702 END");
        QCOMPARE(marksIn(events), (QList<QByteArray>{"a", "b"}));
        const QStringList engine = module.traced(u"engine"_s);
        QCOMPARE(engine.size(), 1);
        QVERIFY2(engine[0].contains(u"세시"_s), qPrintable(engine[0]));
        QCOMPARE(module.quit(), 0);
        const WavFile wav = module.wav(u"speechd-1.wav"_s);
        QCOMPARE(wav.sampleRate, 22050);
        QVERIFY(wav.samples.size() > 4 * 441);
        QCOMPARE(wav.samples.size() % 441, 0);
    }

    // A model that breaks after it was listed is spoken by espeak-ng's Korean voice instead, and
    // the text is still read as Korean for it.
    void brokenNeuralVoiceIsReadForTheVoiceThatSpeaks()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"app/voices/ko-tones"_s);
        QVERIFY(makeNeuralModel(folder, {u"piper"_s}));
        qputenv("VOKARI_APPDIR", QFile::encodeName(dir.filePath(u"app"_s)));
        Module module(m_program, dir);
        qunsetenv("VOKARI_APPDIR");
        module.init();
        QVERIFY(QFile::remove(folder + u"/tokens.txt"_s));
        module.command("SET\nsynthesis_voice=" + u"ko-tones (신경망, 22050 Hz)"_s.toUtf8() + "\n.\n", 2);
        module.command("SPEAK\n<speak>3시 정각.</speak>\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.eventsToEnd().last(), "702 END");
        const QStringList engine = module.traced(u"engine"_s);
        QCOMPARE(engine.size(), 1);
        QVERIFY2(engine[0].contains(u"세시"_s), qPrintable(engine[0]));
        QCOMPARE(TraceReader(module.tracePath()).events(u"refused"_s).size(), 1);
        QCOMPARE(module.quit(), 0);
    }

    // STOP in the middle: the event STOP follows the marks reached so far, nothing comes after
    // it, the audio ends early, and the next message speaks normally.
    void stopInTheMiddle()
    {
        QTemporaryDir dir;
        Module module(m_program, dir);
        module.init();
        module.command("AUDIO\naudio_output_method=pulse\n.\n", 2);
        module.command("SET\nlanguage=ko\n.\n", 2);
        module.command("SPEAK\n" + LongMessage + "\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.reply(), QList<QByteArray>{"701 BEGIN"});
        QCOMPARE(module.reply(), (QList<QByteArray>{"700-__spd_id_0", "700 INDEX MARK"}));
        QCOMPARE(module.reply(), (QList<QByteArray>{"700-__spd_id_1", "700 INDEX MARK"}));
        module.send("STOP\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"703 STOP"});
        QCOMPARE(module.line(500), QByteArray());        // no mark, no END after the stop

        module.command("SPEAK\n<speak>네.<mark name=\"__spd_id_0\"/></speak>\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.eventsToEnd(), (QList<QByteArray>{"701 BEGIN", "700-__spd_id_0", "700 INDEX MARK", "702 END"}));
        QCOMPARE(module.quit(), 0);

        QCOMPARE(module.wavFiles(), (QStringList{u"speechd-1.wav"_s, u"speechd-2.wav"_s}));
        const double stopped = module.wav(u"speechd-1.wav"_s).seconds();
        QVERIFY2(stopped > 0.5 && stopped < 4.0, qPrintable(QString::number(stopped)));
    }

    // PAUSE stops at the next mark of the server's own and says which it was.
    void pauseAtTheNextMark()
    {
        QTemporaryDir dir;
        Module module(m_program, dir);
        module.init();
        module.command("AUDIO\naudio_output_method=pulse\n.\n", 2);
        module.command("SPEAK\n" + LongMessage + "\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.reply(), QList<QByteArray>{"701 BEGIN"});
        QCOMPARE(module.reply(), (QList<QByteArray>{"700-__spd_id_0", "700 INDEX MARK"}));
        module.send("PAUSE\n");
        QCOMPARE(module.reply(), (QList<QByteArray>{"700-__spd_id_1", "700 INDEX MARK"}));
        QCOMPARE(module.reply(), QList<QByteArray>{"704 PAUSE"});
        QCOMPARE(module.line(500), QByteArray());
        QCOMPARE(module.quit(), 0);
    }

    // With the server's audio output the samples come back as 705 blocks, in order with the
    // marks, escaped so that no newline is left in them: unescaped they are the WAV copy.
    void serverAudio()
    {
        QTemporaryDir dir;
        Module module(m_program, dir, "# comment\nVokariAudioOutput \"server\"   # the server plays\n");
        module.init();
        QCOMPARE(module.command("AUDIO\naudio_output_method=server\n.\n", 2),
                 (QList<QByteArray>{"207 OK RECEIVING AUDIO SETTINGS", "203 OK AUDIO INITIALIZED"}));
        module.command("SPEAK\n<speak>하나<mark name=\"__spd_id_0\"/> 둘. 셋.<mark name=\"__spd_id_1\"/></speak>\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});

        QByteArray audio;
        QList<QByteArray> events;
        QList<qsizetype> audioBeforeMark;
        while (events.isEmpty() || events.last() != "702 END") {
            const QList<QByteArray> lines = module.reply();
            QVERIFY(!lines.isEmpty());
            if (lines.last() == "705 AUDIO") {
                QCOMPARE(lines.size(), 7);
                QCOMPARE(lines[0], "705-bits=16");
                QCOMPARE(lines[1], "705-num_channels=1");
                QCOMPARE(lines[2], "705-sample_rate=22050");
                QVERIFY(!events.isEmpty());             // BEGIN comes before any audio
                audio += Module::decodeAudio(lines);
                continue;
            }
            if (lines.last() == "700 INDEX MARK")
                audioBeforeMark.append(audio.size());
            events += lines;
        }
        QCOMPARE(events, (QList<QByteArray>{"701 BEGIN", "700-__spd_id_0", "700 INDEX MARK",
                                             "700-__spd_id_1", "700 INDEX MARK", "702 END"}));
        QCOMPARE(module.quit(), 0);

        const WavFile wav = module.wav(u"speechd-1.wav"_s);
        QByteArray expected(reinterpret_cast<const char *>(wav.samples.constData()), wav.samples.size() * 2);
        QCOMPARE(audio.size(), expected.size());
        QVERIFY(audio == expected);
        // "하나" is said before the first mark, all of it before the second.
        QCOMPARE(audioBeforeMark.size(), 2);
        QVERIFY(audioBeforeMark[0] > 22050 * 2 / 5 && audioBeforeMark[0] < audio.size() / 2);
        QCOMPARE(audioBeforeMark[1], audio.size());
    }

    // Where the module can play itself it declines the server's audio output, so that a stop is
    // silent at once; the server then offers its own method, which the module takes.
    void declinesServerAudioWhenItCanPlay()
    {
        QTemporaryDir dir;
        Module module(m_program, dir, {}, u"null"_s);
        module.init();
        QCOMPARE(module.command("AUDIO\naudio_output_method=server\n.\n", 2),
                 (QList<QByteArray>{"207 OK RECEIVING AUDIO SETTINGS", "303 ERROR INVALID PARAMETER OR VALUE"}));
        QCOMPARE(module.command("AUDIO\naudio_output_method=pulse\naudio_pulse_device=default\n.\n", 2),
                 (QList<QByteArray>{"207 OK RECEIVING AUDIO SETTINGS", "203 OK AUDIO INITIALIZED"}));
        module.command("SPEAK\n네\n.\n");
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.eventsToEnd(), (QList<QByteArray>{"701 BEGIN", "702 END"}));
        QCOMPARE(module.quit(), 0);
    }

    // Replies to what the server may get wrong, and the data rules: a doubled leading dot is one
    // dot, CHAR and KEY take one line.
    void repliesToMistakes()
    {
        QTemporaryDir dir;
        Module module(m_program, dir);
        module.init();
        module.command("AUDIO\naudio_output_method=pulse\n.\n", 2);
        QCOMPARE(module.command("SET\nrate=101\n.\n", 2),
                 (QList<QByteArray>{"203 OK RECEIVING SETTINGS", "303 ERROR INVALID PARAMETER OR VALUE"}));
        QCOMPARE(module.command("SET\npunctuation_mode=loud\n.\n", 2),
                 (QList<QByteArray>{"203 OK RECEIVING SETTINGS", "303 ERROR INVALID PARAMETER OR VALUE"}));
        QCOMPARE(module.command("SET\nrate\n.\n", 2),
                 (QList<QByteArray>{"203 OK RECEIVING SETTINGS", "302 ERROR BAD SYNTAX"}));
        QCOMPARE(module.command("SPEAK\n.\n", 2),
                 (QList<QByteArray>{"202 OK RECEIVING MESSAGE", "301 ERROR CANT SPEAK"}));
        QCOMPARE(module.command("CHAR\na\nb\n.\n", 2),
                 (QList<QByteArray>{"202 OK RECEIVING MESSAGE", "305 DATA MORE THAN ONE LINE"}));
        QCOMPARE(module.command("SING\n"), QList<QByteArray>{"300 ERR UNKNOWN COMMAND"});
        QCOMPARE(module.command("DEBUG ON /nonexistent/log\n"), QList<QByteArray>{"200 OK DEBUGGING ON"});
        module.send("STOP\n");                           // nothing speaking: no reply, no event

        QCOMPARE(module.command("SPEAK\n..점 하나\n.\n"), QList<QByteArray>{"202 OK RECEIVING MESSAGE"});
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.eventsToEnd().last(), "702 END");
        QCOMPARE(module.command("KEY\nshift_a\n.\n"), QList<QByteArray>{"202 OK RECEIVING MESSAGE"});
        QCOMPARE(module.reply(), QList<QByteArray>{"200 OK SPEAKING"});
        QCOMPARE(module.eventsToEnd().last(), "702 END");
        QCOMPARE(module.quit(), 0);

        QCOMPARE(module.traced(u"speak"_s), (QStringList{u".점 하나"_s, u"shift_a"_s}));
    }

private:
    QString m_program;
};

QTEST_GUILESS_MAIN(TestSdVokari)
#include "tst_sdvokari.moc"
