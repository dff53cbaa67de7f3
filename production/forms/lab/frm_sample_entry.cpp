/*
 * Registers laboratory samples: the user enters where a sample comes from, its tests and remarks,
 * and SaveClick creates it through Save_Samples and may go straight on to test entry. The methods
 * ending in Exit hold the field rules and lean on shared state: SMO_NUMBER and m_order describe
 * the loaded order, Ok_Flag reports the last order or docket check to SaveClick, and From_Order
 * mutes the docket check while an order fills the form. Plant, date, item and order decide which
 * dockets are offered, so their handlers rebuild that list through setDocketList.
 */
#include "production/forms/lab/frm_sample_entry.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "production/lab/measurement_fields.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Statements passed in need a where clause of their own, because Loc_Sql adds its condition with a
// leading "and"; lists that start empty use "where 1 = 0" for this. The description label is
// created here under the same parent, but placing it in a layout is left to the caller.
TSlctAdo* lookup(QWidget* parent, const char* name, const QString& sql, const QString& codeField,
                 const QString& descField) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->DLabel->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    p->Sel_Sql = {sql};
    p->Loc_Sql = QStringLiteral(" and ") + codeField + QStringLiteral(" = ");
    p->Sel_Code_FNAME = codeField;
    p->Sel_Desc_FNAME = descField;
    p->Sel_Order_By = codeField;
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    return p;
}

TSlctAdo* valueLookup(QWidget* parent, const char* name, int table) {
    return lookup(parent, name,
                  QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table),
                  QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION"));
}

// Returns the fallback for empty text, for anything that is not a whole number, such as 12a, and
// for numbers beyond the int range. Callers pass 0 where a missing code and a bad code may be
// treated alike.
int intOr(const QString& text, int otherwise) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : otherwise;
}

DateTime fromDate(const QDate& d) {
    return DateTime::fromQDateTime(QDateTime(d, QTime(0, 0)));
}

// A time is kept as a fraction of a day of 86400000 milliseconds: 18:00 is 64800000 / 86400000 =
// 0.75.
DateTime fromTime(const QTime& t) {
    return DateTime(t.msecsSinceStartOfDay() / 86400000.0);
}

// A line edit that tells its owner when the user leaves it.
void onLeave(QLineEdit* e, std::function<void()> step) {
    // editingFinished comes on Enter as well as on loss of focus, so a step may run more than once
    // for the same text. A field that is read-only at that moment is skipped, which keeps values
    // filled in and locked by the code from being judged as typed ones.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, step] {
        if (!e->isReadOnly())
            guarded("sample entry", step);
    });
}

} // namespace

