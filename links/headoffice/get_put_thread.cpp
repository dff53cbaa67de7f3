#include "links/headoffice/get_put_thread.h"

#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "platform/paths.h"

#include <QFile>

namespace {
const QString kTag = QStringLiteral("ZOLT_FTP");
const QString kRemoteTemp = QStringLiteral("QZR_FTP.TMP");
const QString kLocalTemp = QStringLiteral("QZR_ftp.tmp");

void ftpLog(const QString& text) {
    Write_Log(text, kTag);
}

// The list as one text, an item with a blank, a comma or a quote in quotes (its quotes doubled).
QString commaText(const QStringList& list) {
    QStringList out;
    for (const QString& item : list) {
        const bool quote =
            item.isEmpty() || item.contains(u' ') || item.contains(u',') || item.contains(u'"');
        out << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return out.join(u',');
}

// A file of a local exchange folder: the one there whose name differs only in case, else the name as
// given in that folder (the folder itself found without regard to case).
QString inFolder(const QString& folder, const QString& name) {
    const QString existing = Local_Path(folder + u'\\' + name);
    if (QFile::exists(existing))
        return existing;
    return Local_Path(folder) + u'/' + name;
}

bool stopRequested() {
    return Service_Flags().Kill_Server;
}
} // namespace

bool Is_Xml_File(const QString& name) {
    const int dot = int(name.lastIndexOf(u'.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".XML"), Qt::CaseInsensitive) == 0;
}

void List_Remote_Xml(TFtp_Client& client, QStringList& list) {
    list.clear();
    try {
        list = client.List(QStringLiteral("*.XML"));
        return;
    } catch (const FtpError&) {
        if (client.LastCmdResult() != 550)
            throw;
    }
    QStringList all;
    try {
        all = client.List();
    } catch (const FtpError&) {
        if (client.LastCmdResult() != 550)
            throw;
        return; // an empty folder, for servers that say so with 550
    }
    for (const QString& name : std::as_const(all))
        if (Is_Xml_File(name))
            list << name;
}

QString Clean_Remote_Name(const QString& name) {
    static const QString allowed =
        QStringLiteral("0123456789_$#ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.");
    QString out = name;
    for (int i = int(out.size()) - 1; i >= 0; --i)
        if (!allowed.contains(out.at(i)))
            out.remove(i, 1);
    return out;
}

QString Trim_Remote_Name(const QString& name) {
    int end = int(name.size());
    while (end > 0 && name.at(end - 1).unicode() <= 32)
        --end;
    return name.left(end);
}

Tget_put_thread::Tget_put_thread(QObject* parent) : QThread(parent) {}

Tget_put_thread::~Tget_put_thread() = default;

void Tget_put_thread::run() {
    Execute();
}

void Tget_put_thread::step(const QString& text) {
    if (stopRequested())
        throw FtpError(QStringLiteral("Transfer stopped: the program is closing"), 0);
    ftp_err_msg = text;
}

void Tget_put_thread::resetWatchdog() {
    if (Wdog_counter)
        Wdog_counter->store(0);
}

void Tget_put_thread::upload(const QString& name) {
    step(QStringLiteral("Failed UpLoading , FileName:") + name);
    const QString local = inFolder(Lcldir + QStringLiteral("\\XMT"), name);
    Ftp_client->Put(local, kRemoteTemp);
    resetWatchdog();
    step(QStringLiteral("Failed Rename , FileName:") + name);
    Ftp_client->Rename(kRemoteTemp, name);
    // Sent under its final name: the head office has it, so it must not go again.
    if (!QFile::remove(local))
        ftpLog(QStringLiteral("FTP Failed delete local file , FileName :") + name);
    ftpLog(QStringLiteral("FTP Success upload, FileName :") + name);
    XMTD_files_list << name;
}

void Tget_put_thread::download(const QString& name) {
    step(QStringLiteral("Failed DownLoading , FileName:") + name);
    const QString temp = inFolder(Lcldir + QStringLiteral("\\Rcv"), kLocalTemp);
    try {
        Ftp_client->Get(name, temp);
    } catch (const FtpError& e) {
        // The server's refusal of this one file (a reply of 400 or more): it stays there, and the
        // files after it still come. Anything else (the connection, a local file) ends the transfer.
        if (e.replyCode() < 400 || e.replyCode() > 599)
            throw;
        QFile::remove(temp);
        Skipped_files_list << name;
        ftpLog(QStringLiteral("FTP File left on the server, it cannot be fetched , FileName:") + name +
               QStringLiteral(" : ") + QString::fromUtf8(e.what()));
        return;
    }
    resetWatchdog();
    step(QStringLiteral("Failed rename local file , FileName:") + name);
    // A file of that name is the same record sent again (names carry a unique number): it is replaced.
    const QString final = inFolder(Lcldir + QStringLiteral("\\Rcv"), name);
    if (QFile::exists(final) && !QFile::remove(final))
        throw FtpError(QStringLiteral("Cannot replace file \"%1\"").arg(final), 0);
    if (!QFile::rename(temp, final))
        throw FtpError(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(temp, final), 0);
    step(QStringLiteral("Failed delete remote file , FileName:") + name);
    Ftp_client->Delete(name);
    ftpLog(QStringLiteral("FTP Success Download, FileName :") + name);
    RCVD_files_list << name;
}

void Tget_put_thread::Execute() {
    bool connected = false;
    try {
        Ftp_success = false;
        FTP_exception_Error_msg.clear();
        ftp_err_msg.clear();
        Ftp_client->ReadTimeout = ftp_timeout_thrd;
        Ftp_client->StopRequested = stopRequested;
        step(QStringLiteral("Failed on Connection to Head Office"));
        Ftp_client->Connect();
        connected = true;
        ftpLog(QStringLiteral("FTP Connected"));

        step(QStringLiteral("Failed on Change DIR to RCV directory"));
        Ftp_client->ChangeDir(RmtDirRcv);
        ftpLog(QStringLiteral("FTP change dir:") + RmtDirRcv);
        step(QStringLiteral("Failed on List RCV Directory"));
        List_Remote_Xml(*Ftp_client, RCVD_files_list);
        Hsrv_active = RCVD_files_list.isEmpty();
        ftpLog(QStringLiteral("FTP HOST File list:") + commaText(RCVD_files_list));
        RCVD_files_list.clear();
        XMTD_files_list.clear();

        for (const QString& name : std::as_const(Put_files_list))
            upload(name);

        step(QStringLiteral("Failed on Change DIR to XMT directory"));
        Ftp_client->ChangeDir(RmtDirXmt);
        ftpLog(QStringLiteral("FTP change dir:") + RmtDirXmt);
        Get_files_list.clear();
        RCVD_files_list.clear();
        step(QStringLiteral("Failed on List XMT Directory"));
        List_Remote_Xml(*Ftp_client, RCVD_files_list);
        ftpLog(QStringLiteral("FTP File list to GET:") + commaText(RCVD_files_list));

        // Only trailing blanks and control characters may go: a name the cleaning changes more does
        // not exist on the server under its cleaned form, so it stays there and is reported.
        Skipped_files_list.clear();
        for (const QString& listed : std::as_const(RCVD_files_list)) {
            const QString cleaned = Clean_Remote_Name(listed);
            if (cleaned != Trim_Remote_Name(listed))
                Skipped_files_list << listed;
            else if (cleaned.size() > 5)
                Get_files_list << cleaned;
        }
        if (!Skipped_files_list.isEmpty())
            ftpLog(QStringLiteral("FTP Files left on the server, names with characters not allowed:") +
                   commaText(Skipped_files_list));
        RCVD_files_list.clear();

        for (const QString& name : std::as_const(Get_files_list))
            download(name);

        ftp_err_msg.clear();
        Ftp_client->Disconnect();
        connected = false;
        ftpLog(QStringLiteral("FTP Disconnected"));
        FTP_exception_Error_msg.clear();
        Ftp_success = true;
    } catch (const std::exception& e) {
        FTP_exception_Error_msg = QString::fromUtf8(e.what());
        ftpLog(QStringLiteral("FTP exception:") + ftp_err_msg);
        if (connected) {
            try {
                Ftp_client->Disconnect();
            } catch (const std::exception& d) {
                FTP_exception_Error_msg += u',' + QString::fromUtf8(d.what());
            }
        }
    }
    Ftp_client.reset();
}
