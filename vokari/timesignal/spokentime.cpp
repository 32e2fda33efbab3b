/*
 * Builds the text to speak for the time, for language 1 from koreanTime() and for language 2 from
 * Portuguese phrases.
 */
#include "spokentime.h"

#include "tavrin.h"

using namespace Qt::StringLiterals;

QString spokenTime(int language, bool sayAmPm, QTime time)
{
    switch (language) {
    case 1:
        return koreanTime(time, sayAmPm) + u"입니다"_s;
    case 2: {
        // At 15:05 the hour is 3, giving "São 3 horas e 5 minutos da tarde."; 12:00 stays morning
        // and gives "São 12 horas em ponto de manha."
        const bool afternoon = time.hour() > 12;
        const int hour = afternoon ? time.hour() - 12 : time.hour();
        const int minute = time.minute();
        // Only one o'clock is singular: "horas" also for 0 and 12, "minutos" also after 1.
        const QString hourPart = hour == 1 ? u"É uma hora"_s : u"São "_s + QString::number(hour) + u" horas"_s;
        const QString minutePart = minute == 0 ? u" em ponto"_s : u" e "_s + QString::number(minute) + u" minutos"_s;
        if (!sayAmPm)
            return hourPart + minutePart;
        return hourPart + minutePart + (afternoon ? u" da tarde."_s : u" de manha."_s);
    }
    default:
        return QString();
    }
}
