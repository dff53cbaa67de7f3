// Pellux: the plant's unattended server.

#include "core/app_context.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Pellux;
    appContext().title = QStringLiteral("Kastell");
    appContext().serviceMode = true;
    QApplication::setApplicationName(appContext().title);
    QMainWindow main;
    main.setWindowTitle(appContext().title);
    main.showMinimized();
    return app.exec();
}
