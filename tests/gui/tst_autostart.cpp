// "로그인할 때 Vokari 시작하기" on the page "일반 설정": the box writes and removes the session's
// autostart entry and shows what the entry says, never touching the settings record.
#include "autostart.h"
#include "pagegeneral.h"
#include "settings.h"
#include "settingsrecord.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void boxWritesAndRemovesTheEntry();
    void boxShowsTheEntryAsTheDesktopLeftIt_data();
    void boxShowsTheEntryAsTheDesktopLeftIt();
    void unwritableFolderLeavesTheBoxOff();

private:
    QString entry() const { return m_config->path() + u"/autostart/vokari.desktop"_s; }
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestAutostart::init()
{
    // Every case gets a fresh configuration folder; the user's own is never touched.
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    QCOMPARE(Autostart::entryPath(), entry());
}

void TestAutostart::boxWritesAndRemovesTheEntry()
{
    TSettings settings;
    applySettingsDefaults(settings, u"/nowhere"_s);
    const QByteArray record = encodeSettings(settings);

    PageGeneral page;
    page.settingsToControls(settings);
    QVERIFY(!page.ckbStartAtLogin->isChecked());

    page.ckbStartAtLogin->click();
    QVERIFY(page.ckbStartAtLogin->isChecked());
    QFile file(entry());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // It starts the program that runs now: here, this test.
    QVERIFY2(text.contains(u"\nExec=\""_s + QFile::symLinkTarget(u"/proc/self/exe"_s) + u"\"\n"_s), qPrintable(text));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(u"desktop-file-validate"_s, {entry()});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0 && validate.exitStatus() == QProcess::NormalExit, validate.readAll().constData());

    page.controlsToSettings(settings);
    QCOMPARE(encodeSettings(settings), record);

    page.ckbStartAtLogin->click();
    QVERIFY(!page.ckbStartAtLogin->isChecked());
    QVERIFY(!QFile::exists(entry()));
    page.controlsToSettings(settings);
    QCOMPARE(encodeSettings(settings), record);
}

void TestAutostart::boxShowsTheEntryAsTheDesktopLeftIt_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no entry
    QTest::addColumn<bool>("checked");
    QTest::newRow("no entry") << QByteArray() << false;
    QTest::newRow("an entry of the desktop's tools") << "[Desktop Entry]\nType=Application\nExec=vokari\n"_ba << true;
    QTest::newRow("switched off by the desktop") << "[Desktop Entry]\nExec=vokari\nHidden = true\n"_ba << false;
    QTest::newRow("hidden false") << "[Desktop Entry]\nExec=vokari\nHidden=false\n"_ba << true;
}

void TestAutostart::boxShowsTheEntryAsTheDesktopLeftIt()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, checked);
    PageGeneral page;
    if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(m_config->path() + u"/autostart"_s));
        QFile file(entry());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TSettings settings;
    applySettingsDefaults(settings, u"/nowhere"_s);
    page.settingsToControls(settings);   // each time the window is shown
    QCOMPARE(page.ckbStartAtLogin->isChecked(), checked);

    // Checking a hidden entry makes it start again.
    if (!checked) {
        page.ckbStartAtLogin->click();
        QVERIFY(page.ckbStartAtLogin->isChecked());
        QVERIFY(Autostart::isEnabled());
    }
}

void TestAutostart::unwritableFolderLeavesTheBoxOff()
{
    // A file where the autostart folder should be: nothing can be written there.
    QFile blocker(m_config->path() + u"/autostart"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PageGeneral page;
    page.ckbStartAtLogin->click();
    QVERIFY(!page.ckbStartAtLogin->isChecked());
}

QTEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
