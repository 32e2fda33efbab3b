// Shows "발음 사전" with a few entries, a text tried on the test line, and the entry window refusing
// a regular expression that does not compile, and saves a picture of each, for a look by eye:
//   shot_pronunciationdialog OUTDIR
#include "dialogs.h"
#include "dictionarycache.h"
#include "dictionaryentrydialog.h"
#include "pronunciationdialog.h"
#include "trace.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an output folder, the program stops with exit code 2 before anything is shown.
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_pronunciationdialog OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The temporary folder becomes XDG_CONFIG_HOME, so dictionaryPath() points inside it and the
    // user's own dictionary is not touched; it is removed when main returns.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("VOKARI_AUDIO", "null");
    using Type = DictionaryEntry::Type;
    // Written before the dialog is built, the five entries cover whole-word, anywhere and
    // regular-expression types, with one comment.
    saveDictionaryFile(dictionaryPath(), {
        {u"Vokari"_s, u"보카리"_s, false, Type::WholeWord, u"회사와 제품 이름"_s},
        {u"NVDA"_s, u"엔브이디에이"_s, false, Type::WholeWord, {}},
        {u"vs"_s, u"대"_s, true, Type::Anywhere, {}},
        {u"C#"_s, u"씨샵"_s, true, Type::Anywhere, {}},
        {u"\\d+-0?(\\d+)-0?(\\d+)"_s, u"\\1월 \\2일"_s, true, Type::RegularExpression, {}},
    });

    Trace trace;
    AnsweringDialogs dialogs(trace, true);
    PronunciationDialog dialog(trace, dialogs);
    dialog.setVoice(u"ko"_s);
    dialog.show();
    QTest::qWaitForWindowExposed(&dialog);
    dialog.findChild<QLineEdit *>(u"edTryText"_s)->setText(u"Vokari가 NVDA vs C#을 2024-03-05에 읽습니다"_s);
    // Clicking btnTry applies the entries to the test line; the wait after it gives the result
    // time to be painted before grab().
    dialog.findChild<QPushButton *>(u"btnTry"_s)->click();
    QTest::qWait(300);
    dialog.grab().save(out + u"/pronunciation-dialog.png"_s);

    DictionaryEntryDialog entry(&dialog);
    entry.show();
    QTest::qWaitForWindowExposed(&entry);
    // "(\\d+-" leaves a group open, so btnOK is refused and the picture shows the reason under the
    // pattern.
    entry.findChild<QLineEdit *>(u"edPattern"_s)->setText(u"(\\d+-"_s);
    entry.findChild<QLineEdit *>(u"edReplacement"_s)->setText(u"\\1"_s);
    entry.findChild<QRadioButton *>(u"rbRegularExpression"_s)->setChecked(true);
    entry.findChild<QPushButton *>(u"btnOK"_s)->click();
    QTest::qWait(300);
    entry.grab().save(out + u"/pronunciation-entry.png"_s);
    // Prints both picture paths, one per line.
    std::printf("%s\n%s\n", qPrintable(out + u"/pronunciation-dialog.png"_s), qPrintable(out + u"/pronunciation-entry.png"_s));
    return 0;
}
