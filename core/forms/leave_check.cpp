#include "core/forms/leave_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>

namespace {

constexpr const char* kEscapeLeaves = "Sovrane_EscapeLeaves";

// A button named or captioned by one of the words.
bool namedAs(const QAbstractButton* button, std::initializer_list<const char*> words) {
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

bool leavesForm(const QAbstractButton* button) {
    return namedAs(button, {"cancel", "exit", "close"});
}

// The window's visible, enabled button that leaves it: Exit or Close, not Cancel (which often drops an
// edit and keeps the window).
QAbstractButton* exitButton(QWidget* form) {
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && b->window() == form && namedAs(b, {"exit", "close"}))
            return b;
    }
    return nullptr;
}

// Sees the Escape key press that reached the window itself: no control on the way took it.
class EscapeLeaves final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        auto* form = static_cast<QWidget*>(watched);
        if (QAbstractButton* exit = exitButton(form))
            exit->click();
        else
            form->close();
        return true;
    }
};

} // namespace

void Install_Escape_Leaves(QWidget* form) {
    // The main window is left by its menu's Close only.
    if (!form->isWindow() || qobject_cast<QDialog*>(form) || qobject_cast<QMainWindow*>(form) ||
        form->property(kEscapeLeaves).toBool())
        return;
    form->setProperty(kEscapeLeaves, true);
    form->installEventFilter(new EscapeLeaves(form));
}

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
