#include "appchannel.h"
#include "dictionarycache.h"
#include "vokariprocess.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the engine was told for the main voice's texts after start-up, blank ones left out.
QStringList engineTexts(const VokariProcess &vokari)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().sinceStart())
        if (e.value(u"ev"_s).toString() == u"engine" && e.value(u"voice"_s).toString() == u"main"
            && !e.value(u"text"_s).toString().trimmed().isEmpty())
            result.append(e.value(u"text"_s).toString());
    return result;
}

} // namespace

// The running Vokari reads the user's pronunciation dictionary again as soon as it changes on
// disk: the next message is spoken with the new entries, without a restart.
class TestE2eDictionary : public QObject
{
    Q_OBJECT

private slots:
    void entryAddedToTheFileChangesTheNextMessage()
    {
        QTemporaryDir config;
        VokariProcess vokari;
        vokari.setEnv(u"XDG_CONFIG_HOME"_s, config.path());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));   // dictionaryPath() here
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        const QString channel = AppChannel::serverName(vokari.runtimeDir());

        QVERIFY(AppChannel::sendTo(channel, u"Vokari가 말합니다"_s));
        QTRY_COMPARE_WITH_TIMEOUT(engineTexts(vokari), QStringList{u"Vokari가 말함니다"_s}, 10000);

        const QList<DictionaryEntry> entries{
            {u"vokari"_s, u"보카리"_s, false, DictionaryEntry::Type::WholeWord, {}}};
        QCOMPARE(saveDictionaryFile(dictionaryPath(), entries), QString());
        QVERIFY(AppChannel::sendTo(channel, u"Vokari가 말합니다"_s));
        QTRY_COMPARE_WITH_TIMEOUT(engineTexts(vokari).size(), 2, 10000);
        QCOMPARE(engineTexts(vokari).last(), u"보카리가 말함니다"_s);

        // The voice's own dictionary comes first.
        QCOMPARE(saveDictionaryFile(dictionaryPath(u"ko"_s),
                                    {{u"Vokari"_s, u"보카리 프로그램"_s, true, DictionaryEntry::Type::Anywhere, {}}}),
                 QString());
        QVERIFY(AppChannel::sendTo(channel, u"Vokari"_s));
        QTRY_COMPARE_WITH_TIMEOUT(engineTexts(vokari).size(), 3, 10000);
        QCOMPARE(engineTexts(vokari).last(), u"보카리 프로그램"_s);
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eDictionary)
#include "tst_e2e_dictionary.moc"
