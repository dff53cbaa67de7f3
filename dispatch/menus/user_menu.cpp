/*
 * Reads menu lines from XQ_MENU_LINES and ties them to menu entries by name. Menu_Entry_Name packs
 * a line's menu id and group number into a text; Menu_Entry_Group and Get_Menu_Item_Operation take
 * it apart again, the latter to fetch the line's kind, code and parameter from the database. Both
 * queries share one column list and one row reader. The last two functions work out where a line's
 * icon lies.
 */
#include "dispatch/menus/user_menu.h"

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "platform/paths.h"

namespace {

MenuLine lineOf(TQZRZQQuery& q) {
    MenuLine line;
    line.menuId = int(q.FieldByName(QStringLiteral("MNL_MENU_ID")).AsInteger());
    line.group = int(q.FieldByName(QStringLiteral("MNL_MENU_GROUP")).AsInteger());
    line.fatherGroup = int(q.FieldByName(QStringLiteral("MNL_FATHER_GROUP")).AsInteger());
    line.type = int(q.FieldByName(QStringLiteral("MNL_TYPE")).AsInteger());
    line.description = q.FieldByName(QStringLiteral("MNL_DESCRIPTION")).AsString();
    line.iconName = q.FieldByName(QStringLiteral("MNL_ICON_NAME")).AsString();
    line.opCode = int(q.FieldByName(QStringLiteral("MNL_OP_CODE")).AsInteger());
    line.param = q.FieldByName(QStringLiteral("MNL_PARAM")).AsString();
    line.shortcut = int(q.FieldByName(QStringLiteral("MNL_SHORTCUT")).AsInteger());
    const TField icon = q.FieldByName(QStringLiteral("MNL_SHORTCUT_ICON"));
    // Null becomes -1 so that a line without a shortcut icon stays distinct from one that stores
    // 0.
    line.shortcutIcon = icon.IsNull() ? -1 : int(icon.AsInteger());
    return line;
}

// lineOf reads these columns by name, so a column added there must be added here too. The trailing
// space separates the table name from the where clause that each query appends.
const QString kLineColumns = QStringLiteral(
    "select MNL_MENU_ID, MNL_MENU_GROUP, MNL_FATHER_GROUP, MNL_TYPE, MNL_DESCRIPTION, MNL_ICON_NAME, "
    "MNL_OP_CODE, MNL_PARAM, MNL_SHORTCUT, MNL_SHORTCUT_ICON from XQ_MENU_LINES ");

} // namespace

QList<MenuLine> Read_Menu_Lines(int menuId, int fatherGroup) {
    auto q = Open_Sql(kLineColumns + QStringLiteral("where MNL_MENU_ID = :M and MNL_FATHER_GROUP = :F "
                                                    "order by MNL_MENU_GROUP"),
                      {{"M", menuId}, {"F", fatherGroup}});
    QList<MenuLine> lines;
    for (; !q->Eof(); q->Next())
        lines << lineOf(*q);
    return lines;
}

// Father group 0 gives NAME_ whatever the type. Menu 3, group 12, father group 5 and type 2 give
// ITEM_3_12. Each prefix has a single underscore, at its end, so the numbers are sections 1 and 2
// when the name is split.
QString Menu_Entry_Name(const MenuLine& line) {
    const char* prefix = line.fatherGroup == 0 ? "NAME_" : line.type == 0 ? "MENU_" : "ITEM_";
    return QLatin1String(prefix) + QString::number(line.menuId) + QLatin1Char('_') +
           QString::number(line.group);
}

int Menu_Entry_Group(const QString& entryName) {
    return entryName.section(QLatin1Char('_'), 2, 2).toInt();
}

void Get_Menu_Item_Operation(const QString& entryName, int& kind, int& code, QString& param) {
    // Cleared first, so a name that does not parse or has no line yields kind 0. In those cases
    // param keeps what the caller had in it.
    kind = 0;
    code = 0;
    bool idOk = false;
    bool groupOk = false;
    const int menuId = entryName.section(QLatin1Char('_'), 1, 1).toInt(&idOk);
    const int group = entryName.section(QLatin1Char('_'), 2, 2).toInt(&groupOk);
    if (!idOk || !groupOk)
        return;
    auto q = Open_Sql(kLineColumns + QStringLiteral("where MNL_MENU_ID = :M and MNL_MENU_GROUP = :G"),
                      {{"M", menuId}, {"G", group}});
    if (q->Eof())
        return;
    const MenuLine line = lineOf(*q);
    kind = line.type;
    code = line.opCode;
    param = line.param;
}

QString Menu_Pic_Dir() {
    const QString dir = ini::general::menuPicDir();

    // A missing setting reads as *, and the general picture directory then takes its place.
    return dir == QLatin1String("*") ? generalSettings().picDir : dir;
}

QString Menu_Icon_Path(const QString& picDir, const QString& iconName) {
    if (iconName.isEmpty())
        return QString();
    // A name with a backslash counts as a path and is used as it stands; a bare truck.bmp gets
    // picDir and a backslash put in front.
    const QString name =
        iconName.contains(QLatin1Char('\\')) ? iconName : picDir + QLatin1Char('\\') + iconName;
    return Local_Path(name);
}
