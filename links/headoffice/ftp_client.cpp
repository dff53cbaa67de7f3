/*
 * Runs each FTP operation of the head-office exchange as one blocking libcurl transfer on a single
 * easy handle, reused so that the control connection stays open between operations. Every
 * operation follows the same path: prepare resets the handle and the shared state in Impl, the
 * method then adds its own options and sink, and perform runs the transfer and turns a failure
 * into FtpError. While it runs, libcurl calls back into Impl to move data, report progress and ask
 * whether to stop. Connect must come first, since prepare throws without a handle.
 */
#include "links/headoffice/ftp_client.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

FtpError::FtpError(const QString& message, int replyCode)
    : std::runtime_error(message.toStdString()), m_replyCode(replyCode) {}

namespace {
// libcurl's global set-up is not safe to run twice at once; it runs once per process.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// CR (13) and LF (10) matter most here: they end an FTP command, so "A\r\nDELE B" would reach the
// server as two.
bool hasControl(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

// The message names the kind of value but not the value itself, so a refused user name does not
// reach a log.
void refuseControl(const QString& text, const char* what) {
    if (hasControl(text))
        throw FtpError(QStringLiteral("Refused %1 with a control character").arg(QLatin1String(what)), 0);
}

// A host name, an IPv4 address or a bracketed IPv6 address; nothing that could change the URL.
void checkHost(const QString& host) {
    if (host.isEmpty())
        throw FtpError(QStringLiteral("No FTP host is set"), 0);
    // Characters such as "/", "@", "?" and "#" would end the host part or start another part of
    // the URL, so "a@b" is refused.
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']'))
            throw FtpError(QStringLiteral("Refused FTP host name"), 0);
}

// Characters in keep stay unescaped. A folder keeps "/" so its levels remain; a file name keeps
// none, so "a/b" becomes "a%2Fb" and stays one name.
QByteArray encode(const QString& text, const QByteArray& keep = {}) {
    return QUrl::toPercentEncoding(text, keep);
}
} // namespace

// State the libcurl callbacks reach through their void pointer. file and buffer are borrowed from
// locals of the running method, while curl and quote are owned here.
struct TFtp_Client::Impl {
    CURL* curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    curl_off_t lastDown = 0, lastUp = 0;
    TFtp_Client* owner = nullptr;
    // The sink of the running download or listing.
    QFile* file = nullptr;
    QByteArray* buffer = nullptr;
    bool oversized = false;
    bool writeFailed = false;
    curl_slist* quote = nullptr;

    ~Impl() {
        if (quote)
            curl_slist_free_all(quote);
        if (curl)
            curl_easy_cleanup(curl);
    }

    // Returning 1 makes libcurl abort, so a stop request surfaces from perform as an FtpError. The
    // counts are running totals for one transfer, which is why prepare sets lastDown and lastUp
    // back to 0.
    static int progress(void* p, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        auto* d = static_cast<Impl*>(p);
        TFtp_Client* c = d->owner;
        if (c->StopRequested && c->StopRequested())
            return 1;
        if (up > d->lastUp) {
            d->lastUp = up;
            if (c->OnWork)
                c->OnWork(FtpWorkMode::Write, qint64(up));
        }
        if (down > d->lastDown) {
            d->lastDown = down;
            if (c->OnWork)
                c->OnWork(FtpWorkMode::Read, qint64(down));
        }
        return 0;
    }

    static size_t write(char* data, size_t size, size_t count, void* p) {
        auto* d = static_cast<Impl*>(p);
        const qint64 n = qint64(size * count);
        // Returning fewer bytes than were offered makes libcurl fail the transfer; writeFailed
        // lets Get blame the local file instead of the server.
        if (d->file) {
            if (d->file->write(data, n) != n) {
                d->writeFailed = true;
                return 0;
            }
            return size_t(n);
        }
        if (!d->buffer)
            return size_t(n);
        d->buffer->append(data, n);
        // Data arrives in arbitrary pieces, so the unfinished last line is measured too: "ab\ncd"
        // has its last break at 2 and an open line of 5 - 3 = 2. Without a break the index is -1
        // and the whole buffer counts. The loop then measures the finished lines, a CR before the
        // break included.
        const qsizetype lastBreak = d->buffer->lastIndexOf('\n');
        const qsizetype openLine = d->buffer->size() - (lastBreak + 1);
        bool longLine = openLine > kMaxListLine;
        for (qsizetype at = 0, nl = 0; !longLine && (nl = d->buffer->indexOf('\n', at)) >= 0; at = nl + 1)
            longLine = nl - at > kMaxListLine;
        if (longLine || d->buffer->size() > kMaxListBytes) {
            d->oversized = true;
            return 0;
        }
        return size_t(n);
    }

