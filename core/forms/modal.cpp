#include "core/forms/modal.h"

#include "core/runtime/app_context.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>

int Show_Modal(QDialog* dialog) {
    if (const auto& handler = appContext().modalHandler)
        return handler(dialog);
    // A dialog that closes itself while it is being shown (a module not installed, nothing to show)
    // would leave exec() waiting in a loop nobody sees: shown modally here first, it ends at once.
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->show();
    if (!dialog->isVisible())
        return dialog->result();
    return dialog->exec();
}

namespace {

std::function<void(QWidget*)>& windowHandler() {
    static std::function<void(QWidget*)> handler;
    return handler;
}

// Ends the loop when the window it watches is closed or hidden.
class WindowEnd : public QObject {
public:
    WindowEnd(QWidget* window, QEventLoop& loop) : m_loop(loop) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop.quit();
        return QObject::eventFilter(watched, e);
    }

private:
    QEventLoop& m_loop;
};

} // namespace

void Show_Modal_Window(QWidget* window) {
    if (const auto& handler = windowHandler()) {
        handler(window);
        return;
    }
    window->setWindowFlag(Qt::Window, true);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (!window->isVisible() || appContext().modalHandler)
        return;
    // The filter leaves the window when it goes out of scope.
    QEventLoop loop;
    WindowEnd end(window, loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

void Set_Modal_Window_Handler(std::function<void(QWidget*)> handler) {
    windowHandler() = std::move(handler);
}
