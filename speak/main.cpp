// vokari-speak: says text with Vokari's voice, in the manner of espeak-ng and spd-say.
//   vokari-speak [-v VOICE] [-r RATE] [-w FILE | --print] [--no-dictionary] [TEXT...]
// The arguments are one text; without them every line of standard input is one.

#include "commandline.h"
#include "dictionarycache.h"
#include "speechtools.h"
#include "trace.h"
#include "voice.h"
#include "voiceprofile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Prefixes the program's name and writes to standard error; the caller chooses the exit status, 2
// for a bad option and 1 for a failure.
void fail(const QString &message)
{
    std::fprintf(stderr, "vokari-speak: %s\n", qPrintable(message));
}

// Arguments are joined with single spaces into one text, so "vokari-speak hello world" is a single
// utterance. Without arguments, each UTF-8 line of standard input becomes its own text, an empty
// line included.
QStringList readInputs(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return {arguments.join(u' ')};
    QStringList lines;
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line))
        lines.append(line);
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vokari-speak"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VOKARI_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Speaks text with Vokari's voice: the arguments, or each line of standard input.\n"
        "Text that starts with '<' is SAPI markup."_s);
    parser.addHelpOption();
    // -v is the voice, as in espeak-ng, so the version has only its long name.
    const QCommandLineOption versionOption(u"version"_s, u"Show the version and exit."_s);
    const QCommandLineOption voiceOption(u"v"_s, u"espeak-ng voice, e.g. ko or ko+f2, or the folder of a neural voice (default: the voice chosen for Vokari)."_s, u"voice"_s);
    const QCommandLineOption rateOption(u"r"_s, u"Rate from -100 (a third as fast) to 100 (three times as fast); 0 is the rate chosen for Vokari."_s, u"rate"_s);
    const QCommandLineOption wavOption(u"w"_s, u"Write the speech to a WAV file instead of playing it."_s, u"file"_s);
    const QCommandLineOption printOption(u"print"_s, u"Print, one line per text, what the engine is asked to say (the pronunciation), and exit."_s);
    const QCommandLineOption noDictionaryOption(u"no-dictionary"_s, u"Leave the user's pronunciation dictionary out."_s);
    parser.addOptions({voiceOption, rateOption, wavOption, printOption, noDictionaryOption, versionOption});
    parser.addPositionalArgument(u"text"_s, u"What to say."_s, u"[text...]"_s);
    // process prints the help and exits on -h or on a parse error, so the values read below come
    // from a valid command line.
    parser.process(app);
    if (parser.isSet(versionOption)) {
        std::printf("%s\n", qPrintable(versionLine(u"vokari-speak"_s)));
        return 0;
    }

    // The saved profile is the base, and the options override only its voice and its rate.
    VoiceProfile profile = loadVoiceProfile();
    if (parser.isSet(voiceOption)) {
        profile.voice = parser.value(voiceOption);
        // A folder given relative to here is still a folder once the voice has it.
        if (profile.voice.contains(u'/'))
            profile.voice = QFileInfo(profile.voice).absoluteFilePath();
    }
    if (parser.isSet(rateOption)) {
        bool ok = false;
        const int rate = parser.value(rateOption).toInt(&ok);
        if (!ok || rate < -100 || rate > 100) {
            fail(u"the rate must be a whole number from -100 to 100"_s);
            return 2;
        }
        // The option's level is applied on top of the profile's own rate, so -r 0 keeps that rate.
        profile.rate = scaledRate(profile.rate, rate);
    }

    const QStringList inputs = readInputs(parser.positionalArguments());
    const bool useDictionary = !parser.isSet(noDictionaryOption);
    DictionaryCache dictionaries;   // a line the dictionary file gets wrong is said once on stderr
    const UserDictionary none;
    // With --no-dictionary the default-constructed dictionary is used, so the code below takes one
    // reference either way.
    const UserDictionary &dictionary = useDictionary ? dictionaries.forVoice(profile.voice) : none;

    // --print runs before any voice check; it only shows the prepared text, so it also works for a
    // voice that could not speak.
    if (parser.isSet(printOption)) {
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        for (const QString &text : inputs) {
            QString line = textForEngine(text, profile, dictionary);
            // Newlines inside one text become spaces, so each input stays exactly one output line.
            line.replace(u'\n', u' ');
            out << line << '\n';
        }
        return 0;
    }

    if (isModelFolder(profile.voice)) {
        const QString problem = modelFolderProblem(profile.voice);
        if (!problem.isEmpty()) {
            fail(u"not a neural voice: %1"_s.arg(problem));
            return 1;
        }
    }
    // An unknown voice would be silence without a word from espeak-ng.
    const QString base = profile.voice.section(u'+', 0, 0);
    // Only the part before '+' is compared, so "ko+f2" is accepted when "ko" is listed.
    bool known = false;
    for (const VoiceInfo &voice : availableVoices())
        known = known || voice.name.section(u'+', 0, 0) == base;
    // A model folder is not in espeak-ng's list and passes on the folder check above alone.
    if (!known && !isModelFolder(profile.voice)) {
        fail(u"no voice \"%1\" (espeak-ng --voices lists them)"_s.arg(profile.voice));
        return 1;
    }

    // -w writes the file and ends here; no Voice is created and nothing is played.
    if (parser.isSet(wavOption)) {
        QString error;
        if (!writeSpeechWav(inputs, profile, dictionary, parser.value(wavOption), &error)) {
            fail(error);
            return 1;
        }
        return 0;
    }

    // Tracing from VOKARI_TRACE covers only live playback, because the earlier exits never make a
    // Trace.
    Trace trace = Trace::fromEnvironment();
    const std::unique_ptr<Voice> voice = createVoice(u"speak"_s, trace);
    voice->setProfileOverride(profile);
    voice->setDictionaryUsed(useDictionary);
    for (const QString &text : inputs)
        voice->speak(text);
    // speak does not wait for the speech, so main polls every 10 ms; returning earlier would end
    // the process in mid-utterance.
    while (voice->runState() == Voice::RunState::Speaking)
        QThread::msleep(10);
    return 0;
}
