// Opening forms of other subsystems by class name: presets in, fields back out, and the message a
// program without the form gives.

#include "core/tests/forms_env.h"

#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/shared_forms.h"
#include "core/runtime/app_context.h"
#include "core/services/report_service.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

class FormRegistry : public FormsEnv {
protected:
    void SetUp() override {
        FormsEnv::SetUp();
        install("ENG.txt", "");
    }
};

// A picker as another subsystem would build it: a declared field it hands back, a preset it reads.
class RecordingPicker : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Locate_Account MEMBER Locate_Account)
    Q_PROPERTY(int Obj_TYPE MEMBER Obj_TYPE)

public:
    using QDialog::QDialog;
    // As a MEMBER property this field is written directly by setProperty, and reading the property
    // gives its current value. That is how presets arrive and results leave without accessors.
    int Locate_Account = 0;
    int Obj_TYPE = 0;
    // It is static because the test never holds the picker itself: the modal handler copies the
    // values here while the dialog is at hand.
    static inline FormFields seen;
};

TEST_F(FormRegistry, ModalFormGetsPresetsAndHandsBackItsFields) {
    Register_Form("TFRM_SELECT_ACCOUNT", [](QWidget* owner) { return new RecordingPicker(owner); });
    // The handler takes the place of running the dialog, and the number it returns becomes
    // opened.result.
    appContext().modalHandler = [](QDialog* d) {
        auto* picker = qobject_cast<RecordingPicker*>(d);
        RecordingPicker::seen = {{"Locate_Account", picker->Locate_Account},
                                 {"Obj_TYPE", picker->Obj_TYPE},
                                 {"Caption_Extra", picker->property("Caption_Extra")}};
        // This stands for the user's choice. Since 12 went in and 4711 must come out, the fields
        // have to be read after the handler returns, not copied from the presets.
        picker->Locate_Account = 4711;
        return int(QDialog::Accepted);
    };
    const OpenedForm opened = Open_Form(
        "TFRM_SELECT_ACCOUNT", {{"Locate_Account", 12}, {"Obj_TYPE", 1}, {"Caption_Extra", "x"}}, true);
    EXPECT_TRUE(opened.available);
    EXPECT_EQ(opened.result, QDialog::Accepted);
    EXPECT_EQ(RecordingPicker::seen.value("Locate_Account").toInt(), 12);
    EXPECT_EQ(RecordingPicker::seen.value("Obj_TYPE").toInt(), 1);
    // An undeclared preset still reaches the form.
    EXPECT_EQ(RecordingPicker::seen.value("Caption_Extra").toString(), "x");
    EXPECT_EQ(opened.fields.value("Locate_Account").toInt(), 4711);
    EXPECT_EQ(opened.fields.value("Obj_TYPE").toInt(), 1);
    EXPECT_FALSE(opened.fields.contains("modal")) << "Qt's own properties are not fields";
    EXPECT_TRUE(sink->messages.isEmpty());
}

// A modeless open returns while the form is still on screen, so the caller gets a pointer to it
// instead of a dialog result.
TEST_F(FormRegistry, ModelessFormStaysOpenAndIsDeletedOnClose) {
    Register_Form("TFRM_DATA", [](QWidget* owner) { return new RecordingPicker(owner); });
    const OpenedForm opened = Open_Form("TFRM_DATA", {{"Obj_TYPE", 3}}, false);
    ASSERT_TRUE(opened.available);
    ASSERT_TRUE(opened.form);
    EXPECT_TRUE(opened.form->isVisible());
    EXPECT_EQ(opened.form->property("Obj_TYPE").toInt(), 3);
    opened.form->close();
    // Qt deletes a delete-on-close widget through a deferred event, and no event loop runs here.
    // Without this call the form would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer in opened.form is a guarded one that turns null when the form is deleted, so a
    // caller can test it after the user has closed the window.
    EXPECT_FALSE(opened.form);
}

