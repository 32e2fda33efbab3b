/*
 * Converts between a line file's bytes and its lines. splitTextLines drops a leading UTF-8 byte
 * order mark, decodes the rest and passes it to splitLines. joinTextLines writes the mark, then CR
 * LF after every line. readTextLines reads a whole file and splits it, or sets an error made of
 * the path and the system's reason.
 */
#include "textlines.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

} // namespace

QStringList splitTextLines(const QByteArray &bytes)
{
    QByteArrayView body(bytes);
    if (body.startsWith(utf8Bom))
        body = body.sliced(3);
    return splitLines(QString::fromUtf8(body));
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // CR LF is a single line end, so skipping its LF keeps "a\r\nb" at two lines rather than
        // three with an empty one between them.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without its line end still counts; a final line end opens no empty line.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QByteArray joinTextLines(const QStringList &lines)
{
    QByteArray bytes(utf8Bom);
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

TextLinesRead readTextLines(const QString &path)
{
    TextLinesRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = u"%1: %2"_s.arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = u"%1: %2"_s.arg(path, file.errorString());
        return result;
    }
    result.lines = splitTextLines(bytes);
    result.ok = true;
    return result;
}
