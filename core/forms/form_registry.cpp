#include "core/forms/form_registry.h"

#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/form_service.h"

#include <QDialog>
#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

namespace {

QHash<QString, FormCreator>& creators() {
    static QHash<QString, FormCreator> map;
    static const ResetStep reset([] { map.clear(); });
    return map;
}

void notAvailable(const QString& className, const QString& why) {
    Write_Log(className + QStringLiteral(": not available") + why);
    Show_Msg(Translate_Word(QStringLiteral("Not available")) + QStringLiteral(": ") + className);
}

void applyPresets(QWidget* form, const FormFields& presets) {
    for (auto it = presets.cbegin(); it != presets.cend(); ++it)
        form->setProperty(it.key().toLatin1().constData(), it.value());
}

// The presets and the form's own declared fields (not those of the Qt classes it derives from), with
// the values the form left in them.
FormFields readBack(const QWidget* form, const FormFields& presets) {
    FormFields fields;
    for (auto it = presets.cbegin(); it != presets.cend(); ++it)
        fields.insert(it.key(), form->property(it.key().toLatin1().constData()));
    // Qt's own classes are named "Q" and a capital; ours never are.
    auto isQtClass = [](const QMetaObject* m) {
        const char* n = m->className();
        return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
    };
    for (const QMetaObject* m = form->metaObject(); m && !isQtClass(m); m = m->superClass()) {
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty p = m->property(i);
            fields.insert(QString::fromLatin1(p.name()), p.read(form));
        }
    }
    return fields;
}

} // namespace

void Register_Form(const QString& className, FormCreator create) {
    creators().insert(className, std::move(create));
    // Logic code opens registered forms through the form service.
    Install_Form_Opener([](const QString& name, const QVariantMap& presets, bool modal) {
        const OpenedForm opened = Open_Form(name, presets, modal);
        return FormAnswer{opened.available, opened.result, opened.fields};
    });
}

bool Is_Form_Registered(const QString& className) {
    return creators().contains(className);
}

void Tell_Not_Available(const QString& where, const QString& caption, const QString& className) {
    Write_Log(where + QStringLiteral(": ") + className + QStringLiteral(" not available"));
    QString shown = caption.trimmed().isEmpty() ? className : caption;
    shown.remove(QLatin1Char('&'));
    Show_Msg(Translate_Word(QStringLiteral("This screen is not available in this version")) +
             QStringLiteral(": ") + Translate_Word(shown.trimmed()));
}

QStringList Registered_Forms() {
    QStringList names = creators().keys();
    names.sort();
    return names;
}

OpenedForm Open_Form(const QString& className, const FormFields& presets, bool modal, QWidget* owner) {
    OpenedForm opened;
    const auto found = creators().constFind(className);
    if (found == creators().constEnd()) {
        notAvailable(className, QString());
        return opened;
    }
    QWidget* form = (*found)(owner);
    if (!form) {
        notAvailable(className, QStringLiteral(" (not created)"));
        return opened;
    }
    applyPresets(form, presets);
    if (!modal) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        opened.available = true;
        opened.form = form;
        return opened;
    }
    // A form that deletes itself on close would be gone when the modal show returns (exec deletes it),
    // and its fields with it: the registry owns a modal form until its fields are read back. The guard
    // covers a form that deletes itself some other way.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    const QPointer<QWidget> guard(form);
    opened.available = true;
    if (auto* dialog = qobject_cast<QDialog*>(form))
        opened.result = Show_Modal(dialog);
    else
        Show_Modal_Window(form);
    if (!guard) {
        Write_Log(className + QStringLiteral(": deleted itself before its fields were read back"));
        return opened;
    }
    opened.fields = readBack(form, presets);
    delete form;
    return opened;
}

QWidget* Create_Form(const QString& className, const FormFields& presets, QWidget* owner) {
    const auto found = creators().constFind(className);
    QWidget* form = found == creators().constEnd() ? nullptr : (*found)(owner);
    if (!form) {
        Write_Log(className + QStringLiteral(": not available"));
        return nullptr;
    }
    applyPresets(form, presets);
    return form;
}
