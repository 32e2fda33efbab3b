/*
 * Finds each digit hour from 1 to 12 that stands before 시 and copies the text around it, putting
 * the hour's native word in place of its digits. Digits that follow '.', ',', ':' or another digit
 * are left as they are.
 */
#include "koreanhours.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString withNativeKoreanHours(const QString &text)
{
    if (!text.contains(u'시'))
        return text;
    static const QRegularExpression hour(uR"((?<![0-9.,:])(0?[1-9]|1[0-2])(?=[ \t]*시))"_s);
    static const char16_t *const native[] = {u"", u"한", u"두", u"세", u"네", u"다섯", u"여섯",
                                             u"일곱", u"여덟", u"아홉", u"열", u"열한", u"열두"};
    QString result;
    qsizetype done = 0;
    auto it = hour.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += QStringView(text).sliced(done, match.capturedStart() - done);
        // The capture can only be 1 to 12, with an optional leading zero, so toInt always gives a
        // valid index: "03" gives 3, which is 세.
        result += QStringView(native[match.capturedView(1).toInt()]);
        done = match.capturedEnd();
    }
    result += QStringView(text).sliced(done);
    return result;
}
