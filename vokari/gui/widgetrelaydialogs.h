#pragma once

#include "relaydialogs.h"

#include "SendMessageToOther.h"
#include "modify_ip_port.h"

#include <QPointer>

class Dialogs;
class QWidget;

// The relay's questions as the two real dialogs, each created when first asked for (most runs never
// relay) and kept, then shown modally when asked.
class WidgetRelayDialogs final : public RelayDialogs
{
public:
    explicit WidgetRelayDialogs(Dialogs &dialogs, QWidget *parent = nullptr);
    ~WidgetRelayDialogs() override;

    std::optional<QString> askLine(const QString &caption, const QString &prompt) override;
    std::optional<Target> askTarget(const QString &prompt, const QString &ip, const QString &port) override;

    TfrmSendLineMsg &frmSendLineMsg();
    TfrmModifyIPPort &frmModifyIPPort();

private:
    Dialogs &m_dialogs;
    QPointer<QWidget> m_parent;
    QPointer<TfrmSendLineMsg> m_sendLine;
    QPointer<TfrmModifyIPPort> m_modifyIPPort;
};
