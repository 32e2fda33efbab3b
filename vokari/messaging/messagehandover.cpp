#include "messagehandover.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>

namespace {

// The GUI thread carries out work items for this long, then lets timers, menus and the local
// channel have their turn.
constexpr qint64 SliceNanoseconds = 2'000'000;

} // namespace

MessageHandOver::MessageHandOver(QObject *context, Deliver deliver)
    : m_context(context)
    , m_deliver(std::move(deliver))
{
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

std::optional<MessageHandOver::Taken> MessageHandOver::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_items.empty())
        return std::nullopt;
    Taken taken{std::move(m_items.front()), false};
    m_items.pop_front();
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
    if (m_draining)
        return;
    m_draining = true;
    QElapsedTimer slice;
    slice.start();
    while (auto taken = take()) {
        m_deliver(taken->request, taken->followedByMessage);
        if (slice.nsecsElapsed() >= SliceNanoseconds)
            break;
    }
    m_draining = false;
    if (more())
        QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
}
