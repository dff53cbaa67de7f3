/*
 * Reads a user's menu lines level by level, turns them into Qt menus and routes a clicked entry to
 * the code that runs it. Build_User_Menu makes the bar's top level and hands each sub-menu to
 * Build_User_Sub_Menu, which calls itself for the deeper levels. The passes are linked by the
 * entry's object name: markEntry writes it, and the group and later the operation are read back
 * from it.
 */
#include "dispatch/forms/menus/user_menu_builder.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "dispatch/forms/menus/command_dispatcher.h"
#include "dispatch/menus/action_dispatcher.h"
#include "dispatch/menus/user_menu.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

namespace {

// The picture of a line's file, or a null icon: a missing file is skipped, and one that cannot be
// read is logged and left out so the rest of the menu still builds.
QIcon filePicture(const QString& picDir, const MenuLine& line) {
    const QString path = Menu_Icon_Path(picDir, line.iconName);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QIcon();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        Write_Log(QStringLiteral("Menu picture not readable: ") + path + QStringLiteral(" (") +
                  reader.errorString() + QLatin1Char(')'));
        return QIcon();
    }
    return QIcon(QPixmap::fromImage(image));
}

// The menu line's own data on its entry, so code that holds the entry need not parse its name.
void markEntry(QAction* entry, const MenuLine& line) {
    entry->setObjectName(Menu_Entry_Name(line));
    entry->setData(QVariantList{line.menuId, line.group});
}

} // namespace

void Build_User_Menu(int menuId, QMenuBar* mainMenu, const QList<QIcon>& imageList) {
    if (!mainMenu)
        return;
    const QString picDir = Menu_Pic_Dir();
    QWidget* owner = mainMenu->window();
    for (const MenuLine& line : Read_Menu_Lines(menuId, 0)) {
        auto* menu = new QMenu(line.description, owner);
        markEntry(menu->menuAction(), line);
        menu->setIcon(filePicture(picDir, line));
        mainMenu->addMenu(menu);
    }
    // Walks whatever the bar holds, not just the menus added above, so entries already there would
    // be filled as well.
    for (QAction* entry : mainMenu->actions())
        if (entry->menu())
            Build_User_Sub_Menu(menuId, Menu_Entry_Group(entry->objectName()), entry->menu(), &imageList);
}

void Build_User_Sub_Menu(int menuId, int group, QMenu* parent, const QList<QIcon>* imageList) {
    if (!parent)
        return;
    const QString picDir = Menu_Pic_Dir();
    for (const MenuLine& line : Read_Menu_Lines(menuId, group)) {
        QAction* entry;
        if (line.type == 0) {
            auto* menu = new QMenu(line.description, parent);
            entry = menu->menuAction();
        } else {
            entry = new QAction(line.description, parent);
            // The entry is also the connection's context, so the handler goes when the entry does.
            // Menu_Click_Event is looked up at click time and may be set after the menu is built.
            QObject::connect(entry, &QAction::triggered, entry, [entry] {
                guarded("Main_Do_Operation", [entry] {
                    if (appContext().Menu_Click_Event)
                        appContext().Menu_Click_Event(entry);
                });
            });
        }
        markEntry(entry, line);
        QIcon picture = filePicture(picDir, line);
        // The list picture replaces the file's picture when shortcut is 1 and the index is in
        // range: with 10 pictures, 9 is the last index taken and 10 keeps the file's picture.
        if (imageList && line.shortcut == 1 && line.shortcutIcon >= 0 &&
            line.shortcutIcon < imageList->size())
            picture = imageList->at(line.shortcutIcon);
        entry->setIcon(picture);
        parent->addAction(entry);
    }
    // Runs after the whole level is in place; command entries have no menu and are passed over, so
    // the descent ends at a level without sub-menus.
    for (QAction* entry : parent->actions())
        if (entry->objectName().left(4).toUpper() == QLatin1String("MENU") && entry->menu())
            Build_User_Sub_Menu(menuId, Menu_Entry_Group(entry->objectName()), entry->menu(), imageList);
}

void Run_Menu_Entry(QAction* entry) {
    if (!entry)
        return;
    int kind = 0;
    int code = 0;
    QString param;
    Get_Menu_Item_Operation(entry->objectName(), kind, code, param);
    if (kind == 1)
        Run_Menu_Command(kind, code);
    else
        Run_Menu_Action(kind, code, param);
}
