// The progress window on the offscreen platform with the test's clock: what a counting run and a
// run that publishes its progress in the shared state show, and when.

#include "core/runtime/app_context.h"
#include "engines/forms/progress_form.h"
#include "engines/services/engines_services.h"
#include "testsupport/qt_print.h"
#include "testsupport/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace progress_test {

// Drives the progress window with the test's clock and compares its labels and bar with worked
// figures. A counting run goes through Prg_Start and Prg_Add on a window the test builds; a global
// run writes its counts into the shared ProgressState, which the window takes over when
// Timer1Timer is called by hand. The global window needs Install_Engines_Services and
// Install_Progress_Window before start_global_progress. TearDown deletes the windows a test left
// behind.
class ProgressTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // Every form starts with a translation file.
        const QString dictionary = writeFile(QStringLiteral("ENG.txt"), "");
        setIni("[GENERAL]\nLOG_QZR_ZQ=" + path(QStringLiteral("main.log")).toUtf8() + "\nLOG_QZR_ERR=" +
               path(QStringLiteral("err.log")).toUtf8() + "\ntranfile=" + dictionary.toUtf8() + "\n");
    }
    void TearDown() override {
        // topLevelWidgets() returns its own list, so deleting a window does not disturb the loop.
        // A visible window left alive would be counted by openWindows() in the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frm_Progress"))
                delete w;
        TestEnv::TearDown();
    }
    static QString label(QWidget* form, const char* name) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a readable mismatch in the comparison instead of a null pointer
        // access.
        return l ? l->text() : QStringLiteral("<missing>");
    }
    static int bar(QWidget* form) {
        return form->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value();
    }
    // The figures the window shows: percentage, elapsed, remaining.
    static QStringList shown(QWidget* form) {
        return {label(form, "Lbl_Perc"), label(form, "Lbl_Elapsed"), label(form, "Lbl_Remain")};
    }
    static QList<Tfrm_Progress*> openWindows() {
        QList<Tfrm_Progress*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Tfrm_Progress*>(w); f && f->isVisible())
                found << f;
        return found;
    }
    void seconds(double s) { clock->advanceMSecs(qint64(s * 1000)); }
};

TEST_F(ProgressTest, ACountingRunShowsItsFiguresAtMostEveryFourPointThreeTwoSeconds) {
    auto* form = new Tfrm_Progress();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(label(form, "Lbl_Status"), "Initilize");
    form->Prg_Start(200, QStringLiteral("Pricing dockets"));
    EXPECT_EQ(shown(form), QStringList({"0", "0000000", "0000000"}));
    EXPECT_EQ(label(form, "Lbl_Status"), "Pricing dockets");

    seconds(10);
    // 50 of 200 steps took 10 seconds, so the other 150 need 10 x 150 / 50 = 30.
    form->Prg_Add(50);
    EXPECT_EQ(shown(form), QStringList({"25%", "10", "30"}));
    EXPECT_EQ(bar(form), 25);

    seconds(4.3);     // within 4.32 seconds of the last refresh: the figures wait
    form->Prg_Add(0); // counts as one step
    EXPECT_EQ(shown(form), QStringList({"25%", "10", "30"}));
    // Now 4.4 seconds have passed since the last refresh, so the next step is shown. The count is
    // 50 + 1 + 49 = 100.
    seconds(0.1);
    form->Prg_Add(49);
    // 100 of 200 after 14.4 seconds.
    EXPECT_EQ(shown(form), QStringList({"50%", "14", "14"}));

    seconds(5);
    // 600 steps of 200 are held at 100 percent with nothing remaining.
    form->Prg_Add(500);
    EXPECT_EQ(shown(form), QStringList({"100%", "19", "0"}));
    seconds(5);
    form->Prg_Add(1);
    EXPECT_EQ(label(form, "Lbl_Perc"), "100%");
    EXPECT_EQ(bar(form), 100);
}

