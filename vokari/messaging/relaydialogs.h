#pragma once

#include <QString>

#include <optional>

// The two small modal dialogs of sending over the net, behind an interface so the logic can be
// driven without windows.
class RelayDialogs
{
public:
    struct Target
    {
        QString ip;
        QString port;
    };

    virtual ~RelayDialogs() = default;

    // TfrmSendLineMsg: the entered line, trimmed and not empty, or nothing when cancelled.
    virtual std::optional<QString> askLine(const QString &caption, const QString &prompt) = 0;

    // TfrmModifyIPPort: the address (not empty) and port, both trimmed, or nothing when cancelled.
    virtual std::optional<Target> askTarget(const QString &prompt, const QString &ip, const QString &port) = 0;
};