Tfrm_Sample_entry::Tfrm_Sample_entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Sample_entry"));
    setWindowTitle(Translated_Caption("Sample Entry"));
    // The dialog deletes itself when closed, so it has to be created on the heap and must not be
    // used once the close has taken effect.
    setAttribute(Qt::WA_DeleteOnClose);
    smpl_export_tbl = ini::concrete::sampleXmlE();

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Sample = Add_Named_Page(PageControl1, "Ts_Sample", "Sample");
    Ts_Remarks = Add_Named_Page(PageControl1, "Ts_Remarks", "Remarks");
    buildSampleTab();
    buildRemarksTab();

    Btn_Save = new QPushButton(Translated_Caption("Save"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    Btn_Clear = new QPushButton(Translated_Caption("Clear"), this);
    Btn_Clear->setObjectName(QStringLiteral("Btn_Clear"));
    Btn_Exit = new QPushButton(Translated_Caption("Exit"), this);
    Btn_Exit->setObjectName(QStringLiteral("Btn_Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Clear);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    outer->addLayout(buttons);
    connect(Btn_Save, &QPushButton::clicked, this,
            [this] { guarded("sample save", [this] { SaveClick(); }); });
    connect(Btn_Clear, &QPushButton::clicked, this, [this] { ClearClick(); });
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { ExitClick(); });

    // Has to come last: Do_clear touches widgets of both tabs, and it sets the starting state in
    // which the fields that depend on a sample type are hidden.
    Do_clear(true);
}

Tfrm_Sample_entry::~Tfrm_Sample_entry() = default;

void Tfrm_Sample_entry::buildSampleTab() {
    QWidget* t = Ts_Sample;
    Pnl_Sample = Make_Named<QWidget>(t, "Pnl_Sample");
    QWidget* p = Pnl_Sample;
    Select_Plant = lookup(p, "Select_Plant",
                          QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_IS_COMPANY = 'F' and "
                                         "B_P_NUM <> 0 and B_P_NUM <> 9999")
                              .arg(Plant_Row_Shape().table()),
                          QStringLiteral("B_P_NUM"), QStringLiteral("B_P_NAME"));
    Select_Batch_Unit =
        lookup(p, "Select_Batch_Unit",
               QStringLiteral("select BTU_NUMBER, BTU_DESCRIPTION from XQ_BATCH_UNITS where BTU_PLANT = 0"),
               QStringLiteral("BTU_NUMBER"), QStringLiteral("BTU_DESCRIPTION"));
    Edt_Item = Make_Named_Edit(p, "Edt_Item");
    Lbl_Item_Desc = Make_Named<QLabel>(p, "Lbl_Item_Desc");
    Select_Sample_Type = valueLookup(p, "Select_Sample_Type", kSampleTypes);
    Dtp_Date = Make_Named<QDateEdit>(p, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Dtp_Time = Make_Named<QTimeEdit>(p, "Dtp_Time");
    Edt_Order_Number = Make_Named_Edit(p, "Edt_Order_Number");
    // Starts without rows because the dockets depend on plant, date and item or order;
    // setDocketList replaces the statement when these are known.
    Select_Int_Ref = lookup(p, "Select_Int_Ref",
                            QStringLiteral("select SHD_NUMBER, SHD_DATE from ") + Docket_Row_Shape().table() +
                                QStringLiteral(" where 1 = 0"),
                            QStringLiteral("SHD_NUMBER"), QStringLiteral("SHD_DATE"));
    Select_Int_Ref->Sel_Accept_Not_Found = true;
    Edt_Ext_Ref = Make_Named_Edit(p, "Edt_Ext_Ref");
    Select_Truck = lookup(p, "Select_Truck",
                          QStringLiteral("select TRU_ID, TRU_NO from ") + Truck_Row_Shape().table() +
                              QStringLiteral(" where TRU_ID > 0"),
                          QStringLiteral("TRU_ID"), QStringLiteral("TRU_NO"));
    Edt_Batch_Num = Make_Named_Edit(p, "Edt_Batch_Num");
    Edt_Lot_Num = Make_Named_Edit(p, "Edt_Lot_Num");
    Edt_Man_Id = Make_Named_Edit(p, "Edt_Man_Id");
    Lbl_No_Of_Samples = new QLabel(Translated_Caption("# of Samples"), p);
    Lbl_No_Of_Samples->setObjectName(QStringLiteral("Lbl_No_Of_Samples"));
    Edt_No_Of_Samples = Make_Named_Edit(p, "Edt_No_Of_Samples");

    buildCustomerPanel();
    auto* f = new QGridLayout(p);
    int r = 0;
    // Adds one captioned row and moves r on. r is captured by reference, so the rows added by hand
    // after the last call continue at the right place.
    auto line = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        f->addWidget(new QLabel(Translated_Caption(caption), p), r, 0);
        f->addWidget(a, r, 1);
        if (b)
            f->addWidget(b, r, 2);
        ++r;
    };
    line("Plant", Select_Plant, Select_Plant->DLabel);
    line("Production Unit", Select_Batch_Unit, Select_Batch_Unit->DLabel);
    line("Item", Edt_Item, Lbl_Item_Desc);
    line("Sample Type", Select_Sample_Type, Select_Sample_Type->DLabel);
    line("Date", Dtp_Date, Dtp_Time);
    line("Order Number", Edt_Order_Number);
    line("Internal Reference", Select_Int_Ref, Select_Int_Ref->DLabel);
    line("External Reference", Edt_Ext_Ref);
    line("Truck", Select_Truck, Select_Truck->DLabel);
    line("Batch Number", Edt_Batch_Num);
    line("Consignment Number", Edt_Lot_Num);
    line("Manual Identifier", Edt_Man_Id);
    f->addWidget(Lbl_No_Of_Samples, r, 0);
    f->addWidget(Edt_No_Of_Samples, r++, 1);
    f->addWidget(Pnl_Customer, r++, 0, 1, 3);

    Clb_Compulsory = Make_Named<QListWidget>(t, "Clb_Compulsory");
    Clb_Available = Make_Named<QListWidget>(t, "Clb_Available");
    auto* tests = new QHBoxLayout;
    auto* c1 = new QVBoxLayout;
    c1->addWidget(new QLabel(Translated_Caption("Compulsory Tests"), t));
    c1->addWidget(Clb_Compulsory);
    auto* c2 = new QVBoxLayout;
    c2->addWidget(new QLabel(Translated_Caption("Available Tests"), t));
    c2->addWidget(Clb_Available);
    tests->addLayout(c1);
    tests->addLayout(c2);
    auto* v = new QVBoxLayout(t);
    v->addWidget(Pnl_Sample);
    v->addLayout(tests);

    connectSampleFields();
}

void Tfrm_Sample_entry::buildCustomerPanel() {
    Pnl_Customer = Make_Named<QWidget>(Pnl_Sample, "Pnl_Customer");
    Rb_Regular = new QRadioButton(Translated_Caption("Regular"), Pnl_Customer);
    Rb_Regular->setObjectName(QStringLiteral("Rb_Regular"));
    Rb_Walkin = new QRadioButton(Translated_Caption("Walk In"), Pnl_Customer);
    Rb_Walkin->setObjectName(QStringLiteral("Rb_Walkin"));
    Select_Walkin_Branch =
        lookup(Pnl_Customer, "Select_Walkin_Branch",
               QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_IS_COMPANY = 'F' and "
                              "B_P_NUM > 0 and B_P_NUM <> 9999")
                   .arg(Plant_Row_Shape().table()),
               QStringLiteral("B_P_NUM"), QStringLiteral("B_P_NAME"));
    Edt_Cust_Code = Make_Named_Edit(Pnl_Customer, "Edt_Cust_Code");
    Btn_Cust_Search = new QPushButton(QStringLiteral("..."), Pnl_Customer);
    Btn_Cust_Search->setObjectName(QStringLiteral("Btn_Cust_Search"));
    Edt_Cust_Name = Make_Named_Edit(Pnl_Customer, "Edt_Cust_Name");
    // The site has a panel of its own inside the customer panel, so it can be opened or closed
    // separately: CustCodeExit and CustNameExit open it once a customer is known.
    Pnl_Site = Make_Named<QWidget>(Pnl_Customer, "Pnl_Site");
    Select_Site = lookup(Pnl_Site, "Select_Site",
                         QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where 1 = 0")
                             .arg(Site_Row_Shape().table()),
                         QStringLiteral("SITE_NUMBER"), QStringLiteral("SITE_DESCRIPTION"));
    Edt_Site_Name = Make_Named_Edit(Pnl_Site, "Edt_Site_Name");
    {
        auto* sl = new QHBoxLayout(Pnl_Site);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(new QLabel(Translated_Caption("Site"), Pnl_Site));
        sl->addWidget(Select_Site);
        sl->addWidget(Edt_Site_Name);
        auto* cl = new QGridLayout(Pnl_Customer);
        cl->addWidget(Rb_Regular, 0, 0);
        cl->addWidget(Rb_Walkin, 0, 1);
        cl->addWidget(Select_Walkin_Branch, 0, 2);
        cl->addWidget(Select_Walkin_Branch->DLabel, 0, 3);
        cl->addWidget(new QLabel(Translated_Caption("Customer"), Pnl_Customer), 1, 0);
        cl->addWidget(Edt_Cust_Code, 1, 1);
        cl->addWidget(Btn_Cust_Search, 1, 2);
        cl->addWidget(Edt_Cust_Name, 1, 3);
        cl->addWidget(Pnl_Site, 2, 0, 1, 4);
    }
}

