/*
 * Reads and writes a tab-separated dictionary of spoken replacements and applies its entries to
 * text. readDictionary turns file bytes into DictionaryEntry values and reports the lines it
 * rejects; writeDictionary writes entries back in the same form. UserDictionary compiles the valid
 * entries into rules once. apply then runs them in order over plain text, each rule on the
 * previous result. applyInSsml reaches only the text between tags: it decodes entities first and
 * re-encodes only the runs that changed. Whole-word entries also match when one or two particles
 * from a resource list follow them.
 */
#include "userdictionary.h"
#include "ssmltext.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {


// The particles and endings that may follow a whole word, as one alternation, longest first.
const QString &particleAlternation()
{
    // Built on first use and kept. Blank lines and lines starting with '#' are skipped, and each
    // particle is regex-escaped so it matches literally.
    static const QString alternation = [] {
        QFile file(u":/speechtext/data/koreanparticles.txt"_s);
        QStringList particles;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &raw : file.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (!line.isEmpty() && !line.startsWith(u'#'))
                    particles.append(QRegularExpression::escape(line));
            }
        }
        Q_ASSERT(!particles.isEmpty());
        // Longest first, so of two particles that share a beginning the longer is tried first. The
        // stable sort keeps file order among equal lengths, and removeDuplicates keeps each first
        // occurrence.
        std::stable_sort(particles.begin(), particles.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        particles.removeDuplicates();
        return particles.join(u'|');
    }();
    return alternation;
}

QRegularExpression compiled(const DictionaryEntry &entry)
{
    // Unicode properties make \w and the letter classes cover non-ASCII letters. Case is ignored
    // only for entries not marked case-sensitive.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!entry.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(entry.pattern, options);
}

// What \w matches in a regular expression: letters, digits, marks and '_'.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Python's int(): surrounding spaces and a sign are allowed.
std::optional<int> number(QStringView field)
{
    bool ok = false;
    // " -3 " gives -3; "x" or an empty field gives nullopt.
    const int n = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Undoes escapeHash: "\#" becomes "#".
QString unescapeHash(const QString &field)
{
    QString result = field;
    return result.replace(u"\\#"_s, u"#"_s);
}

// Every '#' in a field is written as "\#", so a pattern that starts with '#' is not read back as a
// comment line.
QString escapeHash(const QString &field)
{
    QString result = field;
    return result.replace(u'#', u"\\#"_s);
}

// Reads the text between two tags: the entities sapiToSsml and Speech Dispatcher's clients write.
QString unescapeXml(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // A '&' with no ';' anywhere after it is copied as a plain '&'. So is a name that is none
        // of the five entities and no valid character number; reading then goes on with the
        // character after the '&', so "&nbsp;" stays as written.
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i) : -1;
        if (semicolon < 0) {
            result += text[i++];
            continue;
        }
        const QStringView name = text.sliced(i + 1, semicolon - i - 1);
        char32_t c = 0;
        if (name == u"amp")
            c = u'&';
        else if (name == u"lt")
            c = u'<';
        else if (name == u"gt")
            c = u'>';
        else if (name == u"quot")
            c = u'"';
        else if (name == u"apos")
            c = u'\'';
        else if (name.startsWith(u'#')) {
            bool ok = false;
            // Both "#x41" and "#65" give 'A'. Zero, a number above U+10FFFF or digits that do not
            // parse leave the entity as text.
            c = name.startsWith(u"#x") || name.startsWith(u"#X") ? name.sliced(2).toUInt(&ok, 16)
                                                                   : name.sliced(1).toUInt(&ok);
            if (!ok || c == 0 || c > 0x10FFFF)
                c = 0;
        }
        if (c == 0) {
            result += text[i++];
            continue;
        }
        // fromUcs4 writes a character above U+FFFF as a surrogate pair.
        result += QString::fromUcs4(&c, 1);
        i = semicolon + 1;
    }
    return result;
}

