/*
 * Shows short notices in a small frameless window above other windows, near a corner of the
 * primary screen. showPopup logs the notice to the trace, fills the labels, slides the window in
 * (or moves it into place if it is already shown) and restarts the close timer. setPosition
 * converts a stored position code into offsets of the right and bottom edges through popupOffsets,
 * and targetPosition turns those offsets into a top-left corner within the screen's available
 * area. LazyPopupNotice holds the position until the first notice, then builds the widget and
 * passes the position on to it.
 */
#include "popupnoticewidget.h"

#include "trace.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QSize popupSize(180, 180);
}

PopupNoticeWidget::PopupNoticeWidget(Trace &trace, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_trace(trace)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
    , m_slide(new QPropertyAnimation(this, "pos", this))
{
    // The object name is the selector in the style sheet below, so the background and border apply
    // to this window and not to its labels.
    setObjectName(u"MSNPopUp1"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(popupSize);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#MSNPopUp1 { background: #FFEDA6; border: 1px solid #C8B46E; } QLabel { color: black; }"_s);

    m_title->setAlignment(Qt::AlignCenter);
    // The title stays hidden until showPopup gets a non-empty one, which gives the text the whole
    // window.
    m_title->hide();
    QFont font(u"Verdana"_s);
    font.setPixelSize(16);
    font.setBold(true);
    m_text->setFont(font);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    // Plain text format makes text containing '<' or '&' show as written instead of as rich text.
    m_text->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_title);
    // Stretch 1 gives the text whatever height the title does not use.
    layout->addWidget(m_text, 1);

    m_slide->setDuration(400);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &QWidget::hide);
}

void PopupNoticeWidget::setPosition(int position)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // With no screen, or with a code popupOffsets rejects, the previous offsets stay.
    if (const std::optional<QPoint> offsets = popupOffsets(position, screen->availableGeometry().size(), popupSize))
        m_offsets = *offsets;
}

QPoint PopupNoticeWidget::targetPosition() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), popupSize);
    // QRect::right() is left + width − 1, hence the + 1. Example: available area 1920 × 1040 at
    // the origin with offsets (0, 0) gives (1920 − 180, 1040 − 180) = (1740, 860).
    return {area.right() + 1 - m_offsets.x() - popupSize.width(),
            area.bottom() + 1 - m_offsets.y() - popupSize.height()};
}

void PopupNoticeWidget::showPopup(const QString &title, const QString &text)
{
    m_trace.write(u"popup"_s, {{u"title"_s, title}, {u"text"_s, text}});
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(text);

    // Slides up from a little below its place; a notice still shown is replaced where it stands.
    const QPoint target = targetPosition();
    // Stops any slide still running, so it cannot keep moving the window after the move below.
    m_slide->stop();
    if (isVisible()) {
        move(target);
    } else {
        // The start is 40 pixels below the target. The window is moved there before show() so it
        // does not flash at its final place first.
        m_slide->setStartValue(target + QPoint(0, 40));
        m_slide->setEndValue(target);
        move(target + QPoint(0, 40));
        show();
        m_slide->start();
    }
    raise();
    // Restarting the timer gives every new notice the full closeAfterMs (6000 ms), even when it
    // replaces one still shown.
    m_closeTimer.start(closeAfterMs);
}

void PopupNoticeWidget::mousePressEvent(QMouseEvent *)
{
    // A click stops both the timer and the slide before hiding, so neither acts on the hidden
    // window.
    m_closeTimer.stop();
    m_slide->stop();
    hide();
}

LazyPopupNotice::LazyPopupNotice(Trace &trace)
    : m_trace(trace)
{
}

LazyPopupNotice::~LazyPopupNotice() = default;

void LazyPopupNotice::showPopup(const QString &title, const QString &text)
{
    if (!m_widget) {
        // The widget has no parent, and the unique_ptr owns it. Because m_position starts at 0,
        // outside 1..9, a notice shown before any setPosition keeps the initial bottom-right
        // offsets.
        m_widget = std::make_unique<PopupNoticeWidget>(m_trace);
        m_widget->setPosition(m_position);
    }
    m_widget->showPopup(title, text);
}

void LazyPopupNotice::setPosition(int position)
{
    // Kept for the widget that a later first notice builds.
    m_position = position;
    if (m_widget)
        m_widget->setPosition(position);
}
