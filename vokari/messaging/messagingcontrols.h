#pragma once

#include <QString>

// The settings window's controls that messaging reads or sets while the window may be open: the
// relay target boxes (read at the moment of sending, so a target typed in takes effect before it
// is saved) and the clipboard mode check box that the tray switch keeps in step.
class MessagingControls
{
public:
    virtual ~MessagingControls() = default;
    virtual QString tossIP() const = 0;          // edTossIP
    virtual QString tossPort() const = 0;        // edTossPort
    virtual void setTossTarget(const QString &ip, const QString &port) = 0;
    virtual void setClipboardTTSmode(bool checked) = 0;   // ckbClipboardTTSmode
};
