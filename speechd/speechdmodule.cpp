/*
 * Runs the Speech Dispatcher output module protocol. run answers INIT, then reads one command line
 * at a time and dispatches it. Message data and the SET, AUDIO and LOGLEVEL settings are read up
 * to a lone dot. Settings are kept in members and turned into a VoiceProfile for each message. The
 * EspeakVoice is made on first need, with server audio or a local output, and its playing thread
 * calls utteranceStarted, markReached and utteranceFinished. m_current, m_begun and m_pausing are
 * changed only with the writer's mutex held, the same lock that keeps each event's lines whole.
 */
#include "speechdmodule.h"

#include "enginetext.h"
#include "koreanpronunciation.h"
#include "messagessml.h"
#include "protocolwriter.h"
#include "serveraudio.h"
#include "speechtools.h"
#include "trace.h"
#include "wavoutput.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Signs espeak-ng says in its "some" punctuation mode; "most" says more of them.
const QString SomePunctuation = u"@/+-_"_s;
const QString MostPunctuation = u"@/+-_#$%&*=<>\\^|~"_s;

// The newline is dropped. A last line without one still counts, and false comes back only when
// input has ended with nothing read.
bool readLine(std::FILE *input, QByteArray *line)
{
    line->clear();
    int c = 0;
    while ((c = std::fgetc(input)) != EOF) {
        if (c == '\n')
            return true;
        line->append(char(c));
    }
    return !line->isEmpty();
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// speechd's voice types as espeak-ng variants.
QString variantFor(const QString &voiceType)
{
    static const QHash<QString, QString> variants{
        {u"male2"_s, u"+m2"_s}, {u"male3"_s, u"+m3"_s},
        {u"female1"_s, u"+f1"_s}, {u"female2"_s, u"+f2"_s}, {u"female3"_s, u"+f3"_s},
        {u"child_male"_s, u"+m7"_s}, {u"child_female"_s, u"+f4"_s},
    };
    return variants.value(voiceType);
}

// Accepts only whole numbers from -100 to 100, with surrounding spaces allowed; on failure *level
// keeps its old value.
bool parseLevel(const QByteArray &value, int *level)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < -100 || n > 100)
        return false;
    *level = n;
    return true;
}

} // namespace

SpeechdModule::SpeechdModule(ProtocolWriter &writer, Trace &trace) : m_writer(writer), m_trace(trace) {}

SpeechdModule::~SpeechdModule()
{
    // Done in the body, so the voice and its thread are gone before the members its callbacks use
    // are destroyed.
    m_voice.reset();                       // its thread calls back into this object
}

