#include "../voice/wavfile.h"
#include "neuralmodels.h"
#include "tracereader.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 60000;   // ms; a loaded machine runs several tests at once

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with the given environment additions and standard input.
Run run(const QString &program, const QStringList &arguments, const QStringList &environment = {},
        const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted(Patience))
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(Patience);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// What espeak-ng's Korean voice makes of a text, in its own phoneme notation.
QString phonemes(const QString &text)
{
    return run(u"espeak-ng"_s, {u"-v"_s, u"ko"_s, u"-x"_s, u"-q"_s, text}).out.trimmed();
}

} // namespace

class TestVokariSpeak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_speak = qEnvironmentVariable("VOKARI_BUILD_APPDIR") + u"/vokari-speak"_s;
        QVERIFY2(QFile::exists(m_speak), qPrintable(m_speak));
        if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty())
            QSKIP("espeak-ng (the command) is not installed");
        QVERIFY(m_config.isValid());
    }

    // The user's sentence goes through the real engine into a WAV file, and the engine is handed
    // the nasal the standard pronunciation has, which it would miss on its own.
    void speaksTheNasalThroughTheEngine()
    {
        QTemporaryDir wavs;
        TraceReader trace;
        const Run spoken = run(m_speak, {u"정각입니다"_s},
                               {u"VOKARI_AUDIO=wav:"_s + wavs.path(), u"VOKARI_TRACE="_s + trace.path(), config()});
        QCOMPARE(spoken.exitCode, 0);
        QCOMPARE(trace.texts(u"speak"_s), QStringList{u"정각입니다"_s});
        const WavFile wav = WavFile::read(wavs.filePath(u"speak-1.wav"_s));
        QVERIFY(wav.isValid());
        QVERIFY2(wav.seconds() > 0.5 && wav.seconds() < 3.0, qPrintable(QString::number(wav.seconds())));
        QVERIFY(wav.peak() > 3000);

        const Run printed = run(m_speak, {u"--print"_s, u"정각입니다"_s}, {config()});
        QCOMPARE(printed.out, u"정가김니다\n"_s);
        const QString engine = phonemes(printed.out.trimmed());
        QVERIFY2(engine.contains(u"mn"_s), qPrintable(engine));
        const QString bare = phonemes(u"정각입니다"_s);
        QVERIFY2(bare.contains(u"pn"_s) && !bare.contains(u"mn"_s), qPrintable(bare));
    }

    // -w writes the same speech as the voice, as fast as the engine goes, replacing the file.
    void writesAWav()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"out.wav"_s);
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a wav");
        old.close();
        const Run one = run(m_speak, {u"-w"_s, file, u"감사합니다"_s}, {config()});
        QCOMPARE(one.exitCode, 0);
        const WavFile first = WavFile::read(file);
        QCOMPARE(first.sampleRate, 22050);
        QVERIFY(first.peak() > 3000);

        const Run slow = run(m_speak, {u"-r"_s, u"-50"_s, u"-w"_s, file, u"감사합니다"_s}, {config()});
        QCOMPARE(slow.exitCode, 0);
        const double ratio = WavFile::read(file).seconds() / first.seconds();
        QVERIFY2(ratio > 1.3 && ratio < 2.5, qPrintable(QString::number(ratio)));

        const Run twoLines = run(m_speak, {u"-w"_s, file}, {config()}, "감사합니다\n감사합니다\n");
        QCOMPARE(twoLines.exitCode, 0);
        const double twice = WavFile::read(file).seconds() / first.seconds();
        QVERIFY2(twice > 1.8 && twice < 2.4, qPrintable(QString::number(twice)));
    }

    void print_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("out");
        QTest::newRow("arguments are one text") << QStringList{u"--print"_s, u"국물이"_s, u"좋다"_s}
                                                << QByteArray() << u"궁무리 조타\n"_s;
        QTest::newRow("one line per line of input") << QStringList{u"--print"_s}
                                                    << "입니다\n3개\n\n신라\n"_ba
                                                    << u"임니다\n세개\n\n실라\n"_s;
        QTest::newRow("markup shows the SSML the engine gets")
            << QStringList{u"--print"_s, u"<rate speed=\"-2\">입니다</rate>"_s} << QByteArray()
            << u"<prosody rate=\"80%\">임니다</prosody>\n"_s;
        QTest::newRow("plain text is not escaped") << QStringList{u"--print"_s, u"a < b & 입니다"_s}
                                                   << QByteArray() << u"a < b & 임니다\n"_s;
        QTest::newRow("a voice of another language reads as written")
            << QStringList{u"-v"_s, u"en-us"_s, u"--print"_s, u"입니다"_s} << QByteArray() << u"입니다\n"_s;
    }

    void print()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, out);
        const Run printed = run(m_speak, arguments, {config()}, input);
        QCOMPARE(printed.exitCode, 0);
        QCOMPARE(printed.out, out);
    }

    // --print shows the user's dictionary at work, before the Korean reading and in markup;
    // --no-dictionary leaves it out; a bad line in the file is said once and the rest applies.
    void printWithTheDictionary()
    {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath(u"Vokari"_s)));
        QFile file(config.filePath(u"Vokari/dictionary.dic"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBFVokari\t\xEB\xB3\xB4\xEC\xB9\xB4\xEB\xA6\xAC\t0\t2\r\nbroken\r\n");  // Vokari → 보카리
        file.close();
        const QString env = u"XDG_CONFIG_HOME="_s + config.path();

        const Run with = run(m_speak, {u"--print"_s}, {env}, "vokari입니다\n<emph>Vokari</emph>\n");
        QCOMPARE(with.exitCode, 0);
        QCOMPARE(with.out, u"보카리임니다\n<emphasis>보카리</emphasis>\n"_s);
        QCOMPARE(with.err.count(u"2번째 줄"_s), 1);

        const Run without = run(m_speak, {u"--print"_s, u"--no-dictionary"_s, u"vokari입니다"_s}, {env});
        QCOMPARE(without.out, u"vokari임니다\n"_s);
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("rate beyond 100") << QStringList{u"-r"_s, u"101"_s, u"입니다"_s} << 2;
        QTest::newRow("rate not a number") << QStringList{u"-r"_s, u"fast"_s, u"입니다"_s} << 2;
        QTest::newRow("unknown voice") << QStringList{u"-v"_s, u"xx-nowhere"_s, u"입니다"_s} << 1;
        QTest::newRow("unwritable file")
            << QStringList{u"-w"_s, u"/nonexistent-folder/out.wav"_s, u"입니다"_s} << 1;
    }

    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run refused = run(m_speak, arguments, {config(), u"VOKARI_AUDIO=null"_s});
        QCOMPARE(refused.exitCode, exitCode);
        QVERIFY(refused.out.isEmpty());
        QVERIFY(refused.err.startsWith(u"vokari-speak: "_s));
    }

    // A folder given with -v is a neural voice: it writes at the model's rate what the model makes
    // of the words (4 tokens for "hello", 5 for "world" and the space between, 441 frames each),
    // reads Korean for a Korean model, and a folder that is no model is refused with the reason.
    void speaksWithANeuralVoiceFolder()
    {
        QTemporaryDir dir;
        const QString english = dir.filePath(u"en-tones"_s);
        const QString korean = dir.filePath(u"ko-tones"_s);
        QVERIFY(makeNeuralModel(english, {u"lexicon"_s, u"--rate"_s, u"16000"_s}));
        QVERIFY(makeNeuralModel(korean, {u"piper"_s}));
        const QString file = dir.filePath(u"out.wav"_s);

        const Run written = run(m_speak, {u"-v"_s, english, u"-w"_s, file, u"hello world"_s}, {config()});
        QCOMPARE(written.exitCode, 0);
        const WavFile wav = WavFile::read(file);
        QCOMPARE(wav.sampleRate, 16000);
        QCOMPARE(wav.samples.size(), qsizetype(10 * 441));

        const Run printed = run(m_speak, {u"-v"_s, korean, u"--print"_s, u"3개"_s}, {config()});
        QCOMPARE(printed.out, u"세개\n"_s);

        QVERIFY(QFile::remove(english + u"/lexicon.txt"_s));
        const Run refused = run(m_speak, {u"-v"_s, english, u"hello"_s}, {config(), u"VOKARI_AUDIO=null"_s});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(u"no lexicon.txt"_s), qPrintable(refused.err));
    }

private:
    // An empty configuration folder: the default voice profile (Korean, 175 words a minute).
    QString config() const { return u"XDG_CONFIG_HOME="_s + m_config.path(); }

    QString m_speak;
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestVokariSpeak)
#include "tst_vokarispeak.moc"
