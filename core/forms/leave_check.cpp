#include "core/forms/leave_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace {

bool leavesForm(const QAbstractButton* button) {
    static const char* const words[] = {"cancel", "exit", "close"};
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    const QString name = button->objectName().toLower();
    for (const char* w : words) {
        const QLatin1String word(w);
        if (name.contains(word) || caption.trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool Leaving_Form(const QWidget* field) {
    const QWidget* window = field->window();
    if (!window->isVisible())
        return true;
    // By the time a field hears of losing the focus, the application has handed it on: to nothing
    // or another window when this one closes (Escape) or loses the user's attention.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != window)
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(next);
    return button && leavesForm(button);
}