TEST_F(FormRegistry, CreatedFormIsKeptHiddenWithItsPresetsAndAMissingOneOnlyLogged) {
    Register_Form("TFRM_KEPT", [](QWidget* owner) { return new RecordingPicker(owner); });
    // The owner lives on the stack and is the form's parent, so it deletes the form when the test
    // ends.
    QWidget owner;
    QWidget* form = Create_Form("TFRM_KEPT", {{"Obj_TYPE", 5}, {"Folder", "in"}}, &owner);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent(), &owner);
    EXPECT_FALSE(form->isVisible());
    // With this attribute set, closing the form would delete it and leave the caller's pointer
    // dangling. A kept form is only hidden by a close.
    EXPECT_FALSE(form->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(static_cast<RecordingPicker*>(form)->Obj_TYPE, 5);
    EXPECT_EQ(form->property("Folder").toString(), "in");
    // A class this program lacks, and a creator that makes nothing.
    Register_Form("TFRM_NONE", [](QWidget*) { return nullptr; });
    // Both ways of having no form end in a null pointer and no message to the user, unlike
    // Open_Form, so callers of Create_Form must check the result.
    for (const char* className : {"TFrm_Missing", "TFRM_NONE"}) {
        SCOPED_TRACE(className);
        EXPECT_EQ(Create_Form(className, {}, &owner), nullptr);
    }
    EXPECT_TRUE(sink->messages.isEmpty());
}

// None of these classes may be registered when the test starts. A later test registers four of the
// same names, so registrations must not carry over between tests.
TEST_F(FormRegistry, MissingFormIsReportedNotAvailable) {
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* className;
    };
    const Case cases[] = {
        {"invoice view",
         [] {
             // The values are irrelevant here, because no window exists to receive them.
             Show_Invoice_View({true, 1, 45000, 45010, 1, 1, 100, 200});
         },
         "TInvoiceFrmView"},
        {"receipt view", [] { Show_Receipts_View({}); }, "TFrmReceiptsView"},
        {"tax exemptions", [] { Show_Tax_Exemptions({}); }, "TFrm_Tax_Exemptions"},
        {"table window", [] { Show_Table_Window({}); }, "TFrm_View_Tbl"},
        {"by name", [] { Open_Form("TFrm_Nothing", {}, false); }, "TFrm_Nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        c.open();
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_EQ(sink->messages[0], QString("Not available: ") + c.className);
    }
}

// A window that is no dialog, opened modally (the contracts from an account's screen), is shown modally
// and the opener goes on once it is closed, with its fields read back.
TEST_F(FormRegistry, AWindowThatIsNoDialogOpensModally) {
    Register_Form("TFrm_Plain", [](QWidget* owner) {
        auto* w = new QWidget(owner);
        // A bare QWidget declares no such property, so this creates a dynamic one, and it must
        // still come back among the fields.
        w->setProperty("Auto_new", false);
        return w;
    });
    QWidget* shown = nullptr;
    bool dialogShown = false;
    // The comma expression raises the flag and then returns 1. The flag must stay false, since a
    // plain window may not be sent through the dialog handler.
    appContext().modalHandler = [&dialogShown](QDialog*) { return dialogShown = true, 1; };
    // Windows that are not dialogs have a hook of their own. The change to true plays the user's
    // part, and the preset false must not be what comes back.
    Set_Modal_Window_Handler([&shown](QWidget* w) {
        shown = w;
        w->setProperty("Auto_new", true);
    });
    const OpenedForm opened = Open_Form("TFrm_Plain", {{"Auto_new", false}}, true);
    // The handler holds a reference to a local variable, so it is removed before that variable
    // goes out of scope.
    Set_Modal_Window_Handler({});
    EXPECT_TRUE(opened.available);
    // Only the pointer's value is compared. The window is already deleted by now, so it must not
    // be dereferenced.
    EXPECT_NE(shown, nullptr);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(opened.fields.value("Auto_new"), true);
    EXPECT_TRUE(opened.form.isNull()) << "deleted once read back";
    EXPECT_TRUE(sink->messages.isEmpty());
}

// In the program the call waits in a loop of its own until the window closes.
TEST_F(FormRegistry, AModalWindowHoldsItsOpenerUntilItCloses) {
    // With the handler gone, Show_Modal_Window has to run its real event loop. The old handler is
    // kept and put back afterwards.
    const auto dialogs = std::exchange(appContext().modalHandler, nullptr);
    QWidget window;
    bool modalWhileShown = false;
    // The timer is set before the blocking call and fires once the inner loop runs. Nothing else
    // closes the window, so without it the test would hang.
    QTimer::singleShot(0, &window, [&] {
        modalWhileShown = window.isVisible() && window.isModal();
        window.close();
    });
    Show_Modal_Window(&window);
    appContext().modalHandler = dialogs;
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(window.isVisible());
}

