#pragma once

// The active user function, as stored in the settings record (the drop-down's index + 1).
enum UserFunctionKind : int {
    ufDisabled = 1,
    ufReadText = 2,
    ufSchedule = 3,
    ufMP3Ment = 4,
    ufRSS = 5,
};