int SpeechdModule::run(const QString &configuration, std::FILE *input)
{
    // Read before INIT, so the audio choice is known when the AUDIO settings arrive.
    readConfiguration(configuration);
    QByteArray line;
    if (!readLine(input, &line) || line != "INIT") {
        std::fprintf(stderr, "sd_vokari: the server did not start with INIT\n");
        // Exit status is 3 for a wrong start, 1 when espeak-ng fails or input ends without QUIT,
        // and 0 after QUIT.
        return 3;
    }
    if (EspeakEngine::shared()->sampleRate() <= 0) {
        m_writer.send("399-espeak-ng could not start (is espeak-ng-data installed?)\n399 ERR CANT INIT MODULE\n");
        return 1;
    }
    m_voices = availableVoices();
    // Korean voices (ko and ko-*) move to the front with their order kept, so they head the LIST
    // VOICES reply.
    std::stable_partition(m_voices.begin(), m_voices.end(),
                          [](const VoiceInfo &v) { return v.language == u"ko" || v.language.startsWith(u"ko-"); });
    m_writer.send("299-Vokari's voice: espeak-ng with its Korean front end\n299 OK LOADED SUCCESSFULLY\n");

    while (readLine(input, &line)) {
        if (line == "SPEAK")
            speak(input, Kind::Text);
        else if (line == "CHAR")
            speak(input, Kind::Character);
        else if (line == "KEY")
            speak(input, Kind::Key);
        else if (line == "SOUND_ICON")
            speak(input, Kind::SoundIcon);
        else if (line == "STOP")
            stop();                        // no reply: the event STOP (or END) answers it
        else if (line == "PAUSE")
            pause();
        else if (line == "LIST VOICES")
            listVoices();
        else if (line == "SET")
            receiveSettings(input, "203 OK RECEIVING SETTINGS\n", "203 OK SETTINGS RECEIVED\n", false);
        else if (line == "AUDIO")
            receiveSettings(input, "207 OK RECEIVING AUDIO SETTINGS\n", "203 OK AUDIO INITIALIZED\n", true);
        else if (line == "LOGLEVEL")
            receiveSettings(input, "207 OK RECEIVING LOGLEVEL SETTINGS\n", "203 OK LOGLEVEL SET\n", false);
        else if (line == "DEBUG OFF" || line.startsWith("DEBUG ON "))
            m_writer.send(line.startsWith("DEBUG ON") ? "200 OK DEBUGGING ON\n" : "200 OK DEBUGGING OFF\n");
        else if (line.startsWith("DEBUG"))
            m_writer.send("302 ERROR BAD SYNTAX\n");
        else if (line == "QUIT") {
            // A message still speaking gets its 703 STOP, and the voice is destroyed before the
            // reply goes out.
            stop();
            m_voice.reset();
            m_writer.send("210 OK QUIT\n");
            return 0;
        } else
            m_writer.send("300 ERR UNKNOWN COMMAND\n");
    }
    return 1;                              // the server went away without QUIT
}

bool SpeechdModule::readData(std::FILE *input, QList<QByteArray> *lines)
{
    QByteArray line;
    while (readLine(input, &line)) {
        if (line == ".")
            return true;
        // "..x" arrives as ".x", while a lone "." ends the data.
        if (line.startsWith('.'))
            line.remove(0, 1);             // the server doubles a leading dot
        lines->append(line);
    }
    // Input ended before the closing dot; both callers then return without a reply.
    return false;
}

void SpeechdModule::receiveSettings(std::FILE *input, const char *ack, const char *done, bool audio)
{
    m_writer.send(ack);
    QList<QByteArray> lines;
    if (!readData(input, &lines))
        return;
    const char *error = nullptr;
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype equals = line.indexOf('=');
        // A line needs both a name and a value, so "=5" and "rate=" are bad syntax.
        if (equals <= 0 || equals == line.size() - 1) {
            error = "302 ERROR BAD SYNTAX\n";
            continue;
        }
        // Every valid line still takes effect after an error. A syntax error anywhere outranks an
        // invalid value, and the first invalid value is the one kept.
        if (!applySetting(line.left(equals), line.mid(equals + 1), audio) && !error)
            error = "303 ERROR INVALID PARAMETER OR VALUE\n";
    }
    if (error) {
        m_writer.send(error);
        return;
    }
    if (audio && !m_voice)
        voice();                           // opens the stream now, not with the first message
    m_writer.send(done);
}

