// cmake --install into a temporary prefix, then the installed vokari as a user would start it: no
// VOKARI_APPDIR, its program folder in the user's data folder, filled from the shipped data.
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The whole file, or an empty array when it cannot be opened, so callers compare against the
// expected bytes without a separate check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a tool; its output when it fails, empty when it passes.
QString failureOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Standard error is merged in, so the failure text shows what the tool printed on either
    // channel.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Up to a minute; a tool that does not start or does not finish is reported with QProcess's
    // error instead of its output.
    if (!process.waitForFinished(60000))
        return program + u" did not run: "_s + process.errorString();
    // A crash counts as a failure even when the exit code is zero.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return program + u": "_s + QString::fromUtf8(process.readAll());
}

} // namespace

// Installs the build once into a temporary DESTDIR, checks the installed files, validates the
// desktop and metainfo files with external tools, and runs the installed program with only HOME
// and XDG_DATA_HOME pointing at temporary folders.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsFiles_data();
    void installsFiles();
    void desktopFilesValidate();
    void installedVokariKeepsItsDataInTheUserFolder();
    void dataFolderDefaultsUnderHome();

private:
    // With DESTDIR set, the /usr prefix lands inside the temporary folder.
    QString prefix() const { return m_destDir.path() + u"/usr"_s; }
    // An installed vokari with nothing of a test's program folder: only HOME and XDG_DATA_HOME.
    void prepare(VokariProcess &vokari, const QString &home, const QString &dataHome);

    QTemporaryDir m_destDir;
    // Both folders are removed when the test object is destroyed.
    QTemporaryDir m_home;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_destDir.isValid() && m_home.isValid());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR makes cmake put the files under the temporary folder while the configured prefix
    // stays /usr.
    env.insert(u"DESTDIR"_s, m_destDir.path());
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    // CMAKE_COMMAND_PATH, BUILD_DIR and SOURCE_DIR are compile-time definitions; the install
    // copies what the build folder produced.
    install.start(QStringLiteral(CMAKE_COMMAND_PATH), {u"--install"_s, QStringLiteral(BUILD_DIR), u"--prefix"_s, u"/usr"_s});
    QVERIFY(install.waitForFinished(120000));
    // On failure the merged cmake output is shown.
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

