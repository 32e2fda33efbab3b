#include "editordata.h"

#include "sentencefile.h"
#include "tavrin.h"
#include "voicemarkup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

enum Column { Text1, NumBr, Text2, Lang1, Voice1, Speed1, Silence, Lang2, Voice2, Speed2 };

// Integers as a person may type them into the file: leading blanks and a sign allowed, no prefix,
// nothing after the digits.
std::optional<int> toInteger(const QString &text, int base, QString *error)
{
    static const QRegularExpression decimal(u"\\A[ \\t]*[+-]?[0-9]+\\z"_s);
    static const QRegularExpression hexadecimal(u"\\A[ \\t]*[+-]?[0-9A-Fa-f]+\\z"_s);
    bool ok = (base == 16 ? hexadecimal : decimal).match(text).hasMatch();
    const int value = ok ? text.trimmed().toInt(&ok, base) : 0;   // ok turns false on overflow
    if (ok)
        return value;
    if (error)
        *error = u"'%1' is not a valid integer value"_s.arg(text);
    return std::nullopt;
}

} // namespace

EditorRow rowFromData(const TDataVokariEditorData &data)
{
    return {data.text1,
            QString::number(data.num_br),
            data.text2,
            languageCodeText(data.num_lang1),
            data.voice1,
            QString::number(data.speed1),
            QString::number(data.num_silence),
            languageCodeText(data.num_lang2),
            data.voice2,
            QString::number(data.speed2)};
}

std::optional<TDataVokariEditorData> dataFromRow(const EditorRow &row, QString *error)
{
    const auto numBr = toInteger(row[NumBr], 10, error);
    if (!numBr)
        return std::nullopt;
    const auto lang1 = toInteger(row[Lang1], 16, error);
    if (!lang1)
        return std::nullopt;
    const auto speed1 = toInteger(row[Speed1], 10, error);
    if (!speed1)
        return std::nullopt;
    const auto silence = toInteger(row[Silence], 10, error);
    if (!silence)
        return std::nullopt;
    const auto lang2 = toInteger(row[Lang2], 16, error);
    if (!lang2)
        return std::nullopt;
    const auto speed2 = toInteger(row[Speed2], 10, error);
    if (!speed2)
        return std::nullopt;

    TDataVokariEditorData data;
    data.text1 = row[Text1];
    data.num_br = *numBr;
    data.text2 = row[Text2];
    data.num_lang1 = *lang1;
    data.voice1 = row[Voice1];
    data.speed1 = *speed1;
    data.num_silence = *silence;
    data.num_lang2 = *lang2;
    data.voice2 = row[Voice2];
    data.speed2 = *speed2;
    return data;
}

QString projectLine(const EditorRow &row)
{
    QString line = u"<item>"_s;
    for (std::size_t i = 0; i < row.size(); ++i)
        line += tagBuild(row[i], QString::number(i + 1));
    return line + u"</item>"_s;
}

QList<EditorRow> rowsFromProjectLines(const QStringList &lines)
{
    QList<EditorRow> rows;
    for (const QString &line : lines) {
        if (!line.contains(u"</item>"_s))
            continue;
        const QString content = tagExtract(line, u"item");
        EditorRow row;
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = tagExtract(content, QString::number(i + 1));
        rows.append(row);
    }
    return rows;
}

std::optional<QString> sentenceLineOfRow(const EditorRow &row, QString *error)
{
    const auto numBr = toInteger(row[NumBr], 10, error);
    if (!numBr)
        return std::nullopt;
    const auto speed1 = toInteger(row[Speed1], 10, error);
    if (!speed1)
        return std::nullopt;
    const auto silence = toInteger(row[Silence], 10, error);
    if (!silence)
        return std::nullopt;
    const auto speed2 = toInteger(row[Speed2], 10, error);
    if (!speed2)
        return std::nullopt;
    return sentenceItemLine(MakeDisplayText(row[Text1], row[Text2], *numBr),
                            MakeVoiceMarkup(row[Lang1], row[Voice1], *speed1, *silence, row[Lang2], row[Voice2], *speed2));
}
