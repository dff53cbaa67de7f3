#pragma once
// The FTP client of the head-office exchange, over libcurl: one control connection kept open from
// Connect to Disconnect, a current remote folder, and the operations the exchange needs (list names,
// store, rename, retrieve, delete). Every failure throws FtpError with the server's last reply code.
//
// The password goes to libcurl only: it is never part of a URL, a message or a log line. A name or
// folder that holds a control character is refused before anything is sent, so a file name can never
// smuggle a second command onto the control connection.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class FtpError : public std::runtime_error {
public:
    FtpError(const QString& message, int replyCode);
    int replyCode() const { return m_replyCode; }

private:
    int m_replyCode;
};

enum class FtpWorkMode { Read, Write };

class TFtp_Client {
public:
    TFtp_Client();
    ~TFtp_Client();
    TFtp_Client(const TFtp_Client&) = delete;
    TFtp_Client& operator=(const TFtp_Client&) = delete;

    QString Username, Password, Host;
    // 0 or less: the FTP default port.
    int Port = 0;
    bool Passive = false;
    // Longest wait for a reply or for data, in milliseconds.
    int ReadTimeout = 5000;
    // Bytes moved so far by the running upload or download; called only when the count grew.
    std::function<void(FtpWorkMode mode, qint64 bytes)> OnWork;
    // Asked while waiting; true ends the operation at once (the program is stopping).
    std::function<bool()> StopRequested;

    void Connect();
    bool Connected() const;
    // Changes the current remote folder; the folder is taken as the server names it.
    void ChangeDir(const QString& folder);
    // The names of the current folder (NLST), with the mask when given. Refuses a listing with a line
    // longer than kMaxListLine or more than kMaxListBytes in all.
    QStringList List(const QString& mask = QString());
    // Stores the local file under remoteName in the current folder (replacing, never appending).
    void Put(const QString& localFile, const QString& remoteName);
    void Rename(const QString& from, const QString& to);
    // Retrieves remoteName of the current folder into localFile, replacing it.
    void Get(const QString& remoteName, const QString& localFile);
    void Delete(const QString& remoteName);
    void Disconnect();
    // The code of the server's last reply (0 before any).
    int LastCmdResult() const { return m_lastReply; }

    static constexpr int kMaxListLine = 1024;
    static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

private:
    struct Impl;
    void perform(const QString& what);
    void prepare(const QString& url);
    QString folderUrl() const;
    std::unique_ptr<Impl> d;
    QString m_folder;
    int m_lastReply = 0;
};