void TestInstall::installsFiles_data()
{
    QTest::addColumn<QString>("path");
    // One data row per path, named by that path, so a missing file is reported by name.
    for (const char *path : {"bin/vokari", "bin/vokari-send", "share/vokari/SOUND/sponser.wav",
                             "share/vokari/SOUND/schedule.wav", "share/vokari/help/index.html",
                             "share/applications/vokari.desktop", "share/metainfo/org.brevia.Vokari.metainfo.xml",
                             "share/icons/hicolor/64x64/apps/vokari.png", "share/icons/hicolor/scalable/apps/vokari.svg",
                             "share/doc/vokari/copyright", "share/man/man1/vokari.1.gz",
                             "share/man/man1/vokari-send.1.gz", "lib/speech-dispatcher-modules/sd_vokari",
                             "share/speech-dispatcher/conf/modules/vokari.conf"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestInstall::installsFiles()
{
    QFETCH(QString, path);
    // isFile is false for a missing path and also for a folder or other non-file.
    QVERIFY2(QFileInfo(prefix() + u'/' + path).isFile(), qPrintable(path));
}

void TestInstall::desktopFilesValidate()
{
    const QDir applications(prefix() + u"/share/applications"_s);
    // Every installed .desktop file is validated, and at least one must exist.
    const QStringList entries = applications.entryList({u"*.desktop"_s}, QDir::Files);
    QVERIFY(!entries.isEmpty());
    for (const QString &entry : entries) {
        const QString failure = failureOf(u"desktop-file-validate"_s, {applications.filePath(entry)});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // appstreamcli checks the metainfo file without network checks.
    const QString failure = failureOf(u"appstreamcli"_s, {u"validate"_s, u"--no-net"_s,
                                      prefix() + u"/share/metainfo/org.brevia.Vokari.metainfo.xml"_s});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestInstall::prepare(VokariProcess &vokari, const QString &home, const QString &dataHome)
{
    vokari.setProgram(prefix() + u"/bin/vokari"_s);
    // Drops any VOKARI_APPDIR inherited from the test environment, so the program finds its folder
    // as an installed copy would.
    vokari.unsetEnv(u"VOKARI_APPDIR"_s);
    vokari.setEnv(u"HOME"_s, home);
    // An empty dataHome unsets XDG_DATA_HOME, so the default under HOME is used.
    if (dataHome.isEmpty())
        vokari.unsetEnv(u"XDG_DATA_HOME"_s);
    else
        vokari.setEnv(u"XDG_DATA_HOME"_s, dataHome);
}

void TestInstall::installedVokariKeepsItsDataInTheUserFolder()
{
    const QString dataHome = m_home.filePath(u"data"_s);
    const QString folder = dataHome + u"/Vokari"_s;
    // The jingle from the source tree, to compare byte for byte with the copy in the user folder.
    const QByteArray shipped = readAll(QStringLiteral(SOURCE_DIR) + u"/data/SOUND/sponser.wav"_s);
    QVERIFY(!shipped.isEmpty());
    // A helper program Vokari starts from its program folder, as the event log viewer is installed.
    const QString viewer = prefix() + u"/libexec/vokari/events"_s;
    // When the install did not provide the viewer, an owner-executable shell script is written at
    // its path, so a link to it can be checked.
    if (!QFileInfo::exists(viewer)) {
        QVERIFY(QDir().mkpath(QFileInfo(viewer).absolutePath()));
        QVERIFY(writeAll(viewer, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    {
        VokariProcess vokari;
        prepare(vokari, m_home.path(), dataHome);
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        QVERIFY(vokari.stop());
    }
    // The settings file must have exactly the fixed record size.
    QCOMPARE(QFileInfo(folder + u"/vokari.ini"_s).size(), qint64(SettingsRecordSize));
    QCOMPARE(readAll(folder + u"/SOUND/sponser.wav"_s), shipped);
    QVERIFY(QFileInfo(folder + u"/SOUND/schedule.wav"_s).isFile());
    QVERIFY(QFileInfo(folder + u"/DATA"_s).isDir());
    QVERIFY(QFileInfo(folder + u"/help/index.html"_s).isFile());
    // canonicalFilePath resolves links, so this holds when events in the program folder is a link
    // to the installed viewer or is that same file.
    QCOMPARE(QFileInfo(folder + u"/events"_s).canonicalFilePath(), QFileInfo(viewer).canonicalFilePath());
    // Nothing is written beside the installed binary.
    const QFileInfoList inBin = QDir(prefix() + u"/bin"_s).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Each entry in bin must be an executable file; a folder or data file left there by the run
    // fails with its name.
    for (const QFileInfo &entry : inBin)
        QVERIFY2(entry.isFile() && entry.isExecutable(), qPrintable(entry.fileName()));

    // The user's own jingle survives the next start; a file the user removed comes back.
    QVERIFY(writeAll(folder + u"/SOUND/sponser.wav"_s, "mine"));
    QVERIFY(QFile::remove(folder + u"/SOUND/schedule.wav"_s));
    // Read before the second start, to prove that the record is left byte for byte as it was.
    const QByteArray record = readAll(folder + u"/vokari.ini"_s);
    {
        VokariProcess vokari;
        prepare(vokari, m_home.path(), dataHome);
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        QVERIFY(vokari.stop());
    }
    // The changed jingle is kept, not overwritten by the shipped copy.
    QCOMPARE(readAll(folder + u"/SOUND/sponser.wav"_s), QByteArray("mine"));
    QVERIFY(QFileInfo(folder + u"/SOUND/schedule.wav"_s).isFile());
    QCOMPARE(readAll(folder + u"/vokari.ini"_s), record);
}

void TestInstall::dataFolderDefaultsUnderHome()
{
    // A fresh home, without XDG_DATA_HOME.
    QTemporaryDir home;
    VokariProcess vokari;
    prepare(vokari, home.path(), QString());
    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
    QVERIFY(vokari.stop());
    // With XDG_DATA_HOME unset, the folder is made at HOME/.local/share/Vokari.
    QCOMPARE(QFileInfo(home.filePath(u".local/share/Vokari/vokari.ini"_s)).size(), qint64(SettingsRecordSize));
}

// No GUI application object: these tests only run processes and read files.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
