#pragma once

class QComboBox;
class QString;

// Names a drop-down that has no caption on the screen. On Linux Qt announces a drop-down by the
// item it shows and takes what the drop-down is for only from a label tied to it (QLabel::setBuddy),
// so the drop-down gets such a label, never shown. The label stays beside the drop-down when a
// layout moves it into another widget: Qt looks for it among the drop-down's siblings.
void labelDropDown(QComboBox *box, const QString &name);
