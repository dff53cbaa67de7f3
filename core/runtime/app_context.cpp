#include "core/runtime/app_context.h"

#include "core/types/format_settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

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

void AppContext::setSink(std::shared_ptr<MessageSink> sink) {
    m_sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
}

DateTime Now() {
    return DateTime::fromQDateTime(appContext().clock().now());
}
DateTime Today() {
    return DateTime::fromDate(appContext().clock().now().date());
}
