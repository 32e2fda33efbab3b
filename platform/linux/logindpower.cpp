#include "logindpower.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

void LogindPower::powerOff()
{
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                       u"org.freedesktop.login1.Manager"_s, u"PowerOff"_s);
    call << false;
    // Waiting for the answer makes sure the request has left the process, which may exit next.
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning("Power off refused: %s", qUtf8Printable(reply.errorMessage()));
}
