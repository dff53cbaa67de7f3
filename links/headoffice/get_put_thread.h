#pragma once
// One head-office transfer on a worker thread: connect, upload every name of Put_files_list from the
// local outgoing folder into the remote receive folder (each under "QZR_FTP.TMP", then renamed, so the
// head office never sees a partly written file under its final name), then download every XML file of
// the remote transmit folder into the local incoming folder (each into "QZR_ftp.tmp", then moved) and
// delete it remotely. A local file is deleted only after its rename succeeded; a remote file only after
// its local move. Before each step ftp_err_msg names it, so a failure says where it stopped.
//
// The thread owns its client and lists while it runs; the starter reads them only after finished().
// It stops between files, and aborts a running operation, when the program's stop is requested. All
// lines go to the ZOLT_FTP log; the password never does.

#include "links/headoffice/ftp_client.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

// True when the extension, compared without case, is ".XML".
bool Is_Xml_File(const QString& name);
// The XML names of the client's current folder: "*.XML" listed, or, when the server answers that with
// 550, every name (a second 550: none) filtered by Is_Xml_File, in their order.
void List_Remote_Xml(TFtp_Client& client, QStringList& list);
// The name with every character other than digits, ASCII letters, "_", "$", "#" and "." removed.
QString Clean_Remote_Name(const QString& name);
// The name without its trailing blanks and control characters.
QString Trim_Remote_Name(const QString& name);

class Tget_put_thread : public QThread {
    Q_OBJECT
public:
    explicit Tget_put_thread(QObject* parent = nullptr);
    ~Tget_put_thread() override;

    bool Ftp_success = false;
    bool Hsrv_active = false;
    QString FTP_exception_Error_msg;
    QString ftp_err_msg;
    std::unique_ptr<TFtp_Client> Ftp_client;
    QStringList Get_files_list;
    QStringList Put_files_list;
    QStringList RCVD_files_list;
    QStringList XMTD_files_list;
    // Listed names left on the server: those whose cleaning changed more than their trailing blanks,
    // and those the server would not give (each logged with its reason; the files after them come).
    QStringList Skipped_files_list;
    int ftp_timeout_thrd = 5000;
    std::atomic<int>* Wdog_counter = nullptr;

    // The local exchange folder (its XMT and RCV beneath it) and the two remote folders.
    QString Lcldir, RmtDirRcv, RmtDirXmt;

    // The transfer itself; run() calls it on the worker thread, tests may call it directly.
    void Execute();

protected:
    void run() override;

private:
    void step(const QString& text);
    void upload(const QString& name);
    void download(const QString& name);
    void resetWatchdog();
};
