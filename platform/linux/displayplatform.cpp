#include "displayplatform.h"

#include <QByteArray>
#include <QtGlobal>

void chooseDisplayPlatform(WithoutDisplay withoutDisplay)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms = "xcb";   // X11, or XWayland beside a Wayland compositor
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platforms = "wayland";
    // A display that cannot be reached counts as none: Qt tries the platforms in order.
    if (withoutDisplay == WithoutDisplay::Offscreen)
        platforms += platforms.isEmpty() ? "offscreen" : ";offscreen";
    if (!platforms.isEmpty())
        qputenv("QT_QPA_PLATFORM", platforms);
}
