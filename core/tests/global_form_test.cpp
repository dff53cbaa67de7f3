// The main window's button bar with its pop-up lists, the grid look, and the mail hand-over.

#include "core/tests/forms_env.h"

#include "core/forms/global_form.h"
#include "core/forms/modal.h"
#include "core/forms/popup_menu.h"
#include "core/runtime/app_context.h"
#include "core/runtime/mail.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace global_form_test {

// A main window with three headings: Orders and Trucks open lists, About has none. Tests reach its
// bar buttons by index in that order, so b[0] is Orders and b[2] is About; a new heading belongs
// at the end.
class Board : public TGlobalForm {
public:
    // The bar is built from this menu bar, and Build_New_Main_Menu is left to the test so that it
    // can first write the ini or set the icon list.
    Board() {
        setObjectName("Frm_Board");
        resize(900, 600);
        setCentralWidget(new QWidget);
        QMenuBar* bar = menuBar();
        QMenu* orders = bar->addMenu("Orders");
        orders->addAction("New order")->setObjectName("Mnu_New_Order");
        QMenu* reports = orders->addMenu("Reports");
        reports->addAction("Daily")->setObjectName("Mnu_Daily");
        QMenu* trucks = bar->addMenu("Trucks");
        trucks->addAction("Fleet")->setObjectName("Mnu_Fleet");
        trucks->addAction("Broken")->setObjectName("Mnu_Broken");
        bar->addAction("About"); // no sub-items
    }
    // The failing command throws before it is recorded, so operations holds just the commands that
    // went through. Fleet is recorded before its screen opens, because the screen blocks until it
    // is closed.
    void Main_Do_Operation(QAction* item) override {
        if (item->objectName() == "Mnu_Broken")
            throw std::runtime_error("no such command");
        operations << item->objectName();
        if (item->objectName() == "Mnu_Fleet" && screen)
            screen();
    }
    // Object names of the commands that ran, in the order they ran.
    QStringList operations;
    // What the Fleet command does besides being recorded: a screen it shows.
    std::function<void()> screen;
};

class GlobalForm : public FormsEnv {
protected:
    // Open lists are kept in one process-wide list, so one left open here would be counted by the
    // next test. Their deletion is posted to the event queue, and it is delivered by hand before
    // the base class takes the environment down.
    void TearDown() override {
        TFrm_PopupMenu::Close_All();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FormsEnv::TearDown();
    }
    // Takes the buttons that are direct children of the bar's content widget, in the order they
    // were created, which is the menu's order. Without a bar the result is an empty list, so a
    // size check fails before an index is used.
    QList<QPushButton*> barButtons(QWidget* form) {
        auto* box = form->findChild<QScrollArea*>("New_Main_Menu");
        return box ? box->widget()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)
                   : QList<QPushButton*>();
    }
    // An action with an object name is looked up as "Btn_" plus that name, as in Btn_Mnu_Daily;
    // the Reports menu, which is given just a caption, as Btn_Reports. The result is null when the
    // list has no such button.
    QPushButton* popupButton(TFrm_PopupMenu* popup, const QString& name) {
        return popup->findChild<QPushButton*>(name);
    }
};

