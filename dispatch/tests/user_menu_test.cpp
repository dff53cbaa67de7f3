// A user's menu built from its lines: the tree, the order of siblings, the entry names that lead a
// click back to its line, the pictures from files and from the board's image list, and what a click
// runs.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/menus/user_menu_builder.h"
#include "dispatch/menus/menu_commands.h"
#include "dispatch/menus/user_menu.h"
#include "dispatch/tests/menu_fixture.h"
#include "platform/paths.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace user_menu_test {

// The entries of a menu as "name caption" lines, sub-menus indented below their entry.
void describe(const QMenu* menu, int depth, QStringList& out) {
    // Each level adds two blanks. The object name comes before the caption, so one comparison
    // checks the tree, the order and the names that clicks depend on.
    for (const QAction* a : menu->actions()) {
        out << QString(depth * 2, QLatin1Char(' ')) + a->objectName() + QLatin1Char(' ') + a->text();
        if (a->menu())
            describe(a->menu(), depth + 1, out);
    }
}

// Top-level entries are written without indentation, and their sub-menus start at depth 1.
QStringList describe(const QMenuBar* bar) {
    QStringList out;
    for (const QAction* a : bar->actions()) {
        out << a->objectName() + QLatin1Char(' ') + a->text();
        if (a->menu())
            describe(a->menu(), 1, out);
    }
    return out;
}

// An invalid colour stands for no icon, so the tables of cases can expect a missing picture like
// any other colour. The pixel is taken from the middle of the 8 by 8 picture.
QColor colourOf(const QIcon& icon) {
    if (icon.isNull())
        return QColor();
    return icon.pixmap(8, 8).toImage().pixelColor(4, 4);
}

QIcon filled(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return QIcon(QPixmap::fromImage(image));
}

class UserMenuTest : public MenuTest {
protected:
    // Every call starts with a new window, and the old one goes together with its actions.
    // Pointers got from entry() must therefore not be kept across two builds.
    void build(int menuId, const QList<QIcon>& images = {}) {
        window = std::make_unique<QMainWindow>();
        Build_User_Menu(menuId, window->menuBar(), images);
    }
    // Searches the whole window below its top level and returns null when no action has that name.
    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    // The ASSERT leaves only this helper, not the test that calls it, so a failed save is reported
    // while the test runs on.
    void writePicture(const QString& file, Qt::GlobalColor colour) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(file, "BMP"));
    }

    std::unique_ptr<QMainWindow> window;
};

TEST_P(UserMenuTest, TreeFollowsTheLinesInGroupOrder) {
    // Written out of order; the top-level command line still gets its children, the empty sub-menu
    // shows, and the line under an action line never does.
    menuLines(4, {{30, 0, 0, "Reports"},
                  {10, 0, 1, "Orders", 850},
                  {31, 30, 2, "Plants", 5},
                  {12, 10, 1, "Local orders", 850},
                  {11, 10, 0, "More"},
                  {13, 11, 1, "Contracts", 420},
                  {40, 31, 1, "Hidden below an action", 101},
                  {14, 11, 0, "Empty"}});
    // Menu 5 uses line number 10 as well. Numbers are unique only within a menu, so a builder that
    // ignored the menu would mix these lines in.
    menuLines(5, {{1, 0, 0, "Another user's menu"}, {10, 1, 1, "Not on menu 4", 101}});
    build(4);
    EXPECT_EQ(
        describe(window->menuBar()),
        (QStringList{"NAME_4_10 Orders", "  MENU_4_11 More", "    ITEM_4_13 Contracts", "    MENU_4_14 Empty",
                     "  ITEM_4_12 Local orders", "NAME_4_30 Reports", "  ITEM_4_31 Plants"}));
    EXPECT_EQ(entry("ITEM_4_13")->data().toList(), (QVariantList{4, 13}));
}

TEST_P(UserMenuTest, OnlyCommandAndActionEntriesReachTheClickHandler) {
    menuLines(4, {{10, 0, 1, "Orders", 850},
                  {11, 10, 1, "Local orders", 850},
                  {12, 10, 0, "More"},
                  {13, 10, 22, "Open ones", 5, "STATUS = 2"}});
    QStringList clicked;
    appContext().Menu_Click_Event = [&clicked](QAction* a) { clicked << a->objectName(); };
    build(4);
    // Triggering works without opening the menus. NAME_4_10 carries a command of its own, yet as a
    // top-level entry it does not reach the handler.
    for (const char* name : {"NAME_4_10", "ITEM_4_11", "MENU_4_12", "ITEM_4_13"})
        entry(name)->trigger();
    EXPECT_EQ(clicked, (QStringList{"ITEM_4_11", "ITEM_4_13"}));
}

