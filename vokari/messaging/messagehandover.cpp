#include "messagehandover.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace {

// The GUI thread carries out work items for this long, then lets timers, menus and the local
// channel have their turn.
constexpr qint64 SliceNanoseconds = 2'000'000;

} // namespace

MessageHandOver::MessageHandOver(QObject *context, Deliver deliver)
    : m_context(context)
    , m_pause(new QTimer(context))
    , m_deliver(std::move(deliver))
{
    m_pause->setSingleShot(true);
    m_pause->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_pause, &QTimer::timeout, context, [this] { drain(); });
}

MessageHandOver::~MessageHandOver()
{
    delete m_pause;
}

bool MessageHandOver::offer(NetworkRequest &&request)
{
    bool owed = false;
    return offer(std::move(request), Wake::Now, owed);
}

bool MessageHandOver::offer(NetworkRequest &&request, Wake wake, bool &owed)
{
    owed = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_items.size() >= m_highMark.load(std::memory_order_relaxed))
            return false;
        m_items.push_back(std::move(request));
        m_size.store(m_items.size(), std::memory_order_relaxed);
        if (m_wakePending)
            return true;
        m_wakePending = true;
        if (wake == Wake::Later) {
            m_wakeOwed = owed = true;
            return true;
        }
    }
    QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
    return true;
}

void MessageHandOver::wakeOwed()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_wakeOwed)
            return;
        m_wakeOwed = false;
    }
    QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
}

bool MessageHandOver::holdLastMessage()
{
    const std::lock_guard lock(m_mutex);
    if (m_frontHeld || m_items.size() != 1 || !m_items.front().isMessage())
        return false;
    m_frontHeld = true;
    return true;
}

std::optional<MessageHandOver::Taken> MessageHandOver::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_items.empty())
        return std::nullopt;
    Taken taken{std::move(m_items.front()), false};
    m_items.pop_front();
    m_frontHeld = false;
    m_size.store(m_items.size(), std::memory_order_relaxed);
    taken.followedByMessage = !m_items.empty() && m_items.front().isMessage();
    return taken;
}

bool MessageHandOver::more()
{
    const std::lock_guard lock(m_mutex);
    if (!m_items.empty())
        return true;
    m_wakePending = false;
    return false;
}

void MessageHandOver::drain()
{
    // A work item that runs a nested event loop (a message box) must not see the next one start
    // inside it: items are carried out one after another.
    if (m_draining || m_pause->isActive())
        return;
    using namespace std::chrono;
    const auto sinceLast = steady_clock::now() - m_lastSliceEnd;
    if (sinceLast < FloodGap) {
        m_pause->start(ceil<milliseconds>(FloodGap - sinceLast));
        return;
    }
    m_draining = true;
    QElapsedTimer slice;
    slice.start();
    // What came in while this slice ran waits for the next one.
    qsizetype left = size();
    bool carriedOutMessage = false;
    bool held = false;
    while (left > 0) {
        // The last message of a slice that carried out others is the one a flood would speak,
        // and the flood's next message would cut it off a moment later: it waits for the next
        // slice, which carries it out before anything else, heard only if nothing followed it.
        if (left == 1 && carriedOutMessage && holdLastMessage()) {
            held = true;
            break;
        }
        auto taken = take();
        if (!taken)
            break;
        --left;
        carriedOutMessage = carriedOutMessage || taken->request.isMessage();
        m_deliver(taken->request, taken->followedByMessage);
        if (slice.nsecsElapsed() >= SliceNanoseconds)
            break;
    }
    m_draining = false;
    // A slice cut short leaves the GUI thread behind: the next one comes as soon as the event
    // loop has served the rest, without a pause.
    if (left == 0 || held)
        m_lastSliceEnd = steady_clock::now();
    if (more())
        QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
}