bool SpeechdModule::applySetting(const QByteArray &name, const QByteArray &value, bool audio)
{
    // NULL from the server clears the value to an empty string.
    const QString text = value == "NULL" ? QString() : QString::fromUtf8(value).trimmed();
    if (audio) {
        // The server offers its own audio output first; anything else means we play ourselves.
        if (name == "audio_output_method") {
            m_serverAudio = text == u"server";
            // Declined, the server asks again with its own method (pulse, alsa, …) and we play.
            if (m_serverAudio && !takeServerAudio())
                return false;
        }
        return true;
    }
    // Rate, pitch and volume are kept as the server's -100 to 100 levels and mapped only in
    // profile().
    if (name == "rate")
        return parseLevel(value, &m_rate);
    if (name == "pitch")
        return parseLevel(value, &m_pitch);
    if (name == "volume")
        return parseLevel(value, &m_volume);
    if (name == "punctuation_mode") {
        // "most" maps to the Some mode too; it differs only by the longer list of signs set below.
        static const QHash<QString, VoiceProfile::Punctuation> modes{
            {u"none"_s, VoiceProfile::Punctuation::None}, {u"some"_s, VoiceProfile::Punctuation::Some},
            {u"most"_s, VoiceProfile::Punctuation::Some}, {u"all"_s, VoiceProfile::Punctuation::All}};
        if (!modes.contains(text))
            return false;
        m_punctuation = modes.value(text);
        m_punctuationList = text == u"most" ? MostPunctuation : SomePunctuation;
        return true;
    }
    if (name == "spelling_mode") {
        if (text != u"on" && text != u"off")
            return false;
        m_spelling = text == u"on";
        return true;
    }
    if (name == "cap_let_recogn") {
        static const QHash<QString, int> modes{{u"none"_s, 0}, {u"icon"_s, 1}, {u"spell"_s, 2}};
        if (!modes.contains(text))
            return false;
        m_capitals = modes.value(text);
        return true;
    }
    if (name == "voice") {
        m_voiceType = text.toLower();
        return true;
    }
    if (name == "language") {
        m_language = text.toLower().replace(u'_', u'-');
        return true;
    }
    if (name == "synthesis_voice") {
        m_synthesisVoice = text;
        return true;
    }
    return true;                           // pitch_range, log_level and what later servers add
}

VoiceProfile SpeechdModule::profile() const
{
    VoiceProfile profile;
    QString voice;
    for (const VoiceInfo &info : m_voices) {
        // A name from synthesis_voice may match a voice's description, as LIST VOICES shows it, or
        // its name; the first match wins.
        if (!m_synthesisVoice.isEmpty() && (info.description == m_synthesisVoice || info.name == m_synthesisVoice)) {
            voice = info.name;
            break;
        }
    }
    if (voice.isEmpty() && !m_language.isEmpty()) {
        // The exact language ("en-us"), else the first voice of its main language ("ko-kr" → ko).
        const QString main = m_language.section(u'-', 0, 0);
        for (const VoiceInfo &info : m_voices) {
            if (info.language == m_language) {
                voice = info.name;
                break;
            }
            // A main-language match is kept only as a fallback while the loop goes on looking for
            // an exact one. With "ko-kr" and voices ko then ko-kr, ko is held first and ko-kr then
            // replaces it.
            if (voice.isEmpty() && info.language.section(u'-', 0, 0) == main)
                voice = info.name;
        }
    }
    if (!voice.isEmpty())
        profile.voice = voice;
    if (!isModelFolder(profile.voice))      // a model has one voice of its own
        profile.voice += variantFor(m_voiceType);
    profile.rate = scaledRate(profile.rate, m_rate);
    // Pitch -100..100 becomes 0..100, with 0 giving 50; volume becomes 0..200, with 0 giving 100.
    profile.pitch = 50 + m_pitch / 2;
    profile.volume = 100 + m_volume;
    profile.punctuation = m_punctuation;
    profile.punctuationList = m_punctuationList;
    profile.capitals = m_capitals;
    return profile;
}

bool SpeechdModule::takeServerAudio() const
{
    if (m_audioChoice == AudioChoice::Server)
        return true;
    if (m_audioChoice == AudioChoice::Direct)
        return false;
    // Speech Dispatcher 0.11 does not flush its sound server stream when a message is stopped:
    // what the stream holds, a quarter of a second and more, plays on. Played here, a stop is
    // silent within a few milliseconds, so the module plays itself whenever the sound server
    // answers, and leaves the audio to the server only where it would have none (ALSA alone).
    const std::unique_ptr<AudioOutput> output = createAudioOutput();
    // Only Auto reaches this probe: the server's audio is taken when a local stream would play
    // without sound.
    return output->openStream(u"probe"_s, AudioFormat{})->withoutSound();
}

