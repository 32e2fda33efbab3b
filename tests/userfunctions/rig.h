/*
 * Fixtures for UserFunctions tests. The fake schedule, Mp3MentFunction and RSS services record
 * each call in a string log or a counter, with flags that choose their answers. Rig builds on
 * SpeechRig, which supplies the settings, clock, speech, notifier, menu, trace and app folder used
 * here. It builds the full tray menu and writes a sentence list before the function lists are
 * loaded. Tests drive the rotation with Rig::tick and read the fakes' logs, the host events and
 * the menu entries.
 */
#pragma once

#include "fakepopup.h"
#include "fakeswitchhost.h"
#include "fakeuserfunctioncontrols.h"
#include "dialogs.h"
#include "otherfunctions.h"
#include "sentencelist.h"
#include "sentencereader.h"
#include "speechrig.h"
#include "traymenu.h"
#include "userfunctions.h"

#include <QStringList>

// A schedule or announcement list that is empty or not, recording what the rotation asks of it.
class FakeSchedule final : public ScheduleFunction
{
public:
    bool isEmpty() const override { return empty; }
    void loadList() override { log.append(QStringLiteral("load")); }
    void saveList() override { log.append(QStringLiteral("save")); }
    void checkSchedule() override { log.append(QStringLiteral("check")); }
    // Returns a predictable text built from the minutes and logs the request, so a test can check
    // both the call and its result.
    QString AddAlarmAfterMinutes(int minutes) override
    {
        log.append(QStringLiteral("alarm %1").arg(minutes));
        return QStringLiteral("alarm in %1").arg(minutes);
    }
    void emptyList() override { log.append(QStringLiteral("empty")); }
    // Set this to make the rotation see an empty or a filled list.
    bool empty = false;
    QStringList log;
};

class FakeMp3Ment final : public Mp3MentFunction
{
public:
    bool isEmpty() const override { return empty; }
    void loadList() override { log.append(QStringLiteral("load")); }
    void saveList() override { log.append(QStringLiteral("save")); }
    void stopAudio() override { log.append(QStringLiteral("stopAudio")); }
    bool finished() const override { return isFinished; }
    void started() override { log.append(QStringLiteral("started")); }
    void stopped() override { log.append(QStringLiteral("stopped")); }
    void paused() override { log.append(QStringLiteral("paused")); }
    void resumed() override { log.append(QStringLiteral("resumed")); }
    void forceNext() override { log.append(QStringLiteral("forceNext")); }
    void repeatCurrent() override { log.append(QStringLiteral("repeatCurrent")); }
    void playInOrder() override { log.append(QStringLiteral("playInOrder")); }
    // Logs each call, and returns endOfList, so a test decides the outcome of every sequencer
    // step.
    bool TimerStopAndPlayMP3Timer() override
    {
        log.append(QStringLiteral("sequencer"));
        return endOfList;
    }
    bool empty = false;
    bool isFinished = false;
    bool endOfList = false;
    QStringList log;
};

class FakeRss final : public RssFunction
{
public:
    void loadLists() override {}
    void saveLists() override {}
    // Counts fetches; loading and saving do nothing.
    void FetchAndReadRSS() override { ++fetches; }
    int fetches = 0;
};

// The rotation with every service faked, the whole tray menu built, and a sentence list file.
struct Rig : SpeechRig
{
    // The settings and text.lst must be in place before LoadUserFunctionLists runs, because that
    // call reads them. With no sentences no file is written, so the empty case is a missing file
    // rather than an empty one.
    explicit Rig(const QStringList &sentences = {})
    {
        settings.sentenceEveryMinutes = 1;
        settings.mp3MentStartAfterMinutes = 3;
        settings.userFunction = 1;
        buildTrayMenu(menu);
        // The file starts with a UTF-8 byte order mark, and each line ends with CRLF: {"a","b"}
        // gives the mark, then a CRLF b CRLF.
        QByteArray file("\xEF\xBB\xBF");
        for (const QString &s : sentences)
            file += s.toUtf8() + "\r\n";
        if (!sentences.isEmpty())
            app.write(QStringLiteral("text.lst"), file);
        functions.LoadUserFunctionLists();
    }

    const TrayMenuModel::Entry &entry(const QString &id) const { return menu.entry(id); }
    // The rotation's timer, read through UserFunctions, so tests can check its enabled state and
    // interval.
    const FormTimer &timer() const { return functions.timerUserFunction(); }

    // A tick as the running timer would deliver it: nothing while the timer is off.
    void tick()
    {
        if (timer().enabled())
            functions.TimerUserFunctionTimer();
    }

    FakePopup popup;
    FakeUserFunctionControls controls;
    FakeSchedule schedule;
    FakeMp3Ment mp3;
    FakeRss rss;
    AnsweringDialogs dialogs{trace, true};
    // The host appends to this list, so it is declared before the host.
    QStringList events;
    FakeSwitchHost host{events};
    // Declared last, so every member it references is built first, including the fakes passed by
    // pointer.
    UserFunctions functions{UserFunctions::Parts{settings, clock, speech, notifier, menu, host, dialogs, controls,
                                                 popup, app.path(), &schedule, &mp3, &rss}};
};