QString escapeXml(QStringView text)
{
    QString result;
    result.reserve(text.size() + 8);
    // Only the three characters that matter in text between tags are escaped; quotes are left as
    // they are.
    for (const QChar c : text) {
        if (c == u'&')
            result += u"&amp;";
        else if (c == u'<')
            result += u"&lt;";
        else if (c == u'>')
            result += u"&gt;";
        else
            result += c;
    }
    return result;
}

} // namespace

namespace {

// A piece of a regular expression entry's replacement: text, or a group of the match.
struct Piece
{
    QString text;           // inserted as it stands when group is empty and number < 0
    // A group number from \1 or \g<1>; -1 when the piece is no numbered group.
    int number = -1;
    // A group name from \g<name>; it takes precedence over number in replaced.
    QString group;
};

} // namespace

struct UserDictionary::Rule
{
    DictionaryEntry::Type type;
    QString literal;                      // the pattern of "anywhere" and "whole word"
    Qt::CaseSensitivity cs;
    QRegularExpression expression;
    QString replacement;                  // as it stands, for "anywhere" and "whole word"
    QList<Piece> pieces;                  // for regular expressions

    // Builds one match's replacement from the pieces in order: a group piece inserts what the
    // match captured for it, a text piece its own text.
    QString replaced(const QRegularExpressionMatch &match) const
    {
        QString out;
        for (const Piece &piece : pieces)
            out += !piece.group.isEmpty() ? match.captured(piece.group)
                 : piece.number >= 0      ? match.captured(piece.number)
                                          : piece.text;
        return out;
    }
};

namespace {

// The replacement of a regular expression entry, read once as Python's re.sub reads it:
// \1 … \99 and \g<name> insert a group, \n and \t a line break and a tab, \\ a backslash.
QList<Piece> templatePieces(const QString &replacement)
{
    QList<Piece> pieces;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            pieces.append(Piece{literal, -1, {}});
        literal.clear();
    };
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // A backslash at the very end is kept as a plain character.
        if (c != u'\\' || i + 1 == replacement.size()) {
            literal += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next.isDigit()) {
            // At most two digits are read. "\12" is group 12, while "\123" is group 12 followed by
            // the text "3"; "\0" is group 0, the whole match.
            int n = next.digitValue();
            ++i;
            if (i + 1 < replacement.size() && replacement[i + 1].isDigit())
                n = n * 10 + replacement[++i].digitValue();
            flush();
            pieces.append(Piece{{}, n, {}});
        } else if (next == u'g' && i + 2 < replacement.size() && replacement[i + 2] == u'<') {
            const qsizetype close = replacement.indexOf(u'>', i + 3);
            // Without a closing '>' the backslash is kept and the loop resumes at 'g', so "\g<x"
            // comes out unchanged.
            if (close < 0) {
                literal += c;
                continue;
            }
            const QString name = replacement.sliced(i + 3, close - i - 3);
            bool numeric = false;
            // A number in the brackets, as in \g<2>, names a group by number and becomes a
            // numbered piece.
            const int n = name.toInt(&numeric);
            flush();
            pieces.append(numeric ? Piece{{}, n, {}} : Piece{{}, -1, name});
            i = close;
        } else if (next == u'n') {
            literal += u'\n';
            ++i;
        } else if (next == u't') {
            literal += u'\t';
            ++i;
        } else if (next == u'\\') {
            literal += u'\\';
            ++i;
        } else {
            // Any other escape keeps its backslash, and the next character is read on the next
            // pass: "\." stays "\.".
            literal += c;
        }
    }
    flush();
    return pieces;
}

} // namespace

