/*
 * Builds the status balloon text from the settings record, adding one line for each feature that
 * is on, in the fixed order of the checks below. When nothing was added, it falls back to a
 * no-features message.
 */
#include "statustext.h"

#include "settings.h"

using namespace Qt::StringLiterals;

QString buildStatusText(const TSettings &s, const QString &userFunctionNote, const QString &mqttLine)
{
    // A language other than 1 or 2 drops every line that exists only in Korean and Portuguese
    // versions, but keeps the Korean-only lines.
    const bool korean = s.language == 1;
    const bool portuguese = s.language == 2;
    QString text;
    const auto line = [&text](const QString &l) { text += l + u'\r'; };

    if (s.timeAnnouncement) {
        if (korean)
            line(QString::number(s.timeEveryMinutes) + u"분마다 시간을 알려드립니다."_s);
        else if (portuguese)
            line(u"Vou contar horas em cada "_s + QString::number(s.timeEveryMinutes) + u" minutos."_s);
    }
    if (s.sponsorSignal)
        line(u"스폰서 제공 시보를 알려드립니다."_s);
    // userFunction 1, or any value outside 2..5, adds no line.
    switch (s.userFunction) {
    case 2:
        line(u"[사용자 기능] "_s + QString::number(s.sentenceEveryMinutes) + u"분마다 문장을 읽어드립니다."_s);
        break;
    case 3:
        line(u"[사용자 기능] 일정을 확인하여 알려드립니다."_s);
        break;
    case 4:
        // Zero minutes means the MP3 announcements start at once, so the count is left out.
        line(s.mp3MentStartAfterMinutes == 0
                 ? u"[사용자 기능] 지금 MP3 멘트를 시작합니다."_s
                 : u"[사용자 기능] "_s + QString::number(s.mp3MentStartAfterMinutes) + u"분 뒤에 MP3 멘트를 시작합니다."_s);
        break;
    case 5:
        line(u"[사용자 기능] "_s + QString::number(s.rssEveryMinutes) + u"분마다 RSS를 가져와서 읽어줍니다."_s);
        break;
    default:
        break;
    }
    if (s.appMessageMode) {
        if (korean)
            line(u"어플리케이션으로부터 오는 메세지를 기다립니다."_s);
        else if (portuguese)
            line(u"[Modo de Espera de Remoto ativado] Estou esperando mensagens."_s);
    }
    if (s.serverMode) {
        if (korean)
            line(u"네트워크로부터 오는 메세지를 기다립니다."_s);
        else if (portuguese)
            line(u"[Modo de Espera ativado] Estou esperando mensagens."_s);
    }
    if (!mqttLine.isEmpty())
        line(mqttLine);
    if (s.relayMode) {
        if (korean)
            line(u"네트워크로 메세지를 보낼 수 있습니다."_s);
        else if (portuguese)
            line(u"[Modo de Envio ativado] Estou pronto para redirecionar sua mensagens."_s);
    }
    // The Korean text is used for any language but Portuguese, language 0 included.
    if (s.clipboardTTS && !portuguese)
        line(u"클립보드의 최신 내용을 읽어 줍니다."_s);
    if (s.shutdownScheduled) {
        QString halfDay;
        // Any other shutdownAmPm value leaves the hour without a half-day prefix.
        if (s.shutdownAmPm == 1)
            halfDay = u"오전 "_s;
        else if (s.shutdownAmPm == 2)
            halfDay = u"오후 "_s;
        line(halfDay + QString::number(s.shutdownHour) + u"시 "_s + QString::number(s.shutdownMinute) + u"분"_s
             + u"에 컴퓨터를 자동으로 끄겠습니다."_s);
    }

    if (!text.trimmed().isEmpty()) {
        // Drops the CR after the last line; the fallback texts have none to drop.
        text.chop(1);
    } else if (korean) {
        text = u"사용하는 기능이 없습니다!"_s;
    } else if (portuguese) {
        text = u"Nenhuma função está utilizadas!"_s;
    } else {
        text.clear();
    }
    // Appended in every case, even after the fallback text or to an empty one.
    if (!userFunctionNote.isEmpty())
        text += userFunctionNote + u'\r';
    return text;
}