void SpeechdModule::readConfiguration(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;                            // no configuration: the defaults
    // Speech Dispatcher's format: "Name value" per line, the value maybe quoted, '#' comments.
    while (!file.atEnd()) {
        // Everything after '#' is dropped, the first word is the name and the rest is the value,
        // so VokariAudioOutput "direct" gives direct.
        const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
        const QString name = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        QString value = line.section(u' ', 1, -1, QString::SectionSkipEmpty).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (name.compare(u"VokariAudioOutput", Qt::CaseInsensitive) != 0)
            continue;
        // A later line overrides an earlier one, and a bad value leaves the choice as it was.
        if (value == u"server")
            m_audioChoice = AudioChoice::Server;
        else if (value == u"direct")
            m_audioChoice = AudioChoice::Direct;
        else if (value == u"auto")
            m_audioChoice = AudioChoice::Auto;
        else
            std::fprintf(stderr, "sd_vokari: VokariAudioOutput is auto, direct or server, not \"%s\"\n",
                         qPrintable(value));
    }
}

EspeakVoice &SpeechdModule::voice()
{
    if (!m_voice) {
        std::unique_ptr<AudioOutput> output;
        // The output kind is fixed by the AUDIO settings received before the first call; later
        // settings do not change it.
        if (m_serverAudio) {
            auto server = std::make_unique<ServerAudioOutput>(m_writer);
            // Kept as a plain pointer so stop and markReached reach the server output even when a
            // WavOutput wraps it.
            m_serverOutput = server.get();
            output = std::move(server);
            // VOKARI_AUDIO=wav:DIR keeps a copy of what goes to the server.
            const QString mode = qEnvironmentVariable("VOKARI_AUDIO");
            if (mode.startsWith(u"wav:") && mode.size() > 4)
                output = std::make_unique<WavOutput>(mode.sliced(4), std::move(output));
        } else {
            output = createAudioOutput();
        }
        m_voice = std::make_unique<EspeakVoice>(u"speechd"_s, m_trace, EspeakEngine::shared(), std::move(output));
        m_voice->setListener(this);
    }
    return *m_voice;
}

void SpeechdModule::speak(std::FILE *input, Kind kind)
{
    m_writer.send("202 OK RECEIVING MESSAGE\n");
    QList<QByteArray> lines;
    if (!readData(input, &lines))
        return;
    const QString text = QString::fromUtf8(lines.join('\n'));
    // The data has been read by now, so refusing an empty message keeps the protocol in step.
    if (text.isEmpty()) {
        m_writer.send("301 ERROR CANT SPEAK\n");
        return;
    }
    // CHAR, KEY and SOUND_ICON take a single line; only SPEAK may span several.
    if (kind != Kind::Text && lines.size() > 1) {
        m_writer.send("305 DATA MORE THAN ONE LINE\n");
        return;
    }
    EspeakVoice &speaker = voice();
    // The previous message gets its 703 STOP before this one's 200 OK SPEAKING.
    stop();                                // a new message replaces one still speaking

    if (kind == Kind::SoundIcon && m_serverAudio) {
        // The server plays its own sound for the icon.
        m_writer.send("200 OK SPEAKING\n701 BEGIN\n706-" + utf8(text) + "\n706 ICON\n702 END\n");
        return;
    }
    QString ssml;
    switch (kind) {
    case Kind::Text:
        ssml = messageSsml(text, m_spelling);
        break;
    case Kind::Character:
        ssml = characterSsml(text == u"space" ? u" "_s : text);
        break;
    case Kind::Key:
        ssml = keySsml(text);
        break;
    case Kind::SoundIcon:
        ssml = messageSsml(text, false).replace(u'_', u' ');
        break;
    }
    const VoiceProfile profile = this->profile();
    const QString engineSsml = koreanPronunciationInSsml(m_dictionaries.forVoice(profile.voice).applyInSsml(ssml),
                                                         isKoreanVoice(readingProfile(profile).voice));

    // Held across speakPrepared, so the playing thread cannot report this message's BEGIN or a
    // mark before 200 OK SPEAKING is out and m_current names it.
    std::lock_guard lock(m_writer.mutex());
    m_writer.sendLocked("200 OK SPEAKING\n");
    // m_current names the message whose events are passed on; callbacks for any other id are
    // dropped, and 0 means none.
    m_current = speaker.speakPrepared(text, engineSsml, profile);
    m_begun = false;
    m_pausing = false;
}