void Tfrm_Sample_entry::connectSampleFields() {
    // Field rules on leaving
    Select_Plant->OnExit = [this](QObject*) { PlantExit(); };
    Select_Batch_Unit->OnExit = [this](QObject* s) { Select_Batch_Unit->Do_Tran(s); };
    onLeave(Edt_Item, [this] { ItemExit(); });
    // textEdited reports typing but not setText, so an item filled in by the code does not mark
    // the form as changed.
    connect(Edt_Item, &QLineEdit::textEdited, this, [this] { changes = true; });
    Select_Sample_Type->OnExit = [this](QObject*) { SampleTypeExit(); };
    connect(Dtp_Date, &QDateEdit::editingFinished, this, [this] { DateExit(); });
    Select_Int_Ref->OnExit = [this](QObject*) { IntRefExit(); };
    // The filter catches the focus arriving, which QLineEdit has no signal for. OrderNumberEnter
    // then notes the number to return to if the new one does not exist.
    Edt_Order_Number->installEventFilter(this);
    onLeave(Edt_Order_Number, [this] { OrderNumberExit(); });
    Select_Truck->OnExit = [this](QObject* s) { Select_Truck->Do_Tran(s); };
    onLeave(Edt_Cust_Code, [this] { CustCodeExit(); });
    onLeave(Edt_Cust_Name, [this] { CustNameExit(); });
    Select_Site->OnExit = [this](QObject*) { SiteExit(); };
    // These use clicked and not toggled: Do_Write_Customer_Detailes checks the buttons from code,
    // and a handler run by that would clear the customer being filled in.
    connect(Rb_Regular, &QRadioButton::clicked, this, [this] { RegularClick(); });
    connect(Rb_Walkin, &QRadioButton::clicked, this, [this] { WalkinClick(); });
    connect(Btn_Cust_Search, &QPushButton::clicked, this, [this] {
        // The kind of customer decides which search form opens. The present codes go in as its
        // starting point, and the same named fields are read back afterwards. If the form is not
        // available the entries stay as they are.
        if (Rb_Walkin->isChecked()) {
            const OpenedForm w =
                Open_Form(QStringLiteral("TWalkin_I_S_F"),
                          {{QStringLiteral("BRANCH_NO"), intOr(Select_Walkin_Branch->text(), 0)},
                           {QStringLiteral("CUSTOMER_NO"), intOr(Edt_Cust_Code->text(), 0)},
                           {QStringLiteral("CUSTOMER_NAME"), QString()}},
                          true, this);
            if (!w.available)
                return;
            Select_Walkin_Branch->setText(
                QString::number(w.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
            const int n = w.fields.value(QStringLiteral("CUSTOMER_NO")).toInt();
            Edt_Cust_Code->setText(n > 0 ? QString::number(n) : QString());
            Edt_Cust_Name->setText(w.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
        } else {
            const OpenedForm a =
                Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                          {{QStringLiteral("Obj_TYPE"), 1},
                           {QStringLiteral("Locate_Account"), intOr(Edt_Cust_Code->text(), 0)}},
                          true, this);
            if (!a.available)
                return;
            const int n = a.fields.value(QStringLiteral("Locate_Account")).toInt();
            Edt_Cust_Code->setText(n > 0 ? QString::number(n) : QString());
        }
        // The returned code goes through the same check as a typed one, which also sets the site
        // list and opens the site panel.
        CustCodeExit();
    });
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             Edt_Man_Id, Edt_Ext_Ref, Edt_Batch_Num, Edt_Lot_Num, Edt_No_Of_Samples, Edt_Order_Number,
             Edt_Cust_Name, Edt_Site_Name, Select_Plant, Select_Batch_Unit, Select_Sample_Type,
             Select_Int_Ref, Select_Truck, Select_Site})
        connect(e, &QLineEdit::textEdited, this, [this] { changes = true; });
}

void Tfrm_Sample_entry::buildRemarksTab() {
    QWidget* t = Ts_Remarks;
    Dtp_Rem_Date = Make_Named<QDateEdit>(t, "Dtp_Rem_Date");
    Dtp_Rem_Time = Make_Named<QTimeEdit>(t, "Dtp_Rem_Time");
    Select_Rem_Type = valueLookup(t, "Select_Rem_Type", kSampleRemarkTypes);
    Select_Rem_Type->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Select_Rem_Type));
    Select_Rem_Type->OnExit = [this](QObject* s) { Select_Rem_Type->Do_Tran(s); };
    Edt_Remark = Make_Named_Edit(t, "Edt_Remark");
    Edt_Remark->setMaxLength(250);
    // The grid begins with one blank row, which the first remark will fill. First_Remark_Exists,
    // not the row count, tells whether there are remarks.
    Grd_Remarks = new QTableWidget(1, 4, t);
    Grd_Remarks->setObjectName(QStringLiteral("Grd_Remarks"));
    Grd_Remarks->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Remarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Btn_Add_Remark = new QPushButton(Translated_Caption("Add Remark"), t);
    Btn_Add_Remark->setObjectName(QStringLiteral("Btn_Add_Remark"));
    Btn_New_Remark = new QPushButton(Translated_Caption("New"), t);
    Btn_New_Remark->setObjectName(QStringLiteral("Btn_New_Remark"));
    Btn_Delete_Remark = new QPushButton(Translated_Caption("Delete"), t);
    Btn_Delete_Remark->setObjectName(QStringLiteral("Btn_Delete_Remark"));
    auto* ed = new QGridLayout;
    ed->addWidget(new QLabel(Translated_Caption("Date"), t), 0, 0);
    ed->addWidget(Dtp_Rem_Date, 0, 1);
    ed->addWidget(Dtp_Rem_Time, 0, 2);
    ed->addWidget(new QLabel(Translated_Caption("Remark Type"), t), 1, 0);
    ed->addWidget(Select_Rem_Type, 1, 1);
    ed->addWidget(Select_Rem_Type->DLabel, 1, 2);
    ed->addWidget(new QLabel(Translated_Caption("Remark"), t), 2, 0);
    ed->addWidget(Edt_Remark, 2, 1, 1, 2);
    auto* bl = new QHBoxLayout;
    bl->addWidget(Btn_Add_Remark);
    bl->addWidget(Btn_New_Remark);
    bl->addWidget(Btn_Delete_Remark);
    bl->addStretch(1);
    auto* v = new QVBoxLayout(t);
    v->addLayout(ed);
    v->addLayout(bl);
    v->addWidget(Grd_Remarks);
    connect(Btn_Add_Remark, &QPushButton::clicked, this, [this] { AddRemarkClick(); });
    connect(Btn_New_Remark, &QPushButton::clicked, this, [this] { NewRemarkClick(); });
    connect(Btn_Delete_Remark, &QPushButton::clicked, this, [this] { DeleteRemarkClick(); });
    connect(Grd_Remarks, &QTableWidget::cellClicked, this, [this](int row, int) { RemarkGridClick(row); });
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edt_Remark, Select_Rem_Type})
        connect(e, &QLineEdit::textEdited, this, [this] { changes_rem = true; });
}

void Tfrm_Sample_entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    Grd_Remarks->setHorizontalHeaderLabels({Translated_Caption("Remark Type"),
                                            Translated_Caption("Type Description"),
                                            Translated_Caption("Date & Time"), Translated_Caption("Remark")});
    if (No_Data_Entry) {
        // The docket's values as the opener set them; only the manual identifier stays open.
        Select_Plant->Do_Tran(Select_Plant);
        Select_Sample_Type->Do_Tran(Select_Sample_Type);
        // The whole panel is locked first and Edt_Man_Id reopened after it, since that edit is
        // itself part of the panel.
        Enable_Controls(Pnl_Sample, false);
        Edt_Man_Id->setEnabled(true);
        Edt_Man_Id->setReadOnly(false);
        Edt_Man_Id->setFocusPolicy(Qt::StrongFocus);
        Edt_Man_Id->setFocus();
    } else {
        // An item set by the opener is treated like a typed one, so its description and tests are
        // loaded before the order is looked at.
        if (!SMO_ITEM_CODE.isEmpty()) {
            Edt_Item->setText(SMO_ITEM_CODE);
            ItemExit();
        }
        Edt_Order_Number->setText(QString::number(SMO_NUMBER));
        Enable_Panel(Pnl_Site, SMO_NUMBER > 0 && Called_From_Sample_Order);
        if (SMO_NUMBER > 0 && Called_From_Sample_Order) {
            // The number just put into the edit is noted as the old one, so OrderNumberExit sees
            // no change of order and keeps the internal reference taken from the order's last
            // sample. m_order is set only if the order is found, and without it there is no preset
            // sample type to apply.
            OrderNumberEnter();
            OrderNumberExit();
            if (m_order)
                SampleTypeExit();
        }
        Btn_Cust_Search->setEnabled(!Select_Plant->text().trimmed().isEmpty());
        if (SMO_NUMBER > 0 && Called_From_Sample_Order)
            Edt_Man_Id->setFocus();
        else
            Select_Plant->setFocus();
    }
    changes = changes_rem = New_Remark = false;
    PageControl1->setCurrentWidget(Ts_Sample);
    sizeTestLists();
}

