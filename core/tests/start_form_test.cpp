// The form start-up on real widgets, offscreen: mirroring, display factor, saved places, status bar,
// picture buttons, grids, captions and masks.

#include "core/tests/forms_env.h"

#include "core/runtime/app_context.h"
#include "core/runtime/version.h"
#include "screens/forms/buttons/xq_buttons.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace start_form_test {

class StartForm : public FormsEnv {};

// A form of 400 x 300 with a panel in a row layout (the trailing item), and a button no layout places.
struct SampleForm {
    explicit SampleForm(const QString& name) {
        form.setObjectName(name);
        form.resize(400, 300);
        auto* row = new QHBoxLayout(&form);
        content = new QWidget(&form);
        content->setObjectName("Content");
        panel = new QWidget(&form);
        panel->setObjectName("Panel1");
        panel->setFixedWidth(100);
        row->addWidget(content, 1);
        row->addWidget(panel);
        button = new QPushButton("OK", &form);
        button->setObjectName("Btn1");
        button->setGeometry(10, 250, 75, 25);
    }
    StartedForm<QWidget> form;
    QWidget* content;
    QWidget* panel;
    QPushButton* button;
};

TEST_F(StartForm, FormDesignedRightToLeftIsMirroredInALeftToRightInstallation) {
    install("ENG.txt", "");
    SampleForm f("HFrm_X");
    Start_Form(&f.form);
    EXPECT_EQ(f.button->x(), 315);
    f.form.show();
    QApplication::processEvents();
    EXPECT_EQ(f.form.layoutDirection(), Qt::LeftToRight);
    // The panel that stood on the left in the designed right-to-left form now stands on the right.
    EXPECT_GT(f.panel->x(), f.content->x());
    EXPECT_EQ(f.panel->x() + f.panel->width() + f.form.layout()->contentsMargins().right(), f.form.width());
}

TEST_F(StartForm, NothingIsMirroredWhenTheDirectionsAgree) {
    const struct {
        const char* tranFile;
        const char* form;
        int buttonLeft;
        bool panelLeftOfContent;
    } cases[] = {
        {"HEB.txt", "HFrm_X", 10, true}, // designed right-to-left, installed right-to-left
        {"ENG.txt", "Frm_X", 10, false}, // both left-to-right
        {"HEB.txt", "Frm_X", 315, true}, // left-to-right design in a Hebrew installation
    };
    for (const auto& c : cases) {
        restartProcessState();
        install(c.tranFile, "");
        SampleForm f(c.form);
        f.form.show();
        QApplication::processEvents();
        EXPECT_EQ(f.button->x(), c.buttonLeft) << c.tranFile << " " << c.form;
        EXPECT_EQ(f.panel->x() < f.content->x(), c.panelLeftOfContent) << c.tranFile << " " << c.form;
    }
}

TEST_F(StartForm, DisplayFactorScalesControlsAndTheirFonts) {
    install("ENG.txt", "", "Display_Factor=90");
    QWidget form;
    form.setObjectName("Frm_Scale");
    form.resize(500, 400);
    auto* edit = new QLineEdit(&form);
    QFont font = edit->font();
    font.setPointSize(10);
    edit->setFont(font);
    edit->setGeometry(50, 40, 100, 20);
    auto* label = new QLabel("Name", &form);
    label->setGeometry(200, 100, 60, 20);
    Start_Form(&form);
    EXPECT_EQ(edit->geometry(), QRect(45, 36, 90, 18));
    EXPECT_EQ(edit->font().pointSize(), 8);
    // Labels move with the factor but keep their size.
    EXPECT_EQ(label->pos(), QPoint(180, 90));
    EXPECT_EQ(label->width(), 60);
    EXPECT_EQ(form.size(), QSize(450, 360));
}

