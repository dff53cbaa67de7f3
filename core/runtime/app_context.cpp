#include "core/runtime/app_context.h"

#include "core/types/format_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

AppContext& AppContext::instance() {
    static AppContext ctx;
    return ctx;
}

AppContext::AppContext() {
    reset();
}

void AppContext::reset() {
    program = ProgramKind::Tool;
    title.clear();
    m_clock = std::make_shared<SystemClock>();
    m_sink = std::make_shared<StderrSink>();
    boardRefreshRunning = false;
    Force_Board_Refresh = false;
    Board_Refresh_Suspend_Count = 0;
    Last_Msg_Count = 0;
    Tech_Add_Site_Installed = false;
    serviceMode = false;
    Xml_Imported_Count = 0;
    companyCaption.clear();
    supervisorPswd.clear();
    Round_Item_Price = true;
    Active_Form_Name.clear();
    debugMode = -1;
    mutableFormats() = FormatSettings();
    programPath.clear();
    exitService = nullptr;
    modalHandler = nullptr;
    debugQueryView = nullptr;
    Menu_Click_Event = nullptr;
    launchHook = nullptr;
    terminateHook = nullptr;
    login = LoginState();
    std::vector<std::function<void()>> steps;
    {
        QMutexLocker lock(&m_resetMutex);
        steps = m_resetSteps;
    }
    // Run outside the lock: a step may use a singleton that registers itself just then.
    for (const auto& step : steps)
        step();
}

bool AppContext::onReset(std::function<void()> step) {
    QMutexLocker lock(&m_resetMutex);
    m_resetSteps.push_back(std::move(step));
    return true;
}

void Terminate_Application() {
    if (appContext().terminateHook) {
        appContext().terminateHook();
        return;
    }
    // Queued, so a request made before the event loop started (the login runs while the main window
    // is being built) ends the loop as soon as it starts.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString AppContext::programFilePath() const {
    if (!programPath.isEmpty())
        return programPath;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString AppContext::programDir() const {
    QString dir = QFileInfo(programFilePath()).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void AppContext::setClock(std::shared_ptr<Clock> clock) {
    m_clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::shared_ptr<MessageSink> AppContext::setSink(std::shared_ptr<MessageSink> sink) {
    return std::exchange(m_sink, sink ? std::move(sink) : std::make_shared<StderrSink>());
}

namespace {

// The system clock's moment without a QDateTime: Qt reloads the time-zone file on every current
// local time (a file-system look-up each), which a plan refresh asking the time per load paid
// thousands of times. localtime_r converts by the zone as last loaded, and Qt's own local
// conversions reload it. Nothing when the system cannot tell.
std::optional<DateTime> systemNow() {
    timespec ts{};
    tm local{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || !localtime_r(&ts.tv_sec, &local))
        return std::nullopt;
    return DateTime::encode(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, std::min(local.tm_sec, 59), int(ts.tv_nsec / 1000000));
}

} // namespace

DateTime Now() {
    const Clock& clock = appContext().clock();
    if (dynamic_cast<const SystemClock*>(&clock))
        if (const std::optional<DateTime> now = systemNow())
            return *now;
    return DateTime::fromQDateTime(clock.now());
}
DateTime Today() {
    return DateTime::fromDate(appContext().clock().now().date());
}