QString entryProblem(const DictionaryEntry &entry)
{
    if (entry.pattern.isEmpty())
        return u"찾을 말이 비어 있습니다."_s;
    if (entry.type != DictionaryEntry::Type::RegularExpression)
        return {};
    // Whether a pattern is valid does not depend on case, so the case option is left out here.
    const QRegularExpression expression(entry.pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (expression.isValid())
        return {};
    // The error offset counts from 0; adding 1 counts from the first character, as a user would.
    return u"정규 표현식이 잘못되었습니다 (%1번째 글자): %2"_s.arg(expression.patternErrorOffset() + 1)
        .arg(expression.errorString());
}

DictionaryFile readDictionary(QByteArrayView bytes)
{
    // A UTF-8 byte order mark, as writeDictionary writes it, is skipped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString text = QString::fromUtf8(bytes);
    DictionaryFile file;
    QString comment;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        // Files with CRLF line ends read the same as files with LF.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            comment.clear();                // a blank line parts a comment from what follows
            continue;
        }
        if (line.startsWith(u'#')) {
            if (!comment.isEmpty())
                comment += u' ';
            // Consecutive '#' lines join into one comment, separated by spaces, for the next
            // entry.
            comment += line.sliced(1);
            continue;
        }
        // After "#note", a line "abc<TAB>xyz<TAB>0<TAB>2" gives pattern abc, replacement xyz,
        // case-insensitive matching, type 2 and comment "note".
        const QList<QStringView> fields = line.split(u'\t');
        const auto problem = [&](const QString &why) {
            // Lines are reported counting from 1.
            file.problems.append(u"%1번째 줄: %2"_s.arg(n + 1).arg(why));
        };
        if (fields.size() != 4) {
            problem(u"탭으로 나뉜 칸이 네 개가 아닙니다"_s);
            continue;
        }
        const std::optional<int> caseFlag = number(fields[2]);
        const std::optional<int> type = number(fields[3]);
        if (!caseFlag || !type) {
            problem(u"대소문자 칸과 방식 칸은 숫자여야 합니다"_s);
            continue;
        }
        if (*type < 0 || *type > 2) {
            problem(u"이 방식(%1)은 지원하지 않습니다: 0 어디서나, 1 정규 표현식, 2 낱말 전체"_s.arg(*type));
            comment.clear();
            continue;
        }
        // Any nonzero case field counts as case-sensitive.
        DictionaryEntry entry{unescapeHash(fields[0].toString()), unescapeHash(fields[1].toString()),
                              *caseFlag != 0, DictionaryEntry::Type(*type), comment};
        comment.clear();
        // The comment is already cleared, so an entry rejected here does not pass it on to the
        // next one.
        if (const QString why = entryProblem(entry); !why.isEmpty()) {
            problem(why);
            continue;
        }
        file.entries.append(std::move(entry));
    }
    return file;
}

QByteArray writeDictionary(const QList<DictionaryEntry> &entries)
{
    QString text;
    for (const DictionaryEntry &entry : entries) {
        // A comment read from several '#' lines was joined into one, so it is written back as a
        // single line. Lines end in CRLF and the text starts with a byte order mark;
        // readDictionary accepts both.
        if (!entry.comment.isEmpty())
            text += u'#' + entry.comment + u"\r\n";
        text += u"%1\t%2\t%3\t%4\r\n"_s.arg(escapeHash(entry.pattern), escapeHash(entry.replacement))
                    .arg(entry.caseSensitive ? 1 : 0)
                    .arg(int(entry.type));
    }
    return "\xEF\xBB\xBF" + text.toUtf8();
}

UserDictionary::UserDictionary() = default;
UserDictionary::~UserDictionary() = default;
UserDictionary::UserDictionary(UserDictionary &&) noexcept = default;
UserDictionary &UserDictionary::operator=(UserDictionary &&) noexcept = default;