TEST_F(StartForm, SavedPlaceIsRestoredAndAMaximisedFormStaysMaximised) {
    install("ENG.txt", "", "FRM_LOC_Frm_Placed=T10tH300hL20lW400w\nFRM_LOC_Frm_Big=T0tH99999hL0lW99999w");
    StartedForm<QWidget> placed;
    placed.setObjectName("Frm_Placed");
    placed.resize(100, 100);
    placed.show();
    QApplication::processEvents();
    EXPECT_EQ(placed.pos(), QPoint(20, 10));
    EXPECT_EQ(placed.size(), QSize(400, 300));

    StartedForm<QWidget> big;
    big.setObjectName("Frm_Big");
    big.resize(100, 100);
    big.show();
    QApplication::processEvents();
    EXPECT_TRUE(big.isMaximized());
}

TEST_F(StartForm, FormWithoutSavedPlaceIsCentredOnTheScreen) {
    install("ENG.txt", "");
    QWidget form;
    form.setObjectName("Frm_Centre");
    form.resize(200, 100);
    Start_Form(&form);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
}

// A window whose layout asks for more height than the screen has still fits it, its content scrolling
// and its controls found by name as before (the sites form's test keeps its tab order); a window that
// fits is left as designed.
TEST_F(StartForm, AWindowTallerThanTheScreenFitsWithItsContentScrolling) {
    install("ENG.txt", "");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const struct {
        const char* what;
        int contentHeight;
        bool mainWindow;
        bool scrolls;
    } cases[] = {
        {"a dialog taller than the screen", screen.height() + 200, false, true},
        {"a main window taller than the screen", screen.height() + 200, true, true},
        {"a dialog that fits", 100, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedForm<QDialog> dialog;
        StartedForm<QMainWindow> main;
        QWidget* form = c.mainWindow ? static_cast<QWidget*>(&main) : &dialog;
        form->setObjectName("Frm_Tall");
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* content = new QWidget;
        content->setMinimumSize(200, c.contentHeight);
        auto* ok = new QPushButton("OK");
        ok->setObjectName("Btn_Ok");
        column->addWidget(content);
        column->addWidget(ok);
        if (c.mainWindow) {
            main.setCentralWidget(body);
        } else {
            auto* outer = new QVBoxLayout(&dialog);
            outer->addWidget(body);
        }
        form->show();
        QApplication::processEvents();
        EXPECT_LE(form->height(), screen.height());
        EXPECT_EQ(form->findChild<QScrollArea*>() != nullptr, c.scrolls);
        EXPECT_EQ(form->findChild<QPushButton*>("Btn_Ok"), ok);
        EXPECT_TRUE(ok->isVisibleTo(form));
    }
}

// A window whose own show hides the part of another mode.
struct HidingDialog : StartedForm<QDialog> {
    QWidget* hidden = nullptr;
    void showEvent(QShowEvent* e) override {
        StartedForm<QDialog>::showEvent(e);
        hidden->hide();
    }
};

// A window is sized before its own show hides what another mode needs; once shown it narrows to the
// screen, while one that needs more than the screen keeps what it needs.
TEST_F(StartForm, AWindowThatHidesPartsOnItsShowNarrowsToTheScreen) {
    install("ENG.txt", "");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const struct {
        const char* what;
        int keptWidth;
        int widenedTo; // a width the caller sets after the show, 0 for none
        int expected;
    } cases[] = {
        {"what stays fits the screen", 200, 0, screen.width()},
        {"what stays is wider than the screen", screen.width() + 100, 0, screen.width() + 100},
        {"made wider on purpose after its show", 200, screen.width() + 900, screen.width() + 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HidingDialog dialog;
        dialog.setObjectName("Frm_Hiding");
        auto* row = new QHBoxLayout(&dialog);
        row->setContentsMargins(0, 0, 0, 0);
        auto* kept = new QWidget;
        kept->setMinimumWidth(c.keptWidth);
        dialog.hidden = new QWidget;
        dialog.hidden->setMinimumWidth(screen.width() + 400);
        row->addWidget(kept);
        row->addWidget(dialog.hidden);
        dialog.show();
        if (c.widenedTo)
            dialog.resize(c.widenedTo, dialog.height());
        QApplication::processEvents();
        EXPECT_EQ(dialog.width(), c.expected);
        EXPECT_GE(dialog.x(), 0);
    }
}

// Likewise for the height: a window whose show hides the part of another mode that held it taller than
// the screen fits without a scroll bar; one that needs more after its show still scrolls.
TEST_F(StartForm, AWindowThatHidesPartsOnItsShowScrollsOnlyWhenStillTooHigh) {
    install("ENG.txt", "");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (const int kept : {200, screen.height() + 100}) {
        SCOPED_TRACE(kept);
        HidingDialog dialog;
        dialog.setObjectName("Frm_Hiding_Tall");
        auto* column = new QVBoxLayout(&dialog);
        auto* stays = new QWidget;
        stays->setMinimumHeight(kept);
        dialog.hidden = new QWidget;
        dialog.hidden->setMinimumHeight(screen.height() + 200);
        column->addWidget(stays);
        column->addWidget(dialog.hidden);
        auto* ok = new QPushButton("OK");
        column->addWidget(ok);
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.findChild<QScrollArea*>() != nullptr, kept > screen.height());
        EXPECT_LE(dialog.height(), screen.height());
        EXPECT_TRUE(ok->isVisibleTo(&dialog));
    }
}

// A window is placed by its start-up at its creation; what its show then fills in (choices, lists) may
// make it grow, and it still lies wholly on the screen, its Ok and Exit within reach.
TEST_F(StartForm, AWindowThatGrowsOnItsShowStaysOnTheScreen) {
    install("ENG.txt", "");
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setObjectName("Frm_Growing");
    dialog.resize(200, 100);
    auto* column = new QVBoxLayout(&dialog);
    auto* content = new QWidget;
    column->addWidget(content);
    column->addWidget(new QPushButton("OK"));
    Start_Form(&dialog);
    content->setMinimumSize(free.width() - 100, free.height() - 150);
    dialog.show();
    QApplication::processEvents();
    EXPECT_GE(dialog.width(), free.width() - 100);
    EXPECT_TRUE(free.contains(dialog.frameGeometry())) << dialog.x() << "," << dialog.y();
}

// Escape that no field takes leaves a window through its Exit button, so that the window's own
// question before dropping changes is asked; a window without one closes. A field that uses Escape
// keeps it, and the main window ignores it.
TEST_F(StartForm, EscapeLeavesAWindowAsItsExitDoes) {
    install("ENG.txt", "");
    const struct {
        const char* what;
        const char* exitName;  // nullptr: no Exit button
        bool fieldTakesEscape; // the focused field uses Escape itself
        bool exitClicked, closed;
    } cases[] = {
        {"a window with Exit", "Btn_Exit", false, true, false},
        {"a window with Close", "bt_Close", false, true, false},
        {"a window without Exit", nullptr, false, false, true},
        {"a field that uses Escape", "Btn_Exit", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedForm<QWidget> form;
        form.setObjectName("Frm_Escape");
        auto* column = new QVBoxLayout(&form);
        auto* field = new QLineEdit(&form);
        column->addWidget(field);
        int clicks = 0;
        if (c.exitName) {
            auto* exit = new QPushButton(&form);
            exit->setObjectName(c.exitName);
            column->addWidget(exit);
            QObject::connect(exit, &QPushButton::clicked, [&clicks] { ++clicks; }); // asks, then stays
        }
        struct Taker : QObject {
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
                    return false;
                e->accept();
                return true;
            }
        } taker;
        if (c.fieldTakesEscape)
            field->installEventFilter(&taker);
        form.show();
        QApplication::setActiveWindow(&form);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(clicks, c.exitClicked ? 1 : 0);
        EXPECT_EQ(form.isVisible(), !c.closed);
    }
    StartedForm<QMainWindow> main;
    main.setCentralWidget(new QLineEdit);
    main.show();
    QTest::keyClick(main.centralWidget(), Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(StartForm, StatusBarShowsCompanyDateTimeAndVersion) {
    install("ENG.txt", "");
    appContext().companyCaption = "Concrete Works Ltd";
    clock->set(QDateTime(QDate(2025, 3, 7), QTime(14, 25, 9)));
    QWidget form;
    form.setObjectName("Frm_Status");
    auto* bar = new QStatusBar(&form);
    bar->setObjectName("StatusBar1");
    Start_Form(&form);
    auto panel = [bar](int i) { return bar->findChild<QLabel*>(QString("Panel%1").arg(i))->text(); };
    EXPECT_EQ(panel(1), "Concrete Works Ltd");
    EXPECT_EQ(panel(2), "07/03/2025");
    EXPECT_EQ(panel(3), "14:25");
    EXPECT_EQ(panel(4), Version_Text());
    EXPECT_EQ(bar->findChild<QLabel*>("Panel2")->width(), 80);
    // A second start-up does not pile up panels, and the caption itself is not learned.
    Start_Form(&form);
    EXPECT_EQ(bar->findChildren<QLabel*>().size(), 4);
    EXPECT_FALSE(generalSettings().words.contains("CONCRETE WORKS LTD"));
}

TEST_F(StartForm, UnknownCaptionIsLearnedAndSavedWithStar) {
    install("ENG.txt", "Save==Store\n", "Save_new_word=TRUE");
    QWidget form;
    form.setObjectName("Frm_Words");
    form.setWindowTitle("Customers");
    auto* save = new QPushButton("Save", &form);
    auto* fixed = new QLabel("Code 1234", &form);
    Set_Control_Tag(fixed, 10000);
    auto* required = new QLabel("Name *", &form);
    Start_Form(&form);
    EXPECT_EQ(save->text(), "Store");
    EXPECT_EQ(form.windowTitle(), "Customers");
    EXPECT_EQ(fixed->text(), "Code 1234");
    const QByteArray saved = fileText(tranPath);
    EXPECT_TRUE(saved.startsWith("Save==Store\n"));
    EXPECT_TRUE(saved.contains("CUSTOMERS==*\n"));
    EXPECT_TRUE(saved.contains("NAME *==*\n"));
    EXPECT_FALSE(saved.contains("CODE 1234"));
    EXPECT_EQ(required->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(save->font().pointSize(), 10);
}

TEST_F(StartForm, PictureButtonTakesPictureAndCaptionFromItsKind) {
    const QString pics = path("pics");
    QDir().mkpath(pics);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(pics + "/R_ARROW.bmp", "BMP"); // found without regard to case
    install("HEB.txt", "R_ARROW==\xD7\x99\xD7\x9E\xD7\x99\xD7\xA0\xD7\x94\n", "PIC_DIR=" + pics.toUtf8());
    QWidget form;
    form.setObjectName("Frm_Pics");
    auto* arrow = new TXQ_PIC_BTN(&form);
    arrow->Btn_Kind = "l_arrow";
    auto* none = new TXQ_PIC_BTN(&form);
    none->Btn_Kind = "Exit";
    none->setText("NONE");
    auto* ok = new TXQ_PIC_BTN(&form);
    ok->Btn_Kind = "ok";
    Start_Form(&form);
    EXPECT_FALSE(arrow->icon().isNull());
    EXPECT_EQ(arrow->text(), QString::fromUtf8("\xD7\x99\xD7\x9E\xD7\x99\xD7\xA0\xD7\x94"));
    EXPECT_EQ(arrow->Btn_Kind, "R_arrow");
    EXPECT_TRUE(arrow->font().bold());
    EXPECT_EQ(none->text(), "");
    EXPECT_TRUE(none->icon().isNull());
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->Btn_Kind, "Ok");
}

TEST_F(StartForm, GridFillingItsPlaceSpreadsItsColumnsAndTranslatesTitles) {
    install("ENG.txt", "CODE==Number\n");
    QWidget form;
    form.setObjectName("Frm_Grid");
    form.resize(600, 400);
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"Code", "Name"});
    auto* grid = new QTableView(&form);
    grid->setModel(&model);
    grid->setProperty("Align", "client");
    grid->setGeometry(0, 0, 540, 300);
    grid->setColumnWidth(0, 100);
    grid->setColumnWidth(1, 100);
    Start_Form(&form);
    EXPECT_EQ(grid->columnWidth(0), 250);
    EXPECT_EQ(grid->columnWidth(1), 250);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Number");
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid->tabKeyNavigation());

    // Columns wider than the grid are left alone and the grid's tag changes sign.
    QWidget other;
    other.setObjectName("Frm_Grid2");
    QTableView wide(&other);
    wide.setModel(&model);
    wide.setProperty("Align", "client");
    Set_Control_Tag(&wide, 5);
    wide.setGeometry(0, 0, 200, 100);
    wide.setColumnWidth(0, 150);
    wide.setColumnWidth(1, 150);
    Start_Form(&other);
    EXPECT_EQ(wide.columnWidth(0), 150);
    EXPECT_EQ(Control_Tag(&wide), -5);
}