void SpeechdModule::listVoices()
{
    QByteArray reply;
    for (const VoiceInfo &info : std::as_const(m_voices))
        reply += "200-" + utf8(info.description) + '\t' + utf8(info.language) + "\tnone\n";
    // One 200- line per voice, with description, language and variant separated by tabs.
    reply += m_voices.isEmpty() ? "304 CANT LIST VOICES\n" : "200 OK VOICE LIST SENT\n";
    m_writer.send(reply);
}

void SpeechdModule::stop()
{
    {
        std::lock_guard lock(m_writer.mutex());
        if (m_current == 0)
            return;
        // The server expects BEGIN before STOP, so a message stopped before its first sound still
        // gets both.
        m_writer.sendLocked(m_begun ? "703 STOP\n" : "701 BEGIN\n703 STOP\n");
        m_current = 0;
        // Audio written for the stopped message from now until the voice flushes is dropped.
        if (m_serverOutput)
            m_serverOutput->dropUntilFlush();
    }
    // Called after the lock is released, because the playing thread's callbacks need that same
    // lock.
    m_voice->purge();
}

void SpeechdModule::pause()
{
    std::lock_guard lock(m_writer.mutex());
    // PAUSE acts only at the next mark of the server's own (__spd_…); with no message speaking it
    // is forgotten.
    m_pausing = m_current != 0;
}

void SpeechdModule::utteranceStarted(quint64 id)
{
    std::lock_guard lock(m_writer.mutex());
    // Late events of a replaced or stopped message, and a second start, are ignored.
    if (id != m_current || m_begun)
        return;
    m_writer.sendLocked("701 BEGIN\n");
    m_begun = true;
}

void SpeechdModule::markReached(quint64 id, const QString &name)
{
    {
        std::lock_guard lock(m_writer.mutex());
        if (id != m_current)
            return;
        // A mark may come before utteranceStarted, and BEGIN still goes first.
        if (!m_begun)
            m_writer.sendLocked("701 BEGIN\n");
        m_begun = true;
        if (m_serverOutput)
            m_serverOutput->sendPending();     // the audio before the mark goes first
        QByteArray events = "700-" + utf8(name) + "\n700 INDEX MARK\n";
        // The server resumes a paused message from its last mark of its own, so stop right there.
        const bool pauseHere = m_pausing && name.startsWith(u"__spd_");
        if (pauseHere)
            events += "704 PAUSE\n";
        m_writer.sendLocked(events);
        if (!pauseHere)
            return;
        // Clearing m_current means this message's later marks and its finish send nothing after
        // 704 PAUSE.
        m_current = 0;
        if (m_serverOutput)
            m_serverOutput->dropUntilFlush();
    }
    m_voice->purge();                      // from the playing thread: it flushes once this returns
}

void SpeechdModule::utteranceFinished(quint64 id)
{
    std::lock_guard lock(m_writer.mutex());
    if (id != m_current)
        return;
    // As with STOP, a message that ended without any sound still gets BEGIN before END.
    m_writer.sendLocked(m_begun ? "702 END\n" : "701 BEGIN\n702 END\n");
    m_current = 0;
}