// A stand-in for the invoicing windows: records what the opener set, by the names the windows declare.
class RecordingView : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // It gathers entries from every window opened, so each case clears it first.
    static inline FormFields seen;
};

TEST_F(FormRegistry, SharedOpenersHandTheirFieldsUnderTheWindowsNames) {
    for (const char* name : {"TInvoiceFrmView", "TFrmReceiptsView", "TFrm_Tax_Exemptions", "TFrm_View_Tbl"})
        Register_Form(name, [](QWidget* owner) { return new RecordingView(owner); });
    // RecordingView declares no properties of its own, so whatever an opener sets becomes a
    // dynamic property under exactly the name used. A misspelt name shows up as a missing value.
    appContext().modalHandler = [](QDialog* d) {
        for (const QByteArray& name : d->dynamicPropertyNames())
            RecordingView::seen.insert(QString::fromLatin1(name), d->property(name));
        return int(QDialog::Rejected);
    };
    struct Case {
        const char* what;
        std::function<void()> open;
        FormFields expected;
    };
    const Case cases[] = {
        {"invoice range",
         [] {
             // The request is filled by position. Unequal bounds, such as branches 1 and 3, reveal
             // a swapped from and to.
             Show_Invoice_View({true, 2, 45000.5, 45010.25, 1, 3, 100, 200});
         },
         {{"Do_Range", true},
          {"invoice_TYPE", 2},
          {"invoice_frmDate", 45000.5},
          {"invoice_toDate", 45010.25},
          {"invoice_frmBRANCH", 1},
          {"invoice_toBRANCH", 3},
          {"invoice_frmNumber", 100},
          {"invoice_toNumber", 200}}},
        {"receipt range",
         [] {
             Show_Receipts_View({false, 5, 1, 2, 4, 4, 7, 9});
         },
         {{"Do_Range", false}, {"receipt_TYPE", 5}, {"receipt_frmBRANCH", 4}, {"receipt_toNumber", 9}}},
        {"tax exemptions",
         [] {
             Show_Tax_Exemptions({-1, 1001, 0, 3, "Hill Builders", "", "North Yard"});
         },
         {{"Tax_code_public", -1},
          {"Cust_code_public", 1001},
          {"Job_site_public", 3},
          {"cust_name_public", "Hill Builders"},
          {"Job_site_name_public", "North Yard"}}},
        {"table window",
         [] {
             // Adding is left unset here, and Do_Enable_Add is expected to arrive as false.
             TableWindowRequest r;
             r.tableDefNo = 63000;
             r.params = {QVariant(17)};
             r.enableModify = true;
             Show_Table_Window(r);
         },
         {{"Tbl_Def_No", 63000},
          {"Var_Arr", QVariantList{17}},
          {"do_Enable_Modify", true},
          {"Do_Enable_Add", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingView::seen.clear();
        c.open();
        // Only the listed fields are compared, and extra ones pass. A field never set reads as an
        // empty QVariant and fails.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(RecordingView::seen.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(FormRegistry, ReportEntriesWithoutReportsPrintNothingAndSaySo) {
    // With no reports behind the service, both calls must return normally, even with a null last
    // argument. Their trace is in main.log, where 12, 4 and 3001 come back as kind, field and
    // table.
    Report_Service().Print_Obj_Document(181, 2, 55, 2, 3);
    Report_Service().Exec_Sub_Tbl_Btn(12, 4, 3001, nullptr);
    const QString log = QString::fromUtf8(fileText(path("main.log")));
    EXPECT_TRUE(log.contains("Document printing not available (value table 181, line 2, keys 55, 3)"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Sub-table action not available (kind 12, field 4, table 3001)"));
}

TEST_F(FormRegistry, ResetForgetsRegisteredForms) {
    Register_Form("TFrm_Tree", [](QWidget* owner) { return new QDialog(owner); });
    EXPECT_TRUE(Is_Form_Registered("TFrm_Tree"));
    // Registrations live no longer than the context's state, so code that resets it must register
    // its forms again before opening them.
    appContext().reset();
    EXPECT_FALSE(Is_Form_Registered("TFrm_Tree"));
}

} // namespace

#include "form_registry_test.moc"