TEST_F(StartForm, PagesOfATabControlAreStartedOnceEach) {
    install("HEB.txt", "");
    QWidget form;
    form.setObjectName("Frm_Tabs");
    form.resize(400, 300);
    auto* tabs = new QTabWidget(&form);
    tabs->setGeometry(0, 0, 400, 300);
    QWidget* pages[2];
    QPushButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QString("Page%1").arg(i));
        pages[i]->resize(400, 270);
        buttons[i] = new QPushButton("x", pages[i]);
        buttons[i]->setGeometry(10, 10, 75, 25);
        tabs->addTab(pages[i], "General");
    }
    tabs->setCurrentIndex(1);
    Start_Form(&form);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(buttons[i]->x(), 400 - 10 - 75) << i;
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// A widget class of a form's own (a part of a split form) holding some of the form's controls.
class FormPart : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// The controls in a part are started like those in a plain panel when the part is marked as one; an
// unmarked widget class is a control of its own, whose insides the start-up leaves alone.
TEST_F(StartForm, ControlsOfAMarkedFormPartAreStartedLikeThoseOfAPanel) {
    install("ENG.txt", "Save==Store\n");
    const struct {
        const char* holder;
        bool plain;
        bool marked;
        const char* caption;
    } cases[] = {
        {"plain panel", true, false, "Store"},
        {"marked part", false, true, "Store"},
        {"unmarked widget class", false, false, "Save"},
    };
    for (const auto& c : cases) {
        QWidget form;
        form.setObjectName("Frm_Parts");
        QWidget* holder = c.plain ? new QWidget(&form) : new FormPart(&form);
        if (c.marked)
            Mark_Form_Part(holder);
        auto* save = new QPushButton("Save", holder);
        Start_Form(&form);
        EXPECT_EQ(save->text(), c.caption) << c.holder;
        EXPECT_EQ(Is_Form_Part(holder), c.marked) << c.holder;
    }
}

