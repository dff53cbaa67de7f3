#include "dispatch/forms/menus/command_dispatcher.h"

#include "core/forms/form_registry.h"
#include "core/forms/frm_pswd.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/sites/sites.h"
#include "dispatch/menus/menu_commands.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>
#include <optional>

namespace {

using Step = MenuCommandStep;

// The code a failed start of an outside program is logged with.
constexpr int kLaunchErrorCode = 2303016;
// What the shell answered for a program file that is not there, and for one that would not start.
constexpr int kFileNotFound = 2;
constexpr int kCouldNotStart = 5;
constexpr int kNoAssociation = 31;

// The shell's answer for what the desktop's opener reported by its exit code: it found no file (2),
// it found no program or tool to open the file with (3, 4), or it did not run properly (anything else).
// Its own number means nothing to a reader of the shell's answers; it stays in the main log.
int shellAnswerOfOpener(int exitCode) {
    switch (exitCode) {
    case 2:
        return kFileNotFound;
    case 3:
    case 4:
        return kNoAssociation;
    default:
        return kCouldNotStart;
    }
}

// The failed start is logged with the shell's answer; the user is told what was not opened, since
// the menu entry would otherwise do nothing at all. A program that is not installed, or no program
// on this desktop for the file, is a state of the machine that the user was told of: the main log
// keeps it. A start that failed is an error, for the error log with its code.
enum class LaunchFailure { MachineState, Fault };
void launchFailed(int why, LaunchFailure failure, const QString& whatFailed, const QString& target) {
    const QString line = QStringLiteral("ShellExecute Error: ") + QString::number(why);
    if (failure == LaunchFailure::MachineState)
        Write_Log(line);
    else
        Log_Err(line, kLaunchErrorCode);
    Show_Msg(Translate_Word(whatFailed) + QStringLiteral(": ") + target);
}

void startMailSender() {
    const QString path =
        Find_File_No_Case(appContext().programDir() + QStringLiteral("ZQ_MailSender/TavrinMailSender.exe"));
    if (!QFileInfo(path).isFile())
        return launchFailed(kFileNotFound, LaunchFailure::MachineState,
                            QStringLiteral("The mail sender is not installed"), path);
    if (Launch_Program(path, {}) <= 0)
        launchFailed(kCouldNotStart, LaunchFailure::Fault, QStringLiteral("The mail sender did not start"),
                     path);
}

// The shared ini file may be named by a per-user override in the database, so only an existing
// ".ini" file is handed to the desktop's opener: never a program or a script.
void openPublicIni() {
    const QString value = ini::general::publicIni();
    if (value.isEmpty() || value == QLatin1String("*")) {
        Show_Msg(Translate_Word(QStringLiteral("No shared ini file is set")) +
                 QStringLiteral(" (GENERAL/PUBLIC_INI)"));
        return;
    }
    const QString path = Local_Path(value);
    const QFileInfo file(path);
    if (!file.isFile() || !file.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
        Write_Log(QStringLiteral("Public ini not opened, no ini file: ") + value);
        Show_Msg(Translate_Word(QStringLiteral("The shared ini file was not found")) + QStringLiteral(": ") +
                 value);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString failed = QStringLiteral("The shared ini file could not be opened");
    const QString target = file.absoluteFilePath();
    if (opener.isEmpty())
        return launchFailed(kFileNotFound, LaunchFailure::MachineState, failed, target);
    // The opener starts at once and says only by its end that it found no program for the file (no
    // desktop, no terminal for a text editor): then the user is told so, with its own words.
    Launch_Program_Watched(opener, {target}, [failed, target](int code, const QString& output) {
        Write_Log(QStringLiteral("xdg-open ") + target + QStringLiteral(" ended with %1").arg(code) +
                  (output.isEmpty() ? QString() : QStringLiteral(": ") + output));
        const int answer = shellAnswerOfOpener(code);
        launchFailed(answer, answer == kNoAssociation ? LaunchFailure::MachineState : LaunchFailure::Fault,
                     failed, output.isEmpty() ? target : target + QLatin1Char('\n') + output);
    });
}

bool supervisorAllows() {
    if (appContext().supervisorPswd.isEmpty())
        return true;
    TFrmPswd check;
    Show_Modal(&check);
    return check.bPswdOK;
}

void changeSupervisorPassword() {
    TFrmPswd dialog;
    dialog.bUpdatePswd = true;
    Show_Modal(&dialog);
}

// The site screen shows one owner's sites: the menu asks for the customer first and shows that
// customer's job sites; the picker's "Mirror Sites" shows the mirror sites, the templates of
// distances and trip times that belong to no customer. Backing out of the picker (Cancel, Exit, Escape,
// its close, Ok with no customer listed) opens nothing: no presets are returned then.
std::optional<QVariantMap> siteOwnerPresets(const MenuCommand& c, const QVariantMap& presets) {
    const QString pickerClass = QStringLiteral("TFRM_SELECT_ACCOUNT");
    // A program without the screen says so once, without asking first.
    if (!Is_Form_Registered(c.className) || !Is_Form_Registered(pickerClass))
        return presets;
    const OpenedForm picker = Open_Form(
        pickerClass,
        {{QStringLiteral("Obj_TYPE"), 1},
         {QStringLiteral("Locate_Account"), 0},
         {QStringLiteral("Other_Choice"), Translate_Word(QStringLiteral("Mirror Sites"))},
         {QStringLiteral("Other_Chosen"), false},
         {QStringLiteral("windowTitle"), Translate_Word(QStringLiteral("Sites of which customer?"))}},
        true);
    if (picker.result != QDialog::Accepted)
        return std::nullopt;
    if (picker.fields.value(QStringLiteral("Other_Chosen")).toBool())
        return presets;
    const int account = picker.fields.value(QStringLiteral("Locate_Account")).toInt();
    if (account <= 0)
        return std::nullopt;
    QVariantMap owned = presets;
    owned.insert(Account_Sites_Fields(account));
    return owned;
}

void openForm(int code, const MenuCommand& c, const QVariantMap& presets) {
    if (!Is_Form_Registered(c.className)) {
        return Tell_Not_Available(QStringLiteral("Menu command %1").arg(code), c.caption, c.className);
    }
    const OpenedForm opened = Open_Form(c.className, presets, c.modal);
    // A window the application owns goes when the application ends.
    if (opened.form && c.owner == MenuOwner::Application && QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, opened.form.data(),
                         &QWidget::close);
}

void run(int code) {
    const MenuCommand* c = Find_Menu_Command(code);
    if (!c)
        return;
    QVariantMap presets = c->presets;
    switch (c->step) {
    case Step::Open:
        break;
    case Step::LogFirst:
        Write_Log(QStringLiteral("Before Create ") + c->className.mid(1), QStringLiteral("FORMS"));
        break;
    case Step::BranchNo:
        presets.insert(QStringLiteral("BRANCH_NO"), Menu_Ini_Int(ini::general::branch));
        break;
    case Step::ShipDockViewTbl:
        presets.insert(QStringLiteral("SHIP_DOCK_VIEW_TBL"),
                       Menu_Ini_Int(ini::concrete::shipDockViewTblHashav));
        break;
    case Step::LocalByBranch:
        presets.insert(QStringLiteral("Is_Local"), ini::general::branch.reported() == 0);
        break;
    case Step::TranslatedTitle:
        presets.insert(QStringLiteral("windowTitle"), Translate_Word(c->caption));
        break;
    case Step::SupervisorCheck:
        if (!supervisorAllows())
            return;
        break;
    case Step::TechAddSite:
        if (!appContext().Tech_Add_Site_Installed) {
            Show_Msg(Translate_Word(QStringLiteral("Tech Addition Site was not installed !")));
            return;
        }
        break;
    case Step::SupervisorChange:
        return changeSupervisorPassword();
    case Step::MailSender:
        return startMailSender();
    case Step::PublicIni:
        return openPublicIni();
    case Step::Terminate:
        return Terminate_Application();
    case Step::SiteOwner: {
        const std::optional<QVariantMap> owner = siteOwnerPresets(*c, presets);
        if (!owner)
            return;
        presets = *owner;
        break;
    }
    }
    openForm(code, *c, presets);
}

} // namespace

void Run_Menu_Command(int kind, int code) {
    if (kind != 1)
        return;
    guarded("Run_Menu_Command", [code] { run(code); });
}
