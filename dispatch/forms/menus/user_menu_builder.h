#pragma once
// Builds a user's main menu from the menu lines. Top-level lines become the bar's entries (never
// clickable, whatever their kind); below them a sub-menu line becomes a sub-menu and any other line
// an entry whose click goes to the application context's Menu_Click_Event. The tree is built once at
// login; a line whose father is a command or action line never shows.

#include <QIcon>
#include <QList>

class QAction;
class QMenu;
class QMenuBar;

// Fills the empty main menu with the lines of the menu, owned by the menu bar's window. The image
// list is the board's command image list (its "ImageListCmd" property). Database errors reach the
// caller.
void Build_User_Menu(int menuId, QMenuBar* mainMenu, const QList<QIcon>& imageList);

// Adds the children of one line below its entry's menu, and their sub-menus below them. Without an
// image list (nullptr) no entry takes its picture from it.
void Build_User_Sub_Menu(int menuId, int group, QMenu* parent, const QList<QIcon>* imageList);

// What a click on a built entry does: the line behind the entry is read again, and a command line
// runs its code through the command dispatcher, any other kind through the action dispatcher. A line
// deleted since the menu was built does nothing.
void Run_Menu_Entry(QAction* entry);
