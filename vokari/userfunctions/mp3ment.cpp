/*
 * Runs the announcement programme. Each sequencer tick either leaves playing music alone or stops
 * it, picks the next corner, starts its music, says its text and shows the track title in a
 * balloon. The public flags carry state from one call to the next: Mp3ForceNext makes the next
 * tick move on even while music plays, Mp3RepeatOne with Mp3RepeatOneIndex pins one corner, and
 * Mp3Position is the 1-based corner played last. loadList puts all of them back to before the
 * first corner.
 */
#include "mp3ment.h"

#include "clock.h"
#include "dialogs.h"
#include "listfile.h"
#include "mp3mentlist.h"
#include "mp3player.h"
#include "notifier.h"
#include "settings.h"
#include "speech.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString balloonTitle = u"Vokari V2.0"_s;
}

Mp3Ment::Mp3Ment(const Parts &parts)
    : m_parts(parts)
    , m_list(std::make_unique<Mp3MentList>())
{
}

Mp3Ment::~Mp3Ment() = default;

QString Mp3Ment::listPath() const
{
    return m_parts.appDir + u"/mp3ment.lst"_s;
}

bool Mp3Ment::isEmpty() const
{
    return m_list->count() == 0;
}

// Loading happens at start-up and at "설정 저장": both begin the programme afresh.
void Mp3Ment::loadList()
{
    m_list->load(listPath());
    // The count is taken here only, so edits made in the settings window change it at the next
    // load.
    Mp3Count = m_list->count();
    Mp3Position = 0;
    Mp3RepeatOne = false;
    Mp3ForceNext = false;
}

void Mp3Ment::saveList()
{
    QString error;
    if (!m_list->save(listPath(), &error))
        m_parts.dialogs.message(error, u"Vokari"_s, Dialogs::Icon::Error);
}

void Mp3Ment::stopAudio()
{
    m_parts.music.stop();
}

void Mp3Ment::started()
{
    Mp3ForceNext = true;
    Mp3Finished = false;
}

void Mp3Ment::stopped()
{
    Mp3ForceNext = false;
}

void Mp3Ment::paused()
{
    Mp3RepeatOne = false;
    Mp3ForceNext = false;
}

void Mp3Ment::resumed()
{
    Mp3ForceNext = true;
    Mp3RepeatOne = false;
    Mp3Finished = false;
    Mp3Position = 0;
}

void Mp3Ment::forceNext()
{
    Mp3ForceNext = true;
}

void Mp3Ment::repeatCurrent()
{
    // Pins the corner played last; the forced flag restarts it at the next tick.
    Mp3RepeatOneIndex = Mp3Position;
    Mp3RepeatOne = true;
    Mp3ForceNext = true;
}

void Mp3Ment::playInOrder()
{
    Mp3RepeatOne = false;
    Mp3ForceNext = true;
}

bool Mp3Ment::TimerStopAndPlayMP3Timer()
{
    // Music still playing and nothing forced: the tick does nothing and returns false, so the
    // sequencer keeps ticking.
    if (m_parts.music.status() == Mp3Player::Status::Playing && !Mp3ForceNext)
        return false;
    m_parts.music.stop();
    // Cleared before the pick, so one forcing moves on exactly once.
    Mp3ForceNext = false;
    return PlayNextMP3Ment();
}

bool Mp3Ment::PlayNextMP3Ment()
{
    if (Mp3RepeatOne) {
        // A repeat asked for before any corner played has index 0 and plays corner 1.
        Mp3Position = Mp3RepeatOneIndex > 0 ? Mp3RepeatOneIndex : 1;
    } else if (m_parts.settings.shuffleMP3) {
        // Drawn from 0 to the count, 0 meaning the first corner: it comes twice as often.
        m_random.seed(quint32(m_parts.clock.now().toMSecsSinceEpoch()));
        const int r = int(m_random.bounded(Mp3Count + 1));
        // Example: with 4 corners r is 0..4, and both 0 and 1 give corner 1. An empty list draws 0
        // and so ends up at the empty corner below.
        Mp3Position = r == 0 ? 1 : r;
    } else if (Mp3Position < Mp3Count) {
        ++Mp3Position;
    } else if (m_parts.settings.repeatMP3) {
        // End of the list with repeat on wraps around to corner 1.
        Mp3Position = 1;
    } else {
        m_parts.notifier.balloon(balloonTitle, u"[MP3 멘트] 기능이 끝났습니다."_s);
        Mp3Finished = true;
        // Position 0 means that, if started again, the plain order begins at corner 1.
        Mp3Position = 0;
        Mp3RepeatOne = false;
        return true;
    }

    // The list may have been edited in the settings window since it was counted: a place past its
    // end plays the first corner, and an emptied list has no file to play.
    const int row = Mp3Position <= m_list->count() ? Mp3Position - 1 : 0;
    // Example: the list was cut from 5 corners to 2 while Mp3Position is 3, so row 0 plays.
    const Mp3Corner corner = m_list->count() > 0 ? m_list->corner(row) : Mp3Corner{};
    QString text = corner.text;
    // The list's short tags become the voice's markup, so "<R=" turns into "<RATE SPEED=".
    text.replace(u"<R="_s, u"<RATE SPEED="_s);
    text.replace(u"</R>"_s, u"</RATE>"_s);
    text.replace(u"<S="_s, u"<SILENCE MSEC="_s);

    // Returns false, and since nothing plays, the next tick moves past this corner.
    if (corner.path.isEmpty() || !QFileInfo(corner.path).isFile()) {
        m_parts.notifier.balloon(balloonTitle, u"지정한 곡을 찾을 수 없습니다!"_s);
        return false;
    }

    QString title;
    const Mp3File file = m_parts.music.open(corner.path);
    // A file the player cannot open still has its text said, but gets no title balloon.
    if (file.valid) {
        title = file.tags.title;
        m_parts.music.play();
    }

    if (const QString said = entryTextToSay(text, m_parts.clock.now().time()); !said.isEmpty())
        m_parts.speech.sayRoutine(said);

    if (!title.isEmpty())
        m_parts.notifier.balloon(balloonTitle, title);
    return false;
}
