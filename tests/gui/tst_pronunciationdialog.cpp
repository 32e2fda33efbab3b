#include "dialogs.h"
#include "dictionarycache.h"
#include "dictionaryentrydialog.h"
#include "pronunciationdialog.h"
#include "trace.h"
#include "tracereader.h"
#include "voicesettingsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The "발음 사전" dialog against the real files in a private configuration folder.
class TestPronunciationDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("VOKARI_AUDIO", "null");
    }

    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    // Reached from the voice settings, for the voice chosen there.
    void openedFromTheVoiceSettings()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        VoiceSettingsDialog settings(trace, dialogs);
        settings.show();
        settings.findChild<QPushButton *>(u"btnDictionary"_s)->click();
        auto *dialog = settings.findChild<PronunciationDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"발음 사전"_s);
        dialog->reject();
    }

    // An entry typed in the entry dialog goes into the list, the test line shows its effect, and
    // "확인" writes the file the voices read.
    void addTryAndSave()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        PronunciationDialog dialog(trace, dialogs);
        dialog.setVoice(u"ko"_s);
        dialog.show();

        answerEntryDialog(dialog, u"Vokari"_s, u"보카리"_s);
        dialog.findChild<QPushButton *>(u"btnAdd"_s)->click();
        const DictionaryEntry expected{u"Vokari"_s, u"보카리"_s, false, DictionaryEntry::Type::WholeWord, {}};
        QCOMPARE(dialog.entries(), QList<DictionaryEntry>{expected});
        QCOMPARE(dialog.findChild<QTreeWidget *>(u"lvEntries"_s)->topLevelItem(0)->text(2), u"낱말 전체"_s);

        dialog.findChild<QLineEdit *>(u"edTryText"_s)->setText(u"VOKARI가 읽습니다"_s);
        dialog.findChild<QPushButton *>(u"btnTry"_s)->click();
        QCOMPARE(dialog.findChild<QLineEdit *>(u"edEngineText"_s)->text(), u"보카리가 익씀니다"_s);
        QVERIFY(QFile::exists(dictionaryPath()) == false);   // nothing written before "확인"

        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(loadDictionaryFile(dictionaryPath()).entries, QList<DictionaryEntry>{expected});
        QVERIFY(!QFile::exists(dictionaryPath(u"ko"_s)));
    }

    // A regular expression that does not compile is refused in the entry dialog itself, with
    // the reason under the pattern and the cursor back in it; once mended, it is taken.
    void invalidRegularExpressionIsRefusedWhereTyped()
    {
        DictionaryEntryDialog entry;
        entry.show();
        entry.findChild<QLineEdit *>(u"edPattern"_s)->setText(u"(\\d+"_s);
        entry.findChild<QRadioButton *>(u"rbRegularExpression"_s)->setChecked(true);
        entry.findChild<QPushButton *>(u"btnOK"_s)->click();
        QVERIFY(entry.isVisible());
        auto *problem = entry.findChild<QLabel *>(u"lblProblem"_s);
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().startsWith(u"정규 표현식이 잘못되었습니다"_s), qPrintable(problem->text()));
        QCOMPARE(entry.focusWidget(), entry.findChild<QLineEdit *>(u"edPattern"_s));

        entry.findChild<QLineEdit *>(u"edPattern"_s)->setText(u"(\\d+)"_s);
        QVERIFY(!problem->isVisible());
        entry.findChild<QPushButton *>(u"btnOK"_s)->click();
        QCOMPARE(entry.result(), int(QDialog::Accepted));
        QCOMPARE(entry.entry().type, DictionaryEntry::Type::RegularExpression);
    }

    // Import takes what a file holds and says once which lines it skipped; export writes the
    // list as NVDA reads it.
    void importAndExport()
    {
        TraceReader reader;
        Trace trace(reader.path());
        AnsweringDialogs dialogs(trace, true);
        PronunciationDialog dialog(trace, dialogs);
        dialog.setVoice(u"ko"_s);
        const QString in = m_config->filePath(u"in.dic"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a\tb\t1\t0\r\nbroken line\r\n(\tc\t1\t1\r\nd\te\t0\t2\r\n");
        file.close();

        dialog.importFile(in);
        QCOMPARE(dialog.entries().size(), 2);
        const QStringList messages = reader.texts(u"message"_s);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(u"2번째 줄"_s) && messages[0].contains(u"3번째 줄"_s), qPrintable(messages[0]));

        const QString out = m_config->filePath(u"out.dic"_s);
        dialog.exportFile(out);
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\xEF\xBB\xBF" "a\tb\t1\t0\r\nd\te\t0\t2\r\n"));
    }

    // The voice's own dictionary is a second list, saved to its own file.
    void dictionaryForOneVoice()
    {
        Trace trace;
        AnsweringDialogs dialogs(trace, true);
        PronunciationDialog dialog(trace, dialogs);
        dialog.setVoice(u"ko+f2"_s);
        dialog.findChild<QComboBox *>(u"cbScope"_s)->setCurrentIndex(1);
        answerEntryDialog(dialog, u"vs"_s, u"대"_s);
        dialog.findChild<QPushButton *>(u"btnAdd"_s)->click();
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        QCOMPARE(loadDictionaryFile(dictionaryPath(u"ko+f2"_s)).entries.size(), 1);
        QVERIFY(!QFile::exists(dictionaryPath()));
    }

private:
    // Fills in the entry dialog as soon as it opens and confirms it.
    static void answerEntryDialog(PronunciationDialog &dialog, const QString &pattern, const QString &replacement)
    {
        QTimer::singleShot(0, &dialog, [&dialog, pattern, replacement] {
            auto *entry = dialog.findChild<DictionaryEntryDialog *>();
            QVERIFY(entry && entry->isVisible());
            entry->findChild<QLineEdit *>(u"edPattern"_s)->setText(pattern);
            entry->findChild<QLineEdit *>(u"edReplacement"_s)->setText(replacement);
            entry->findChild<QPushButton *>(u"btnOK"_s)->click();
        });
    }

    std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_MAIN(TestPronunciationDialog)
#include "tst_pronunciationdialog.moc"
