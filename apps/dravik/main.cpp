// Dravik: the office and dispatch program.

#include "core/app_context.h"
#include "core/forms/box_sink.h"
#include "core/forms/dispatch_board.h"
#include "core/forms/report_forms.h"
#include "core/forms/startup.h"
#include "core/log.h"
#include "core/version.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Qt aborts with a stack trace when no platform plugin can start; say it plainly instead.
bool displayAvailable(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv) {
    if (!displayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "No display is available, so Dravik's window cannot open.\n"
                     "Run it under a virtual display:   xvfb-run -a %s [ini file]\n"
                     "or without any window at all:     %s [ini file] -platform offscreen\n",
                     argv[0], argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Dravik;
    appContext().setSink(std::make_shared<BoxSink>());

    // The first ini read: it also works out where the ini file is.
    Apply_Visual_Style();
    appContext().title = QStringLiteral("Sovrane");
    QApplication::setApplicationName(appContext().title);
    Write_Log(QStringLiteral("Start ") + Version_Text());

    // Until the database layer creates it with the main data module, the report manager is made here.
    Tfrm_rep_Manage reportManager;
    TFrm_LDispatch board;
    Tfrm_Prepare_Rep_qry reportPrinting;
    board.show();
    const int status = app.exec();
    Write_Log(QStringLiteral("End"));
    return status;
}
