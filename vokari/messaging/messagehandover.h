#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class QObject;
class QTimer;

// What one network request asks for. At most one field is set: a command wins over a voice
// command, which wins over a message.
struct NetworkRequest
{
    QString command;
    QString voiceCommand;    // spaces already removed
    QString message;

    bool isEmpty() const { return command.isEmpty() && voiceCommand.isEmpty() && message.isEmpty(); }
    bool isMessage() const { return command.isEmpty() && voiceCommand.isEmpty() && !message.isEmpty(); }
    bool operator==(const NetworkRequest &) const = default;
};

// The bounded queue between network threads and the GUI thread. Network threads offer work items;
// the GUI thread carries them out in arrival order, in short slices, so timers, menus and the local
// channel keep their turn during a flood. Only the offer that finds no wake-up pending asks for
// one, so a flood costs one posted event per slice, not one per item.
//
// A slice takes the items that were waiting when it began, and the next one begins FloodGap after
// it at the earliest (at once when the GUI thread is behind). So in a flood the items of each
// FloodGap are carried out together: the messages that a later one cuts off before they could be
// heard are logged in one write and never handed to the voice. The last message of a slice that
// carried out other messages waits for the next slice too, since the flood's next message would
// cut it off a moment after its synthesis began: the last message of the flood, the one that is
// heard, comes at most two FloodGaps later. A message after a quiet while comes at once.
//
// Above the high mark an offer is refused and nothing is done: a flood costs bounded memory, and
// the sender learns it was not taken (as far as its channel can tell it), while no item once
// accepted is ever lost.
class MessageHandOver
{
public:
    // followedByMessage: the next work item is already waiting and is a plain message, so a
    // message spoken now would be cut off by it before it is heard.
    using Deliver = std::function<void(const NetworkRequest &request, bool followedByMessage)>;

    // context: the GUI-thread object whose event loop carries the items out; it must outlive this.
    MessageHandOver(QObject *context, Deliver deliver);
    ~MessageHandOver();
    MessageHandOver(const MessageHandOver &) = delete;
    MessageHandOver &operator=(const MessageHandOver &) = delete;

    void setHighMark(int mark) { m_highMark.store(std::size_t(mark < 1 ? 1 : mark), std::memory_order_relaxed); }

    // A cheap look before an item is built: a flood is turned away at the least cost.
    bool looksFull() const
    {
        return m_size.load(std::memory_order_relaxed) >= m_highMark.load(std::memory_order_relaxed);
    }

    // When the GUI thread is woken for a newly waiting item: at once, or when the offering thread
    // calls wakeOwed(), so that a network thread wakes it once for all the requests that one turn
    // of its event loop brought.
    enum class Wake { Now, Later };

    // Any thread. False when the queue is at its high mark: the item is not taken. With
    // Wake::Later, true in owed when the caller must call wakeOwed() soon.
    bool offer(NetworkRequest &&request);
    bool offer(NetworkRequest &&request, Wake wake, bool &owed);
    // Any thread: wakes the GUI thread if an offer left that to later; else nothing.
    void wakeOwed();

    // Items accepted but not yet carried out.
    int size() const { return int(m_size.load(std::memory_order_relaxed)); }

    static constexpr std::chrono::milliseconds FloodGap{4};

private:
    struct Taken
    {
        NetworkRequest request;
        bool followedByMessage = false;
    };

    // True when the only waiting item is a message not held before: it is held now.
    bool holdLastMessage();
    std::optional<Taken> take();
    // Ends a slice: true when items are left, and the drain must come back for them.
    bool more();
    void drain();

    QObject *m_context;
    QTimer *m_pause;                // GUI thread only: the rest of a FloodGap before the next slice
    std::chrono::steady_clock::time_point m_lastSliceEnd;   // of a slice that took all it found
    Deliver m_deliver;
    std::mutex m_mutex;
    std::deque<NetworkRequest> m_items;
    bool m_frontHeld = false;       // the first item waited one slice already
    bool m_wakePending = false;
    bool m_wakeOwed = false;        // pending, but nobody has woken the GUI thread yet
    bool m_draining = false;        // GUI thread only
    std::atomic<std::size_t> m_size{0};
    std::atomic<std::size_t> m_highMark{4096};
};