TEST_F(GlobalForm, TopBarHoldsOneButtonPerMenuItemFromTheRight) {
    install("ENG.txt", "");
    Board board;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // Two pictures for three headings: the third button has to cope with an index past the end of
    // the list.
    board.setProperty("ImageListCmd", QVariant::fromValue(QList<QIcon>{QIcon(red), QIcon(red)}));
    Build_New_Main_Menu(&board, "New_Main_Menu");
    // The ini of this test says nothing about the bar's direction, so the build itself has written
    // the default into the file.
    EXPECT_TRUE(fileText(iniPath()).contains("MAIN_MENU_VERTICAL=FALSE"));
    board.show();
    // Geometry is settled once the window is shown and its pending events are handled; the sizes
    // below would be premature without this.
    QApplication::processEvents();
    auto* box = board.findChild<QScrollArea*>("New_Main_Menu");
    ASSERT_NE(box, nullptr);
    // One row: 8 + 32 * 1 + 8 * 0 = 40. Three buttons of 170 fit easily into the 900 pixels of the
    // board.
    EXPECT_EQ(box->height(), 40);
    EXPECT_FALSE(board.menuBar()->isVisible());
    const QList<QPushButton*> b = barButtons(&board);
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0]->text(), "Orders");
    EXPECT_FALSE(b[1]->icon().isNull());
    EXPECT_TRUE(b[2]->icon().isNull()); // the list holds two pictures
    for (QPushButton* btn : b)
        EXPECT_EQ(btn->width(), 170);
    // The first item stands rightmost.
    EXPECT_GT(b[0]->x(), b[1]->x());
    EXPECT_GT(b[1]->x(), b[2]->x());

    // Built again: the old bar goes, one bar stays.
    Build_New_Main_Menu(&board, "New_Main_Menu");
    // No events are handled between the second build and this search, so a former bar merely
    // waiting for its deletion under the old name would still be found and counted.
    EXPECT_EQ(board.findChildren<QScrollArea*>("New_Main_Menu").size(), 1);
}

