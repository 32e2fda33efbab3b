#pragma once

#include "popupnotice.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class Trace;

// The sentence notice: a frameless 180 × 180 window in pale yellow with the text centred in bold,
// which slides up into its place, closes itself after a few seconds and closes on a click. It
// never takes the focus from the window the user works in.
class PopupNoticeWidget final : public QWidget, public PopupNotice
{
    Q_OBJECT

public:
    explicit PopupNoticeWidget(Trace &trace, QWidget *parent = nullptr);

    void showPopup(const QString &title, const QString &text) override;

    // A stored position 1..9; any other value keeps the place the notice had.
    void setPosition(int position);
    QPoint targetPosition() const;   // top-left corner once it has slid in

    static constexpr int closeAfterMs = 6000;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Trace &m_trace;
    QLabel *m_title;
    QLabel *m_text;
    QPropertyAnimation *m_slide;
    QTimer m_closeTimer;
    QPoint m_offsets;   // of the right and bottom edges from the screen's; bottom right at first
};
