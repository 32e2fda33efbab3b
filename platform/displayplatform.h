#pragma once

// What a program does when it finds no display at all.
enum class WithoutDisplay {
    Fail,       // a window program: Qt says it cannot connect and ends
    Offscreen,  // Vokari: runs on, headless, as a speaking message server
};

// Picks Qt's platform plugin before the QApplication is made, unless the user chose one
// (QT_QPA_PLATFORM). A Wayland session that also offers X11 (XWayland) is used through X11: under
// Wayland a program can neither place its own windows (the popup notice's corner, a centred
// window) nor read the clipboard while another program has the focus (the clipboard mode).
void chooseDisplayPlatform(WithoutDisplay withoutDisplay);