TEST_F(StartForm, EditTagPicksItsEditMask) {
    install("ENG.txt", "", "", "[MASK_DEF]\nMASK_PHONE_NUM=!999-9999999;1;_\n");
    QWidget form;
    form.setObjectName("Frm_Mask");
    auto* phone = new QLineEdit(&form);
    Set_Control_Tag(phone, 1001);
    auto* plain = new QLineEdit(&form);
    Set_Control_Tag(plain, 1011);
    Start_Form(&form);
    EXPECT_EQ(phone->inputMask(), "000-0000000;_");
    EXPECT_EQ(plain->inputMask(), "");
}

TEST_F(StartForm, BrokenSavedPlaceStillLetsTheFormShow) {
    install("ENG.txt", "Close==Shut\n", "FRM_LOC_Frm_Broken=garbage");
    StartedForm<QWidget> form;
    form.setObjectName("Frm_Broken");
    auto* close = new QPushButton("Close", &form);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(close->text(), "Shut");
}

TEST_F(StartForm, AlignGridsSpreadsColumnsOverTheWidthLessForty) {
    install("ENG.txt", "");
    QWidget form;
    form.resize(600, 400);
    QStandardItemModel model(2, 2);
    auto* data = new QTableView(&form);
    data->setModel(&model);
    data->setProperty("Align", "client");
    data->setGeometry(0, 0, 540, 200);
    auto* strings = new QTableWidget(2, 2, &form);
    strings->setProperty("Align", "client");
    strings->setGeometry(0, 200, 540, 200);
    auto* fixedGrid = new QTableWidget(2, 2, &form);
    fixedGrid->setProperty("Align", "client");
    Set_Control_Tag(fixedGrid, 1000);
    for (QTableView* g : {static_cast<QTableView*>(data), static_cast<QTableView*>(strings),
                          static_cast<QTableView*>(fixedGrid)}) {
        g->setColumnWidth(0, 100);
        g->setColumnWidth(1, 100);
    }
    Align_Grids(&form);
    EXPECT_EQ(data->columnWidth(0), 247);    // 100 x 500 / (2 x 101)
    EXPECT_EQ(strings->columnWidth(1), 246); // the same less the grid line
    EXPECT_EQ(fixedGrid->columnWidth(0), 100);
}