    static size_t read(char* data, size_t size, size_t count, void* p) {
        auto* d = static_cast<Impl*>(p);
        const qint64 n = d->file->read(data, qint64(size * count));
        // A count of 0 tells libcurl the file has ended, so a read error (-1) needs the separate
        // abort code.
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
};

TFtp_Client::TFtp_Client() : d(std::make_unique<Impl>()) {
    d->owner = this;
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
TFtp_Client::~TFtp_Client() = default;

bool TFtp_Client::Connected() const {
    // True means a handle exists, not that the server still answers: a failed operation after
    // Connect leaves it true until Disconnect.
    return d->curl != nullptr;
}

QString TFtp_Client::folderUrl() const {
    const QString port = Port > 0 ? QLatin1Char(':') + QString::number(Port) : QString();
    QString url = QStringLiteral("ftp://") + Host + port + QLatin1Char('/');
    if (m_folder.isEmpty())
        return url;
    // An absolute folder keeps its leading "/": libcurl takes "%2F" as the root, "/" as a separator.
    QByteArray path = encode(m_folder, "/");
    if (path.startsWith('/'))
        path = "%2F" + path.mid(1);
    // The closing "/" marks the URL as a folder and lets Put and Get append a file name. "/in/rcv"
    // gives "%2Fin/rcv/" and "in" gives "in/".
    if (!path.endsWith('/'))
        path += '/';
    return url + QString::fromLatin1(path);
}

void TFtp_Client::prepare(const QString& url) {
    if (!d->curl)
        throw FtpError(QStringLiteral("Not connected"), 0);
    CURL* c = d->curl;
    // The reset drops all options but keeps the open connection. Options and sinks of an operation
    // must therefore be set after prepare, or they are lost. The old quote list is freed only once
    // the handle no longer refers to it.
    curl_easy_reset(c);
    if (d->quote) {
        curl_slist_free_all(d->quote);
        d->quote = nullptr;
    }
    d->error[0] = 0;
    d->lastDown = d->lastUp = 0;
    d->file = nullptr;
    d->buffer = nullptr;
    d->oversized = d->writeFailed = false;
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, Username.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    const long ms = ReadTimeout > 0 ? ReadTimeout : 5000;
    // Rounded up to whole seconds: 5000 ms gives 5, 5001 gives 6 and 1 gives 1. Rounding down
    // could give 0, which switches the low-speed check off.
    const long seconds = (ms + 999) / 1000;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, ms);
    // A data connection that moves nothing for the time-out is dead.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);
    if (!Passive)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    // Without this libcurl never calls progress, and StopRequested would go unasked.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, d.get());
}

void TFtp_Client::perform(const QString& what) {
    const CURLcode rc = curl_easy_perform(d->curl);
    long reply = 0;
    curl_easy_getinfo(d->curl, CURLINFO_RESPONSE_CODE, &reply);
    // The code is 0 when this run got no reply; m_lastReply then keeps its earlier value.
    if (reply > 0)
        m_lastReply = int(reply);
    if (rc == CURLE_OK)
        return;
    QString text = what + QStringLiteral(": ") + QString::fromUtf8(curl_easy_strerror(rc));
    if (d->error[0])
        text += QStringLiteral(" (") + QString::fromUtf8(d->error) + QLatin1Char(')');
    throw FtpError(text, m_lastReply);
}

void TFtp_Client::Connect() {
    globalInit();
    checkHost(Host);
    refuseControl(Username, "user name");
    if (d->curl)
        Disconnect();
    d->curl = curl_easy_init();
    if (!d->curl)
        throw FtpError(QStringLiteral("The FTP client cannot be created"), 0);
    m_folder.clear();
    m_lastReply = 0;
    try {
        prepare(folderUrl());
        // No body means no file or listing is transferred, yet libcurl still connects and logs in,
        // so a wrong password shows up here.
        curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
        perform(QStringLiteral("Connect"));
    } catch (...) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
        throw;
    }
}

void TFtp_Client::ChangeDir(const QString& folder) {
    refuseControl(folder, "folder");
    const QString before = m_folder;
    // Set first because folderUrl reads it; a refusal puts the old folder back. The new folder
    // replaces the old one rather than extending it, so "b" after "a" is "b", not "a/b".
    m_folder = folder;
    try {
        prepare(folderUrl());
        curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
        perform(QStringLiteral("Change folder"));
    } catch (...) {
        m_folder = before;
        throw;
    }
}

