#pragma once

#include "popupnotice.h"

#include <QTimer>
#include <QWidget>

#include <memory>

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

// The notice as the program holds it: the widget is made when a notice is first shown, since
// building a widget at start (and the style it lays its labels out with) would hold up the
// greeting, and most runs show no notice at all.
class LazyPopupNotice final : public PopupNotice
{
public:
    explicit LazyPopupNotice(Trace &trace);
    ~LazyPopupNotice() override;

    void showPopup(const QString &title, const QString &text) override;
    void setPosition(int position);

private:
    Trace &m_trace;
    int m_position = 0;
    std::unique_ptr<PopupNoticeWidget> m_widget;
};
