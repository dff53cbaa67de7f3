/*
 * Builds the byte records and time text sent to the controller and interprets what comes back.
 * Text passes through appendText into either a data or a poll frame, a status letter becomes a
 * code that may replace the current one, and a failure is turned into a retry decision. Nothing is
 * stored here: the caller keeps the status code and failure count and passes them in each time.
 */
#include "links/ul_protocol.h"

#include "core/values/value_readers.h"

namespace {

constexpr char kSyn = 22;
constexpr char kStx = 2;
constexpr char kEtx = 3;
constexpr char kEot = 4;
constexpr char kEnq = 5;
constexpr char kCr = 13;
constexpr int kDefaultWaitSeconds = 10;

// The controller's own month letters, June included.
const QString kMonths = QStringLiteral("JanFebMarAprMayJumJulAugSepOctNovDec");

// A character outside the 16-bit range is two QChars and so becomes two "?".
void appendText(QByteArray& out, const QString& text) {
    for (const QChar c : text)
        out.append(c.unicode() > 127 ? '?' : char(c.unicode()));
}

} // namespace

QByteArray UL_Data_Record(const QString& text) {
    QByteArray out;
    out.append(kSyn).append(kSyn).append(kStx);
    appendText(out, text);
    out.append(kEtx).append(kEot).append(kCr);
    return out;
}

QByteArray UL_Poll_Record(const QString& serverId) {
    QByteArray out;
    out.append(kSyn).append(kSyn).append(kEnq);
    appendText(out, serverId);
    out.append(kEot);
    return out;
}

QString UL_Time_Text(const QDateTime& at) {
    const QDate d = at.date();
    // Three letters a month: for March, 3 * 3 - 3 = 6, and mid(6, 3) gives "Mar".
    return QStringLiteral("W001%1-%2-%3 %4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(kMonths.mid(d.month() * 3 - 3, 3))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(at.time().toString(QStringLiteral("hh:mm")));
}

int UL_Status_Letter_Code(QChar letter, bool* resultsWaiting) {
    const int code = letter.unicode();
    const bool waiting = code >= 'a';
    if (resultsWaiting)
        *resultsWaiting = waiting;
    // "C" (67) and "c" (99) both give 3, but only "c" says that results wait.
    return waiting ? code - 96 : code - 64;
}

int UL_Replace_Status_Code(int current, int incoming) {
    if ((incoming >= 2 && current <= 1) || current >= kUlNoAnswer || current == 0)
        return incoming;
    return current;
}

UlRetry UL_Retry_Rule(int errorTable, int code, int failures) {
    UlRetry r;
    int retries = 0;
    int wait = 0;
    bool reset = false;
    // A code without a row reads as no retries and the usual wait.
    Get_Val_Fld_Int(errorTable, code, QStringLiteral("NUM_OF_RETRIES"), retries);
    Get_Val_Fld_Int(errorTable, code, QStringLiteral("WAIT_FOR_RETRY"), wait);
    Get_Val_Fld_Bool(errorTable, code, QStringLiteral("RESET_COMM"), reset);
    // Against the count before this failure: so a record is dropped at its NUM_OF_RETRIES + 2nd.
    r.failures = failures + 1;
    // With 2 retries, counts 0, 1 and 2 keep the record; count 3, the fourth failure, drops it.
    r.drop = retries < failures;
    r.resetLink = r.drop && reset;
    r.waitSeconds = wait > 0 ? wait : kDefaultWaitSeconds;
    return r;
}
