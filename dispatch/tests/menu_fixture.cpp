/*
 * Lets a test see which windows the code under test opens, without running a modal dialog.
 * standIns must be called before that code runs, since it registers the factories that build the
 * recording forms. A form that is shown logs itself from its show event; a modal one goes to the
 * handler installed in SetUp, which logs it without showing it, so neither path logs twice. The
 * handler also answers password prompts from supervisorAnswer.
 */
#include "dispatch/tests/menu_fixture.h"

#include "core/db/db_statements.h"
#include "core/forms/frm_pswd.h"
#include "core/runtime/app_context.h"

#include <QFile>

StandInForm::StandInForm(const QString& className, QList<OpenedWindow>* log, QWidget* owner)
    : QDialog(owner), m_className(className), m_log(log) {}

OpenedWindow StandInForm::snapshot(bool modal) const {
    OpenedWindow w;
    w.className = m_className;
    w.modal = modal;
    w.title = windowTitle();
    // Dynamic properties are those set by name that the class does not declare, so only what the
    // opener passed is recorded.
    for (const QByteArray& name : dynamicPropertyNames())
        w.fields.insert(QString::fromLatin1(name), property(name));
    return w;
}

void StandInForm::showEvent(QShowEvent* event) {
    m_log->append(snapshot(false));
    QDialog::showEvent(event);
}

void MenuTest::SetUp() {
    DbTest::SetUp();
    appContext().modalHandler = [this](QDialog* d) {
        if (auto* pswd = qobject_cast<TFrmPswd*>(d)) {
            prompts << (pswd->bUpdatePswd ? QStringLiteral("change") : QStringLiteral("check"));
            // The flag and the returned code are set from the same answer, so callers reading
            // either one agree.
            pswd->bPswdOK = supervisorAnswer;
            return int(supervisorAnswer ? QDialog::Accepted : QDialog::Rejected);
        }
        if (auto* form = qobject_cast<StandInForm*>(d))
            opened << form->snapshot(true);
        return int(QDialog::Accepted);
    };
}

void MenuTest::TearDown() {
    for (const QPointer<QWidget>& w : created)
        delete w.data();
    DbTest::TearDown();
}

void MenuTest::ini(const QByteArray& extra) {
    writeDefinition(definitionLines(), extra);
}

void MenuTest::menuLines(int menuId, const QList<Line>& lines) {
    for (const Line& l : lines)
        Insert_Sql_Row(QStringLiteral("XQ_MENU_LINES"), {{"MNL_MENU_ID", menuId},
                                                         {"MNL_MENU_GROUP", l.group},
                                                         {"MNL_FATHER_GROUP", l.father},
                                                         {"MNL_TYPE", l.type},
                                                         {"MNL_DESCRIPTION", l.description},
                                                         {"MNL_ICON_NAME", l.icon},
                                                         {"MNL_OP_CODE", l.opCode},
                                                         {"MNL_PARAM", l.param},
                                                         {"MNL_SHORTCUT", l.shortcut},
                                                         {"MNL_SHORTCUT_ICON", l.shortcutIcon}});
}

void MenuTest::standIns(const QStringList& classNames) {
    // The factory runs after this loop has ended, so it keeps its own copy of the name.
    for (const QString& name : classNames)
        Register_Form(name, [this, name](QWidget* owner) {
            auto* form = new StandInForm(name, &opened, owner);
            created << form;
            return form;
        });
}

QString MenuTest::logText(const char* file) const {
    QFile f(path(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
