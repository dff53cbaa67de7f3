// Dravik: the office and dispatch program.

#include "apps/dravik/dravik_parts.h"
#include "core/app/crash_report.h"
#include "core/db/database_file.h"
#include "core/forms/box_sink.h"
#include "core/forms/startup.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/version.h"
#include "dispatch/forms/board/dravik_start.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (!Display_Available(argc, argv)) {
        std::fprintf(stderr,
                     "No display is available, so Dravik's window cannot open.\n"
                     "Run it under a virtual display:   xvfb-run -a %s [ini file]\n"
                     "(with -platform offscreen it would wait at its login, which nobody can answer)\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Dravik;
    Set_Create_Missing_Database(false);
    appContext().setSink(std::make_shared<BoxSink>());
    Install_Dravik_Parts();

    // The first ini read: it also works out where the ini file is.
    Apply_Visual_Style();
    appContext().title = QStringLiteral("Sovrane");
    QApplication::setApplicationName(appContext().title);
    Write_Log(QStringLiteral("Start ") + Version_Text());
    // A crash from here on leaves its line in the error log.
    Log_Crashes();

    // The data module, the board with the login, and the report forms; without a login the program
    // ends here.
    const std::unique_ptr<DravikRun> run = Start_Dravik();
    if (!run->running()) {
        Write_Log(QStringLiteral("End"));
        return 0;
    }
    const int status = app.exec();
    Write_Log(QStringLiteral("End"));
    return status;
}
