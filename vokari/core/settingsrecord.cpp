/*
 * Translates between TSettings and its fixed byte record through three tables of offsets and
 * pointers to members, one table per field kind. decodeSettings pads or cuts the input to a full
 * record and reads every table into a fresh TSettings. encodeSettings writes every table over a
 * copy of an earlier image, so bytes that no table names stay as they were. fitSettingsTexts runs
 * each text through the same cut that encoding uses, and the two default functions fill in a
 * record when no file could be read.
 */
#include "settingsrecord.h"

#include "cp949.h"

#include <QUrl>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

struct IntField
{
    qsizetype offset;
    qint32 TSettings::*member;
};

struct BoolField
{
    qsizetype offset;
    bool TSettings::*member;
};

struct TextField
{
    qsizetype offset;
    qsizetype width;   // text bytes; the field takes width + 1 with its length byte
    QString TSettings::*member;
};

// The gaps between the fields (63, 339, 449..451, 489..491, 529..531) are alignment pads.
constexpr IntField IntFields[] = {
    {0, &TSettings::language},
    {24, &TSettings::timeEveryMinutes},
    {64, &TSettings::sentenceEveryMinutes},
    {80, &TSettings::popupPosition},
    {340, &TSettings::mp3MentStartAfterMinutes},
    {352, &TSettings::rssEveryMinutes},
    {356, &TSettings::rssArticleChoice},
    {360, &TSettings::rssReadMode},
    {532, &TSettings::relayOption},
    {536, &TSettings::clipboardEverySeconds},
    {552, &TSettings::shutdownAmPm},
    {556, &TSettings::shutdownHour},
    {560, &TSettings::shutdownMinute},
    {1328, &TSettings::unidentifiedCommand},
    {1340, &TSettings::userFunction},
};

// Each bool32 takes four bytes like an int32, so adjacent flags sit four bytes apart.
constexpr BoolField BoolFields[] = {
    {4, &TSettings::voiceFeedback},
    {8, &TSettings::balloonWhileSpeaking},
    {12, &TSettings::saveEvents},
    {16, &TSettings::greetingAtStart},
    {20, &TSettings::startWithFunctions},
    {28, &TSettings::sayAmPm},
    {68, &TSettings::shuffleSentences},
    {72, &TSettings::repeatSentences},
    {76, &TSettings::popupSentence},
    {84, &TSettings::alarmSound},
    {344, &TSettings::shuffleMP3},
    {348, &TSettings::repeatMP3},
    {364, &TSettings::rssKeywordsOnly},
    {452, &TSettings::rssReadGuide},
    {492, &TSettings::balloonOnNetworkMessage},
    {540, &TSettings::clipboardTTS},
    {544, &TSettings::clipboardUseProtocol},
    {548, &TSettings::clipboardVoiceCommand},
    {1332, &TSettings::timeAnnouncement},
    {1336, &TSettings::sponsorSignal},
    {1344, &TSettings::clipboardTTSCopy},
    {1348, &TSettings::appMessageMode},
    {1352, &TSettings::serverMode},
    {1356, &TSettings::relayMode},
    {1360, &TSettings::shutdownScheduled},
};

// Each field spans offset through offset + width: sponsorName at 32 with width 30 ends at 62,
// leaving pad byte 63 before sentenceEveryMinutes at 64.
constexpr TextField TextFields[] = {
    {32, 30, &TSettings::sponsorName},
    {88, 250, &TSettings::alarmMusic},
    {368, 80, &TSettings::rssKeywords},
    {456, 25, &TSettings::serverIP},
    {482, 6, &TSettings::serverPort},
    {496, 25, &TSettings::relayIP},
    {522, 6, &TSettings::relayPort},
    {564, 10, &TSettings::assistantName},
    {575, 250, &TSettings::homepageURL},
    {826, 250, &TSettings::weatherURL},
    {1077, 250, &TSettings::emailURL},
};

qint32 readInt(const QByteArray &record, qsizetype offset)
{
    // Needs offset + 4 within the record, which a full-length record gives for every table offset.
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

void writeInt(QByteArray &record, qsizetype offset, qint32 value)
{
    qToLittleEndian(value, record.data() + offset);
}

QString readText(const QByteArray &record, const TextField &field)
{
    // The length byte is read unsigned and capped at the width: a byte of 200 in the 30-byte
    // sponsorName field reads only 30 bytes.
    const qsizetype length = qMin<qsizetype>(quint8(record[field.offset]), field.width);
    return fromCp949(QByteArrayView(record).sliced(field.offset + 1, length));
}

QByteArray fittedBytes(const QString &text, qsizetype width)
{
    // Encodes to code page 949, then cuts the bytes to the field's width.
    return cutCp949(toCp949(text), width);
}

// A record of exactly SettingsRecordSize bytes: what it is given, cut or padded with zeros.
QByteArray fullRecord(QByteArrayView bytes)
{
    // A 1000-byte input keeps all 1000 bytes and gets 364 zeros; a 2000-byte input keeps its first
    // 1364 bytes and gets none.
    QByteArray record = bytes.first(qMin(bytes.size(), SettingsRecordSize)).toByteArray();
    record.append(SettingsRecordSize - record.size(), '\0');
    return record;
}

} // namespace

