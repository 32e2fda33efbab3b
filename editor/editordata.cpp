/*
 * Converts editor rows between three forms: the typed record the item dialog edits, the ten-text
 * row that the list and the project file hold, and the lines of the project and sentence files.
 * Number columns are parsed strictly through toInteger, in decimal except for the two language
 * columns, which are hexadecimal. The first column that fails stops the conversion and leaves a
 * message for the user.
 */
#include "editordata.h"

#include "sentencefile.h"
#include "tavrin.h"
#include "voicemarkup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The positions of the fields in an EditorRow. projectLine numbers its tags from 1, so the Text2
// field is written in tag <3>.
enum Column { Text1, NumBr, Text2, Lang1, Voice1, Speed1, Silence, Lang2, Voice2, Speed2 };

// Integers as a person may type them into the file: leading blanks and a sign allowed, no prefix,
// nothing after the digits.
std::optional<int> toInteger(const QString &text, int base, QString *error)
{
    static const QRegularExpression decimal(u"\\A[ \\t]*[+-]?[0-9]+\\z"_s);
    static const QRegularExpression hexadecimal(u"\\A[ \\t]*[+-]?[0-9A-Fa-f]+\\z"_s);
    bool ok = (base == 16 ? hexadecimal : decimal).match(text).hasMatch();
    // The regular expression only checks the shape, and toInt then catches values that do not fit
    // an int: "80000000" in base 16 matches but overflows, so it is reported like a bad string.
    const int value = ok ? text.trimmed().toInt(&ok, base) : 0;   // ok turns false on overflow
    if (ok)
        return value;
    if (error)
        *error = u"'%1' is not a valid integer value"_s.arg(text);
    return std::nullopt;
}

struct RowNumbers
{
    int numBr = 0;
    int lang1 = 0;
    int speed1 = 0;
    int silence = 0;
    int lang2 = 0;
    int speed2 = 0;
};

// The number columns of a row, read in column order; nullopt at the first that is no integer.
// Export leaves the language columns out: they go into the markup as the text they are.
std::optional<RowNumbers> readNumbers(const EditorRow &row, bool withLanguages, QString *error)
{
    struct Field
    {
        Column column;
        int base;
        // A pointer to the RowNumbers field that each column fills. This lets one loop read all
        // six number columns in column order.
        int RowNumbers::*member;
    };
    static constexpr Field fields[] = {
        {NumBr, 10, &RowNumbers::numBr},     {Lang1, 16, &RowNumbers::lang1}, {Speed1, 10, &RowNumbers::speed1},
        {Silence, 10, &RowNumbers::silence}, {Lang2, 16, &RowNumbers::lang2}, {Speed2, 10, &RowNumbers::speed2},
    };
    RowNumbers numbers;
    for (const Field &field : fields) {
        // Base 16 marks exactly the two language columns. Export skips them, so their members stay
        // 0 in that case.
        if (field.base == 16 && !withLanguages)
            continue;
        const auto value = toInteger(row[field.column], field.base, error);
        if (!value)
            return std::nullopt;
        numbers.*field.member = *value;
    }
    return numbers;
}

} // namespace

// Numbers are written in decimal, and language codes through languageCodeText, the text form the
// hexadecimal reading in dataFromRow expects.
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
    const auto numbers = readNumbers(row, true, error);
    if (!numbers)
        return std::nullopt;

    TDataVokariEditorData data;
    data.text1 = row[Text1];
    data.num_br = numbers->numBr;
    data.text2 = row[Text2];
    data.num_lang1 = numbers->lang1;
    data.voice1 = row[Voice1];
    data.speed1 = numbers->speed1;
    data.num_silence = numbers->silence;
    data.num_lang2 = numbers->lang2;
    data.voice2 = row[Voice2];
    data.speed2 = numbers->speed2;
    return data;
}

// For example, a row starting "Hi", "2" gives "<item><1>Hi</1><2>2</2>…<10>…</10></item>", one tag
// pair for each field, numbered from 1.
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
        // Lines without a closing item tag, such as blank lines, are skipped and add no row.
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
    const auto numbers = readNumbers(row, false, error);
    if (!numbers)
        return std::nullopt;
    return sentenceItemLine(MakeDisplayText(row[Text1], row[Text2], numbers->numBr),
                            MakeVoiceMarkup(row[Lang1], row[Voice1], numbers->speed1, numbers->silence, row[Lang2],
                                            row[Voice2], numbers->speed2));
}
