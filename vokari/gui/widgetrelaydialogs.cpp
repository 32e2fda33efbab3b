/*
 * Asks the relay's two questions, a line of text or an IP and port, in dialogs made on first use
 * under the given parent and reused afterwards. Each ask fills the dialog's fields, clears its
 * accepted flag, runs it modally and reads the fields back, giving nullopt when it was not
 * accepted.
 */
#include "widgetrelaydialogs.h"


WidgetRelayDialogs::WidgetRelayDialogs(Dialogs &dialogs, QWidget *parent)
    : m_dialogs(dialogs)
    , m_parent(parent)
{
}

WidgetRelayDialogs::~WidgetRelayDialogs()
{
    // A parent may have deleted them already; the guarded pointers are null then.
    delete m_sendLine;
    delete m_modifyIPPort;
}

TfrmSendLineMsg &WidgetRelayDialogs::frmSendLineMsg()
{
    // The guarded pointer is null before first use and after a parent has deleted the dialog, so
    // in either case a fresh one is made here.
    if (!m_sendLine)
        m_sendLine = new TfrmSendLineMsg(m_dialogs, m_parent);
    return *m_sendLine;
}

TfrmModifyIPPort &WidgetRelayDialogs::frmModifyIPPort()
{
    if (!m_modifyIPPort)
        m_modifyIPPort = new TfrmModifyIPPort(m_dialogs, m_parent);
    return *m_modifyIPPort;
}

std::optional<QString> WidgetRelayDialogs::askLine(const QString &caption, const QString &prompt)
{
    frmSendLineMsg();
    m_sendLine->caption = caption;
    m_sendLine->prompt = prompt;
    // Cleared before each run, so an answer accepted on an earlier run is not reported for a
    // cancelled one.
    m_sendLine->accepted = false;
    m_sendLine->exec();
    if (!m_sendLine->accepted)
        return std::nullopt;
    return m_sendLine->line;
}

std::optional<RelayDialogs::Target> WidgetRelayDialogs::askTarget(const QString &prompt, const QString &ip,
                                                                  const QString &port)
{
    frmModifyIPPort();
    m_modifyIPPort->accepted = false;
    m_modifyIPPort->prompt = prompt;
    m_modifyIPPort->ip = ip;
    m_modifyIPPort->port = port;
    m_modifyIPPort->exec();
    if (!m_modifyIPPort->accepted)
        return std::nullopt;
    return Target{m_modifyIPPort->ip, m_modifyIPPort->port};
}
