#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// One editor row as the item dialog edits it. The defaults are what the dialog shows at its
// first use: Korean at default speed, two line breaks, one second of pause.
struct TDataVokariEditorData
{
    QString text1;
    int num_br = 2;
    QString text2;
    int num_lang1 = 0x412;
    QString voice1;
    int speed1 = 1;
    int num_silence = 1;
    int num_lang2 = 0x412;
    QString voice2;
    int speed2 = 1;

    friend bool operator==(const TDataVokariEditorData &, const TDataVokariEditorData &) = default;
};

// What the editor window and the item dialog exchange: the row, how the dialog is used, and
// whether it was closed with Save.
struct EditorExchange
{
    enum Mode { Add = 1, Modify = 2 };
    TDataVokariEditorData data;
    int mode = Add;
    bool saved = false;
};

// A row as the list and the project file hold it: the ten fields as text, integers in decimal,
// language codes in lower-case hexadecimal. A hand-edited project file may put anything there.
using EditorRow = std::array<QString, 10>;

EditorRow rowFromData(const TDataVokariEditorData &data);

// The row's fields as numbers again. Fails on the first number column that is not an integer, with
// the conversion message for the user in *error; nothing is half converted.
std::optional<TDataVokariEditorData> dataFromRow(const EditorRow &row, QString *error);

// The project file (.vkeditor): one line per row, "<item><1>…</1>…<10>…</10></item>", nothing
// escaped. Reading takes every line that holds "</item>" as a row and ignores the others; a
// column whose tags are missing is empty.
QString projectLine(const EditorRow &row);
QList<EditorRow> rowsFromProjectLines(const QStringList &lines);

// The sentence-file line of a row; fails like dataFromRow when a number column is not an integer,
// so a broken row stops an export before anything is written.
std::optional<QString> sentenceLineOfRow(const EditorRow &row, QString *error);