bool Tfrm_Sample_entry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edt_Order_Number && event->type() == QEvent::FocusIn)
        guarded("sample entry", [this] { OrderNumberEnter(); });
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void Tfrm_Sample_entry::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    sizeTestLists();
}

void Tfrm_Sample_entry::sizeTestLists() {
    // Both lists get 47 percent of the page, which leaves 6 percent for margins and spacing: a
    // page 600 wide gives 282 each. Multiplying before dividing keeps the integer factor from
    // becoming 0, and the minimum of 50 covers a page that is still very narrow.
    const int w = Ts_Sample->width() * 47 / 100;
    Clb_Compulsory->setFixedWidth(std::max(w, 50));
    Clb_Available->setFixedWidth(std::max(w, 50));
}

// --- field rules

void Tfrm_Sample_entry::PlantExit() {
    // A refused plant switches the customer search off and leaves the unit and docket lists as
    // they were.
    const QString refusal = Sample_Plant_Refusal(Select_Plant->text());
    if (!refusal.isEmpty()) {
        Btn_Cust_Search->setEnabled(false);
        Show_Msg(refusal);
        Select_Plant->setFocus();
        return;
    }
    Select_Plant->Do_Tran(Select_Plant);
    Select_Batch_Unit->Sel_Sql = {
        QStringLiteral("select BTU_NUMBER, BTU_DESCRIPTION from XQ_BATCH_UNITS where BTU_PLANT = %1")
            .arg(intOr(Select_Plant->text(), 0))};
    setDocketList();
    Btn_Cust_Search->setEnabled(true);
}

void Tfrm_Sample_entry::setDocketList() {
    const int plant = intOr(Select_Plant->text(), 0);
    const DateTime day = fromDate(Dtp_Date->date());
    // The day is a half-open range of whole day numbers: for day 45000 a docket at 45000.75 is in,
    // one at 45001 is not. Format 'f' with no decimals keeps exponents out of the statement. The
    // table name is %4 because chained arg calls fill the lowest number first.
    QString sql =
        QStringLiteral("select SHD_NUMBER, SHD_DATE from %4 where SHD_PLANT = %1 and SHD_DATE >= %2 "
                       "and SHD_DATE < %3")
            .arg(plant)
            .arg(QString::number(std::floor(day.days()), 'f', 0))
            .arg(QString::number(std::floor(day.days()) + 1, 'f', 0))
            .arg(Docket_Row_Shape().table());
    const QString item = Edt_Item->text().trimmed();
    // A loaded order narrows the dockets by its plant and number, and the item is then left out.
    // Without an order the item narrows them, if there is one. A quote in the item is doubled, so
    // AB'1 is written as 'AB''1' in the statement.
    if (SMO_NUMBER > 0 && m_order)
        sql += QStringLiteral(" and SHD_ORDER_PLANT = %1 and SHD_ORDER_NO = %2")
                   .arg(m_order->orderPlant)
                   .arg(m_order->orderNumber);
    else if (!item.isEmpty())
        sql +=
            QStringLiteral(" and SHD_ITEM = '") + QString(item).replace(u'\'', QStringLiteral("''")) + u'\'';
    Select_Int_Ref->Sel_Sql = {sql};
}

void Tfrm_Sample_entry::ItemExit() {
    const QString typed = Edt_Item->text().trimmed();
    if (typed.isEmpty()) {
        Lbl_Item_Desc->clear();
        return;
    }
    const auto item = Lookup_Item_Code(typed);
    if (!item) {
        Edt_Item->clear();
        Lbl_Item_Desc->clear();
        Edt_Item->setFocus();
        return;
    }
    if (item->unitCode == 0) {
        Edt_Item->clear();
        Lbl_Item_Desc->clear();
        Show_Msg(Translated_Caption("Unit Code Not Defined !"));
        return;
    }
    // Replaces the typed text with the code of the record found, before the steps below read
    // Edt_Item again.
    Edt_Item->setText(item->itemCode);
    Lbl_Item_Desc->setText(item->description);
    Refresh_Clb_Tests();
    SMO_ITEM_CODE = Edt_Item->text();
    // While OrderNumberExit fills the form the docket number may still belong to the earlier
    // entry, so it is not checked. The docket list is rebuilt here only without an order, since
    // with one the item plays no part in it.
    if (!From_Order)
        IntRefExit();
    if (SMO_NUMBER == 0)
        setDocketList();
}

