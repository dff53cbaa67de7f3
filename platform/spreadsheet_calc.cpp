/*
 * Drives a Python helper as a child process and talks to it in JSON, one line per request and one
 * per answer. open() starts the helper when none is running, copies the workbook into a temporary
 * folder and asks for that copy to be loaded; the other requests need a helper that is already
 * running. call() sends a request and receive() waits for its answer, blocking the caller
 * meanwhile. When the helper dies or stays silent they end it through stop(), so the next open()
 * begins with a new process and a new profile.
 */
#include "platform/spreadsheet_calc.h"

#include "platform/paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kStartSeconds = 240; // a first start on a busy machine takes minutes
constexpr int kOpenSeconds = 60;

// The platform name is empty while no QGuiApplication exists, and then the environment alone
// decides. A program running on "offscreen" counts as having no display even if DISPLAY is set.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    if (!platform.isEmpty() && platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

class LibreOfficeCalculator final : public SpreadsheetCalculator {
public:
    explicit LibreOfficeCalculator(int answerSeconds) : m_answerSeconds(answerSeconds) {}
    ~LibreOfficeCalculator() override { stop(); }

    Status open(const QString& path, bool trusted) override {
        // On failure m_startStatus says why, and lastError() already has the text.
        if (!ensureStarted())
            return m_startStatus;
        // A copy of its own: the laboratory's file is never written and another user may hold it.
        if (!m_copies.isValid())
            return fail(Status::CannotLoad, QStringLiteral("no temporary folder"));
        // QFile::copy does not overwrite, so the counter gives each copy a new name: the third
        // open, of "Lab.XLSX", makes wb3.xlsx.
        const QString copy = m_copies.filePath(
            QStringLiteral("wb%1.%2").arg(++m_copyNo).arg(QFileInfo(path).suffix().toLower()));
        dropCopy();
        if (!QFileInfo(path).isFile() || !QFile::copy(path, copy))
            return fail(Status::CannotLoad, QStringLiteral("cannot copy %1").arg(path));
        // Noted before the request is sent, so the copy is removed later even if loading fails.
        m_lastCopy = copy;
        QJsonObject req{{"cmd", "open"}, {"path", copy}, {"trusted", trusted}};
        QJsonObject ans;
        const Status s = call(req, &ans, kOpenSeconds);
        if (s == Status::Ok)
            m_visible = false;
        return s;
    }

    Status write(int row, int column, const QVariant& value) override {
        if (!running())
            return fail(Status::Gone, QStringLiteral("the calculator is not running"));
        QJsonObject req{{"cmd", "write"}, {"row", row}, {"col", column}};
        // An int or double becomes a JSON number and an invalid QVariant becomes null, which
        // stands for emptying the cell.
        req.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
        QJsonObject ans;
        return call(req, &ans, m_answerSeconds);
    }

    Status read(int row, int column, Cell* cell) override {
        *cell = Cell{};
        if (!running())
            return fail(Status::Gone, QStringLiteral("the calculator is not running"));
        QJsonObject ans;
        const Status s = call({{"cmd", "read"}, {"row", row}, {"col", column}}, &ans, m_answerSeconds);
        if (s != Status::Ok)
            return s;
        // Any kind other than these three leaves the cell Empty, as it was reset above, and the
        // read still counts as Ok.
        const QString kind = ans.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("number"))
            *cell = {Cell::Number, ans.value(QStringLiteral("value")).toDouble()};
        else if (kind == QLatin1String("text"))
            *cell = {Cell::Text, ans.value(QStringLiteral("value")).toString()};
        else if (kind == QLatin1String("error"))
            *cell = {Cell::Error, ans.value(QStringLiteral("value")).toString()};
        return Status::Ok;
    }

    Status setVisible(bool visible) override {
        if (!running())
            return fail(Status::Gone, QStringLiteral("the calculator is not running"));
        QJsonObject ans;
        const Status s = call({{"cmd", "visible"}, {"on", visible}}, &ans, m_answerSeconds);
        // A helper started headless has no window to show, so the flag stays false then even when
        // the request succeeds.
        if (s == Status::Ok)
            m_visible = visible && m_withDisplay;
        return s;
    }
    bool isVisible() const override { return m_visible; }

    Status runMacro(const QString& name) override {
        if (!running())
            return fail(Status::Gone, QStringLiteral("the calculator is not running"));
        QJsonObject ans;
        return call({{"cmd", "macro"}, {"name", name}}, &ans, m_answerSeconds);
    }

    // The helper keeps running for the next open. The answer is not looked at, since the copy is
    // dropped either way.
    void close() override {
        if (running()) {
            QJsonObject ans;
            call({{"cmd", "close"}}, &ans, m_answerSeconds);
        }
        dropCopy();
        m_visible = false;
    }

    QString lastError() const override { return m_error; }

