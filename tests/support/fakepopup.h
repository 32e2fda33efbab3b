#pragma once

#include "popupnotice.h"

#include <QStringList>

// Records each showing as its text (a title, when there is one, as "TITLE: TEXT").
class FakePopup final : public PopupNotice
{
public:
    void showPopup(const QString &title, const QString &text) override
    {
        shown.append(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    }
    QStringList shown;
};
