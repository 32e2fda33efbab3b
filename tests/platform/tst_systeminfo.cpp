/*
 * Checks programFolder against the executable's folder and the VOKARI_APPDIR override,
 * localAddress against this host's own IPv4 addresses, and fileVersion against the build's version
 * macro. cleanup unsets the override after every test function and every data row, so no value set
 * by one row leaks into the next.
 */
#include "appdir.h"
#include "systeminfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("VOKARI_APPDIR"); }

    void programFolderIsTheExecutablesFolder()
    {
        qunsetenv("VOKARI_APPDIR");
        QCOMPARE(programFolder(), QCoreApplication::applicationDirPath());
        // With no trailing slash a caller can append "/name" directly.
        QVERIFY(!programFolder().endsWith(u'/'));
    }

    void programFolderFollowsTheOverride_data()
    {
        QTest::addColumn<QByteArray>("appDir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("/srv/vokari") << u"/srv/vokari"_s;
        QTest::newRow("trailing slashes dropped") << QByteArray("/srv/vokari//") << u"/srv/vokari"_s;
        // "/" loses its trailing slash like any other value, which leaves an empty string.
        QTest::newRow("root is empty, so root + \"/x\" is \"/x\"") << QByteArray("/") << QString();
        QTest::newRow("Korean name") << QByteArray("/tmp/보카리 폴더") << u"/tmp/보카리 폴더"_s;
        // A relative value is resolved against the current working directory at the time of the
        // call.
        QTest::newRow("relative made absolute")
            << QByteArray("data/app") << QDir::currentPath() + u"/data/app"_s;
        QTest::newRow("empty means unset") << QByteArray("") << QCoreApplication::applicationDirPath();
    }

    void programFolderFollowsTheOverride()
    {
        QFETCH(QByteArray, appDir);
        QFETCH(QString, expected);
        qputenv("VOKARI_APPDIR", appDir);
        QCOMPARE(programFolder(), expected);
    }

    // The expected answer depends on the machine: empty when the host name resolves to no IPv4
    // address, otherwise a non-loopback address from the name or from an up interface if there is
    // one, and a named loopback address only as the last resort.
    void localAddressIsThisHostsIPv4Address()
    {
        const QString address = localAddress();
        const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
        QList<QHostAddress> named;
        for (const QHostAddress &a : host.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                named.append(a);
        if (named.isEmpty()) {
            QCOMPARE(address, QString());
            return;
        }

        static const QRegularExpression dottedQuad(uR"(^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"_s);
        QVERIFY2(dottedQuad.match(address).hasMatch(), qPrintable(address));

        QList<QHostAddress> reachable;   // addresses other computers could use
        for (const QHostAddress &a : named)
            if (!a.isLoopback())
                reachable.append(a);
        if (reachable.isEmpty()) {
            // Used only when every address found through the host name is loopback.
            for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
                if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
                    continue;
                for (const QNetworkAddressEntry &entry : i.addressEntries())
                    if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                        reachable.append(entry.ip());
            }
        }
        if (reachable.isEmpty())
            QVERIFY2(named.contains(QHostAddress(address)), qPrintable(address));
        else
            QVERIFY2(reachable.contains(QHostAddress(address)), qPrintable(address));
    }

    void fileVersionHasFourNumbers()
    {
        QCOMPARE(fileVersion(), QStringLiteral(VOKARI_VERSION));
        static const QRegularExpression fourNumbers(uR"(^\d+\.\d+\.\d+\.\d+$)"_s);
        QVERIFY2(fourNumbers.match(fileVersion()).hasMatch(), qPrintable(fileVersion()));
    }
};

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
