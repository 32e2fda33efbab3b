#pragma once

#include "relaydialogs.h"

#include "SendMessageToOther.h"
#include "modify_ip_port.h"

#include <QPointer>

class Dialogs;
class QWidget;

// The relay's questions as the two real dialogs, created once and shown modally when asked.
class WidgetRelayDialogs final : public RelayDialogs
{
public:
    explicit WidgetRelayDialogs(Dialogs &dialogs, QWidget *parent = nullptr);
    ~WidgetRelayDialogs() override;

    std::optional<QString> askLine(const QString &caption, const QString &prompt) override;
    std::optional<Target> askTarget(const QString &prompt, const QString &ip, const QString &port) override;

    TfrmSendLineMsg &frmSendLineMsg() { return *m_sendLine; }
    TfrmModifyIPPort &frmModifyIPPort() { return *m_modifyIPPort; }

private:
    QPointer<TfrmSendLineMsg> m_sendLine;
    QPointer<TfrmModifyIPPort> m_modifyIPPort;
};
