#pragma once
// Forms that logic code opens by class name, as the forms' own code does through the form registry
// (core/forms/form_registry.h), without including a forms header. The registry installs itself as the
// opener when a form is registered; until then (a program or a test that registers no forms) a form
// is not available: logged and said, and the answer is empty.

#include <QString>
#include <QVariantMap>
#include <functional>

struct FormAnswer {
    // False when no form of that class is in this program.
    bool available = false;
    // Modal: the dialog's result and the fields as the form left them.
    int result = 0;
    QVariantMap fields;
};

using FormOpener =
    std::function<FormAnswer(const QString& className, const QVariantMap& presets, bool modal)>;

void Install_Form_Opener(FormOpener opener);
FormAnswer Open_Form_By_Name(const QString& className, const QVariantMap& presets, bool modal);
