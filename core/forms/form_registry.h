#pragma once
// Forms that one subsystem opens of another, by class name. Each subsystem's forms register their
// creators at program start; an opener names the class, hands preset fields, shows the form modally
// or not, and (modally) reads the fields back when the form closes. So a screen can land before the
// screens it opens, and a program that links none of them says so instead of failing.
//
// Fields are Qt properties of the form: declare them with Q_PROPERTY(... MEMBER ...) under the names
// openers use. A preset the form does not declare is kept as a dynamic property, so a form reads it
// with property() all the same.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;

using FormFields = QVariantMap;
// Creates the form with the given owner (none: a top-level window).
using FormCreator = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) the creator of a class name. Reset with the application context.
void Register_Form(const QString& className, FormCreator create);
bool Is_Form_Registered(const QString& className);
// Tells the user that the screen a menu item or button names is not in this program yet, and logs
// where it was asked for and the class: better than a click that does nothing.
void Tell_Not_Available(const QString& where, const QString& caption, const QString& className);
// Every registered class name, sorted.
QStringList Registered_Forms();

struct OpenedForm {
    // False when no form of that class is in this program; the user was told it is not available.
    bool available = false;
    // Modal: the dialog's result (QDialog::Accepted or Rejected).
    int result = 0;
    // Modal: the presets and every field the form declares, as it left them.
    FormFields fields;
    // Modeless: the form, deleted when the user closes it.
    QPointer<QWidget> form;
};

// Opens a form by class name with the given presets. A modal form is shown through Show_Modal (a
// dialog) or Show_Modal_Window (any other window) and deleted after its fields are read back.
OpenedForm Open_Form(const QString& className, const FormFields& presets, bool modal,
                     QWidget* owner = nullptr);

// Creates a form by class name with the given presets and does not show it: a form the opener keeps
// and shows later. None when no form of that class is in this program, which is only logged.
QWidget* Create_Form(const QString& className, const FormFields& presets, QWidget* owner = nullptr);