void Tfrm_Sample_entry::Refresh_Clb_Tests() {
    // The leading :: reaches the free function; the plain name would find this method. The vectors
    // keep the same order as the list rows, and saveInput depends on that when it pairs row i of
    // Clb_Available with m_available[i].
    const SampleTestLists lists = ::Refresh_Clb_Tests(Edt_Item->text());
    m_compulsory = lists.compulsory;
    m_available = lists.available;
    Clb_Compulsory->clear();
    Clb_Available->clear();
    Clb_Compulsory->setEnabled(true);
    for (const TXQTest_Item_Obj& t : m_compulsory) {
        auto* it = new QListWidgetItem(t.text, Clb_Compulsory);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    for (const TXQTest_Item_Obj& t : m_available) {
        auto* it = new QListWidgetItem(t.text, Clb_Available);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    Clb_Compulsory->setEnabled(false); // compulsory tests cannot be unticked
}

void Tfrm_Sample_entry::applyTypeRules(const SampleTypeRules& r) {
    // With an order loaded the rules change what is visible but leave the texts alone. Without one
    // the listed edits are emptied, even those that stay visible, because they were filled in
    // under the previous type.
    const bool keep = SMO_NUMBER > 0;
    auto rule = [keep](bool show, std::initializer_list<QWidget*> ws,
                       std::initializer_list<QLineEdit*> edits) {
        for (QWidget* w : ws)
            w->setVisible(show);
        if (!keep)
            for (QLineEdit* e : edits)
                e->clear();
    };
    rule(r.order, {Edt_Order_Number}, {Edt_Order_Number});
    rule(r.customer, {Pnl_Customer}, {Edt_Cust_Code, Edt_Cust_Name, Select_Site, Edt_Site_Name});
    rule(r.intRef, {Select_Int_Ref, Select_Int_Ref->DLabel.data()}, {Select_Int_Ref});
    rule(r.extRef, {Edt_Ext_Ref}, {Edt_Ext_Ref});
    rule(r.batchNumber, {Edt_Batch_Num}, {Edt_Batch_Num});
    rule(r.lotNumber, {Edt_Lot_Num}, {Edt_Lot_Num});
    rule(r.truck, {Select_Truck, Select_Truck->DLabel.data()}, {Select_Truck});
    Select_Truck->DLabel->clear();
    Sample_freq = r.freq;
    Lbl_No_Of_Samples->setVisible(Sample_freq > 0);
    Edt_No_Of_Samples->setVisible(Sample_freq > 0);
}

void Tfrm_Sample_entry::SampleTypeExit() {
    if (!Select_Sample_Type->Do_Tran(Select_Sample_Type))
        return;
    RegularClick();
    applyTypeRules(Sample_Type_Rules(intOr(Select_Sample_Type->text(), 0)));
}

void Tfrm_Sample_entry::DateExit() {
    // A docket counts only on the sample's day, so another date needs a new list and a new check
    // of the number already entered.
    setDocketList();
    IntRefExit();
}

bool Tfrm_Sample_entry::customerLocked() const {
    // The lock has no flag of its own: the read-only state that lockCustomer gives the code edit
    // through Enable_Panel serves as one.
    return Edt_Cust_Code->isReadOnly();
}

void Tfrm_Sample_entry::lockCustomer(bool locked) {
    Enable_Panel(Pnl_Customer, !locked);
}

void Tfrm_Sample_entry::IntRefExit() {
    // Assumes success until failWith takes it back; SaveClick reads the flag after calling this
    // method.
    Ok_Flag = true;
    const QString text = Select_Int_Ref->text().trimmed();
    // When no docket applies any more, a customer that came from an earlier docket is removed and
    // the panel opened again. With an order loaded the lock belongs to the order and is left in
    // place.
    auto unlockWhenFree = [this] {
        if (SMO_NUMBER == 0 && customerLocked())
            Do_Write_Customer_Detailes(0, 0, true, 0);
    };
    if (text.isEmpty()) {
        unlockWhenFree();
        return;
    }
    auto failWith = [this](const char* message) {
        Show_Msg(Translated_Caption(message));
        Select_Int_Ref->clear();
        Select_Int_Ref->setFocus();
        Ok_Flag = false;
    };
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 0) {
        failWith("Invalid Internal Reference Number!");
        return;
    }
    // Only a docket of the plant dated on the sample's day answers.
    const double day = std::floor(fromDate(Dtp_Date->date()).days());
    const std::optional<DocketRow> d = Read_Docket(intOr(Select_Plant->text(), 0), number);
    // An unknown docket or one of another day is not an error: the number stays in the field and
    // Ok_Flag stays true, but nothing is taken from the docket.
    if (!d || d->date.days() < day || d->date.days() >= day + 1) {
        unlockWhenFree();
        return;
    }
    if (SMO_NUMBER == 0) {
        // Without an order the docket must be for the item entered, compared regardless of case.
        // Its customer and site are then written and locked, replacing what was typed.
        if (d->item.compare(Edt_Item->text().trimmed(), Qt::CaseInsensitive) != 0) {
            failWith("Item or Internal Reference Values are Mistaken!");
            return;
        }
        Do_Write_Customer_Detailes(d->walkinBranch, d->customer, false, d->site);
    } else if (m_order) {
        // With an order the roles are reversed: the docket has to agree with the order, and the
        // customer fields are not written from it.
        const QString refusal = Sample_Order_Docket_Refusal(*m_order, d->orderPlant, d->orderNumber, d->item,
                                                            d->walkinBranch, d->customer, d->site);
        if (!refusal.isEmpty()) {
            failWith(refusal.toLatin1().constData());
            return;
        }
    }
    int truckId = 0;
    const QString truckNo = d->truckNo.trimmed();
    // The docket holds the truck's number while the sample needs its id. A number for which no id
    // is found leaves the truck field as it was.
    if (!truckNo.isEmpty() && Get_Truck_ID(truckNo, truckId)) {
        Select_Truck->setText(QString::number(truckId));
        Select_Truck->Do_Tran(Select_Truck);
    }
}

void Tfrm_Sample_entry::OrderNumberEnter() {
    OLD_SMO_NUMBER = intOr(Edt_Order_Number->text(), 0);
}

void Tfrm_Sample_entry::OrderNumberExit() {
    Ok_Flag = true;
    bool ok = false;
    const int number = Edt_Order_Number->text().trimmed().toInt(&ok);
    // An empty field fails here as well, because "no order" is written as 0, the value Do_clear
    // puts in.
    if (!ok || number < 0) {
        Show_Msg(Translated_Caption("Invalid Number!"));
        Ok_Flag = false;
        Edt_Order_Number->setFocus();
        return;
    }
    if (number == 0) {
        // Giving up a loaded order frees the customer and the item it had locked. If none was
        // loaded the customer is left alone, since it may have been locked by a docket.
        if (SMO_NUMBER > 0) {
            Do_Write_Customer_Detailes(0, 0, true, 0);
            Edt_Item->setReadOnly(false);
        }
        SMO_NUMBER = 0;
        SMO_SOURCE = 0;
        m_order.reset();
        setDocketList();
        return;
    }
    const std::optional<SampleOrder> order = Find_Order_Number(number);
    if (!order) {
        Show_Msg(Translate_Word(QStringLiteral("Order Number ") + QString::number(number) +
                                QStringLiteral(" does not Exist!")));
        // The earlier number returns to the field, while SMO_NUMBER and m_order have not been
        // touched and still describe the earlier state.
        Edt_Order_Number->setText(QString::number(OLD_SMO_NUMBER));
        Ok_Flag = false;
        return;
    }
    m_order = order;
    // Set before ItemExit runs, which then sees a number above 0 and leaves the docket list to the
    // last step here.
    SMO_NUMBER = number;
    SMO_SOURCE = order->source;
    // The checks the order's fields trigger neither fill the customer again nor check the docket.
    From_Order = true;
    Edt_Item->setText(order->item);
    ItemExit();
    // The item is locked only if the order names one; otherwise the user may still enter it.
    Edt_Item->setReadOnly(!order->item.isEmpty());
    Do_Write_Customer_Detailes(order->walkin, order->customer, false, order->site);
    if (const std::optional<OrderSample> last = Last_Order_Sample(order->source, number))
        presetFromOrderSample(*last);
    From_Order = false;
    // The last sample's docket number may have been filled in above, but it is kept only when the
    // order has not changed. A newly chosen order starts without one.
    if (number != OLD_SMO_NUMBER)
        Select_Int_Ref->clear();
    // Comes last because the preset may have changed plant and date, which the list depends on.
    setDocketList();
}

void Tfrm_Sample_entry::presetFromOrderSample(const OrderSample& last) {
    // Codes of 0 or less stand for no entry: text and description are both emptied, so the
    // description of an earlier value does not remain.
    const auto put = [](TSlctAdo* box, int code) {
        box->setText(code > 0 ? QString::number(code) : QString());
        if (code > 0)
            box->Do_Tran(box);
        else if (box->DLabel)
            box->DLabel->clear();
    };
    Edt_Man_Id->setText(QString::number(last.manId));
    Select_Int_Ref->setText(last.intRef > 0 ? QString::number(last.intRef) : QString());
    Edt_Ext_Ref->setText(last.extRef);
    put(Select_Sample_Type, last.type);
    put(Select_Truck, last.truckId);
    put(Select_Plant, last.plant);
    Edt_Batch_Num->setText(last.batchNumber);
    Edt_Lot_Num->setText(last.lotNumber);
    put(Select_Batch_Unit, last.batchUnit);
    const QDateTime when = last.when.toQDateTime();
    Dtp_Date->setDate(when.date());
    Dtp_Time->setTime(when.time());
}

void Tfrm_Sample_entry::setSiteList(int walkin, int customer) {
    // Sites of a walk-in customer are found by the walk-in number in SITE_ACC_BRANCH. For regular
    // customers the callers pass 0 there, so the account number alone picks the sites.
    Select_Site->Sel_Sql = {
        QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_ACC_BRANCH = %2 and "
                       "SITE_ACCOUNT_NO = %3")
            .arg(Site_Row_Shape().table())
            .arg(walkin)
            .arg(customer)};
}

