/*
 * Gathers the header of a manual invoice and hands it, with the dockets picked for it, to the
 * invoice details form. Going from hidden to visible runs Reset, which fills the defaults; once a
 * customer code is entered or picked, CustomerLeft looks it up and sets the name, the contract and
 * the query behind the site box. TransactionsClick and OkClick pass pointers to the same Item_List
 * and ship_record, so what the first form puts in them is what the second one gets. Programmatic
 * changes to a box do not raise the editing signals, so the methods here call CustomerLeft or
 * showContract themselves after setting a text.
 */
#include "billing/forms/invoices/invoice_production_form.h"

#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/forms/invoices/select_trn_form.h"
#include "billing/forms/widgets/named_boxes.h"
#include "core/forms/form_registry.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "customers/rows/contract_rows.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/code_edit_base.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

constexpr int kReferenceTypesTable = 112;

QDateTimeEdit* picker(QWidget* parent, const char* name) {
    auto* p = new QDateTimeEdit(parent);
    p->setObjectName(QLatin1String(name));
    p->setCalendarPopup(true);
    return p;
}

// Does not cut off the time of day in spite of its name: TransactionsClick floors the result
// itself, while OkClick hands it on as it is.
DateTime dayOf(const QDateTimeEdit* p) {
    return DateTime::fromQDateTime(p->dateTime());
}

} // namespace

// Every control has to exist before the layout and wireControls use its pointer, and the wiring
// comes last so that nothing set up here runs a handler.
TInvoice_F::TInvoice_F(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Invoice_F"));
    setWindowTitle(Translate_Word(QStringLiteral("Invoice Production")));
    rdg_inv_type = new QComboBox(this);
    rdg_inv_type->setObjectName(QStringLiteral("rdg_inv_type"));
    rdg_inv_type->addItems(
        {Translate_Word(QStringLiteral("Invoice")), Translate_Word(QStringLiteral("Debit/Credit"))});
    Select_Branch = Named_Box(this, "Select_Branch");
    // The branch is the installation's own, written by Reset, so the user can see it but not
    // change it.
    Select_Branch->setEnabled(false);
    Rad_Reg = new QRadioButton(Translate_Word(QStringLiteral("Regular")), this);
    Rad_Reg->setObjectName(QStringLiteral("Rad_Reg"));
    Rad_Wi = new QRadioButton(Translate_Word(QStringLiteral("Walk In")), this);
    Rad_Wi->setObjectName(QStringLiteral("Rad_Wi"));
    Grp_Walkin = new QGroupBox(Translate_Word(QStringLiteral(" WalkIn Branch ")), this);
    // The condition B_P_NUM >= 0 gives the select a where clause, so that the " and B_P_NUM=" text
    // can follow it.
    Select_Walkin_Branch =
        Lookup_Box(Grp_Walkin, "Select_Walkin_Branch", nullptr,
                   QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where B_P_NUM >= 0")
                       .arg(Plant_Row_Shape().table()),
                   QStringLiteral(" and B_P_NUM="));
    (new QVBoxLayout(Grp_Walkin))->addWidget(Select_Walkin_Branch);
    buildDocumentBoxes();
    Btn_Transactions = Make_Named_Button(this, "Btn_Transactions", "Transactions");
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "Ok");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Invoice Type")), rdg_inv_type);
    f->addRow(Translate_Word(QStringLiteral("Branch")), Select_Branch);
    auto* types = new QHBoxLayout;
    types->addWidget(Rad_Reg);
    types->addWidget(Rad_Wi);
    f->addRow(types);
    f->addRow(Grp_Walkin);
    auto* customer = new QHBoxLayout;
    customer->addWidget(Edt_Cus_Code);
    customer->addWidget(Sbtn_search);
    f->addRow(Translate_Word(QStringLiteral("Customer")), customer);
    f->addRow(Translate_Word(QStringLiteral("Name")), Edt_Cus_NAME);
    f->addRow(Translate_Word(QStringLiteral("Invoice Date")), Dtp_ID);
    f->addRow(Translate_Word(QStringLiteral("From")), Dtp_Start);
    f->addRow(Translate_Word(QStringLiteral("To")), Dtp_End);
    const auto withLabel = [](QWidget* box, QLabel* label) {
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(label, 1);
        return row;
    };
    f->addRow(Translate_Word(QStringLiteral("Contract")), withLabel(Select_Contract, Lbl_Contract));
    f->addRow(Translate_Word(QStringLiteral("Site")), withLabel(slct_site, Lbl_Site));
    f->addRow(Translate_Word(QStringLiteral("Reference Type")), withLabel(Slct_Ref_type, Lbl_Ref_Type));
    f->addRow(Translate_Word(QStringLiteral("Inv. Ref. Br. #")), Edt_Ref_Branch);
    f->addRow(Translate_Word(QStringLiteral("Inv. Ref. #")), Edt_Ref_Num);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(Button_Row({Btn_Transactions, Btn_Ok, Btn_Cancel, Btn_Exit}));
    // The form start-up keeps its date and time current.
    l->addWidget(Make_Status_Bar1(this));

    wireControls();
}