TSettings decodeSettings(QByteArrayView bytes)
{
    const QByteArray record = fullRecord(bytes);
    TSettings settings;
    for (const IntField &field : IntFields)
        settings.*field.member = readInt(record, field.offset);
    for (const BoolField &field : BoolFields)
        settings.*field.member = readInt(record, field.offset) != 0;
    for (const TextField &field : TextFields)
        settings.*field.member = readText(record, field);
    return settings;
}

QByteArray encodeSettings(const TSettings &settings, QByteArrayView image)
{
    // An image of any other length is dropped entirely rather than patched, so all pads and filler
    // start as zeros.
    QByteArray record = image.size() == SettingsRecordSize ? image.toByteArray()
                                                           : QByteArray(SettingsRecordSize, '\0');
    for (const IntField &field : IntFields)
        writeInt(record, field.offset, settings.*field.member);
    // Always -1 or 0, even where the image held another true (1, 7): other readers of the record
    // may test for -1.
    for (const BoolField &field : BoolFields)
        writeInt(record, field.offset, settings.*field.member ? -1 : 0);
    for (const TextField &field : TextFields) {
        const QString &text = settings.*field.member;
        // An unchanged text keeps its original bytes, filler included, which lets a load followed
        // by a save reproduce the file.
        if (readText(record, field) == text)
            continue;
        const QByteArray bytes = fittedBytes(text, field.width);
        // The cut keeps bytes.size() at most width, and no width exceeds 250, so the length fits
        // in one byte.
        record[field.offset] = char(bytes.size());
        // Exactly width bytes are replaced by exactly width bytes, so the record stays
        // SettingsRecordSize long and the next field is untouched.
        record.replace(field.offset + 1, field.width, bytes.leftJustified(field.width, '\0'));
    }
    Q_ASSERT(record.size() == SettingsRecordSize);
    return record;
}

void fitSettingsTexts(TSettings &settings)
{
    for (const TextField &field : TextFields) {
        QString &text = settings.*field.member;
        // Round trip through the file's encoding: a 20-syllable Hangul name (40 bytes) in the
        // 30-byte sponsorName field comes back as its first 15 syllables.
        text = fromCp949(fittedBytes(text, field.width));
    }
}

void applyHeadlessDefaults(TSettings &settings)
{
    // Only these fields change; everything else keeps what applySettingsDefaults or the file gave
    // it.
    settings.startWithFunctions = true;
    settings.voiceFeedback = true;
    settings.timeAnnouncement = false;
    settings.sponsorSignal = false;
    settings.serverMode = true;
    settings.appMessageMode = true;
    settings.serverIP = u"127.0.0.1"_s;
    // The port is stored as text, because serverPort is a string field.
    settings.serverPort = QString::number(HeadlessServerPort);
}

void applySettingsDefaults(TSettings &settings, const QString &appDir)
{
    // Fields not assigned here (greetingAtStart, startWithFunctions, popupSentence, popupPosition,
    // relayOption, clipboardEverySeconds and the clipboard flags) keep what decodeSettings read,
    // which is zero past the end of a short file.
    settings.language = 1;
    settings.voiceFeedback = false;
    settings.balloonWhileSpeaking = false;
    settings.saveEvents = false;
    settings.timeEveryMinutes = 10;
    settings.sayAmPm = true;
    settings.sponsorName = u"보카리"_s;
    settings.sentenceEveryMinutes = 5;
    settings.shuffleSentences = false;
    settings.repeatSentences = false;
    settings.alarmSound = true;
    settings.alarmMusic.clear();
    settings.mp3MentStartAfterMinutes = 1;
    settings.shuffleMP3 = false;
    settings.repeatMP3 = false;
    settings.rssEveryMinutes = 30;
    settings.rssArticleChoice = 1;
    settings.rssReadMode = 2;
    settings.rssKeywordsOnly = false;
    settings.rssKeywords.clear();
    settings.rssReadGuide = true;
    settings.serverIP.clear();
    settings.serverPort = u"80"_s;
    settings.balloonOnNetworkMessage = false;
    settings.relayIP = u"127.0.0.1"_s;
    settings.relayPort = u"80"_s;
    // Together with the next two lines this gives 오후 11시 0분.
    settings.shutdownAmPm = 2;
    settings.shutdownHour = 11;
    settings.shutdownMinute = 0;
    settings.assistantName = u"나비"_s;
    // The program has no web site of its own; its home page is the help that ships with it.
    // Percent-encoded, so a folder name in any script survives code page 949.
    settings.homepageURL = QUrl::fromLocalFile(appDir + u"/help/index.html"_s).toString(QUrl::FullyEncoded);
    settings.weatherURL = u"https://weather.naver.com/"_s;
    settings.emailURL = u"https://mail.naver.com/"_s;
    settings.unidentifiedCommand = 1;
    settings.timeAnnouncement = true;
    settings.sponsorSignal = true;
    settings.userFunction = 1;
    settings.appMessageMode = false;
    settings.serverMode = false;
    settings.relayMode = false;
    settings.shutdownScheduled = false;
}