void Tfrm_Sample_entry::Do_Write_Customer_Detailes(int walkin, int customer, bool empty, int site) {
    // A walkin above 0 takes precedence over customer, which then serves only to find the sites. A
    // walk-in number without a row still fills the form, with branch 0 and an empty name.
    if (walkin > 0) {
        Rb_Walkin->setChecked(true);
        auto w = Open_Sql(
            QStringLiteral("SELECT BRANCH_NO, CUSTOMER_NAME FROM XQ_WALKIN_CUST WHERE CUSTOMER_NO = :c"),
            {{"c", walkin}});
        Select_Walkin_Branch->setText(w->Eof() ? QStringLiteral("0")
                                               : QString::number(w->Fields(0).AsInteger()));
        Select_Walkin_Branch->setVisible(true);
        Edt_Cust_Code->setText(QString::number(walkin));
        Edt_Cust_Name->setText(w->Eof() ? QString() : w->Fields(1).AsString());
        setSiteList(walkin, customer);
    } else {
        Rb_Regular->setChecked(true);
        Select_Walkin_Branch->setVisible(false);
        Edt_Cust_Code->setText(customer > 0 ? QString::number(customer) : QString());
        QString name;
        if (customer > 0) {
            const auto account = Read_Account(customer);
            name = account ? account->name : QString();
        }
        Edt_Cust_Name->setText(name);
        setSiteList(0, customer);
    }
    // Callers that want the customer removed pass 0 for the numbers, which has just switched the
    // form to regular; this part empties the fields and unlocks them. Otherwise the site is
    // resolved against the list set above, so this has to come after setSiteList, and the panel is
    // then locked.
    if (empty) {
        Edt_Cust_Code->clear();
        Edt_Cust_Name->clear();
        Select_Site->clear();
        Edt_Site_Name->clear();
        lockCustomer(false);
    } else {
        Select_Site->setText(QString::number(site));
        Select_Site->Do_Tran(Select_Site);
        lockCustomer(true);
    }
}

void Tfrm_Sample_entry::RegularClick() {
    Rb_Regular->setChecked(true);
    Edt_Cust_Code->clear();
    Edt_Cust_Name->clear();
    Select_Site->clear();
    Select_Walkin_Branch->setText(QStringLiteral("0"));
    Select_Walkin_Branch->setVisible(false);
    if (Edt_Cust_Code->isVisible())
        Edt_Cust_Code->setFocus();
}

void Tfrm_Sample_entry::WalkinClick() {
    Rb_Walkin->setChecked(true);
    Edt_Cust_Code->clear();
    Edt_Cust_Name->clear();
    Select_Site->clear();
    Select_Walkin_Branch->setVisible(true);
    // The sample's plant is the starting branch. CustCodeExit looks the customer up under whatever
    // branch is shown here at that time.
    Select_Walkin_Branch->setText(Select_Plant->text());
    if (Edt_Cust_Code->isVisible())
        Edt_Cust_Code->setFocus();
}

void Tfrm_Sample_entry::CustCodeExit() {
    const QString text = Edt_Cust_Code->text().trimmed();
    auto clearAll = [this] {
        Edt_Cust_Code->clear();
        Edt_Cust_Name->clear();
        Select_Site->clear();
    };
    if (text.isEmpty()) {
        Edt_Cust_Name->clear();
        Select_Site->clear();
        return;
    }
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok) {
        Show_Msg(Translated_Caption("Invalid Value!"));
        clearAll();
        return;
    }
    if (Rb_Walkin->isChecked()) {
        // Walk-in numbers are looked up together with their branch, so the right number under the
        // wrong branch is not found. The sites hang on the plant's walkinCustomer account, or on 0
        // if the plant cannot be read.
        const int branch = intOr(Select_Walkin_Branch->text(), 0);
        auto w = Open_Sql(
            QStringLiteral(
                "SELECT CUSTOMER_NAME FROM XQ_WALKIN_CUST WHERE CUSTOMER_NO = :c AND BRANCH_NO = :b"),
            {{"c", code}, {"b", branch}});
        if (w->Eof()) {
            Show_Msg(Translated_Caption("Walkin Customer Not Found"));
            clearAll();
            return;
        }
        Edt_Cust_Name->setText(w->Fields(0).AsString());
        const auto plant = Read_Plant(branch);
        setSiteList(code, plant ? plant->walkinCustomer : 0);
    } else {
        const auto account = Read_Account(code);
        if (!account) {
            Show_Msg(Translated_Caption("Customer not Found!"));
            clearAll();
            return;
        }
        Edt_Cust_Name->setText(account->name);
        setSiteList(0, code);
    }
    Edt_Cust_Name->setReadOnly(true);
    Enable_Panel(Pnl_Site, true);
}

void Tfrm_Sample_entry::CustNameExit() {
    Enable_Panel(Pnl_Site, !Edt_Cust_Name->text().trimmed().isEmpty());
}

void Tfrm_Sample_entry::SiteExit() {
    const QString text = Select_Site->text().trimmed();
    // Without a code the site name is free text. With a code that is found the name is taken from
    // it and locked; a number that is not found leaves the name as it is.
    if (text.isEmpty()) {
        Edt_Site_Name->setReadOnly(false);
        return;
    }
    bool ok = false;
    text.toInt(&ok);
    if (!ok) {
        Show_Msg(Translated_Caption("Invalid Value!"));
        Select_Site->clear();
        return;
    }
    if (Select_Site->Do_Tran(Select_Site)) {
        Edt_Site_Name->setText(Select_Site->DLabel->text());
        Edt_Site_Name->setReadOnly(true);
    }
}

// --- remarks

void Tfrm_Sample_entry::resetRemarkEditors() {
    Dtp_Rem_Date->setDate(Now().toQDateTime().date());
    Dtp_Rem_Time->setTime(Now().toQDateTime().time());
    Select_Rem_Type->setText(QStringLiteral("0"));
    Edt_Remark->clear();
}

