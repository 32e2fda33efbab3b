#include "appchannel.h"
#include "commandline.h"
#include "displayplatform.h"
#include "httpclient.h"
#include "messageboxdialogs.h"
#include "muMessageTest.h"
#include "trace.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (const auto code = answerHelpOrVersion(argc, argv, u"vokari-workshop"_s,
                                              u"Sends test messages to a running Vokari on its three channels."_s))
        return *code;
    chooseDisplayPlatform(WithoutDisplay::Fail);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(u"vokari-workshop"_s);
    // Not the display name: Qt would append that to the window's own caption.
    QApplication::setApplicationName(u"Vokari Workshop V2"_s);

    // VOKARI_ANSWER and VOKARI_TRACE work here as in Vokari, so scripts can drive the workshop too.
    Trace trace = Trace::fromEnvironment();
    const std::unique_ptr<HttpClient> http = createHttpClient();
    const std::unique_ptr<Dialogs> dialogs = createDialogs(trace);
    TfrmVokariMsgTest window(*http, *dialogs, AppChannel::serverName());
    window.show();
    return app.exec();
}
