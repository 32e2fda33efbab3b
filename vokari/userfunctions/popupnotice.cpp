/*
 * Turns a stored position 1..9 into the notice's distances from the screen's right and bottom
 * edges.
 */
#include "popupnotice.h"

std::optional<QPoint> popupOffsets(int position, QSize screen, QSize popup)
{
    if (position < 1 || position > 9)
        return std::nullopt;
    const int column = (position - 1) / 3;   // left, centre, right
    const int row = (position - 1) % 3;      // top, middle, bottom
    // Example: screen 1920×1080, notice 300×100, position 5 (centre) gives (810, 490); position 9
    // gives (0, 0).
    const int horizontal[] = {screen.width() - popup.width(), screen.width() / 2 - popup.width() / 2, 0};
    const int vertical[] = {screen.height() - popup.height(), screen.height() / 2 - popup.height() / 2, 0};
    return QPoint(horizontal[column], vertical[row]);
}