TEST_F(StartForm, SetFormLocationMaximisesOrFillsTheScreen) {
    install("ENG.txt", "", "FRM_LOC_Frm_Saved=T5tH200hL6lW300w");
    QWidget unsaved;
    unsaved.setObjectName("Frm_Unsaved");
    Set_Form_Location(&unsaved, "m"); // no form started yet: no screen size recorded
    EXPECT_TRUE(unsaved.windowState() & Qt::WindowMaximized);
    Set_Form_Location(&unsaved, "N");
    EXPECT_FALSE(unsaved.windowState() & Qt::WindowMaximized);

    QWidget saved;
    saved.setObjectName("Frm_Saved");
    Start_Form(&saved);
    EXPECT_EQ(saved.geometry().size(), QSize(300, 200));
    Set_Form_Location(&unsaved, "M");
    EXPECT_EQ(unsaved.pos(), QPoint(0, 0));
    EXPECT_EQ(unsaved.size(), QGuiApplication::primaryScreen()->geometry().size());
}

TEST_F(StartForm, ActivationRecordsTheFormAndRefreshesTheClock) {
    install("ENG.txt", "");
    clock->set(QDateTime(QDate(2025, 3, 7), QTime(14, 25, 9)));
    StartedForm<QWidget> form;
    form.setObjectName("TFrm_Tree");
    auto* bar = new QStatusBar(&form);
    bar->setObjectName("StatusBar1");
    form.show();
    auto panel = [bar](int i) { return bar->findChild<QLabel*>(QString("Panel%1").arg(i))->text(); };
    EXPECT_EQ(panel(3), "14:25");

    // Back at the form two days later, before the six-second clock ticks.
    appContext().Active_Form_Name = "TFrm_Other";
    clock->set(QDateTime(QDate(2025, 3, 9), QTime(8, 3, 0)));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_EQ(appContext().Active_Form_Name, "TFrm_Tree");
    EXPECT_EQ(panel(2), "09/03/2025");
    EXPECT_EQ(panel(3), "08:03");
}

} // namespace start_form_test

#include "start_form_test.moc"
