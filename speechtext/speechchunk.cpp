#include "speechchunk.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A piece of this many characters synthesises in a few milliseconds; short texts stay whole.
constexpr qsizetype ClauseCutAfter = 24;
constexpr qsizetype HardCutAfter = 80;

// Punctuation that ends a clause. espeak-ng speaks each clause on its own tune, so cutting after
// one and asking for the end pause gives the same speech as one call would.
bool endsClause(QChar c)
{
    return QStringView(u".!?,;:\u3001\u3002\uff01\uff0c\uff1f").contains(c);
}

// Milliseconds of <break time="…"/>, or -1 when tag is no timed break.
int breakMs(QStringView tag)
{
    static const QRegularExpression re(uR"(^<break\s[^>]*time\s*=\s*["']\s*([0-9]*\.?[0-9]+)\s*(ms|s)\s*["'])"_s);
    const auto match = re.match(tag.toString());
    if (!match.hasMatch())
        return -1;
    double ms = match.capturedView(1).toDouble();
    if (match.capturedView(2) == u"s")
        ms *= 1000;
    return int(std::min(ms, 24.0 * 3600 * 1000));
}

// The name of <mark name="…"/>, or a null string when tag is no mark.
QString markName(QStringView tag)
{
    static const QRegularExpression re(uR"re(^<mark\s[^>]*name\s*=\s*(?:"([^"]*)"|'([^']*)'))re"_s);
    const auto match = re.match(tag.toString());
    if (!match.hasMatch())
        return {};
    return match.hasCaptured(1) ? match.captured(1) : match.captured(2);
}

class Splitter
{
public:
    QList<SpeechChunk> run(QStringView ssml)
    {
        qsizetype i = 0;
        while (i < ssml.size()) {
            if (ssml[i] == u'<') {
                const qsizetype close = ssml.indexOf(u'>', i);
                if (close < 0)
                    break;                           // not ours: sapiToSsml never writes this
                tag(ssml.sliced(i, close + 1 - i));
                i = close + 1;
            } else if (ssml[i] == u'&') {
                const qsizetype semicolon = ssml.indexOf(u';', i);
                const qsizetype end = semicolon < 0 ? ssml.size() : semicolon + 1;
                m_current += ssml.sliced(i, end - i);
                m_hasText = true;
                ++m_textLength;
                i = end;
            } else {
                const QChar c = ssml[i++];
                m_current += c;
                if (!c.isSpace())
                    m_lastChar = c;
                m_hasText = m_hasText || !c.isSpace();
                ++m_textLength;
                const bool spaceFollows = i >= ssml.size() || ssml[i].isSpace();
                if (endsClause(c) && spaceFollows && m_textLength >= ClauseCutAfter)
                    cut(true);
                else if (c.isSpace() && m_textLength >= HardCutAfter)
                    cut(false);
            }
        }
        cut(false);
        for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it) {
            if (!it->ssml.isEmpty()) {
                it->clauseEnd = false;             // no pause after the last word
                break;
            }
        }
        return m_chunks;
    }

private:
    void tag(QStringView tag)
    {
        if (tag.startsWith(u"</")) {
            if (!m_open.isEmpty())
                m_open.removeLast();
            m_current += tag;
        } else if (tag.endsWith(u"/>")) {
            if (const QString name = markName(tag); !name.isNull()) {
                cut(endsClause(m_lastChar));
                if (!m_chunks.isEmpty() && !m_chunks.last().marks.isEmpty())
                    m_chunks.last().marks.append(name);
                else
                    m_chunks.append(SpeechChunk{{}, 0, false, {name}});
                return;
            }
            const int ms = breakMs(tag);
            if (ms < 0) {
                m_current += tag;
                return;
            }
            cut(false);
            if (!m_chunks.isEmpty() && m_chunks.last().ssml.isEmpty() && m_chunks.last().marks.isEmpty())
                m_chunks.last().silenceMs += ms;
            else if (ms > 0)
                m_chunks.append(SpeechChunk{{}, ms, false, {}});
        } else {
            m_open.append(tag.toString());
            m_current += tag;
        }
    }

    void cut(bool clauseEnd)
    {
        if (m_hasText) {
            QString ssml = m_current;
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                const QString &open = m_open[i];
                qsizetype nameEnd = 1;
                while (nameEnd < open.size() && !open[nameEnd].isSpace() && open[nameEnd] != u'>')
                    ++nameEnd;
                ssml += u"</"_s + open.sliced(1, nameEnd - 1) + u'>';
            }
            m_chunks.append(SpeechChunk{ssml, 0, clauseEnd, {}});
        }
        m_current = m_open.join(QString());
        m_hasText = false;
        m_textLength = 0;
    }

    QList<SpeechChunk> m_chunks;
    QStringList m_open;       // the open tags, outermost first
    QChar m_lastChar;         // the last character of text that is no space
    QString m_current;
    bool m_hasText = false;
    qsizetype m_textLength = 0;
};

} // namespace

QList<SpeechChunk> splitSsml(const QString &ssml)
{
    return Splitter().run(ssml);
}
