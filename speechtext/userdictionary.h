#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The user's pronunciation dictionary: entries pattern → replacement, applied in order to the text
// before the Korean reader sees it. Files use the format of NVDA's speech dictionaries (.dic), so
// a user brings the dictionaries they already have.

struct DictionaryEntry
{
    // The numbers are NVDA's, as they stand in the file's fourth field.
    enum class Type { Anywhere = 0, RegularExpression = 1, WholeWord = 2 };

    QString pattern;
    QString replacement;
    bool caseSensitive = true;
    Type type = Type::Anywhere;
    QString comment;          // the '#' lines just above the entry, joined by spaces

    bool operator==(const DictionaryEntry &) const = default;
};

// Why the entry cannot be used, for the user (an empty pattern, a regular expression that does
// not compile and where); empty when it can.
QString entryProblem(const DictionaryEntry &entry);

struct DictionaryFile
{
    QList<DictionaryEntry> entries;
    QStringList problems;     // one per line that was skipped: "line 3: …"
};

// Reads a .dic as NVDA does: UTF-8 with or without a byte order mark, CR LF or LF; a line is
// pattern TAB replacement TAB case-sensitive (0/1) TAB type; "\#" stands for '#' in the first two
// fields; lines starting with '#' are the comment of the next entry, an empty line drops it.
// A line that does not parse, or whose entry cannot be used, is skipped and named in problems.
DictionaryFile readDictionary(QByteArrayView bytes);
// Writes the entries as NVDA writes them (byte order mark, CR LF, '#' escaped as "\#").
QByteArray writeDictionary(const QList<DictionaryEntry> &entries);

// The entries compiled once, for applying to every utterance. Entries that cannot be used are
// left out.
class UserDictionary
{
public:
    UserDictionary();
    explicit UserDictionary(const QList<DictionaryEntry> &entries);
    ~UserDictionary();
    UserDictionary(UserDictionary &&) noexcept;
    UserDictionary &operator=(UserDictionary &&) noexcept;

    bool isEmpty() const { return m_rules.empty(); }

    // Each entry in turn replaces every match in the text the entries before it left.
    // "Whole word": no letter or digit right before the match, and after it none either, or
    // Korean particles and endings (보카리 matches in 보카리가 and 보카리에서는, not in 보카리아).
    QString apply(QStringView text) const;
    // The same for SSML: only text outside tags, not inside <say-as interpret-as="characters">
    // (spelled letter by letter); entities are read before matching and the result escaped again.
    QString applyInSsml(QStringView ssml) const;

private:
    struct Rule;
    bool isWholeWord(const QString &text, qsizetype from, qsizetype to) const;

    std::vector<Rule> m_rules;
    QRegularExpression m_wordEnd;   // particles and endings that may follow a whole word
};