void Tfrm_Sample_entry::AddRemarkClick() {
    // Once there is a remark, another one needs New first. Otherwise pressing the button after
    // selecting a row would add a copy of that row.
    if (First_Remark_Exists && !New_Remark)
        return;
    if (!Select_Rem_Type->Do_Tran(Select_Rem_Type)) {
        Show_Msg(Translated_Caption("Remark Type is Mistaken!"));
        Select_Rem_Type->setFocus();
        return;
    }
    // The first remark goes into the blank row 0. Later ones are appended: with 2 rows, row is 2
    // and the grid grows to 3.
    const int row = First_Remark_Exists ? Grd_Remarks->rowCount() : 0;
    if (First_Remark_Exists)
        Grd_Remarks->setRowCount(row + 1);
    const QDateTime when(Dtp_Rem_Date->date(), Dtp_Rem_Time->time());
    Grd_Remarks->setItem(row, 0, new QTableWidgetItem(Select_Rem_Type->text()));
    Grd_Remarks->setItem(row, 1, new QTableWidgetItem(Select_Rem_Type->DLabel->text()));
    Grd_Remarks->setItem(row, 2,
                         new QTableWidgetItem(Dtp_Rem_Date->date().toString(QStringLiteral("dd/MM/yyyy")) +
                                              u' ' +
                                              Dtp_Rem_Time->time().toString(QStringLiteral("HH:mm:ss"))));
    // The moment is stored as a day number beside the formatted text, so RemarkGridClick and
    // saveInput read it back without parsing the display.
    Grd_Remarks->item(row, 2)->setData(Qt::UserRole, DateTime::fromQDateTime(when).days());
    Grd_Remarks->setItem(row, 3, new QTableWidgetItem(Edt_Remark->text()));
    Grd_Remarks->selectRow(row);
    First_Remark_Exists = true;
    changes_rem = New_Remark = false;
    Btn_Delete_Remark->setText(Translated_Caption("Delete"));
}

void Tfrm_Sample_entry::NewRemarkClick() {
    resetRemarkEditors();
    // While this is set, DeleteRemarkClick discards the entry instead of removing a row, hence the
    // new caption.
    New_Remark = true;
    Btn_Delete_Remark->setText(Translated_Caption("Undo"));
}

void Tfrm_Sample_entry::RemarkGridClick(int row) {
    // The blank starting row has no items, and reading them would go through null pointers.
    if (!First_Remark_Exists || row < 0 || row >= Grd_Remarks->rowCount() || !Grd_Remarks->item(row, 0))
        return;
    Select_Rem_Type->setText(Grd_Remarks->item(row, 0)->text());
    Select_Rem_Type->Do_Tran(Select_Rem_Type);
    const QDateTime when = DateTime(Grd_Remarks->item(row, 2)->data(Qt::UserRole).toDouble()).toQDateTime();
    Dtp_Rem_Date->setDate(when.date());
    Dtp_Rem_Time->setTime(when.time());
    Edt_Remark->setText(Grd_Remarks->item(row, 3)->text());
    New_Remark = false;
}

void Tfrm_Sample_entry::DeleteRemarkClick() {
    if (New_Remark) {
        New_Remark = false;
        // Undo puts the current row back into the editors. With no current row RemarkGridClick
        // returns at once and the typed text stays.
        RemarkGridClick(Grd_Remarks->currentRow());
        Btn_Delete_Remark->setText(Translated_Caption("Delete"));
        return;
    }
    if (!First_Remark_Exists)
        return;
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const int row = std::max(Grd_Remarks->currentRow(), 0);
    // The last row is emptied, not removed, because AddRemarkClick writes the first remark into
    // row 0 without creating it.
    if (Grd_Remarks->rowCount() == 1) {
        Grd_Remarks->clearContents();
        First_Remark_Exists = false;
    } else {
        Grd_Remarks->removeRow(row);
    }
}

// --- save, clear, exit