TEST_F(GlobalForm, EveryBarItemIsInReachWithItsWholeCaptionAndNoScrollBar) {
    // The shipped menu's fifteen headings need about 2,670 pixels at 170 each.
    const QStringList fifteen{"File",
                              "Tools",
                              "Inventory",
                              "Tech Sys.",
                              "View",
                              "Reports",
                              "Master Data",
                              "Customers and Contracts",
                              "Orders",
                              "Dispatch",
                              "Dockets",
                              "Mix Design and Stock",
                              "Invoicing and Accounting",
                              "Security",
                              "Closing"};
    // A button of 170 takes 178 pixels with its gap. Fifteen need 15 * 178 = 2670, which fits 2800
    // but not 1280; three need 534, which fits 900 but not 200. Where they do not fit, the buttons
    // give up the common width and wrap onto a second row.
    const struct {
        int width;
        int items;
        int rows;
        bool wide; // 170 each
    } cases[] = {{1280, 15, 2, false}, {2800, 15, 1, true}, {900, 3, 1, true}, {200, 3, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        install("ENG.txt", "");
        // A plain QMainWindow is enough here, since no command is run.
        QMainWindow board;
        board.resize(c.width, 800);
        // The first headings of the list are used, so the cases with three items show File, Tools
        // and Inventory.
        for (int i = 0; i < c.items; ++i)
            board.menuBar()->addMenu(fifteen[i])->addAction("Sub");
        Build_New_Main_Menu(&board, "New_Main_Menu");
        board.show();
        QApplication::processEvents();
        auto* box = board.findChild<QScrollArea*>("New_Main_Menu");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        const QList<QPushButton*> b = barButtons(&board);
        ASSERT_EQ(b.size(), c.items);
        // Distinct vertical positions of the buttons; their number is the number of rows.
        QSet<int> rows;
        for (QPushButton* btn : b) {
            SCOPED_TRACE(btn->text().toStdString());
            // The button's rectangle in the coordinates of the visible part of the scroll area.
            // Hidden scroll bars alone would not prove that a button is in reach, as it could
            // still lie outside that part.
            const QRect at(btn->mapTo(box->viewport(), QPoint(0, 0)), btn->size());
            EXPECT_TRUE(box->viewport()->rect().contains(at));
            EXPECT_GE(btn->width(), btn->sizeHint().width()) << "the caption is cut";
            if (c.wide)
                EXPECT_EQ(btn->width(), 170);
            // The height stays at 32 whether the buttons have the common width or a narrower one.
            EXPECT_EQ(btn->height(), 32);
            rows.insert(btn->y());
        }
        EXPECT_EQ(rows.size(), c.rows);
        // The bar grows with its rows: one row gives 8 + 32 = 40, two give 8 + 64 + 8 = 80.
        EXPECT_EQ(box->height(), 8 + 32 * c.rows + 8 * (c.rows - 1));
        // The first item stands rightmost on the first row.
        EXPECT_EQ(b[0]->y(), b[1]->y());
        // At least two buttons share the first row even at a width of 200, so this comparison
        // holds in each case.
        EXPECT_GT(b[0]->x(), b[1]->x());
    }
}

TEST_F(GlobalForm, AnOpenListClosesOnEscapeAndOnAClickOutsideIt) {
    install("ENG.txt", "");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    // The actions fetch the open list when they run, because each pass opens a new one. Keys sent
    // to the board, not to the list, must reach the list as well.
    const struct {
        const char* what;
        std::function<void()> act;
        int left; // lists open after
    } cases[] = {
        {"Escape", [&] { QTest::keyClick(&board, Qt::Key_Escape); }, 0},
        {"Escape on the list", [] { QTest::keyClick(TFrm_PopupMenu::Open_Popups()[0], Qt::Key_Escape); }, 0},
        {"a click on the window", [&] { QTest::mouseClick(board.centralWidget(), Qt::LeftButton); }, 0},
        {"another key", [&] { QTest::keyClick(&board, Qt::Key_A); }, 1},
        {"a click in the list", [] { QTest::mouseClick(TFrm_PopupMenu::Open_Popups()[0], Qt::LeftButton); },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(barButtons(&board)[0], Qt::LeftButton);
        // The actions that index the first open list depend on this check, which leaves the test
        // when no list is open.
        ASSERT_EQ(TFrm_PopupMenu::Open_Popups().size(), 1);
        c.act();
        EXPECT_EQ(TFrm_PopupMenu::Open_Popups().size(), c.left);
        // The last two cases leave their list open; closing it here lets every pass start with
        // none.
        TFrm_PopupMenu::Close_All();
    }
    // Escape with a sub-list open closes the sub-list first.
    QTest::mouseClick(barButtons(&board)[0], Qt::LeftButton);
    // The sub-list is counted beside its parent, so two lists are open now.
    QTest::mouseClick(popupButton(TFrm_PopupMenu::Open_Popups()[0], "Btn_Reports"), Qt::LeftButton);
    ASSERT_EQ(TFrm_PopupMenu::Open_Popups().size(), 2);
    QTest::keyClick(&board, Qt::Key_Escape);
    // One Escape closes one level: the Orders list is still there after its sub-list has gone.
    EXPECT_EQ(TFrm_PopupMenu::Open_Popups().size(), 1);
}

TEST_F(GlobalForm, VerticalBarStandsOnTheRightWithButtonsBelowEachOther) {
    // The direction is read from the ini during the build, so it has to be written first.
    install("ENG.txt", "", "MAIN_MENU_VERTICAL=TRUE");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    auto* box = board.findChild<QScrollArea*>("New_Main_Menu");
    EXPECT_EQ(box->width(), 180);
    // The position is taken relative to the window, because the bar's own x would be relative to
    // its parent widget.
    EXPECT_GT(box->mapTo(&board, QPoint(0, 0)).x(), board.width() / 2);
    const QList<QPushButton*> b = barButtons(&board);
    ASSERT_EQ(b.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The buttons touch: they start at 0, 40 and 80 and are 40 high, unlike the top bar with
        // 32 pixels and gaps of 8.
        EXPECT_EQ(b[i]->y(), 40 * i);
        EXPECT_EQ(b[i]->height(), 40);
    }
}

TEST_F(GlobalForm, BarButtonOpensItsListAndClosesAnyOther) {
    install("ENG.txt", "");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    const QList<QPushButton*> b = barButtons(&board);
    QTest::mouseClick(b[0], Qt::LeftButton);
    ASSERT_EQ(TFrm_PopupMenu::Open_Popups().size(), 1);
    // Open_Popups lists the open ones; with a single list open, the first entry is the one just
    // opened.
    TFrm_PopupMenu* orders = TFrm_PopupMenu::Open_Popups()[0];
    EXPECT_EQ(orders->ParentForm, &board);
    // An entry takes 36 pixels, so New order and Reports give 2 * 36 = 72.
    EXPECT_EQ(orders->scrollRange(), 72);
    // An entry with a sub-menu carries a triangle pointing left, the side on which the sub-list
    // opens. U+FE0E asks for the plain text form of the character instead of an emoji.
    EXPECT_EQ(popupButton(orders, "Btn_Reports")->text(), QString("Reports  \u25C0\uFE0E"));

    QTest::mouseClick(b[1], Qt::LeftButton);
    ASSERT_EQ(TFrm_PopupMenu::Open_Popups().size(), 1);
    // Still one list, but another object. The pointer is just compared, so it does not matter
    // whether the Orders list still exists.
    EXPECT_NE(TFrm_PopupMenu::Open_Popups()[0], orders);

    // An item without sub-items: open lists close and nothing opens.
    QTest::mouseClick(b[2], Qt::LeftButton);
    EXPECT_TRUE(TFrm_PopupMenu::Open_Popups().isEmpty());
}

TEST_F(GlobalForm, SubItemClickRunsTheOperationAndClosesThePopup) {
    install("ENG.txt", "");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    QTest::mouseClick(barButtons(&board)[0], Qt::LeftButton);
    TFrm_PopupMenu* orders = TFrm_PopupMenu::Open_Popups()[0];

    // A sub-menu opens beside the popup; its item runs through the board.
    QTest::mouseClick(popupButton(orders, "Btn_Reports"), Qt::LeftButton);
    // The sub-list hangs on its parent through FSubmenu; without it the next lines would
    // dereference null.
    ASSERT_TRUE(orders->FSubmenu);
    // The sub-list is 200 wide and ends where the button begins, so its left edge is the button's
    // screen position minus 200.
    EXPECT_EQ(orders->FSubmenu->x(), popupButton(orders, "Btn_Reports")->mapToGlobal(QPoint(0, 0)).x() - 200);
    // The click on an entry of the sub-list has to reach the same board as one on the first list.
    QTest::mouseClick(popupButton(orders->FSubmenu, "Btn_Mnu_Daily"), Qt::LeftButton);
    EXPECT_EQ(board.operations, QStringList{"Mnu_Daily"});

    QTest::mouseClick(popupButton(orders, "Btn_Mnu_New_Order"), Qt::LeftButton);
    EXPECT_EQ(board.operations, (QStringList{"Mnu_Daily", "Mnu_New_Order"}));
    // The search compares pointers and does not look into the list, so it holds even if the list
    // has already been deleted.
    EXPECT_FALSE(TFrm_PopupMenu::Open_Popups().contains(orders));
}

TEST_F(GlobalForm, FailingOperationShowsTheMessageAndThePopupStays) {
    install("ENG.txt", "");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    QTest::mouseClick(barButtons(&board)[1], Qt::LeftButton);
    TFrm_PopupMenu* trucks = TFrm_PopupMenu::Open_Popups()[0];
    // The board throws on this command. The exception must be caught inside the click handler,
    // since Qt does not support exceptions leaving an event handler.
    QTest::mouseClick(popupButton(trucks, "Btn_Mnu_Broken"), Qt::LeftButton);
    ASSERT_EQ(sink->messages.size(), 1);
    // The message names the caption "Broken", not the object name Mnu_Broken, and leaves out the
    // text of the exception.
    EXPECT_EQ(sink->messages[0],
              "Exeption on BtnClick_Operation: Can not access Main_Do_Operation abstract method "
              "not set. Might also be Menu item ID do not exists \"Broken\".");
    // After a failure the list remains open, in contrast to a command that succeeds.
    EXPECT_TRUE(TFrm_PopupMenu::Open_Popups().contains(trucks));
}

// A screen shown modally from a list runs its own event loop: a click on it closes the lists and
// their deletes run there, so the list is gone when the screen closes.
TEST_F(GlobalForm, AScreenShownFromAListClosesWithoutTouchingTheListItReplaced) {
    install("ENG.txt", "");
    Board board;
    Build_New_Main_Menu(&board, "New_Main_Menu");
    board.show();
    QApplication::processEvents();
    bool shown = false;
    // Runs inside the click on the Fleet entry, so the handler of that click is still on the stack
    // while the dialog is open.
    board.screen = [&] {
        QDialog dialog(&board);
        dialog.setObjectName("Frm_Fleet");
        dialog.resize(300, 200);
        // The real modal loop, as the program runs it.
        appContext().modalHandler = nullptr;
        // Show_Modal blocks until the dialog closes, so the steps are queued beforehand; a delay
        // of 0 runs them as soon as the modal loop handles events. With the dialog as context the
        // call is dropped if the dialog goes first.
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.isVisible();
            QTest::mouseClick(&dialog, Qt::LeftButton);
            // Delivers the posted deletions inside the modal loop, the moment at which the list
            // disappears beneath its own click handler.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Escape rejects the dialog and ends the modal loop; without it Show_Modal would not
            // return.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        Show_Modal(&dialog);
    };
    QTest::mouseClick(barButtons(&board)[1], Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, so the test can ask about the list
    // afterwards without touching freed memory.
    QPointer<TFrm_PopupMenu> trucks = TFrm_PopupMenu::Open_Popups()[0];
    QTest::mouseClick(popupButton(trucks, "Btn_Mnu_Fleet"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Proves that the queued steps ran while the dialog was on screen; otherwise the checks on the
    // list would say nothing about the modal case.
    EXPECT_TRUE(shown);
    EXPECT_EQ(board.operations, QStringList{"Mnu_Fleet"});
    EXPECT_TRUE(trucks.isNull());
    EXPECT_TRUE(TFrm_PopupMenu::Open_Popups().isEmpty());
}

// A caption longer than the usual width widens the list instead of being cut ("Ship Dock. Print Format
// and Plan" lost its end).
TEST_F(GlobalForm, AListIsAsWideAsItsLongestCaption) {
    install("ENG.txt", "");
    QWidget host;
    host.setGeometry(100, 100, 300, 100);
    auto* btn = new QPushButton("x", &host);
    btn->setGeometry(0, 0, 150, 30);
    host.show();
    QMenu menu;
    QAction* item = menu.addAction("Item");
    // The list is filled from the item's sub-menu, so the captions go there and not onto the item
    // itself.
    item->setMenu(new QMenu(&menu));
    item->menu()->addAction("Item Groups (All)");
    item->menu()->addAction("Ship Dock. Print Format and Plan of every plant of the company");
    auto* popup = new TFrm_PopupMenu(nullptr);
    popup->PopulateFromMenuItem(item);
    popup->ShowNear(btn);
    QApplication::processEvents();
    // 200 is the usual width of a list, so anything above it shows that the long caption had its
    // effect.
    EXPECT_GT(popup->width(), 200);
    for (QPushButton* b : popup->findChildren<QPushButton*>())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    // The list was created by the test without a parent, so the test gives it up itself.
    popup->release();
}

TEST_F(GlobalForm, PopupOpensBelowTheButtonOrBesideItWhenTheBarIsVertical) {
    // Left edge wanted for a button at x 400 that is 150 wide, with a list 200 wide. Below the
    // button the list is centred: 400 + (150 - 200) / 2 = 375. Beside it the list ends at the
    // button's left edge: 400 - 200 = 200.
    const struct {
        const char* vertical;
        int left;
    } cases[] = {{"FALSE", 375}, {"TRUE", 200}};
    for (const auto& c : cases) {
        install("ENG.txt", "", QByteArray("MAIN_MENU_VERTICAL=") + c.vertical);
        QWidget host;
        host.setGeometry(400, 100, 300, 100);
        auto* btn = new QPushButton("x", &host);
        btn->setGeometry(0, 0, 150, 30);
        host.show();
        QApplication::processEvents();
        // The window manager-free offscreen platform places the host where asked.
        const int screenLeft = btn->mapToGlobal(QPoint(0, 0)).x();
        QMenu menu;
        QAction* item = menu.addAction("Item");
        item->setMenu(new QMenu(&menu));
        for (int i = 0; i < 3; ++i)
            item->menu()->addAction(QString("Sub %1").arg(i));
        auto* popup = new TFrm_PopupMenu(nullptr);
        popup->PopulateFromMenuItem(item);
        // Three entries of 36 pixels make 108.
        EXPECT_EQ(popup->scrollRange(), 108);
        popup->ShowNear(btn);
        // Takes the button's real position out and puts 400 in, so the expected numbers do not
        // depend on where the host window ended up.
        EXPECT_EQ(popup->x() - screenLeft + 400, c.left) << c.vertical;
        EXPECT_EQ(popup->width(), 200);
        QApplication::processEvents();
        // Captions as long as the box is wide must not be cut to the width the box had while empty.
        for (QPushButton* b : popup->findChildren<QPushButton*>())
            EXPECT_GT(b->width(), 180) << b->text().toStdString();
        popup->release();
    }
}

TEST_F(GlobalForm, AListOpenedAtTheScreensEdgeStaysWholeOnTheScreen) {
    install("ENG.txt", "");
    QMenu menu;
    QAction* item = menu.addAction("Item");
    item->setMenu(new QMenu(&menu));
    item->menu()->addAction("Sub");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A list of 200 centred on a button of 60 sticks out 70 pixels on both sides, so at either
    // edge it would leave the screen unless it is pushed back.
    for (const int x : {screen.left(), screen.right() - 60}) {
        SCOPED_TRACE(x);
        // Without a frame the window's contents, and so the button, begin exactly at the requested
        // position.
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.setGeometry(x, screen.top() + 10, 60, 30);
        auto* btn = new QPushButton("x", &host);
        btn->setGeometry(0, 0, 60, 30);
        host.show();
        QApplication::processEvents();
        auto* popup = new TFrm_PopupMenu(nullptr);
        popup->PopulateFromMenuItem(item);
        popup->ShowNear(btn);
        EXPECT_GE(popup->x(), screen.left());
        // QRect::right() is left + width - 1, the last pixel inside, so the list's outer edge may
        // be one more than that.
        EXPECT_LE(popup->x() + popup->width(), screen.right() + 1);
        popup->release();
    }
}

TEST_F(GlobalForm, ModernisedGridsFitTheirColumnsToTheirTexts) {
    install("ENG.txt", "", "FONT_SIZE=10");
    QWidget form;
    auto* panel = new QWidget(&form);
    // Twelve rows, with the one long text in row index 11, past the rows that are measured.
    QStandardItemModel model(12, 3);
    model.setHorizontalHeaderLabels({"Customer name", "X", "Hidden"});
    for (int r = 0; r < 12; ++r) {
        model.setItem(r, 0,
                      new QStandardItem(r == 11 ? "A very very long name beyond the tenth row" : "Short"));
        model.setItem(r, 1, new QStandardItem("1"));
    }
    auto* grid = new QTableView(panel);
    grid->setModel(&model);
    grid->setColumnHidden(2, true);
    Modernize_Form(&form);
    // The ini did not mention the setting, so the call has written its default there.
    EXPECT_TRUE(fileText(iniPath()).contains("MODERNIZE=TRUE"));
    EXPECT_EQ(grid->font().family(), "Segoe UI Semibold");
    EXPECT_EQ(grid->font().pointSize(), 10);
    // Titles and cells may have different fonts, so each text is measured in its own; the wider
    // one plus 12 gives the column width.
    const QFontMetrics title(grid->horizontalHeader()->font());
    const QFontMetrics cell(grid->font());
    // Only the first 10 rows count; a narrow column gets 30.
    EXPECT_EQ(grid->columnWidth(0),
              qMax(title.horizontalAdvance("Customer name"), cell.horizontalAdvance("Short")) + 12);
    EXPECT_EQ(grid->columnWidth(1), 30);

    // With no rows there is nothing to measure: the width set beforehand must survive although the
    // model has columns.
    QStandardItemModel empty(0, 2);
    QTableView none;
    none.setModel(&empty);
    none.setColumnWidth(0, 77);
    Auto_Size_Grid_Columns(&none, 10);
    EXPECT_EQ(none.columnWidth(0), 77);
}

TEST_F(GlobalForm, LastSavedPdfIsTheNewestInTheConfiguredFolder) {
    const QString out = path("out");
    QDir().mkpath(out);
    // The blanks around the folder name are deliberate; the lookup has to work without them.
    install("ENG.txt", "", "SET_LAST_SAVE_PDF_LOCATION= " + out.toUtf8() + " ");
    // A folder without any PDF gives an empty name, not an error.
    EXPECT_EQ(Get_Last_Saved_Pdf(), "");
    writeFile("out/a.pdf", "a");
    writeFile("out/b.pdf", "b");
    // Written last, but not a PDF, so it must not be picked.
    writeFile("out/c.txt", "c");
    // The files are written within moments of each other, so a.pdf is set back an hour to leave no
    // doubt about the newest. The file has to be open for its time to be set.
    QFile a(out + "/a.pdf");
    a.open(QIODevice::ReadWrite);
    a.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    a.close();
    EXPECT_EQ(Get_Last_Saved_Pdf(), out + "/b.pdf");
}

TEST_F(GlobalForm, MailWithAMissingAttachmentStartsNoComposer) {
    install("ENG.txt", "");
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = path("bin");
    QDir().mkpath(bin);
    QFile rec(bin + "/xdg-email");
    rec.open(QIODevice::WriteOnly);
    // Stores its arguments one per line in a file beside itself, so the test can see whether the
    // composer was started and with what.
    rec.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    rec.close();
    rec.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The test's folder comes first, so its script wins over an installed xdg-email. The system
    // folders stay in the path because the script calls dirname.
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");

    try {
        Send_Mail_With_Attachment("Docket", path("missing.pdf"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The file is checked before anything is started, and the message carries the full path.
        EXPECT_EQ(QString::fromUtf8(e.what()), "Attachment file not found: " + path("missing.pdf"));
    }
    // A composer started by mistake would run as a separate process; the pause gives it time to
    // leave its file before the check.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(bin + "/args.txt"));

    const QString pdf = writeFile("docket.pdf", "%PDF");
    Send_Mail_With_Attachment("Docket 5", pdf);
    // Waits for the other process up to 100 * 50 ms = 5 seconds, and stops as soon as the file
    // appears.
    for (int i = 0; i < 100 && !QFile::exists(bin + "/args.txt"); ++i)
        QThread::msleep(50);
    const QStringList args = QString::fromUtf8(fileText(bin + "/args.txt")).split('\n', Qt::SkipEmptyParts);
    // Positions 2, 4 and 6 hold the subject, the body and the attachment's path. value() returns
    // an empty string past the end, so a short list fails the comparison instead of crashing.
    EXPECT_EQ(args.value(2), "Docket 5");
    EXPECT_EQ(
        args.value(4),
        QString::fromUtf8("\xD7\x9E\xD7\xA6\xD7\x95\xD7\xA8\xD7\xA3 \xD7\x9E\xD7\xA1\xD7\x9E\xD7\x9A."));
    EXPECT_EQ(args.value(6), pdf);

    // This folder does not exist, so no xdg-email can be found, and the failed start has to reach
    // the caller as an exception.
    qputenv("PATH", bin.toUtf8() + "/none");
    EXPECT_THROW(Send_Mail_With_Attachment("Docket", pdf), std::runtime_error);
    // The path belongs to the whole process, so later tests would inherit the changed one.
    qputenv("PATH", oldPath);
}

} // namespace global_form_test