// The customer, the dates, the contract, the site and the reference of the invoice to produce.
void TInvoice_F::buildDocumentBoxes() {
    auto* code = new CodeEditBase(this);
    code->setObjectName(QStringLiteral("Edt_Cus_Code"));
    code->OnDblClick = [this](QObject*) { guarded("TInvoice_F.Search", [this] { Search(); }); };
    Edt_Cus_Code = code;
    Sbtn_search = Make_Named_Button(this, "Sbtn_search", "...");
    Edt_Cus_NAME = Named_Box(this, "Edt_Cus_NAME");
    // Filled only by a lookup or by the walk-in form. OkClick insists on a name here, so a code
    // that was never resolved does not get through.
    Edt_Cus_NAME->setReadOnly(true);
    Dtp_ID = picker(this, "Dtp_ID");
    Dtp_Start = picker(this, "Dtp_Start");
    Dtp_End = picker(this, "Dtp_End");
    Lbl_Contract = Named_Caption(this, "Lbl_Contract");
    Select_Contract = Lookup_Box(this, "Select_Contract", Lbl_Contract,
                                 QStringLiteral("select CTR_NUMBER as CODE, CTR_DESCRIPTION as NAME from ") +
                                     Contract_Row_Shape().table() + QStringLiteral(" where CTR_NUMBER >= 0"),
                                 QStringLiteral(" and CTR_NUMBER="));
    // A contract number typed by hand gets its description when the box is left; the label does
    // not follow the typing.
    static_cast<TSlctAdo*>(Select_Contract)->OnExit = [this](QObject*) {
        guarded("TInvoice_F.ContractExit", [this] { showContract(); });
    };
    Lbl_Site = Named_Caption(this, "Lbl_Site");
    // The site's pick list is the chosen customer's sites; it opens once there is a customer.
    auto* site = Lookup_Box(this, "slct_site", Lbl_Site, {}, QStringLiteral(" and SITE_NUMBER="));
    // Sel_Sql starts empty and is set by CustomerLeft for a customer that was found. The code is
    // checked as well because Reset and CancelClick empty the customer box but leave the last
    // customer's query in place.
    site->OnDblClick = [this, site](QObject* sender) {
        if (Edt_Cus_Code->text().toInt() > 0 && !site->Sel_Sql.isEmpty())
            guarded("TInvoice_F.PickSite", [&] { site->Do_Select(sender); });
    };
    site->OnExit = [this](QObject*) { guarded("TInvoice_F.SiteExit", [this] { SiteLeft(); }); };
    slct_site = site;
    Lbl_Ref_Type = Named_Caption(this, "Lbl_Ref_Type");
    Slct_Ref_type = Value_Lookup_Box(this, "Slct_Ref_type", Lbl_Ref_Type, kReferenceTypesTable);
    Edt_Ref_Branch = Named_Box(this, "Edt_Ref_Branch");
    Edt_Ref_Num = Named_Box(this, "Edt_Ref_Num");
}

