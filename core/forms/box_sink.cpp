/*
 * Shows messages and questions as Qt message boxes, choosing the route by the calling thread. On
 * the main thread both run a modal box through Show_Modal, and a question's buttons are translated
 * to Qt's and back through kButtons. From elsewhere, a message is posted to the main thread's
 * event loop and a question returns at once.
 */
#include "core/forms/box_sink.h"

#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {
struct ButtonPair {
    int ours;
    QMessageBox::StandardButton qt;
};
constexpr ButtonPair kButtons[] = {
    {MessageSink::Ok, QMessageBox::Ok},         {MessageSink::Cancel, QMessageBox::Cancel},
    {MessageSink::Yes, QMessageBox::Yes},       {MessageSink::No, QMessageBox::No},
    {MessageSink::Abort, QMessageBox::Abort},   {MessageSink::Retry, QMessageBox::Retry},
    {MessageSink::Ignore, QMessageBox::Ignore},
};

// Also false while no application object exists, so a question then gets its unattended answer and
// a message is dropped.
bool onMainThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

// No parent: a dialog without one is centred on the screen.
void prepare(QMessageBox& box, const QString& text) {
    box.setWindowTitle(appContext().title);
    box.setText(text);
    box.setObjectName(QStringLiteral("MessageBox"));
}
} // namespace

void BoxSink::showMessage(const QString& text) {
    if (!onMainThread()) {
        if (!qApp)
            return;
        // The text is captured by copy because the caller may have returned before the box is
        // built.
        QMetaObject::invokeMethod(
            qApp,
            [text] {
                // On the heap, since show() returns at once and the box must outlive this
                // function; WA_DeleteOnClose frees it.
                auto* box = new QMessageBox;
                prepare(*box, text);
                box->setStandardButtons(QMessageBox::Ok);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->show();
            },
            Qt::QueuedConnection);
        return;
    }
    QMessageBox box;
    prepare(box, text);
    box.setStandardButtons(QMessageBox::Ok);
    Show_Modal(&box);
}

int BoxSink::askQuestion(const QString& text, int buttons, int unattendedAnswer) {
    if (!onMainThread()) {
        Write_Log(QStringLiteral("Unattended answer ") + QString::number(unattendedAnswer) +
                  QStringLiteral(" to: ") + text);
        return unattendedAnswer;
    }
    QMessageBox box;
    prepare(box, text);
    QMessageBox::StandardButtons qtButtons;
    for (const auto& b : kButtons)
        if (buttons & b.ours)
            qtButtons |= b.qt;
    // With no known button bit set the box still needs a way out, so it offers Ok and can return
    // MessageSink::Ok.
    if (!qtButtons)
        qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    const int chosen = Show_Modal(&box);
    for (const auto& b : kButtons)
        if (chosen == b.qt)
            return b.ours;
    // Closed without a button (Escape with no Cancel): the answer that does nothing.
    return unattendedAnswer;
}