void Tfrm_Sample_entry::SaveClick() {
    if (appContext().sink().ask(Translated_Caption("Save New Sample ?!"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const QString refusal = Sample_Required_Refusal(Select_Plant->text(), Select_Batch_Unit->text(),
                                                    Select_Sample_Type->text(), Edt_Item->text());
    if (!refusal.isEmpty()) {
        Show_Msg(refusal);
        return;
    }
    // An order number typed and never left is checked now; an order already loaded is not loaded
    // again, which would put its last sample's fields over the ones typed since.
    if (!Edt_Order_Number->isHidden() && !Called_From_Sample_Order &&
        intOr(Edt_Order_Number->text(), -1) != SMO_NUMBER) {
        OrderNumberEnter();
        OrderNumberExit();
    }
    // isHidden tells whether the field itself was hidden. isVisible would also be false while the
    // Remarks tab is in front, and the check would be skipped. After a failed order check the
    // docket is not judged at all.
    if (Ok_Flag && !Select_Int_Ref->isHidden())
        IntRefExit();
    // The flag is set back because with both fields hidden no check would do so, and later saves
    // would be refused as well.
    if (!Ok_Flag) {
        Ok_Flag = true; // the failing check has told the user
        return;
    }

    const SampleSaveInput in = saveInput();
    const SampleSaveResult res = Save_Samples(in);
    if (!res.refusal.isEmpty()) {
        Show_Msg(res.refusal);
        if (res.focusCustomerName)
            Edt_Cust_Name->setFocus();
        return;
    }
    Show_Msg(Samples_Created_Text(res.numbers));
    if (!res.numbers.isEmpty())
        SMP_NUMBER = res.numbers.last();
    if (res.testToOpen > 0)
        Do_Execute_Test(res.testToOpen, res.testSubCount);

    // Comes after the test entry, which still reads Edt_Item. The partial clear keeps plant, unit,
    // date and time for the next sample.
    Do_clear(false);
    SMO_NUMBER = 0;
    SMO_SOURCE = 0;
    m_order.reset();
    SMO_ITEM_CODE.clear();
    Grd_Remarks->setRowCount(1);
    Grd_Remarks->clearContents();
    First_Remark_Exists = false;
    changes = false;
    if (Called_From_Sample_Order)
        close();
}

SampleSaveInput Tfrm_Sample_entry::saveInput() const {
    // Number fields that are empty or unreadable go out as 0, while the sample count, the customer
    // code and the site code are passed on as typed.
    SampleSaveInput in;
    in.plant = intOr(Select_Plant->text(), 0);
    in.batchUnit = intOr(Select_Batch_Unit->text(), 0);
    in.type = intOr(Select_Sample_Type->text(), 0);
    in.itemCode = Edt_Item->text().trimmed();
    in.date = fromDate(Dtp_Date->date());
    in.time = fromTime(Dtp_Time->time());
    in.countText = Edt_No_Of_Samples->text();
    in.freq = Sample_freq;
    in.smoSource = SMO_SOURCE;
    in.smoNumber = SMO_NUMBER;
    in.intRef = intOr(Select_Int_Ref->text(), 0);
    in.extRef = Edt_Ext_Ref->text();
    in.truckId = intOr(Select_Truck->text(), 0);
    in.truckCode = Select_Truck->DLabel ? Select_Truck->DLabel->text() : QString();
    in.manId = Edt_Man_Id->text();
    in.walkin = Rb_Walkin->isChecked();
    in.walkinBranch = in.walkin ? intOr(Select_Walkin_Branch->text(), 0) : 0;
    in.customerCode = Edt_Cust_Code->text();
    in.customerName = Edt_Cust_Name->text();
    in.siteCode = Select_Site->text();
    in.siteName = Edt_Site_Name->text();
    in.batchNumber = Edt_Batch_Num->text();
    in.lotNumber = Edt_Lot_Num->text();
    in.exportSetting = smpl_export_tbl;
    if (First_Remark_Exists) {
        for (int r = 0; r < Grd_Remarks->rowCount(); ++r) {
            if (!Grd_Remarks->item(r, 0))
                continue;
            in.remarks.push_back({Grd_Remarks->item(r, 0)->text().toInt(),
                                  DateTime(Grd_Remarks->item(r, 2)->data(Qt::UserRole).toDouble()),
                                  Grd_Remarks->item(r, 3)->text()});
        }
    }
    in.compulsory = m_compulsory;
    // Compulsory tests go in whole, the available ones only if ticked. The index is held within
    // both the widget and the vector, which Refresh_Clb_Tests fills side by side.
    for (int i = 0; i < Clb_Available->count() && i < int(m_available.size()); ++i)
        if (Clb_Available->item(i)->checkState() == Qt::Checked)
            in.chosen.push_back(m_available[size_t(i)]);
    return in;
}

void Tfrm_Sample_entry::Do_Execute_Test(int testId, int subCount) {
    // Works through a chain of tests for one sample: the entry form says on closing whether
    // another test follows and which. An id of 0 or less ends the loop.
    int test = testId, subs = subCount;
    const int sample = SMP_NUMBER;
    while (test > 0) {
        if (!Test_Has_Shown_Fields(test)) {
            Show_Msg(Translated_Caption("Measurements for Test No ") + QString::number(test) +
                     Translated_Caption(" are not Exist!"));
            return;
        }
        // Without general fields a test depends on its sub-samples, so a count of 0 leaves nothing
        // to enter.
        if (!Test_Has_General_Fields(test) && subs == 0) {
            Show_Msg(Translated_Caption("SubSamples Count is 0"));
            return;
        }
        const int from = ini::qcs::testStatusFrom();
        const int to = ini::qcs::testStatusTo();
        auto* params = Make_Named<TQZRZQQuery>(this, "QRY_test_params");
        // The first moment after today: at 45000.6 it is 45001, so with the less-than in the
        // statement requests of any hour today are included.
        const double tomorrow = std::floor(Now().days()) + 1;
        Open_Sql_In(*params,
                    QStringLiteral(
                        "SELECT * FROM XQ_SAMPLE_TESTS JOIN XQ_SAMPLES ON SMT_NUMBER = SMP_NUMBER JOIN %1 "
                        "ON SMP_ITEM_CODE = ITEM_CODE WHERE SMT_REQ_DATETIME < :t AND SMT_STATUS >= :f AND "
                        "SMT_STATUS <= :s ORDER BY SMT_NUMBER DESC, SMT_TEST_ID")
                        .arg(Item_Row_Shape().table()),
                    {{"t", tomorrow}, {"f", from}, {"s", to}});
        // The form gets the query itself, placed on the row of this sample and test, so the query
        // must live until Open_Form has returned. It is deleted right after, before the loop can
        // make another.
        params->Locate(QStringLiteral("SMT_NUMBER;SMT_TEST_ID"), {sample, test});
        const OpenedForm f =
            Open_Form(QStringLiteral("TFrm_Test_Entry"),
                      {{QStringLiteral("Sample"), sample},
                       {QStringLiteral("QRY_test_params"), QVariant::fromValue<QObject*>(params)},
                       {QStringLiteral("Item_Code"), Edt_Item->text()},
                       {QStringLiteral("Chosen_Test"), test}},
                      true, this);
        delete params;
        if (!f.available || !f.fields.value(QStringLiteral("Is_Next_Test")).toBool())
            return;
        test = f.fields.value(QStringLiteral("Next_Test_Id")).toInt();
        auto sc = Open_Sql(
            QStringLiteral(
                "SELECT SMT_SUB_COUNT FROM XQ_SAMPLE_TESTS WHERE SMT_NUMBER = :n AND SMT_TEST_ID = :t"),
            {{"n", sample}, {"t", test}});
        // A test without a row counts as having no sub-samples, which the check at the top of the
        // loop then handles.
        subs = sc->Eof() ? 0 : int(sc->Fields(0).AsInteger());
    }
}

// The rows of the remark grid are not touched here; SaveClick and ClearClick empty them after the
// call.
void Tfrm_Sample_entry::Do_clear(bool full) {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             Edt_Man_Id, Edt_Item, Select_Sample_Type, Select_Int_Ref, Edt_Ext_Ref, Select_Truck,
             Edt_Batch_Num, Edt_Lot_Num, Edt_Cust_Code, Edt_Cust_Name, Select_Site, Edt_Site_Name})
        e->clear();
    Lbl_Item_Desc->clear();
    Select_Truck->DLabel->clear();
    Select_Sample_Type->DLabel->clear();
    Edt_Item->setReadOnly(false);
    lockCustomer(false);
    Enable_Panel(Pnl_Site, false);
    Edt_Order_Number->setText(QStringLiteral("0"));
    Rb_Regular->setChecked(true);
    Select_Walkin_Branch->setVisible(false);
    // Which of these are needed is known only from the sample type, so they stay hidden until
    // applyTypeRules shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Edt_Order_Number, Select_Int_Ref, Select_Int_Ref->DLabel.data(), Edt_Ext_Ref, Select_Truck,
             Select_Truck->DLabel.data(), Edt_Batch_Num, Edt_Lot_Num, Pnl_Customer, Lbl_No_Of_Samples,
             Edt_No_Of_Samples})
        w->setVisible(false);
    Sample_freq = 0;
    resetRemarkEditors();
    // The vectors are emptied together with the lists, as saveInput sends whatever compulsory
    // tests are still held there.
    m_compulsory.clear();
    m_available.clear();
    Clb_Compulsory->clear();
    Clb_Available->clear();
    changes = changes_rem = false;
    if (full) {
        Select_Plant->clear();
        Select_Batch_Unit->clear();
        Dtp_Date->setDate(Now().toQDateTime().date());
        Dtp_Time->setTime(Now().toQDateTime().time());
    }
}

void Tfrm_Sample_entry::ClearClick() {
    // Remarks in the grid count as unsaved too: AddRemarkClick resets changes_rem, so the flag
    // alone would miss them.
    if ((changes || changes_rem || First_Remark_Exists) &&
        appContext().sink().ask(Translated_Caption("Changes Where Not Saved ! Continue ?!"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Do_clear(true);
    SMP_NUMBER = 0;
    Grd_Remarks->setRowCount(1);
    Grd_Remarks->clearContents();
    First_Remark_Exists = false;
}

void Tfrm_Sample_entry::ExitClick() {
    if ((changes || changes_rem) &&
        appContext().sink().ask(Translated_Caption("Changes Where Not Saved ! Continue ?!"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    close();
}