private:
    void dropCopy() {
        if (!m_lastCopy.isEmpty())
            QFile::remove(m_lastCopy);
        m_lastCopy.clear();
    }

    // This is the state QProcess last noticed. A helper that died since then is found out in
    // call() or receive(), which return Gone.
    bool running() const { return m_process && m_process->state() == QProcess::Running; }

    Status fail(Status s, const QString& text) {
        m_error = text;
        return s;
    }

    bool ensureStarted() {
        if (running())
            return true;
        // A helper that ended by itself leaves its process object, group and profile behind; they
        // are cleared before new ones take their place.
        stop();
        const QString helper = Calc_Helper_Path();
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")) || !QFileInfo::exists(helper)) {
            m_startStatus = fail(Status::NotInstalled, QStringLiteral("no helper at %1").arg(helper));
            return false;
        }
        m_profile = std::make_unique<QTemporaryDir>();
        m_withDisplay = hasDisplay();
        m_process = std::make_unique<QProcess>();
        // Standard output carries nothing but the answers; error output would break the line
        // protocol if merged into it.
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
        // A group of its own, so the office program it starts ends with it.
        m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process->start(QStringLiteral("/usr/bin/python3"),
                         {helper, QStringLiteral("--profile"), m_profile->path(),
                          m_withDisplay ? QStringLiteral("--invisible") : QStringLiteral("--headless")});
        if (!m_process->waitForStarted(10000)) {
            // The text is taken before stop(), which destroys the process object it comes from.
            m_startStatus = fail(Status::NotInstalled, m_process->errorString());
            stop();
            return false;
        }
        // Kept separately because processId() is 0 once the process has ended, while stop() still
        // needs the number to reach the group.
        m_pid = m_process->processId();
        QJsonObject ans;
        // The helper reports by itself, without a request, whether it is ready. That first line
        // must be read here or it would be taken for the answer to the first request.
        const Status s = receive(&ans, kStartSeconds);
        if (s != Status::Ok) {
            // A helper that fails or ends during its start counts as not installed; a timeout
            // stays Busy.
            m_startStatus = s == Status::Failed || s == Status::Gone ? Status::NotInstalled : s;
            if (ans.value(QStringLiteral("kind")).toString() == QLatin1String("notinstalled"))
                m_startStatus = Status::NotInstalled;
            stop();
            return false;
        }
        return true;
    }

    // Does nothing without a process, so a second call, as when receive() has already stopped the
    // helper, is harmless. It may block for about 7 seconds: 5 for an orderly quit and 2 after the
    // kill.
    void stop() {
        if (!m_process)
            return;
        const qint64 pid = m_pid;
        m_pid = 0;
        if (m_process->state() == QProcess::Running) {
            m_process->write("{\"cmd\":\"quit\"}\n");
            m_process->closeWriteChannel();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(2000);
            }
        }
        // A negative number addresses the whole group, whose id equals the helper's pid after
        // setpgid(0, 0). The check matters: kill(0, ...) would hit this program's own group.
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL); // whatever of the group is left (the office program)
        // The process goes first, so that nothing uses the profile folder while it is deleted.
        m_process.reset();
        m_profile.reset();
    }

    Status call(const QJsonObject& req, QJsonObject* ans, int seconds) {
        // Compact JSON has no line breaks and escapes those inside strings, so the newline added
        // below is the only one and ends the request.
        QByteArray line = QJsonDocument(req).toJson(QJsonDocument::Compact);
        line += '\n';
        // Sending and waiting for the answer each get the full limit, so a call with 10 seconds
        // can take about 20.
        if (m_process->write(line) != line.size() || !m_process->waitForBytesWritten(seconds * 1000)) {
            stop(); // the next open starts a fresh one
            return fail(Status::Gone, QStringLiteral("the calculator does not take requests"));
        }
        return receive(ans, seconds);
    }

    // Needs a process object. After a timeout or the helper's end m_process is null, so callers
    // must not touch it without a check.
    Status receive(QJsonObject* ans, int seconds) {
        QElapsedTimer t;
        t.start();
        // Looking for a complete line comes first, so an answer sent just before the helper ended
        // is still delivered.
        while (!m_process->canReadLine()) {
            if (m_process->state() != QProcess::Running) {
                stop();
                return fail(Status::Gone, QStringLiteral("the calculator ended"));
            }
            const qint64 left = qint64(seconds) * 1000 - t.elapsed();
            if (left <= 0) {
                // An answer that comes later would be taken for the next request's: start over.
                stop();
                return fail(Status::Busy, QStringLiteral("no answer within %1 s").arg(seconds));
            }
            // Waits in slices of at most 500 ms, so the helper's state and the time left are
            // checked again in between. With 200 ms left it waits only those.
            m_process->waitForReadyRead(int(std::min<qint64>(left, 500)));
        }
        // A line that is not a JSON object gives an empty object, which has no "ok" and so ends as
        // Failed with an empty error text.
        const QByteArray line = m_process->readLine();
        *ans = QJsonDocument::fromJson(line).object();
        if (ans->value(QStringLiteral("ok")).toBool())
            return Status::Ok;
        const QString kind = ans->value(QStringLiteral("kind")).toString();
        // Set on failure only; a later success leaves the old text in lastError().
        m_error = ans->value(QStringLiteral("error")).toString();
        if (kind == QLatin1String("notinstalled"))
            return Status::NotInstalled;
        if (kind == QLatin1String("load"))
            return Status::CannotLoad;
        return Status::Failed;
    }

    int m_answerSeconds;
    std::unique_ptr<QProcess> m_process;
    qint64 m_pid = 0; // of the helper, whose process group holds the office program
    std::unique_ptr<QTemporaryDir> m_profile;
    // Lives as long as the calculator, across helper restarts, unlike the profile. The destructor
    // stops the helper before this folder is removed.
    QTemporaryDir m_copies;
    QString m_lastCopy;
    int m_copyNo = 0;
    bool m_visible = false;
    bool m_withDisplay = false;
    Status m_startStatus = Status::NotInstalled;
    QString m_error;
};

} // namespace

std::unique_ptr<SpreadsheetCalculator> Make_LibreOffice_Calculator(int answerSeconds) {
    return std::make_unique<LibreOfficeCalculator>(answerSeconds);
}

// Looked up at each start of the helper, so a changed variable takes effect with the next start.
QString Calc_Helper_Path() {
    const QString env = qEnvironmentVariable("SOVRANE_CALC_HELPER");
    if (!env.isEmpty())
        return env;
    return Installation_Root() + QStringLiteral("/data/calc_helper.py");
}