TEST_F(ProgressTest, FiguresInWholeNumbers) {
    struct Case {
        int total, done;
        double seconds;
        QStringList figures;
    };
    // Fractions are cut, not rounded: 29 of 100 in 3 seconds leaves 3 x 71 / 29 = 7.3, shown as 7;
    // 3 of 7 is 42.8 percent, shown as 42, with 10 x 4 / 3 = 13.3 seconds left, shown as 13.
    for (const Case& c : {Case{100, 29, 3, {"29%", "3", "7"}}, Case{3, 1, 0.5, {"33%", "0", "0"}},
                          Case{7, 3, 10, {"42%", "10", "13"}}}) {
        SCOPED_TRACE(c.total);
        auto* form = new Tfrm_Progress();
        form->Prg_Start(c.total, QStringLiteral("Run"));
        seconds(c.seconds);
        // The first step after Prg_Start is shown at once, even half a second in; the 4.32 seconds
        // count between refreshes.
        form->Prg_Add(c.done);
        EXPECT_EQ(shown(form), c.figures);
        delete form;
    }
}

TEST_F(ProgressTest, WithoutACountAddingChangesNothing) {
    auto* form = new Tfrm_Progress();
    form->Prg_Start(0, QStringLiteral("Pricing dockets"));
    seconds(10);
    form->Prg_Add(5);
    EXPECT_EQ(shown(form), QStringList({"0", "0000000", "0000000"}));
    EXPECT_EQ(bar(form), 0);
}

TEST_F(ProgressTest, TheGlobalWindowFollowsTheSharedState) {
    Install_Engines_Services();
    Install_Progress_Window();
    Engine_Services().start_global_progress(QStringLiteral("Export"));
    ASSERT_EQ(openWindows().size(), 1);
    Tfrm_Progress* form = openWindows().first();
    EXPECT_EQ(form->windowTitle(), "Export");
    ProgressState& state = Engine_Services().progress();
    EXPECT_TRUE(state.running);
    EXPECT_EQ(state.jobId, 0);

    // No count yet.
    state.text = QStringLiteral("Reading");
    form->Timer1Timer();
    EXPECT_EQ(label(form, "Lbl_Status"), "Reading");
    EXPECT_EQ(label(form, "Lbl_Perc"), "%");
    EXPECT_EQ(label(form, "Lbl_Remain"), "*");

    state.jobId = 1;
    state.total = 200;
    form->Timer1Timer(); // the new job restarts the clock
    seconds(10);
    state.done = 50;
    form->Timer1Timer();
    EXPECT_EQ(shown(form), QStringList({"25%", "10", "30"}));

    seconds(10);
    // The tick that sees the new job number restarts the elapsed time, so 5 is expected below and
    // not the 25 seconds since job 1 began.
    state.jobId = 2;
    state.done = 10;
    form->Timer1Timer();
    seconds(5);
    form->Timer1Timer();
    EXPECT_EQ(label(form, "Lbl_Elapsed"), "5");

    Engine_Services().stop_global_progress();
    EXPECT_FALSE(state.running);
    // No event loop runs here, so the window's deferred deletion has to be carried out by hand
    // before looking for it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(ProgressTest, ClosingTheGlobalWindowEndsTheGlobalProgress) {
    Install_Engines_Services();
    Install_Progress_Window();
    Engine_Services().start_global_progress(QStringLiteral("Export"));
    ASSERT_EQ(openWindows().size(), 1);
    // QPointer turns null when the window is deleted, so the check below does not touch freed
    // memory.
    QPointer<Tfrm_Progress> form = openWindows().first();
    form->close();
    EXPECT_FALSE(Engine_Services().progress().running);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    Engine_Services().stop_global_progress(); // the run ends after the window
}

TEST_F(ProgressTest, ServiceModeAndProgramsWithoutTheWindowShowNothing) {
    Install_Engines_Services();
    Engine_Services().start_global_progress(QStringLiteral("Export"));
    EXPECT_TRUE(openWindows().isEmpty());
    EXPECT_TRUE(Engine_Services().progress().running);
    Engine_Services().stop_global_progress();

    Install_Progress_Window();
    appContext().serviceMode = true;
    // In service mode the caller still gets an object that takes Prg_Start and Prg_Add, so a run
    // needs no check of its own.
    auto window = Open_Progress_Window();
    window->Prg_Start(10, QStringLiteral("Pricing"));
    window->Prg_Add(1);
    EXPECT_TRUE(openWindows().isEmpty());
}

} // namespace progress_test
