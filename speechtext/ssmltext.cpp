/*
 * Walks the SSML once and copies every tag into the result unchanged. Each run of text between
 * tags goes to rewrite only when the innermost open element allows it. A stack of flags, one per
 * open element, holds what inside decided at each opening tag; closing tags pop it and
 * self-closing tags leave it alone.
 */
#include "ssmltext.h"

#include <QList>

QString rewriteSsmlText(QStringView ssml, bool outermost, const std::function<bool(QStringView, bool)> &inside,
                        const std::function<void(QString &, QStringView)> &rewrite)
{
    QString result;
    result.reserve(ssml.size() + ssml.size() / 8);
    // The bottom flag stands for text outside every element and is never popped, so a stray
    // closing tag cannot empty the stack.
    QList<bool> rewritten{outermost};      // per open element: is its text rewritten
    qsizetype i = 0;
    while (i < ssml.size()) {
        if (ssml[i] == u'<') {
            qsizetype end = ssml.indexOf(u'>', i);
            end = end < 0 ? ssml.size() : end + 1;
            const QStringView tag = ssml.sliced(i, end - i);
            if (tag.startsWith(u"</")) {
                if (rewritten.size() > 1)
                    rewritten.removeLast();
            } else if (!tag.endsWith(u"/>")) {
                rewritten.append(inside(tag, rewritten.last()));
            }
            result += tag;
            i = end;
            continue;
        }
        qsizetype end = ssml.indexOf(u'<', i);
        end = end < 0 ? ssml.size() : end;
        const QStringView text = ssml.sliced(i, end - i);
        if (rewritten.last())
            rewrite(result, text);
        else
            result += text;
        i = end;
    }
    return result;
}

bool spellsCharacters(QStringView tag)
{
    return tag.startsWith(u"<say-as") && tag.contains(u"characters");
}
