/*
 * Checks that SingleInstance lets one holder at a time own a lock file under XDG_RUNTIME_DIR, that
 * the holder's destruction removes that file, and that a symlink or another user's file at the
 * lock name does not stop a start. Each test gets a fresh runtime folder from init, so lock files
 * never carry over from one test to the next.
 */
#include "singleinstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder for each test, exported as XDG_RUNTIME_DIR before any SingleInstance is
        // built, because lockPath is expected to sit inside it.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    }

    void oneHoldsTheLockUntilItEnds()
    {
        auto first = std::make_unique<SingleInstance>();
        QCOMPARE(first->lockPath(), m_runtime->filePath(u"VokariRunning.lock"_s));
        QVERIFY(first->acquire());
        SingleInstance second;
        QVERIFY(!second.acquire());
        // Destroying the holder must both release the lock and delete the file, so a second
        // instance can take it.
        first.reset();   // as when the first one ends
        QVERIFY(!QFile::exists(m_runtime->filePath(u"VokariRunning.lock"_s)));   // removed on the way out
        QVERIFY(second.acquire());
        QVERIFY(QFile::exists(second.lockPath()));
    }

    // A name that someone else prepared is not a lock anyone can hold against this user.
    void aLinkOrAnotherUsersFileIsNoLock_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to a file elsewhere") << true;
        QTest::newRow("another user's file") << false;
    }

    void aLinkOrAnotherUsersFileIsNoLock()
    {
        QFETCH(bool, link);
        const QString path = m_runtime->filePath(u"VokariRunning.lock"_s);
        const QString elsewhere = m_runtime->filePath(u"elsewhere"_s);
        if (link) {
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // Giving the file away needs root; a non-root run or a failed chown skips this row
            // instead of testing an ordinary own file.
            if (::getuid() != 0 || ::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                QSKIP("only root can give the file to another user");
        }
        SingleInstance first;
        SingleInstance second;
        QVERIFY(first.acquire());
        QVERIFY(second.acquire());    // unguarded, but never kept from starting
        // The symlink's target must not come into being, so acquire never writes through a link it
        // finds at the lock name.
        QVERIFY(!QFile::exists(elsewhere));
    }

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
