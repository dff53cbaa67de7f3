// Dravik: the office and dispatch program.

#include "core/app_context.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Dravik;
    appContext().title = QStringLiteral("Sovrane");
    QApplication::setApplicationName(appContext().title);
    QMainWindow board;
    board.setWindowTitle(appContext().title);
    board.resize(1024, 700);
    board.show();
    return app.exec();
}
