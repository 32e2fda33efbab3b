/*
 * Exercises the voice settings dialog against the engine's voice list, with XDG_CONFIG_HOME
 * pointed at a fresh temporary folder for each test, so every test starts with nothing stored and
 * loadVoiceProfile() gives the default VoiceProfile. Each test builds a Trace, AnsweringDialogs
 * and the dialog, then finds widgets by object name and drives them with clicks. Results are
 * checked through loadVoiceProfile/saveVoiceProfile, or through the events a TraceReader reads
 * from the trace file. VOKARI_AUDIO is set to null once, before any dialog is made.
 */
#include "dialogs.h"
#include "neuralmodels.h"
#include "trace.h"
#include "tracereader.h"
#include "voicesettingsdialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The dialog against the real espeak-ng voice list and the real per-user store, kept in a
// private configuration folder.
class TestVoiceSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set in initTestCase, before any dialog exists, so it is in the environment for every
        // test of the run.
        qputenv("VOKARI_AUDIO", "null");
    }

    void init()
    {
        // A new folder for each test: replacing the unique_ptr deletes the previous QTemporaryDir
        // and its contents, so a choice stored by one test is never seen by the next.
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        // The store is looked up under XDG_CONFIG_HOME, as the check for Vokari/voice.ini below
        // relies on; encodeName gives the path in the file system's encoding.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    void listsTheVoicesWithKoreanFirstChosen()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        QCOMPARE(dialog.windowTitle(), u"음성 설정"_s);
        auto *voice = dialog.findChild<QComboBox *>(u"cbVoice"_s);
        auto *rate = dialog.findChild<QSpinBox *>(u"UpDownRate"_s);
        // findChild returns null for a missing object name, so a renamed widget fails here rather
        // than crashing below.
        QVERIFY(voice && rate);

        const QList<VoiceInfo> voices = availableVoices();
        QVERIFY(voices.size() > 1);
        // The combo must hold exactly the engine's list; with nothing stored it starts on "ko"
        // with the default rate.
        QCOMPARE(voice->count(), voices.size());
        QCOMPARE(voice->currentData().toString(), u"ko"_s);
        QCOMPARE(rate->value(), VoiceProfile().rate);
    }

    void okStoresTheChoiceAndCancelDoesNot()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        auto *voice = dialog.findChild<QComboBox *>(u"cbVoice"_s);
        auto *rate = dialog.findChild<QSpinBox *>(u"UpDownRate"_s);

        dialog.show();
        voice->setCurrentIndex(voice->findData(u"en-us"_s));
        rate->setValue(230);
        dialog.findChild<QPushButton *>(u"btnCancel"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancel must leave the store untouched: with nothing ever saved, loadVoiceProfile still
        // gives the default profile.
        QCOMPARE(loadVoiceProfile(), VoiceProfile());

        dialog.show();
        QCOMPARE(voice->currentData().toString(), u"ko"_s);   // back to what is stored
        voice->setCurrentIndex(voice->findData(u"en-us"_s));
        rate->setValue(230);
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK saves both the voice and the rate that were set.
        QCOMPARE(loadVoiceProfile(), (VoiceProfile{u"en-us"_s, 230}));
    }

    void voiceTheEngineDoesNotListIsKept()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        const VoiceProfile variant{u"ko+f3"_s, 200};
        // Saved after the dialog was built, so only a read made on show, not one in the
        // constructor, can pick it up.
        QVERIFY(saveVoiceProfile(variant));

        dialog.show();   // reads the stored choice afresh
        QCOMPARE(dialog.findChild<QComboBox *>(u"cbVoice"_s)->currentData().toString(), u"ko+f3"_s);
        QCOMPARE(dialog.findChild<QSpinBox *>(u"UpDownRate"_s)->value(), 200);
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        // OK with nothing changed writes the unlisted variant back as it was rather than replacing
        // it with a listed voice.
        QCOMPARE(loadVoiceProfile(), variant);
    }

    void previewSpeaksWithoutStoring()
    {
        TraceReader reader;
        // The trace writes into the reader's file, so the test can count what was spoken and
        // purged.
        Trace trace(reader.path());
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        dialog.show();
        dialog.findChild<QPushButton *>(u"btnPreview"_s)->click();

        const QList<QJsonObject> spoken = reader.events(u"speak"_s);
        QCOMPARE(spoken.size(), 1);
        // The sample is tagged with the "voicesettings" voice in the trace and carries some text.
        QCOMPARE(spoken[0].value(u"voice"_s).toString(), u"voicesettings"_s);
        QVERIFY(!spoken[0].value(u"text"_s).toString().isEmpty());
        // A preview must not create the store file.
        QVERIFY(!QFile::exists(m_config->filePath(u"Vokari/voice.ini"_s)));

        dialog.findChild<QPushButton *>(u"btnCancel"_s)->click();
        QCOMPARE(reader.events(u"purge"_s).size(), 2);   // before the sample, and on closing
    }

    void failedSaveIsReportedAndKeepsTheDialogOpen()
    {
        // A file where the configuration folder should be: the store cannot be written.
        QFile blocker(m_config->filePath(u"Vokari"_s));
        // Opening for writing creates an empty file at that path, so the Vokari folder cannot be
        // made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        TraceReader reader;
        Trace trace(reader.path());
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        dialog.show();
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        // Exactly one message is shown through the dialogs, with that text.
        QCOMPARE(reader.texts(u"message"_s), QStringList{u"음성 설정을 저장하지 못했습니다."_s});
        // A failed save leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }

    // A folder that is no model is refused with what it lacks and the voice chosen stays; a
    // model's folder becomes the choice.
    void modelFolderIsCheckedBeforeItIsChosen()
    {
        QTemporaryDir models;
        const QString good = models.filePath(u"ko-tones"_s);
        const QString broken = models.filePath(u"no-tokens"_s);
        QVERIFY(makeNeuralModel(good, {u"piper"_s}));
        QVERIFY(makeNeuralModel(broken, {u"lexicon"_s}));
        // The second folder is built as a lexicon model and then loses its tokens.txt, so the
        // check has something to refuse.
        QVERIFY(QFile::remove(broken + u"/tokens.txt"_s));

        TraceReader reader;
        Trace trace(reader.path());
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog dialog(trace, dialogs);
        QString chosen;
        // The folder picker becomes a lambda that returns whatever chosen holds at click time,
        // captured by reference, so no file dialog opens.
        dialog.setFolderChooser([&](const QString &) { return chosen; });
        dialog.show();
        auto *voice = dialog.findChild<QComboBox *>(u"cbVoice"_s);
        auto *folder = dialog.findChild<QPushButton *>(u"btnVoiceFolder"_s);

        chosen = broken;
        folder->click();
        // After the refused folder the selection stays on the default "ko".
        QCOMPARE(voice->currentData().toString(), u"ko"_s);
        const QStringList messages = reader.texts(u"message"_s);
        QCOMPARE(messages.size(), 1);
        // QVERIFY2 prints the message itself when it does not name the missing file.
        QVERIFY2(messages.first().contains(u"no tokens.txt"_s), qPrintable(messages.first()));

        chosen = good;
        folder->click();
        // The accepted folder's path becomes the combo's current data, and OK stores that path as
        // the voice.
        QCOMPARE(voice->currentData().toString(), good);
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        QCOMPARE(loadVoiceProfile().voice, good);
    }

private:
    // Held by pointer so init can replace it; each test's folder lives until the next init or the
    // end of the run.
    std::unique_ptr<QTemporaryDir> m_config;
};

// A full application object, since the tests create widgets.
QTEST_MAIN(TestVoiceSettingsDialog)
#include "tst_voicesettingsdialog.moc"
