#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

// Phrases of the time and the date. The caller passes the moment (from its Clock), so the
// phrases are the same whoever asks and tests can choose the moment.

// "오후 3시 5분" with the half-day word, "3시 5분" without; the full hour says "정각" instead of
// the minutes. 12:xx is still 오전 12시 and 0:xx is 오전 0시: only 13..23 count as the afternoon.
QString koreanTime(QTime time, bool withAmPm);

// "2024년 3월 5일, \"화\"요일": the weekday letter stands between two double-quote characters.
QString koreanDate(QDate date);

// YYYYMMDDhhmmss on the 24-hour clock, for ordering and reading back event log lines.
QString timeStamp(const QDateTime &dateTime);

// Tag notation: content between "<name>" and "</name>". Nothing is escaped and tags do not nest;
// only the first opening and the first closing tag count, so a second element of the same name is
// never seen and tags of other names come back as part of the content.
QString tagExtract(QStringView text, QStringView name);
// The same, as a view into text: null (isNull()) when an element is missing, empty when it is
// there and holds nothing. For readers of long files that keep only positions.
QStringView tagExtractView(QStringView text, QStringView name);
QString tagBuild(QStringView content, QStringView name);

// Trimming as Vokari's channels and settings understand it: blanks and control characters (up to
// U+0020) at both ends. Other white space, such as the ideographic space, is text.
QString trimBlanks(QStringView text);

struct TVersionInformation
{
    qint32 major = 0;
    qint32 minor = 0;
    qint32 release = 0;
    qint32 build = 0;
    QString versionString;   // "V2.0.0.38"

    friend bool operator==(const TVersionInformation &, const TVersionInformation &) = default;
};

// Splits a file version "2.0.0.38" into its four numbers. A part that is missing or not a
// number counts as 0 and parts after the fourth are ignored, so a build without a proper version
// still shows "V0.0.0.0" rather than failing at start.
TVersionInformation versionRecord(const QString &fileVersion);
