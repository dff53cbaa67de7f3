// Pellux: the plant's unattended server. Its own start-up (single instance, main cycle) belongs to
// the plant subsystem; this starts it, reads its ini and logs.

#include "core/db/database_file.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/forms/startup.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/service_sink.h"
#include "core/runtime/version.h"
#include "core/services/report_service.h"
#include "engines/engines_services.h"
#include "screens/forms/manag_screen.h"
#include "screens/forms/screen_engine_install.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <memory>

int main(int argc, char** argv) {
    // A server runs without a screen as well.
    if (!Display_Available(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Pellux;
    Set_Create_Missing_Database(false);
    // The screen engine as Dravik has it: its host form comes with the main data module's connections.
    Install_Screen_Engine();
    appContext().title = QStringLiteral("Kastell");
    appContext().serviceMode = true;
    QApplication::setApplicationName(appContext().title);
    auto sink = std::make_shared<ServiceSink>();
    appContext().setSink(sink);

    // The restart after an out-of-memory condition, and the pricing services this build offers.
    appContext().exitService = Exit_Service;
    Install_Engines_Services();
    Set_Report_Service(std::make_unique<UnavailableReportService>());

    // The first log line is also the first ini read, which works out where the ini file is.
    Write_Log(QStringLiteral("Start ") + Version_Text());
    Write_Log(QStringLiteral("Ini file ") + Ini_File_Name());

    Load_Concrete_Settings();
    QMainWindow main;
    main.setObjectName(QStringLiteral("Pellux"));
    main.setWindowTitle(appContext().title);
    auto* events = new QListWidget(&main);
    events->setObjectName(QStringLiteral("EventList"));
    main.setCentralWidget(events);
    QObject::connect(sink.get(), &ServiceSink::event, events, [events](const QString& text) {
        events->addItem(text);
        while (events->count() > 1000)
            delete events->takeItem(0);
    });
    main.resize(640, 400);
    main.showMinimized();
    const int status = app.exec();
    Free_Manag_Screen();
    Write_Log(QStringLiteral("End"));
    return status;
}
