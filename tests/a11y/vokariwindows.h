#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// Vokari's settings window, its dialogs and its tray menu (in a window's menu bar), each made by name and filled as the
// program fills it before showing it, for the tests that read them as a screen reader or a
// keyboard user meets them. The windows live as long as this object.
class VokariWindows
{
public:
    VokariWindows();
    ~VokariWindows();

    static QStringList names();
    // Not shown yet; nullptr for a name not in names().
    QWidget *create(const QString &name);

    struct Parts;   // what the windows are made with

private:
    std::unique_ptr<Parts> m_parts;
};
