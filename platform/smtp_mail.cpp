/*
 * Checks, builds and sends a mail through libcurl, on the calling thread or on a new thread for
 * each mail. Send_Mail_Now parses the addresses, builds the whole message in memory and lets curl
 * pull it through readPayload, while keepReply collects the server's refusal and abortCheck polls
 * the abort flag. SmtpSender runs that function on a worker and queues the result back to its own
 * thread. Its list of threads has no lock, so send must be called on the thread that owns the
 * sender.
 */
#include "platform/smtp_mail.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// Below the two minutes a waiting program gives a mail.
constexpr long kSendTimeoutSeconds = 100;
// A server's reply kept for the error text; longer replies are cut.
constexpr int kReplyKept = 200;

// curl's global set-up has to happen once per process; call_once also holds back a second thread
// until the first has finished it.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Accepts ASCII only, so the later toLatin1 loses nothing, and no blanks or angle brackets.
// Callers pass trimmed text, because "$" also matches before a final line end.
bool plainAddress(const QString& a) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return re.match(a).hasMatch();
}

// A host name, an IPv4 address, or an IPv6 address in square brackets. Characters such as "/" and
// "@" are refused because the host is pasted into a URL.
bool plainHost(const QString& h) {
    static const QRegularExpression re(QStringLiteral("^(?:[A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])$"));
    return re.match(h).hasMatch();
}

// A header text on one line: controls and line ends become blanks.
QString oneLine(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    return s.trimmed();
}

QByteArray encodedWord(const QString& text) {
    return "=?UTF-8?B?" + oneLine(text).toUtf8().toBase64() + "?=";
}

// MIME allows at most 76 characters on an encoded line: 100 characters become lines of 76 and 24.
QByteArray wrapped(const QByteArray& base64) {
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// curl calls this until it returns 0, which marks the end of the message. With 150 bytes to send
// and room for 100, the calls return 100, 50 and 0.
size_t readPayload(char* buffer, size_t size, size_t count, void* user) {
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(up->data.size() - up->pos);
    const size_t n = std::min(room, left);
    memcpy(buffer, up->data.constData() + up->pos, n);
    up->pos += qsizetype(n);
    return n;
}

// The last line of the server's that was no positive reply, kept for the error text (the polite close
// that follows a refusal says nothing).
int keepReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // With verbose on, curl also reports what it sends and its own remarks; only lines received
    // from the server pass.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = oneLine(QString::fromUtf8(data, qsizetype(std::min<size_t>(size, 4096))));
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('2')) && !line.startsWith(QLatin1Char('3')))
        *static_cast<QString*>(user) = line.left(kReplyKept);
    return 0;
}

// A result other than 0 makes curl end the transfer with an error. Without a flag the sending
// cannot be aborted.
int abortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    return abort && abort->load() ? 1 : 0;
}

} // namespace

bool Parse_Mail_Addresses(const QString& text, QStringList& addresses, QString& bad) {
    addresses.clear();
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (QString part : text.split(separators)) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        QString address = part;
        const qsizetype open = part.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && part.endsWith(QLatin1Char('>')))
            address = part.mid(open + 1, part.size() - open - 2).trimmed();
        if (!plainAddress(address)) {
            bad = oneLine(part);
            return false;
        }
        addresses << address;
    }
    return true;
}