UserDictionary::UserDictionary(const QList<DictionaryEntry> &entries)
{
    m_rules.reserve(size_t(entries.size()));
    for (const DictionaryEntry &entry : entries) {
        // Entries that entryProblem rejects are left out without any report.
        if (!entryProblem(entry).isEmpty())
            continue;
        Rule rule{entry.type, entry.pattern, entry.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                  {}, entry.replacement, {}};
        // Regular expressions are compiled and their replacement templates parsed once here, not
        // on every apply.
        if (entry.type == DictionaryEntry::Type::RegularExpression) {
            rule.expression = compiled(entry);
            rule.pieces = templatePieces(entry.replacement);
        }
        m_rules.push_back(std::move(rule));
    }
    // One expression for the particles after every whole word, compiled with the dictionary
    // rather than once per entry: a dictionary of hundreds of words loads in milliseconds.
    m_wordEnd = QRegularExpression(u"(?:"_s + particleAlternation() + u"){1,2}(?!\\w)"_s,
                                   QRegularExpression::UseUnicodePropertiesOption);
}

bool UserDictionary::isWholeWord(const QString &text, qsizetype from, qsizetype to) const
{
    // The match must not continue a word on its left.
    if (from > 0 && isWordCharacter(text[from - 1]))
        return false;
    if (to == text.size() || !isWordCharacter(text[to]))
        return true;
    // A word character right after the match still leaves a whole word when one or two listed
    // particles start exactly there and no word character follows them. With a particle P, "wordP"
    // and "wordPP" count but "wordPx" does not.
    return m_wordEnd.match(text, to, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

QString UserDictionary::apply(QStringView text) const
{
    QString result = text.toString();
    // Rules run in entry order, each on the result of the ones before it, so a later entry can
    // match text that an earlier one wrote.
    for (const Rule &rule : m_rules) {
        // Most entries do not occur in a given text: a plain search rules them out cheaply.
        if (rule.type != DictionaryEntry::Type::RegularExpression && !result.contains(rule.literal, rule.cs))
            continue;
        if (rule.type == DictionaryEntry::Type::Anywhere) {
            // Replaces all non-overlapping occurrences, left to right.
            result.replace(rule.literal, rule.replacement, rule.cs);
            continue;
        }
        if (rule.type == DictionaryEntry::Type::WholeWord) {
            QString out;
            qsizetype done = 0;
            // Occurrences are found and tested in result as it stood before this rule. One that
            // fails the whole-word test moves the search on by one character, so an overlapping
            // occurrence is still tried.
            for (qsizetype at = result.indexOf(rule.literal, 0, rule.cs); at >= 0;) {
                const qsizetype end = at + rule.literal.size();
                if (!isWholeWord(result, at, end)) {
                    at = result.indexOf(rule.literal, at + 1, rule.cs);
                    continue;
                }
                out += QStringView(result).sliced(done, at - done);
                out += rule.replacement;
                done = end;
                at = result.indexOf(rule.literal, end, rule.cs);
            }
            // done stays 0 only when nothing was replaced, because a pattern is never empty;
            // result then stays as it is.
            if (done > 0) {
                out += QStringView(result).sliced(done);
                result = std::move(out);
            }
            continue;
        }
        // globalMatch moves past empty matches by itself, so an expression that can match nothing
        // still ends.
        QRegularExpressionMatchIterator it = rule.expression.globalMatch(result);
        if (!it.hasNext())
            continue;
        QString out;
        qsizetype done = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            out += QStringView(result).sliced(done, match.capturedStart() - done);
            out += rule.replaced(match);
            done = match.capturedEnd();
        }
        out += QStringView(result).sliced(done);
        result = std::move(out);
    }
    return result;
}

QString UserDictionary::applyInSsml(QStringView ssml) const
{
    // A dictionary with no rules returns the SSML as it stands.
    if (isEmpty())
        return ssml.toString();
    return rewriteSsmlText(
        ssml, true, [](QStringView tag, bool outer) { return outer && !spellsCharacters(tag); },
        [this](QString &out, QStringView text) {
            // Each run between two tags is handled alone, so no entry matches across a tag.
            // Entities are decoded first so that "&amp;" is matched as '&'.
            const QString plain = unescapeXml(text);
            const QString replaced = apply(plain);
            // Untouched text keeps its own spelling of entities.
            out += replaced == plain ? text.toString() : escapeXml(replaced);
        });
}
