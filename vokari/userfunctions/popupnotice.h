#pragma once

#include <QPoint>
#include <optional>
#include <QSize>
#include <QString>

// The small sliding notice that shows each sentence. The implementation traces
// {"ev":"popup",…} for every showing.
class PopupNotice
{
public:
    virtual ~PopupNotice() = default;
    virtual void showPopup(const QString &title, const QString &text) = 0;
};

// Where the notice stands, as the distances of its right edge from the screen's right edge (x)
// and of its bottom edge from the screen's bottom (y), for a stored position 1..9 (left-top,
// left-middle, left-bottom, centre-top, centre, centre-bottom, right-top, right-middle,
// right-bottom). nullopt for any other value: the notice stays where it is.
std::optional<QPoint> popupOffsets(int position, QSize screen, QSize popup);
