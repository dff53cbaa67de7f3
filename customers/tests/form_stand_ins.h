#pragma once
// Screens of other subsystems stood in by plain dialogs in the screens' tests: each records its class
// name and presets when it opens, and answers as the test tells it.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class FormStandIns {
protected:
    // Registers a stand-in for the class; answer (none: the dialog is left rejected) runs when it opens.
    void standIn(const QString& className, std::function<void(QDialog*)> answer = {}) {
        Register_Form(className, [className](QWidget* owner) {
            auto* d = new QDialog(owner);
            d->setObjectName(className);
            return d;
        });
        answers[className] = std::move(answer);
        appContext().modalHandler = [this](QDialog* d) {
            opened << d->objectName();
            openedWith << QVariantMap();
            for (const QByteArray& name : d->dynamicPropertyNames())
                openedWith.last().insert(QString::fromLatin1(name), d->property(name));
            if (const auto answer = answers.value(d->objectName()))
                answer(d);
            return d->result();
        };
    }

    QStringList opened;
    QList<QVariantMap> openedWith;
    QHash<QString, std::function<void(QDialog*)>> answers;
};
