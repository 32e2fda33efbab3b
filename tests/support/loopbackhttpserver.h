#pragma once

// httplib first: it must not see Qt's keyword macros.
#include <httplib.h>

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// An HTTP server on 127.0.0.1, on a free port, answering on a thread of its own through handler.
// A handler may hold its answer until release() (or the destructor), to stand for a slow server.
// Header-only, for the tests that link cpp-httplib.
class LoopbackHttpServer
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    explicit LoopbackHttpServer(Handler handler)
    {
        m_server.Get(".*", std::move(handler));
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttpServer()
    {
        release();
        m_server.stop();
        m_thread.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + pathAndQuery.
    QString url(const QString &pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery);
    }

    // Called in a handler: waits until release(), 30 s at most.
    void holdUntilReleased()
    {
        std::unique_lock lock(m_holdMutex);
        m_released.wait_for(lock, std::chrono::seconds(30), [this] { return m_release; });
    }
    void release()
    {
        {
            std::lock_guard lock(m_holdMutex);
            m_release = true;
        }
        m_released.notify_all();
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_holdMutex;
    std::condition_variable m_released;
    bool m_release = false;
};