QByteArray Build_Mail_Message(const SmtpMail& mail, const QStringList& to) {
    QByteArray m;
    const QString from = mail.fromAddr.trimmed();
    const QString domain = from.mid(from.indexOf(QLatin1Char('@')) + 1);
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: <" + from.toLatin1() + ">\r\n";
    m += "To: ";
    for (qsizetype i = 0; i < to.size(); ++i)
        m += (i ? ", <" : "<") + to[i].toLatin1() + ">";
    m += "\r\n";
    m += "Subject: " + encodedWord(mail.subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
         domain.toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    // The empty line after this header separates the headers from the body.
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += wrapped(mail.htmlBody.toUtf8().toBase64());
    return m;
}

QString Send_Mail_Now(const SmtpMail& mail, const std::atomic<bool>* abort) {
    QStringList to;
    QString bad;
    if (!Parse_Mail_Addresses(mail.recipients, to, bad))
        return QStringLiteral("Invalid recipient address: ") + bad;
    if (to.isEmpty())
        return QStringLiteral("There is no recipients");
    QStringList from;
    // The sender goes through the same parser as the recipients, but exactly one address must come
    // out.
    if (!Parse_Mail_Addresses(mail.fromAddr, from, bad) || from.size() != 1)
        return QStringLiteral("Invalid sender address: ") + oneLine(mail.fromAddr);
    const QString host = mail.serverAddr.trimmed();
    if (!host.isEmpty() && !plainHost(host))
        return QStringLiteral("Invalid mail server address: ") + oneLine(host);

    // Needed here as well, since this function can be called without any SmtpSender.
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("The mail client could not start");
    const bool login = !mail.userName.isEmpty() && !mail.password.isEmpty();
    // On port 465 TLS starts with the connection (smtps); on other ports it begins as plain SMTP.
    const bool implicitTls = mail.serverPort == 465;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(mail.serverPort)
                               .toUtf8();
    const QByteArray mailFrom = "<" + from.first().toLatin1() + ">";
    const QByteArray user = mail.userName.toUtf8();
    const QByteArray password = mail.password.toUtf8();
    const QByteArray caFile = mail.caFile.toLocal8Bit();
    curl_slist* rcpt = nullptr;
    for (const QString& a : to)
        rcpt = curl_slist_append(rcpt, ("<" + a.toLatin1() + ">").constData());
    // curl keeps only pointers to upload, lastReply and errorBuffer, so they must live until the
    // transfer is over.
    Upload upload{Build_Mail_Message(mail, to)};
    QString lastReply;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // Keeps curl from using signals for its time-outs, which would not be sound in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kSendTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &lastReply);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds keepReply, which keeps server lines only
    // curl calls the progress function, and with it abortCheck, only when progress is switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // CURLUSESSL_ALL fails the transfer when STARTTLS is not to be had, before the login;
        // CURLUSESSL_TRY goes on in clear.
        if (!implicitTls)
            curl_easy_setopt(curl, CURLOPT_USE_SSL,
                             long(mail.allowPlainLogin ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    }
    const CURLcode rc = curl_easy_perform(curl);
    // curl does not copy the recipient list, so it may be freed only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return {};
    // curl does not fill the buffer for every error; the general text for the code then stands in.
    QString error = QString::fromUtf8(errorBuffer).trimmed();
    if (error.isEmpty())
        error = QString::fromUtf8(curl_easy_strerror(rc));
    // The server's own words say why it refused.
    if (!lastReply.isEmpty())
        error += QStringLiteral(" : ") + lastReply;
    return error;
}

SmtpSender::SmtpSender(QObject* parent) : QObject(parent) {
    globalInit();
}

SmtpSender::~SmtpSender() {
    // Set before the waits, so that running transfers stop at curl's next progress call instead of
    // lasting up to their time-out. Reports still queued are dropped with the object, so closed is
    // not emitted for them.
    m_abort = true;
    for (auto& t : m_threads)
        t->wait();
}

void SmtpSender::send(const SmtpMail& mail, qint64 tag) {
    // The worker names its own thread to the report; set before the start, so the worker sees it.
    auto self = std::make_shared<QThread*>(nullptr);
    auto thread = std::unique_ptr<QThread>(QThread::create([this, mail, tag, self] {
        const QString error = Send_Mail_Now(mail, &m_abort);
        QMetaObject::invokeMethod(
            this,
            [this, tag, error, done = *self] {
                // Runs on the sender's thread, where the list may be changed. The entry goes
                // before the signal, so a slot that asks inFlight no longer counts this mail.
                for (auto it = m_threads.begin(); it != m_threads.end(); ++it)
                    if (it->get() == done) {
                        done->wait(); // it has returned from its work: this ends at once
                        m_threads.erase(it);
                        break;
                    }
                emit closed(tag, error);
            },
            Qt::QueuedConnection);
    }));
    *self = thread.get();
    thread->start();
    // Adding it after the start is in order: the report is queued to this same thread and cannot
    // run before send has returned.
    m_threads.push_back(std::move(thread));
}