QStringList TFtp_Client::List(const QString& mask) {
    refuseControl(mask, "mask");
    QByteArray data;
    prepare(folderUrl());
    d->buffer = &data;
    if (mask.isEmpty())
        curl_easy_setopt(d->curl, CURLOPT_DIRLISTONLY, 1L);
    // With a mask the whole command is replaced, as in "NLST *.XML"; without one, DIRLISTONLY
    // makes libcurl ask for bare names itself.
    const QByteArray command = "NLST " + mask.toUtf8();
    if (!mask.isEmpty())
        curl_easy_setopt(d->curl, CURLOPT_CUSTOMREQUEST, command.constData());
    try {
        perform(QStringLiteral("List"));
    } catch (const FtpError&) {
        if (d->oversized)
            throw FtpError(QStringLiteral("Refused listing: a line longer than %1 characters or more than %2 "
                                          "bytes")
                               .arg(kMaxListLine)
                               .arg(kMaxListBytes),
                           m_lastReply);
        throw;
    }
    QStringList names;
    // "A.XML\r\nB.XML\r\n" splits into two names ending in CR and an empty tail, which is dropped.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1); // the line end; any further CR is part of what the server sent
        if (!line.isEmpty())
            names << QString::fromUtf8(line);
    }
    return names;
}

void TFtp_Client::Put(const QString& localFile, const QString& remoteName) {
    refuseControl(remoteName, "file name");
    QFile f(localFile);
    if (!f.open(QIODevice::ReadOnly))
        throw FtpError(QStringLiteral("Cannot open file \"%1\". %2").arg(localFile, f.errorString()), 0);
    prepare(folderUrl() + QString::fromLatin1(encode(remoteName)));
    d->file = &f;
    curl_easy_setopt(d->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->curl, CURLOPT_READFUNCTION, &Impl::read);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, d.get());
    curl_easy_setopt(d->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    perform(QStringLiteral("Upload"));
}

void TFtp_Client::Rename(const QString& from, const QString& to) {
    refuseControl(from, "file name");
    refuseControl(to, "file name");
    prepare(folderUrl());
    // Quote commands are sent as they stand, so the names are not percent-encoded. POSTQUOTE runs
    // them after libcurl has changed to the current folder, which the bare names depend on. RNFR
    // must come directly before RNTO.
    d->quote = curl_slist_append(nullptr, ("RNFR " + from).toUtf8().constData());
    d->quote = curl_slist_append(d->quote, ("RNTO " + to).toUtf8().constData());
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl, CURLOPT_POSTQUOTE, d->quote);
    perform(QStringLiteral("Rename"));
}

void TFtp_Client::Get(const QString& remoteName, const QString& localFile) {
    refuseControl(remoteName, "file name");
    QFile f(localFile);
    // The local file is emptied before the server is asked, so a failed download leaves an empty
    // or partial file behind. The caller should pass a temporary name, as
    // Tget_put_thread::download does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FtpError(QStringLiteral("Cannot create file \"%1\". %2").arg(localFile, f.errorString()), 0);
    prepare(folderUrl() + QString::fromLatin1(encode(remoteName)));
    d->file = &f;
    try {
        perform(QStringLiteral("Download"));
    } catch (const FtpError&) {
        if (d->writeFailed)
            throw FtpError(QStringLiteral("Cannot write file \"%1\". %2").arg(localFile, f.errorString()),
                           m_lastReply);
        throw;
    }
    // QFile buffers writes, so a full disk may show only now. It must be caught before returning,
    // because the caller goes on to delete the server's copy.
    if (!f.flush())
        throw FtpError(QStringLiteral("Cannot write file \"%1\". %2").arg(localFile, f.errorString()),
                       m_lastReply);
}

void TFtp_Client::Delete(const QString& remoteName) {
    refuseControl(remoteName, "file name");
    prepare(folderUrl());
    d->quote = curl_slist_append(nullptr, ("DELE " + remoteName).toUtf8().constData());
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->curl, CURLOPT_POSTQUOTE, d->quote);
    perform(QStringLiteral("Delete"));
}

void TFtp_Client::Disconnect() {
    if (!d->curl)
        return;
    // The cleanup sends QUIT on the open connection and closes it.
    CURL* c = d->curl;
    d->curl = nullptr;
    curl_easy_cleanup(c);
    // Freed after the handle, which may still point to this list.
    if (d->quote) {
        curl_slist_free_all(d->quote);
        d->quote = nullptr;
    }
}
