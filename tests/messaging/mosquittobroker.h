#pragma once

// A private Mosquitto broker for one test, on a free port of 127.0.0.1 only, with a configuration of
// its own (optionally a password file or TLS with a certificate made here by openssl), and the
// Debian command-line clients to publish and watch with.

#include "testnet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

struct BrokerOptions
{
    QString user;        // with a password: only this user gets in
    QString password;
    bool tls = false;
    bool persistent = false;   // keeps retained messages across a restart, as a real broker does
};

class MosquittoBroker
{
public:
    using Options = BrokerOptions;

    explicit MosquittoBroker(const Options &options = Options())
        : m_options(options)
        , m_port(testnet::freePort())
    {
    }

    ~MosquittoBroker() { stop(); }

    static bool available()
    {
        return !QStandardPaths::findExecutable(u"mosquitto"_s, {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty()
               && !QStandardPaths::findExecutable(u"mosquitto_pub"_s).isEmpty();
    }

    int port() const { return m_port; }
    QString caFile() const { return m_dir.filePath(u"cert.pem"_s); }
    QString logFile() const { return m_dir.filePath(u"broker.log"_s); }
    QString log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Writes the configuration (and the password file and certificate the first time) and starts
    // the broker; true once it accepts connections.
    bool start()
    {
        if (!m_prepared && !prepare())
            return false;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(u"/usr/sbin/mosquitto"_s, {u"-c"_s, m_dir.filePath(u"broker.conf"_s)});
        if (!m_process->waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (probe.waitForConnected(100))
                return true;
            if (m_process->state() != QProcess::Running)
                return false;
            QTest::qWait(50);
        }
        return false;
    }

    // A broker that goes away at once: its clients see their connections break.
    void kill()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }

    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000))
                kill();
        }
    }

    QString output() const { return m_process ? QString::fromUtf8(m_process->readAll()) : QString(); }

    // The client tools' connection arguments.
    QStringList clientArguments() const
    {
        QStringList arguments{u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(m_port)};
        if (!m_options.user.isEmpty())
            arguments << u"-u"_s << m_options.user << u"-P"_s << m_options.password;
        if (m_options.tls)
            arguments << u"--cafile"_s << caFile();
        return arguments;
    }

    // mosquitto_pub with QoS 1: returns once the broker has the message.
    bool publish(const QString &topic, const QByteArray &payload, bool retain = false) const
    {
        QProcess pub;
        QStringList arguments = clientArguments() << u"-q"_s << u"1"_s << u"-t"_s << topic << u"-s"_s;
        if (retain)
            arguments << u"-r"_s;
        pub.start(u"mosquitto_pub"_s, arguments);
        if (!pub.waitForStarted(5000))
            return false;
        pub.write(payload);
        pub.closeWriteChannel();
        return pub.waitForFinished(10000) && pub.exitStatus() == QProcess::NormalExit && pub.exitCode() == 0;
    }

private:
    bool prepare()
    {
        QStringList conf{
            u"listener %1 127.0.0.1"_s.arg(m_port),
            m_options.persistent ? u"persistence true\npersistence_location %1/"_s.arg(m_dir.path())
                                 : u"persistence false"_s,
            u"log_dest file %1"_s.arg(logFile()),
            u"log_type error"_s,
            u"log_type warning"_s,
            u"log_type notice"_s,
            u"log_type information"_s,
            u"connection_messages true"_s,
        };
        // As root the broker would drop to the user "mosquitto", who cannot read this folder.
        if (::geteuid() == 0)
            conf << u"user root"_s;
        if (m_options.user.isEmpty()) {
            conf << u"allow_anonymous true"_s;
        } else {
            const QString passwords = m_dir.filePath(u"passwords"_s);
            if (QProcess::execute(u"mosquitto_passwd"_s,
                                  {u"-b"_s, u"-c"_s, passwords, m_options.user, m_options.password})
                != 0)
                return false;
            conf << u"allow_anonymous false"_s << u"password_file %1"_s.arg(passwords);
        }
        if (m_options.tls) {
            const QString key = m_dir.filePath(u"key.pem"_s);
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                          u"-keyout"_s, key, u"-out"_s, caFile(), u"-days"_s, u"2"_s,
                                          u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                          u"subjectAltName=IP:127.0.0.1"_s});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                return false;
            conf << u"certfile %1"_s.arg(caFile()) << u"keyfile %1"_s.arg(key);
        }
        QFile file(m_dir.filePath(u"broker.conf"_s));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write((conf.join(u'\n') + u'\n').toUtf8());
        m_prepared = true;
        return true;
    }

    Options m_options;
    QTemporaryDir m_dir;
    int m_port;
    bool m_prepared = false;
    std::unique_ptr<QProcess> m_process;
};

// mosquitto_sub on a topic filter for the length of a test: every message it sees, as
// "TOPIC PAYLOAD" lines.
class MosquittoWatch
{
public:
    MosquittoWatch(const MosquittoBroker &broker, const QString &filter)
    {
        m_process.start(u"mosquitto_sub"_s, broker.clientArguments() << u"-v"_s << u"-t"_s << filter);
    }

    ~MosquittoWatch()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }

    QStringList lines()
    {
        m_seen += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_seen.split(u'\n', Qt::SkipEmptyParts);
    }

    // The last payload seen on the topic, or empty.
    QString last(const QString &topic)
    {
        QString result;
        for (const QString &line : lines())
            if (line.startsWith(topic + u' '))
                result = line.mid(topic.size() + 1);
        return result;
    }

private:
    QProcess m_process;
    QString m_seen;
};
