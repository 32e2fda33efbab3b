#include "koreanlexicon.h"

#include <QFile>
#include <QString>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One list file of the resources: its text, kept whole, and its entries as views into it. An entry
// is a line without its surrounding spaces; empty lines and lines starting with '#' are left out.
struct ListFile
{
    QString text;
    std::vector<QStringView> lines;

    explicit ListFile(const QString &name)
    {
        QFile file(u":/speechtext/"_s + name);
        const bool opened = file.open(QIODevice::ReadOnly);
        Q_ASSERT_X(opened, "ListFile", "word list missing from the resources");
        text = QString::fromUtf8(file.readAll());
        for (const QStringView line : QStringView(text).split(u'\n')) {
            const QStringView entry = line.trimmed();
            if (!entry.isEmpty() && !entry.startsWith(u'#'))
                lines.push_back(entry);
        }
    }
};

// An entry of words separated by spaces: the first, and what follows it.
std::pair<QStringView, QStringView> firstAndRest(QStringView entry)
{
    const qsizetype space = entry.indexOf(u' ');
    if (space < 0)
        return {entry, QStringView()};
    return {entry.first(space), entry.sliced(space + 1).trimmed()};
}

struct Lexicon
{
    ListFile exceptionsFile{u"pronunciation-exceptions.txt"_s};
    ListFile compounds{u"compounds.txt"_s};
    ListFile sinoKoreanWords{u"sino-korean-words.txt"_s};
    ListFile stemsFile{u"sonorant-verb-stems.txt"_s};
    ListFile modifierSyllables{u"modifier-syllables.txt"_s};
    ListFile nounsLikeModifiers{u"nouns-like-modifiers.txt"_s};
    ListFile boundNouns{u"bound-nouns.txt"_s};
    ListFile modifierEndings{u"modifier-endings.txt"_s};
    ListFile saiSiotFile{u"sai-siot-syllables.txt"_s};
    QString saiSiot;
    std::vector<std::pair<QStringView, QStringView>> exceptions;
    std::vector<StemEndings> stems;

    Lexicon()
    {
        // The respelling replaces the word in place, so both must have the same length.
        for (const QStringView entry : exceptionsFile.lines) {
            const auto pair = firstAndRest(entry);
            Q_ASSERT_X(pair.first.size() == pair.second.size(), "Lexicon", "exception of another length");
            if (pair.first.size() == pair.second.size())
                exceptions.push_back(pair);
        }
        for (const QStringView entry : saiSiotFile.lines)
            saiSiot += entry;
        for (const QStringView entry : stemsFile.lines) {
            const auto [stem, endings] = firstAndRest(entry);
            stems.push_back({stem, endings});
        }
    }
};

// Read once, on first use, and kept for the life of the program.
const Lexicon &lexicon()
{
    static const Lexicon loaded;
    return loaded;
}

} // namespace

std::span<const std::pair<QStringView, QStringView>> pronunciationExceptions()
{
    return lexicon().exceptions;
}

std::span<const QStringView> compounds()
{
    return lexicon().compounds.lines;
}

QStringView saiSiotSyllables()
{
    return lexicon().saiSiot;
}

std::span<const QStringView> sinoKoreanWords()
{
    return lexicon().sinoKoreanWords.lines;
}

std::span<const StemEndings> sonorantVerbStems()
{
    return lexicon().stems;
}

std::span<const QStringView> modifierSyllables()
{
    return lexicon().modifierSyllables.lines;
}

std::span<const QStringView> nounsLikeModifiers()
{
    return lexicon().nounsLikeModifiers.lines;
}

std::span<const QStringView> boundNouns()
{
    return lexicon().boundNouns.lines;
}

std::span<const QStringView> modifierEndings()
{
    return lexicon().modifierEndings.lines;
}