void TInvoice_F::wireControls() {
    connect(Rad_Reg, &QRadioButton::toggled, this, [this](bool on) {
        // A switch between the two radio buttons raises toggled on both, so only the one going on
        // acts and the fields are cleared once. m_resetting keeps setCustomerType from clearing
        // them through this path.
        if (on && !m_resetting)
            guarded("TInvoice_F.Rad_RegClick", [this] { CustomerTypeChanged(); });
    });
    connect(Rad_Wi, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_resetting)
            guarded("TInvoice_F.Rad_WiClick", [this] { CustomerTypeChanged(); });
    });
    // textEdited is raised by typing and not by setText, so Reset, setCustomerType and Search can
    // write the walk-in branch without losing the customer. A typed change does drop it, as the
    // same walk-in code is looked up under another branch.
    connect(Select_Walkin_Branch, &QLineEdit::textEdited, this, [this] {
        guarded("TInvoice_F.WalkinBranchChange", [this] {
            Edt_Cus_Code->clear();
            Edt_Cus_NAME->clear();
            Select_Contract->clear();
            dropChoice();
        });
    });
    connect(Edt_Cus_Code, &QLineEdit::editingFinished, this, [this] {
        // Leaving the box unchanged keeps the customer and the dockets chosen for it.
        if (!Edt_Cus_Code->isModified())
            return;
        // Pressing Enter and then leaving the box raises editingFinished twice. With the flag
        // cleared before the lookup, the second signal returns early and does not drop dockets
        // picked in between.
        Edt_Cus_Code->setModified(false);
        guarded("TInvoice_F.Edt_Cus_CodeExit", [this] { CustomerLeft(); });
    });
    // Both date handlers move the end and leave the start alone. With a start on the 10th, typing
    // the 5th as the end puts the 10th back, and moving the start past the end pulls the end
    // along.
    connect(Dtp_Start, &QDateTimeEdit::editingFinished, this, [this] {
        if (Dtp_Start->dateTime() > Dtp_End->dateTime())
            Dtp_End->setDateTime(Dtp_Start->dateTime());
    });
    connect(Dtp_End, &QDateTimeEdit::editingFinished, this, [this] {
        if (Dtp_Start->dateTime() > Dtp_End->dateTime())
            Dtp_End->setDateTime(Dtp_Start->dateTime());
    });
    connect(Sbtn_search, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_F.Search", [this] { Search(); }); });
    connect(Btn_Transactions, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_F.TransactionsClick", [this] { TransactionsClick(); }); });
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_F.OkClick", [this] { OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_F.CancelClick", [this] { CancelClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// The fields are filled before the base class shows the window. A second show call on a window
// already visible changes nothing, so what was typed stays.
void TInvoice_F::setVisible(bool visible) {
    if (visible && !isVisible())
        guarded("TInvoice_F.FormShow", [this] {
            Reset();
            // An opener can leave a customer code in this property; it is then treated as if the
            // user had typed it and left the box. It has to come after Reset, which empties the
            // customer and picks the customer type that the lookup depends on.
            const int fromView = property("CustCodeFromSHDView").toInt();
            if (fromView > 0) {
                Edt_Cus_Code->setText(QString::number(fromView));
                CustomerLeft();
            }
        });
    StartedForm<QWidget>::setVisible(visible);
}

// An open drop-down list can be seen only while the window is being deactivated, so that moment
// records it in m_leftForPopup. The next activation uses the note up through std::exchange: it
// keeps the type once, and a later return from elsewhere clears it again.
bool TInvoice_F::event(QEvent* e) {
    // Every activation, also the return from a dialog, asks for the type again; not the return from
    // one of this window's own drop-down lists (the type's, a date's), where the type is chosen.
    if (e->type() == QEvent::WindowDeactivate)
        m_leftForPopup = QApplication::activePopupWidget() != nullptr;
    else if (e->type() == QEvent::WindowActivate && !std::exchange(m_leftForPopup, false))
        rdg_inv_type->setCurrentIndex(-1);
    return StartedForm<QWidget>::event(e);
}

int TInvoice_F::branch() const {
    return Select_Branch->text().toInt();
}

// The dockets, their lines and the main account belong to one customer, so they are dropped
// together; keeping one of them would mix two customers in the invoice.
void TInvoice_F::dropChoice() {
    Item_List.clear();
    ship_record.Clearrecs();
    mainAccount.reset();
}

// Switches the type without running CustomerTypeChanged, which would empty the customer boxes.
// setChecked raises toggled before it returns, so the flag needs to cover just that one call. What
// the skipped handler would have done for the walk-in group is done here.
void TInvoice_F::setCustomerType(CustomerType type) {
    m_resetting = true;
    (type == CustomerType::Walkin ? Rad_Wi : Rad_Reg)->setChecked(true);
    m_resetting = false;
    Grp_Walkin->setVisible(type == CustomerType::Walkin);
    Select_Walkin_Branch->setText(Select_Branch->text());
}

void TInvoice_F::Reset() {
    rdg_inv_type->setCurrentIndex(-1);
    Edt_Cus_Code->clear();
    Edt_Cus_NAME->clear();
    Edt_Ref_Num->clear();
    Edt_Ref_Branch->clear();
    Select_Contract->clear();
    Lbl_Contract->setText(static_cast<TSlctAdo*>(Select_Contract)->EMPTY_SELECT);
    Select_Contract->setEnabled(true);
    dropChoice();
    // One clock reading serves all three boxes, so the start cannot come out later than the end.
    const QDateTime now = appContext().clock().now();
    for (QDateTimeEdit* p : {Dtp_ID, Dtp_Start, Dtp_End})
        p->setDateTime(now);
    // Has to come before the default customer type is asked for, because branch() reads the number
    // back from this box.
    Select_Branch->setText(QString::number(Installation_Branch()));
    Select_Walkin_Branch->setText(Select_Branch->text());
    // Without a default for the branch the radio buttons and the walk-in group stay as they were.
    if (const std::optional<CustomerType> type = Default_Customer_Type(branch(), false))
        setCustomerType(*type);
    Slct_Ref_type->setText(QStringLiteral("0"));
    // Setting the text does not renew the description beside the box, so Do_Tran is called for the
    // new code.
    static_cast<TSlctAdo*>(Slct_Ref_type)->Do_Tran(Slct_Ref_type);
}

// Narrower than Reset: the invoice type, the branch and the reference branch and number keep their
// values, and Default_Customer_Type is asked with true where Reset passes false.
void TInvoice_F::CancelClick() {
    Edt_Cus_Code->clear();
    Edt_Cus_NAME->clear();
    Select_Contract->clear();
    dropChoice();
    const QDateTime now = appContext().clock().now();
    for (QDateTimeEdit* p : {Dtp_ID, Dtp_Start, Dtp_End})
        p->setDateTime(now);
    if (const std::optional<CustomerType> type = Default_Customer_Type(branch(), true))
        setCustomerType(*type);
    Slct_Ref_type->setText(QStringLiteral("0"));
    static_cast<TSlctAdo*>(Slct_Ref_type)->Do_Tran(Slct_Ref_type);
}

// The code has another meaning for each type, an account for a regular customer and a walk-in's
// number otherwise, so nothing about the old customer can be carried over. The walk-in branch
// starts as the installation's branch and is empty for regular customers.
void TInvoice_F::CustomerTypeChanged() {
    Edt_Cus_Code->clear();
    Edt_Cus_NAME->clear();
    Select_Contract->clear();
    // CustomerLeft locks the contract for a regular account, so it is opened again here.
    Select_Contract->setEnabled(true);
    dropChoice();
    const bool walkin = Rad_Wi->isChecked();
    Grp_Walkin->setVisible(walkin);
    Select_Walkin_Branch->setText(walkin ? Select_Branch->text() : QString());
}

// Resolves the code in the customer box for the chosen type. The dockets go first, since they were
// picked for the previous customer; then the name, the site query and the contract are set from
// the customer found. An unknown code empties the customer boxes and leaves the site and contract
// alone.
void TInvoice_F::CustomerLeft() {
    const int code = Edt_Cus_Code->text().toInt();
    if (code <= 0)
        return;
    dropChoice();
    const bool walkin = Rad_Wi->isChecked();
    const HeaderCustomer c = Lookup_Header_Customer(walkin, code, Select_Walkin_Branch->text().toInt());
    // A site can be compulsory for regular accounts only; OkClick reads this flag.
    must_enter_site = !walkin && c.mustEnterSite;
    if (!c.found) {
        Edt_Cus_Code->clear();
        Edt_Cus_NAME->clear();
        return;
    }
    Edt_Cus_NAME->setText(c.name);
    m_walkinAccount = walkin ? c.collectingAccount : 0;
    // Sites are stored by branch and account. A regular account 1200 has its sites under branch 0
    // and account 1200; walk-in 57 of a branch that collects through account 900 has them under
    // branch 57 and account 900. SiteLeft builds its key in the same way, so the two must change
    // together.
    static_cast<TSlctAdo*>(slct_site)->Sel_Sql = {
        QStringLiteral("select SITE_NUMBER as CODE, SITE_DESCRIPTION as NAME from %1 where "
                       "SITE_ACC_BRANCH = %2 and SITE_ACCOUNT_NO = %3")
            .arg(Site_Row_Shape().table())
            .arg(walkin ? code : 0)
            .arg(walkin ? m_walkinAccount : code)};
    slct_site->clear();
    Lbl_Site->setText(Translate_Word(QStringLiteral("All sites")));
    // Kept so that SiteLeft can return to it when a site has no contract of its own.
    m_customerContract = c.contract;
    Select_Contract->setText(QString::number(c.contract));
    showContract();
    // Only a walk-in's contract can be typed; a regular customer's comes from the account or from
    // the site.
    Select_Contract->setEnabled(walkin);
}

// An empty, zero or unknown site, or one entered before a customer was found, leaves the contract
// as it is.
void TInvoice_F::SiteLeft() {
    auto* site = static_cast<TSlctAdo*>(slct_site);
    const int number = site->text().trimmed().toInt();
    const int code = Edt_Cus_Code->text().toInt();
    if (number <= 0 || code <= 0 || site->Sel_Sql.isEmpty() || !site->Do_Tran(site))
        return;
    const bool walkin = Rad_Wi->isChecked();
    const std::optional<SiteRow> row =
        Read_Site({walkin ? code : 0, walkin ? m_walkinAccount : code, number});
    if (!row)
        return;
    // With a customer contract of 15, a site on contract 22 gives 22 and a site with 0 gives 15.
    // Without the fallback, going from the first site to the second would leave 22 in the box.
    Select_Contract->setText(QString::number(row->contract > 0 ? row->contract : m_customerContract));
    showContract();
}

void TInvoice_F::showContract() {
    auto* contract = static_cast<TSlctAdo*>(Select_Contract);
    if (contract->text().trimmed().isEmpty())
        Lbl_Contract->clear();
    else
        contract->Do_Tran(contract);
}

// Opens the picker that fits the customer type. Locate_Account goes in as the starting point and
// comes back as the choice; a picker that is unavailable or was cancelled changes nothing.
void TInvoice_F::Search() {
    const int code = Edt_Cus_Code->text().toInt();
    if (!Rad_Wi->isChecked()) {
        const OpenedForm picker = Open_Form(
            QStringLiteral("TFRM_SELECT_ACCOUNT"),
            {{QStringLiteral("Obj_TYPE"), 1}, {QStringLiteral("Locate_Account"), code > 0 ? code : 0}}, true,
            this);
        if (!picker.available || picker.result != QDialog::Accepted)
            return;
        const int chosen = picker.fields.value(QStringLiteral("Locate_Account")).toInt();
        Edt_Cus_Code->setText(chosen > 0 ? QString::number(chosen) : QString());
        if (chosen > 0)
            CustomerLeft();
        return;
    }
    const OpenedForm walkins = Open_Form(QStringLiteral("TWalkin_I_S_F"),
                                         {{QStringLiteral("BRANCH_NO"), Select_Walkin_Branch->text().toInt()},
                                          {QStringLiteral("CUSTOMER_NO"), code},
                                          {QStringLiteral("CUSTOMER_NAME"), QString()}},
                                         true, this);
    if (!walkins.available || walkins.result != QDialog::Accepted)
        return;
    // The branch has to be written before CustomerLeft runs, because the walk-in lookup reads it
    // from this box.
    Select_Walkin_Branch->setText(QString::number(walkins.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
    const int chosen = walkins.fields.value(QStringLiteral("CUSTOMER_NO")).toInt();
    Edt_Cus_Code->setText(chosen > 0 ? QString::number(chosen) : QString());
    Edt_Cus_NAME->setText(walkins.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
    if (chosen > 0)
        CustomerLeft();
}

void TInvoice_F::TransactionsClick() {
    if (Select_Branch->text().isEmpty() || Edt_Cus_Code->text().isEmpty() ||
        Select_Contract->text().isEmpty()) {
        appContext().sink().message(Translate_Word(QStringLiteral("Please fill all necessary fields")));
        return;
    }
    const bool walkin = Rad_Wi->isChecked();
    const int code = Edt_Cus_Code->text().toInt();
    int account = code;
    // For a walk-in the dockets are looked for under the walk-in customer account of the branch,
    // and the walk-in's own code travels as Cust_Branch. A branch that cannot be read gives
    // account 0.
    if (walkin) {
        const std::optional<PlantRow> walkinBranch = Read_Plant(Select_Walkin_Branch->text().toInt());
        account = walkinBranch ? walkinBranch->walkinCustomer : 0;
    } else {
        // When the account has a main account, its own code becomes the reference number;
        // otherwise the box is left as it is.
        mainAccount = Main_Account_Of(code);
        if (mainAccount)
            Edt_Ref_Num->setText(QString::number(code));
    }
    // The range is widened to whole days. A start and end both at 14:30 on the 5th become midnight
    // at the start of the 5th and midnight at the start of the 6th, so dockets from all of that
    // day fall inside.
    const DateTime start(std::floor(dayOf(Dtp_Start).days()));
    const DateTime end(std::floor(dayOf(Dtp_End).days()) + 1);
    const QString site = slct_site->text().trimmed();
    // The two lists are passed by address, so the form works on this window's own members. A site
    // of -1 stands for no particular site.
    Open_Form(kSelectTrnForm,
              {{QStringLiteral("Start_Date"), QVariant::fromValue(start)},
               {QStringLiteral("End_Date"), QVariant::fromValue(end)},
               {QStringLiteral("site_num"), site.isEmpty() ? -1 : site.toInt()},
               {QStringLiteral("Is_Walkin"), walkin},
               {QStringLiteral("Cust_Branch"), walkin ? code : 0},
               {QStringLiteral("Cust_Code"), account},
               {QStringLiteral("Item_List"), QVariant::fromValue(&Item_List)},
               {QStringLiteral("ship_record"), QVariant::fromValue(&ship_record)}},
              true, this);
}

// Checks the type, asks for confirmation and checks the fields before anything is handed on; each
// refusal leaves the entries as they are.
void TInvoice_F::OkClick() {
    if (rdg_inv_type->currentIndex() < 0) {
        appContext().sink().message(Translate_Word(QStringLiteral("Please select an invoice type.")));
        return;
    }
    if (appContext().sink().ask(rdg_inv_type->currentText() + QLatin1Char('?'),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // Only a text that reads as a number counts, so a contract of "0" passes and an empty box does
    // not. The site is tested just when the customer requires one.
    bool contractOk = false;
    Select_Contract->text().toInt(&contractOk);
    bool siteOk = false;
    slct_site->text().toInt(&siteOk);
    if (!contractOk || Edt_Cus_Code->text().isEmpty() || Edt_Cus_NAME->text().isEmpty() ||
        (must_enter_site && !siteOk)) {
        appContext().sink().message(Translate_Word(QStringLiteral("All Fields Are Vital! Please Insert.")));
        return;
    }
    // This is a notice and not a stop: the dockets are named and the code goes on with them.
    const QStringList notReady = Dockets_Not_Ready(ship_record);
    if (!notReady.isEmpty())
        appContext().sink().message(
            Translate_Word(QStringLiteral("Some Records are not ready for Invoicing")) + QLatin1Char('\n') +
            Translate_Word(QStringLiteral("Not closed yet, invoiced all the same:")) + QLatin1Char(' ') +
            notReady.join(QStringLiteral(", ")));
    InvoiceHeaderChoice c;
    c.walkin = Rad_Wi->isChecked();
    c.customer = Edt_Cus_Code->text().toInt();
    c.customerName = Edt_Cus_NAME->text();
    c.walkinBranch = Select_Walkin_Branch->text().toInt();
    c.branch = branch();
    // No site is passed as -1, the same value TransactionsClick uses, while empty reference boxes
    // become 0 through toInt.
    c.site = slct_site->text().trimmed().isEmpty() ? -1 : slct_site->text().toInt();
    c.contract = Select_Contract->text().toInt();
    c.invoiceType = rdg_inv_type->currentIndex() == 1 ? 3 : 2;
    c.refType = Slct_Ref_type->text().toInt();
    c.refBranch = Edt_Ref_Branch->text().toInt();
    c.refNumber = Edt_Ref_Num->text().toInt();
    c.invoiceDate = dayOf(Dtp_ID);
    c.periodStart = dayOf(Dtp_Start);
    c.periodEnd = dayOf(Dtp_End);
    c.mainAccount = mainAccount;
    // The outcome of the details form is not looked at: whether or not an invoice was built, the
    // window starts over with empty lists and default fields.
    Open_Form(kInvoiceDetailsForm, Invoice_Details_Presets(c, &Item_List, &ship_record), true, this);
    ship_record.Clearrecs();
    Reset();
}
