#pragma once

#include "sampletexts.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class Dialogs;
class HttpClient;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QThread;
class QTreeWidget;

// VokariWorkshop's one window: composes a message and sends it to a running Vokari on the local
// channel (F8), over the network (F9) or through the clipboard.
class TfrmVokariMsgTest final : public QMainWindow
{
    Q_OBJECT

public:
    // channelPath is the local socket Vokari listens on (AppChannel::serverName() for the user's
    // own Vokari). The client and the dialogs must outlive the window.
    TfrmVokariMsgTest(HttpClient &http, Dialogs &dialogs, const QString &channelPath, QWidget *parent = nullptr);
    ~TfrmVokariMsgTest() override;

    bool IsVokariRunning() const;
    void SendToVokari(const QString &text);
    QString statusText() const;

    // Replaces the memo of the first page with the text of the file at path (see decodeTextFile).
    void loadIntoAppMemo(const QString &path);

    QTabWidget *PageControl1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *memoAppMode = nullptr;
    QPushButton *sbtnSayRemoteMode = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLineEdit *edIPtoSend = nullptr;
    QLineEdit *edPorttoSend = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPlainTextEdit *MemoIPSend = nullptr;
    QPushButton *btnSendOverIP = nullptr;
    QPlainTextEdit *memoClipboardTTS = nullptr;
    QCheckBox *ckbUseProtocol = nullptr;
    QPushButton *sbtnCopyTextToClipboard = nullptr;
    QPushButton *sbtnEmptyMemoClipboardTTS = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QListWidget *ListBoxLANGID = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildAppPage();
    QWidget *buildNetworkPage();
    QWidget *buildClipboardPage();
    QWidget *buildReferenceLists();
    void buildMenu();

    void FormActivate();
    void ShowVokariStatus();
    void PageControl1Change(int index);
    void ListBox1DblClick();
    void showSample(SampleText sample);
    void pmOpenFileClick();
    void sbtnSayRemoteModeClick();
    void btnSendOverIPClick();
    void sendOverIPFinished(const QString &reply, bool failed);
    void SpeedButton5Click();
    void sbtnCopyTextToClipboardClick();
    void ckbUseProtocolClick();

    HttpClient &m_http;
    Dialogs &m_dialogs;
    QString m_channelPath;
    bool m_activated = false;
    QThread *m_sending = nullptr;

    QLabel *m_status = nullptr;
};
