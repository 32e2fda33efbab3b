#pragma once

#include "notifier.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class Trace;
class TrayMenuModel;

// Vokari's icon, for the tray and the windows.
QIcon vokariIcon();

// `CoolTrayIcon1`: the tray icon whose menu mirrors the TrayMenuModel. The menu opens on the left
// button too. Balloons go to the tray (title at most 63, text at most 255 characters) and are
// traced.
class TrayIcon : public QObject, public Notifier
{
    Q_OBJECT

public:
    TrayIcon(TrayMenuModel &model, Trace &trace, QObject *parent = nullptr);
    ~TrayIcon() override;

    void show();
    void balloon(const QString &title, const QString &text, int timeoutMs) override;
    // `pmTrayIcon`, made at the first call: an icon that is never shown (no display) needs none.
    QMenu *menu();

signals:
    void menuOpened(bool open);   // the menu is on screen, or no longer

private:
    void rebuild();
    void entryChanged(const QString &id);
    void applyEntry(QAction *action, const QString &id);
    void activated(int reason);
    void showPendingBalloon();

    TrayMenuModel &m_model;
    Trace &m_trace;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_submenus;

    // A balloon that came before the tray host placed the icon: shown once the icon has a place
    // on the screen (else Qt puts it in the screen's corner), or after a few seconds regardless.
    struct Pending
    {
        QString title;
        QString text;
        int timeoutMs = 0;
    };
    std::optional<Pending> m_pending;
    QTimer m_pendingTimer;
    int m_pendingTries = 0;
};
