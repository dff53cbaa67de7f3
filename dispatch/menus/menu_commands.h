#pragma once
// The command codes of the menus: which screen each code opens, how, and with which fields set. A
// screen opens through the form registry by its class name, so it is on the menus the day its
// subsystem registers it. Codes without an entry (and the retired ones) do nothing.

#include "core/runtime/settings.h"
#include <QList>
#include <QString>
#include <QVariantMap>

// What a code does besides (or instead of) opening its form.
enum class MenuCommandStep {
    Open,             // opens the form with the presets
    LogFirst,         // writes "Before Create " + the class name without its T to the FORMS log
    BranchNo,         // BRANCH_NO = ini general/BRANCH as an integer
    ShipDockViewTbl,  // SHIP_DOCK_VIEW_TBL = ini CONCRETE/SHIP_DOCK_VIEW_TBL_HASHAV as an integer
    LocalByBranch,    // Is_Local exactly when ini GENERAL/BRANCH (default 0) is 0
    TranslatedTitle,  // the caption, translated, is the window's title
    SupervisorCheck,  // only after the supervisor password is given (while one is set)
    TechAddSite,      // only while technical additions per site are installed
    SupervisorChange, // the supervisor password dialog, setting or changing the password
    MailSender,       // starts the outside mail-sender program
    PublicIni,        // opens the shared ini file
    Terminate,        // ends the program
    SiteOwner,        // asks for the customer whose job sites open; without one, the mirror sites
};

// Who owns a form opened without waiting: the application (closed when it quits) or nobody.
enum class MenuOwner { Application, None };

struct MenuCommand {
    int code = 0;
    // The form's class name; empty for the codes that open no form.
    QString className;
    // The caption the form shows (and the one the installed menu gives the line).
    QString caption;
    bool modal = false;
    MenuOwner owner = MenuOwner::Application;
    QVariantMap presets;
    MenuCommandStep step = MenuCommandStep::Open;
};

// The entry of a code; nullptr for a code that does nothing.
const MenuCommand* Find_Menu_Command(int code);
// Every entry, in ascending code order.
const QList<MenuCommand>& Menu_Commands();

// An ini value as an integer, as the command's field needs it; throws std::runtime_error naming the
// value when it is missing ("*") or no integer.
int Menu_Ini_Int(const IniInt& setting);
