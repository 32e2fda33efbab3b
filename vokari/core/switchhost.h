#pragma once

// What a feature switch needs from the program when the user flips it: save the record (false when
// the save failed and was reported: the flip stops there) and the status balloon afterwards.
class SwitchHost
{
public:
    virtual ~SwitchHost() = default;
    virtual bool saveSettings() = 0;
    virtual void showStatusBalloon() = 0;
};
