#pragma once

#include "eventlog.h"
#include "fakeclock.h"
#include "fakenotifier.h"
#include "fakeshell.h"
#include "fakevoice.h"
#include "settings.h"
#include "speech.h"
#include "tempappdir.h"
#include "trace.h"
#include "traymenumodel.h"

// What every user function speaks through: the real speaking routine, event log and tray menu
// around a faked voice, balloon, shell and clock, in a fresh program folder. The rigs of the
// functions build on it.
struct SpeechRig
{
    explicit SpeechRig(const QDateTime &now = QDateTime(QDate(2024, 3, 5), QTime(15, 5, 0)))
        : clock(now)
    {
    }

    TempAppDir app;
    TSettings settings;
    FakeClock clock;
    FakeVoice voice;
    FakeNotifier notifier;
    FakeShell shell;
    Trace trace;
    TrayMenuModel menu{trace};
    EventLog log{app.path(), clock};
    Speech speech{voice, settings, log, notifier, menu, shell};
};