TEST_P(UserMenuTest, MenuWithoutLinesIsEmpty) {
    build(9);
    EXPECT_TRUE(window->menuBar()->actions().isEmpty());
}

TEST_P(UserMenuTest, PicturesComeFromTheFolderOrTheImageList) {
    const QString pics = path("pics");
    writePicture(pics + "/truck.bmp", Qt::white);
    // Saved as Y.bmp but asked for below as y.bmp with backslashes, so the lookup has to cope with
    // both the other separator and the other case.
    writePicture(path("own/Y.bmp"), Qt::cyan);
    // The file exists but is no picture, which differs from a missing file: the entry gets no icon
    // and the log names the file.
    writeFile("pics/broken.bmp", "not a picture");
    ini("MENU_PIC_DIR=" + pics.toUtf8() + "\n");
    // Positions count from 0: red 0, green 1, blue 2, yellow 3. Index 4 is thus the first one past
    // the list.
    const QList<QIcon> images{filled(Qt::red), filled(Qt::green), filled(Qt::blue), filled(Qt::yellow)};
    // The last two values of a line are the shortcut flag and the list index. The list wins over
    // the file only with the flag at 1 and an index inside the list; with -1, 4 or the flag at 0
    // the white file is used.
    menuLines(4, {{1, 0, 0, "Top", 0, {}, "truck.bmp", 1, 3},
                  {2, 1, 1, "Folder file", 90, {}, "truck.bmp"},
                  {3, 1, 1, "List over file", 90, {}, "truck.bmp", 1, 3},
                  {4, 1, 1, "No list index", 90, {}, "truck.bmp", 1, -1},
                  {5, 1, 1, "Index past the list", 90, {}, "truck.bmp", 1, 4},
                  {6, 1, 1, "Shortcut off", 90, {}, "truck.bmp", 0, 2},
                  {7, 1, 1, "Own path", 90, {}, path("own/y.bmp").replace('/', '\\')},
                  {8, 1, 1, "Missing file", 90, {}, "none.bmp"},
                  {9, 1, 1, "Unreadable file", 90, {}, "broken.bmp"},
                  {10, 1, 0, "Sub-menu from list", 0, {}, {}, 1, 0}});
    build(4, images);
    struct Case {
        const char* entry;
        QColor colour;
    };
    const Case cases[] = {
        {"NAME_4_1", Qt::white}, // the top level never takes a list picture
        {"ITEM_4_2", Qt::white}, {"ITEM_4_3", Qt::yellow}, {"ITEM_4_4", Qt::white},
        {"ITEM_4_5", Qt::white}, {"ITEM_4_6", Qt::white},  {"ITEM_4_7", Qt::cyan},
        {"ITEM_4_8", QColor()},  {"ITEM_4_9", QColor()},   {"MENU_4_10", Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Stops before the icon is read from an entry that was not built.
        ASSERT_TRUE(entry(c.entry));
        EXPECT_EQ(colourOf(entry(c.entry)->icon()), c.colour);
    }
    EXPECT_TRUE(logText("main.log").contains("Menu picture not readable: " + pics + "/broken.bmp"))
        << logText("main.log").toStdString();
}

TEST_P(UserMenuTest, PictureFolderFallsBackToTheGeneralPictures) {
    ini("PIC_DIR=" + path("general").toUtf8() + "\n");
    generalSettings().picDir = path("general");
    // Without a MENU_PIC_DIR line the general picture folder answers.
    EXPECT_EQ(Menu_Pic_Dir(), path("general"));
    ini("PIC_DIR=" + path("general").toUtf8() + "\nMENU_PIC_DIR=D:\\pics\n");
    // The folder is returned exactly as written, backslashes included. Turning it into a local
    // path is left to Menu_Icon_Path.
    EXPECT_EQ(Menu_Pic_Dir(), "D:\\pics");
    struct Case {
        QString dir, icon, expected;
    };
    // An icon with a full path of its own ignores the folder. An empty icon gives an empty path,
    // not the bare folder.
    const Case cases[] = {
        {"D:\\pics", "truck.bmp", Local_Path("D:\\pics\\truck.bmp")},
        {"D:\\pics", "C:\\x\\y.bmp", Local_Path("C:\\x\\y.bmp")},
        {"D:\\pics", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Menu_Icon_Path(c.dir, c.icon), c.expected) << c.icon.toStdString();
}

TEST_P(UserMenuTest, EntryNameLeadsBackToItsLine) {
    menuLines(4, {{10, 0, 0, "Top"},
                  {11, 10, 1, "Orders", 850, "ignored"},
                  {12, 10, 3, "Report", 7, "  Monthly  "},
                  {13, 10, 0, "Sub"}});
    struct Case {
        const char* name;
        int kind, code;
        const char* param;
    };
    // Both numbers are read from the name, so a name of another shape or an unknown line gives
    // kind and code 0. A line that is found but has no parameter clears it, while a line that is
    // not found leaves it alone.
    const Case cases[] = {
        {"ITEM_4_11", 1, 850, "ignored"},
        {"ITEM_4_12", 3, 7, "  Monthly"}, // read without trailing blanks
        {"MENU_4_13", 0, 0, ""},
        {"ITEM_4_99", 0, 0, "kept"}, // no such line: the parameter stays as it was
        {"ITEM_x_11", 0, 0, "kept"},
        {"Orders", 0, 0, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting values differ from any expected kind or code, so an output the call forgot
        // to set would show.
        int kind = -1;
        int code = -1;
        QString param = "kept";
        Get_Menu_Item_Operation(c.name, kind, code, param);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(param, c.param);
    }
}

TEST_P(UserMenuTest, ClickRunsTheLineAsItIsNow) {
    standIns({"TFrm_Shd_View", "TFrm_View_Tbl"});
    menuLines(4, {{10, 0, 0, "Top"}, {11, 10, 1, "Dockets", 825}, {12, 10, 1, "Gone", 825}});
    // The real handler is used here: it receives the action and has to find the line again by the
    // entry's name.
    appContext().Menu_Click_Event = Run_Menu_Entry;
    build(4);
    entry("ITEM_4_11")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFrm_Shd_View");

    // A changed kind counts at the next click; a line deleted after login does nothing.
    exec("update XQ_MENU_LINES set MNL_TYPE = 2, MNL_OP_CODE = 5 where MNL_MENU_GROUP = 11");
    exec("delete from XQ_MENU_LINES where MNL_MENU_GROUP = 12");
    // The menu is not rebuilt, so the entry is the same as before. The new kind 2 opens the table
    // view with code 5 as its table number, which shows that the line is read at the click.
    entry("ITEM_4_11")->trigger();
    entry("ITEM_4_12")->trigger();
    // Still two forms after three clicks: the deleted line opened nothing, and as checked below it
    // raised no message either.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].className, "TFrm_View_Tbl");
    EXPECT_EQ(opened[1].fields.value("Tbl_Def_No"), 5);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(UserMenuTest, InstalledMenuHoldsEveryCommandUnderHeadings) {
    // Menu 1 is not written by this test; it is the one that the installation brings.
    build(1);
    const QList<QAction*> headings = window->menuBar()->actions();
    ASSERT_FALSE(headings.isEmpty());
    EXPECT_EQ(headings.last()->text(), "Closing");
    QList<int> codes;
    for (QAction* heading : headings) {
        SCOPED_TRACE(heading->text().toStdString());
        // Needed before the loop, which would otherwise go through a null menu.
        ASSERT_TRUE(heading->menu());
        EXPECT_FALSE(heading->menu()->actions().isEmpty());
        for (QAction* line : heading->menu()->actions()) {
            int kind = 0;
            int code = 0;
            QString param;
            Get_Menu_Item_Operation(line->objectName(), kind, code, param);
            // The installed menu has two levels only, so each line below a heading must be a
            // command of kind 1 and not a further sub-menu.
            EXPECT_EQ(kind, 1) << line->text().toStdString();
            EXPECT_TRUE(Find_Menu_Command(code)) << code;
            // The codes are collected over all headings. The lookup above rules out unknown
            // commands, and the count at the end rules out commands that are left out or offered
            // twice.
            codes << code;
        }
    }
    EXPECT_EQ(codes.last(), 9999);
    // The mail sender (770) is an outside program the installation does not ship: not offered.
    for (const MenuCommand& c : Menu_Commands())
        EXPECT_EQ(codes.count(c.code), c.code == 770 ? 0 : 1) << c.code;
}

SOVRANE_DB_TEST(UserMenuTest);

} // namespace user_menu_test
