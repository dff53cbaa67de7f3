#pragma once
// The lines of the users' menus (XQ_MENU_LINES) and what a clicked entry stands for. Each menu is a
// tree of lines keyed by menu id and group; an entry built from a line is named after both
// ("NAME_", "MENU_" or "ITEM_" + menu id + "_" + group), which is how a click finds its line again.
// The line is read again at every click, so a changed kind, code or parameter counts at once.

#include <QList>
#include <QString>

struct MenuLine {
    int menuId = 0;
    int group = 0;
    int fatherGroup = 0;
    // 0: a sub-menu; 1: a command code; any other value: a data action of that kind.
    int type = 0;
    QString description;
    QString iconName;
    int opCode = 0;
    QString param;
    // 1: the picture comes from the board's command image list, at shortcutIcon (negative: none).
    int shortcut = 0;
    int shortcutIcon = -1;
};

// The lines of a menu under one father group (0: the top level), in ascending group order. Database
// errors reach the caller.
QList<MenuLine> Read_Menu_Lines(int menuId, int fatherGroup);

// The entry name of a line: "NAME_" on the top level, else "MENU_" for a sub-menu and "ITEM_" for a
// command or action line.
QString Menu_Entry_Name(const MenuLine& line);

// The group read back from an entry name: the text after the second "_"; 0 when it is no number.
int Menu_Entry_Group(const QString& entryName);

// The kind, code and parameter of the line behind an entry name. Without such a line (deleted after
// the menu was built, or a name of another form) kind and code are 0 and the parameter is left as it
// was. Database errors reach the caller.
void Get_Menu_Item_Operation(const QString& entryName, int& kind, int& code, QString& param);

// The folder of the menu pictures: GENERAL/MENU_PIC_DIR, else the general pictures folder.
QString Menu_Pic_Dir();

// The local path of a line's picture file: a name without a backslash lies in the picture folder, a
// name with one is a path of its own. Empty for an empty name.
QString Menu_Icon_Path(const QString& picDir, const QString& iconName);
