#include "trayicon.h"

#include "trace.h"
#include "traymenumodel.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <functional>

using namespace Qt::StringLiterals;

QIcon vokariIcon()
{
    // Decoded once, as the PNG it is: an image whose format is to be found out is offered to
    // every image plugin in turn, each loaded (with its codec library) only to say no.
    static const QIcon icon = [] {
        QImageReader reader(u":/icons/vokari.png"_s, "png");
        reader.setAutoDetectImageFormat(false);
        return QIcon(QPixmap::fromImage(reader.read()));
    }();
    return icon;
}

TrayIcon::TrayIcon(TrayMenuModel &model, Trace &trace, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_trace(trace)
{
    // The picture is given when the icon is shown: without a display it never is.
    m_icon = new QSystemTrayIcon(this);
    m_icon->setObjectName(u"CoolTrayIcon1"_s);
    // What a tray host shows on hovering and a screen reader says for the icon.
    m_icon->setToolTip(u"Vokari"_s);
    connect(&m_model, &TrayMenuModel::entryChanged, this, &TrayIcon::entryChanged);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { activated(int(reason)); });
    m_pendingTimer.setInterval(100);
    connect(&m_pendingTimer, &QTimer::timeout, this, &TrayIcon::showPendingBalloon);
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

QMenu *TrayIcon::menu()
{
    if (!m_menu) {
        m_menu = new QMenu;
        m_menu->setObjectName(u"pmTrayIcon"_s);
        m_icon->setContextMenu(m_menu);
        rebuild();
        connect(m_menu, &QMenu::aboutToShow, this, [this] { emit menuOpened(true); });
        connect(m_menu, &QMenu::aboutToHide, this, [this] { emit menuOpened(false); });
    }
    return m_menu;
}

void TrayIcon::show()
{
    if (m_icon->icon().isNull())
        m_icon->setIcon(vokariIcon());
    menu();
    m_icon->show();
}

void TrayIcon::rebuild()
{
    m_actions.clear();
    QHash<QString, QMenu *> menus{{QString(), m_menu}};
    // Entries come parent before child, in menu order.
    const std::function<void(const QString &, QMenu *)> fill = [&](const QString &parentId, QMenu *menu) {
        for (const TrayMenuModel::Entry &e : m_model.children(parentId)) {
            if (e.separator) {
                menu->addSeparator();
                continue;
            }
            if (!m_model.children(e.id).isEmpty()) {
                QMenu *sub = menu->addMenu(e.caption);
                sub->setObjectName(e.id);
                m_submenus.insert(e.id, sub);
                QAction *action = sub->menuAction();
                action->setObjectName(e.id);
                m_actions.insert(e.id, action);
                applyEntry(action, e.id);
                fill(e.id, sub);
                continue;
            }
            QAction *action = menu->addAction(e.caption);
            action->setObjectName(e.id);
            action->setCheckable(e.checkable);
            m_actions.insert(e.id, action);
            applyEntry(action, e.id);
            const QString id = e.id;
            connect(action, &QAction::triggered, this, [this, action, id] {
                m_model.trigger(id);
                // Qt ticked or unticked the action before the handler ran; the model says what
                // the handler made of it (a failed save leaves the switch as it was).
                applyEntry(action, id);
            });
        }
    };
    fill(QString(), m_menu);
}

void TrayIcon::applyEntry(QAction *action, const QString &id)
{
    const TrayMenuModel::Entry &e = m_model.entry(id);
    action->setText(e.caption);
    action->setChecked(e.checked);
    action->setEnabled(e.enabled);
    action->setVisible(e.visible);
    QFont font = action->font();
    font.setBold(e.isDefault);
    action->setFont(font);
    QMenu *owner = e.parentId.isEmpty() ? m_menu : m_submenus.value(e.parentId);
    if (owner && e.isDefault)
        owner->setDefaultAction(action);
    else if (owner && owner->defaultAction() == action)
        owner->setDefaultAction(nullptr);
}

void TrayIcon::entryChanged(const QString &id)
{
    if (QAction *action = m_actions.value(id))
        applyEntry(action, id);
}

void TrayIcon::activated(int reason)
{
    // The menu opens on the left button as well as the right one.
    if (reason == QSystemTrayIcon::Trigger)
        menu()->popup(QCursor::pos());
}

void TrayIcon::balloon(const QString &title, const QString &text, int timeoutMs)
{
    const QString shownTitle = title.left(63);
    const QString shownText = text.left(255);
    m_trace.write(u"balloon"_s, {{u"title"_s, shownTitle}, {u"text"_s, shownText}});
    if (QSystemTrayIcon::isSystemTrayAvailable() && m_icon->isVisible()) {
        // The status separates its lines with a bare CR, which Qt's balloons show as a space.
        QString lines = shownText;
        lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        m_pending = Pending{shownTitle, lines, timeoutMs};
        m_pendingTries = 0;
        showPendingBalloon();
    }
}

void TrayIcon::showPendingBalloon()
{
    constexpr int PatienceTries = 50;   // 5 s
    if (!m_pending)
        return;
    // Until the tray host has taken the icon in, its window sits in the screen's top left corner.
    const QRect place = m_icon->geometry();
    const bool placed = !place.isEmpty() && !place.topLeft().isNull();
    if (!placed && ++m_pendingTries < PatienceTries) {
        m_pendingTimer.start();
        return;
    }
    m_pendingTimer.stop();
    const Pending balloon = *std::exchange(m_pending, std::nullopt);
    m_icon->showMessage(balloon.title, balloon.text, QSystemTrayIcon::Information, balloon.timeoutMs);
}
