/*
 * Runs the entry dialog for a delivery of one raw material, either as a new docket or as an edit
 * of a stored one. Exit handlers turn typed codes into working state (supplier, group, material,
 * item alias, conversion ratio), and that state narrows the later pickers and converts the
 * quantity. Loading a docket or a weighbridge file replays the same handlers in dependency order:
 * plant and supplier ahead of material, material ahead of quantity and silo. OK copies the field
 * texts into a SingleEntry and hands it to Save_Single_Entry. After a successful save the form
 * prints and opens a sample if asked, then closes or starts a blank docket.
 */
#include "production/forms/stock/stock_entry_single_form.h"

#include "core/runtime/settings.h"
#include "production/forms/stock/entry_form_parts.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/values/value_readers.h"
#include "production/stock/entry_save.h"
#include "production/stock/weighbridge_file.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

using namespace entry_forms;

QString unitName(int unit) {
    QString name;
    Get_Val_Desc(kUnitsOfMeasure, unit, name);
    return name;
}

// The accounts related to the receiving plant as suppliers (-1) or transporters (-2).
QString accountsSql(int relation, int plant) {
    // A distance row with plant 0 counts for whichever plant is receiving: plant 3 gives "in (0,
    // 3)". Because this is an exists test, an account with several matching distance rows is still
    // listed once.
    return QStringLiteral(
               "select SUPPLIER_CUSTOMER_CODE, NAME from %1 where exists (select SID_CUST "
               "from XQ_SITE_DISTANCE where SID_CUST = SUPPLIER_CUSTOMER_CODE and SID_CUST_BRANCH = %2 "
               "and SID_SITE_NUM = 0 and SID_PLANT_NUM in (0, %3))")
        .arg(Account_Row_Shape().table())
        .arg(relation)
        .arg(plant);
}

} // namespace

// Controls are created first, then laid out, then connected, because layOutFields and
// connectHandlers use the member pointers set here. No docket data is read yet; that waits for the
// first showEvent. Local_Plant starts as the configured branch and is replaced by the docket's own
// branch when one is loaded for editing.
TFrm_StockEnt_Single::TFrm_StockEnt_Single(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_StockEnt_Single"));
    setWindowTitle(tr_("Stock Entry (Single)"));
    Local_Plant = ini::general::branch();

    Select_Plant = plantPicker(this);
    Dtp_Entry_Date = Make_Named<QDateEdit>(this, "Dtp_Entry_Date");
    Dtp_Entry_Date->setCalendarPopup(true);
    Dtp_Entry_Time = Make_Named<QTimeEdit>(this, "Dtp_Entry_Time");
    Dtp_Entry_Time->setDisplayFormat(QStringLiteral("HH:mm"));

    buildSupplierPanel();
    buildTransporterPanel();
    Select_Group = groupPicker(this);
    Select_Raw_Mat = rawMatPicker(this);
    Pnl_Silo = Make_Named<QFrame>(this, "Pnl_Silo");
    // The picker is a child of Pnl_Silo, so disabling the panel disables it too. RawMatExit relies
    // on this for materials that are not kept in a silo.
    Select_Silo = picker(Pnl_Silo, "Select_Silo", "PHS_NUM", "PHS_DESCRIPTION");
    auto* silo = new QHBoxLayout(Pnl_Silo);
    silo->setContentsMargins(0, 0, 0, 0);
    silo->addWidget(new QLabel(tr_("Physical Silo"), Pnl_Silo));
    silo->addWidget(Select_Silo);
    silo->addWidget(Select_Silo->DLabel.data(), 1);
    Edt_Quantity = edit(this, "Edt_Quantity");
    Lbl_Entry_Uom = Make_Named<QLabel>(this, "Lbl_Entry_Uom");
    Pnl_Alias = Make_Named<QFrame>(this, "Pnl_Alias");
    Lbl_Alias_Item = Make_Named<QLabel>(Pnl_Alias, "Lbl_Alias_Item");
    Lbl_Rm_Qty = Make_Named<QLabel>(Pnl_Alias, "Lbl_Rm_Qty");
    Lbl_Real_Uom = Make_Named<QLabel>(Pnl_Alias, "Lbl_Real_Uom");
    auto* alias = new QHBoxLayout(Pnl_Alias);
    alias->setContentsMargins(0, 0, 0, 0);
    alias->addWidget(Lbl_Alias_Item, 1);
    alias->addWidget(Lbl_Rm_Qty);
    alias->addWidget(new QLabel(tr_("Real UOM"), Pnl_Alias));
    alias->addWidget(Lbl_Real_Uom);
    Select_Quality = picker(this, "Select_Quality", "LINEID", "DESCRIPTION");
    Select_Quality->Sel_Sql = {
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3402")};
    Chk_Sample = new QCheckBox(tr_("Create Quality Control Sample"), this);
    Chk_Sample->setObjectName(QStringLiteral("Chk_Sample"));
    Edt_Info1 = edit(this, "Edt_Info1");
    Edt_Info2 = edit(this, "Edt_Info2");
    Edt_Info1->setMaxLength(100);
    Edt_Info2->setMaxLength(100);
    Chk_Print = new QCheckBox(tr_("Print Document"), this);
    Chk_Print->setObjectName(QStringLiteral("Chk_Print"));
    Btn_OK = Make_Named_Button(this, "Btn_OK", "OK");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    layOutFields();
    connectHandlers();
}

// Supplier, supplier plant, docket number, cost and docket moment share one frame, so showEvent
// can switch them together with a single Enable_Panel call for entries that do not come from a
// supplier.
void TFrm_StockEnt_Single::buildSupplierPanel() {
    Pnl_Supplier = Make_Named<QFrame>(this, "Pnl_Supplier");
    Select_Supplier = picker(Pnl_Supplier, "Select_Supplier", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Select_Supp_Plant = picker(Pnl_Supplier, "Select_Supp_Plant", "SITE_NUMBER", "SITE_DESCRIPTION");
    Edt_Supp_Dock_No = edit(Pnl_Supplier, "Edt_Supp_Dock_No");
    Edt_Cost = edit(Pnl_Supplier, "Edt_Cost");
    Dtp_Docket_Date = Make_Named<QDateEdit>(Pnl_Supplier, "Dtp_Docket_Date");
    Dtp_Docket_Date->setCalendarPopup(true);
    Dtp_Docket_Time = Make_Named<QTimeEdit>(Pnl_Supplier, "Dtp_Docket_Time");
    Dtp_Docket_Time->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* supp = new QGridLayout(Pnl_Supplier);
    supp->addWidget(new QLabel(tr_("Supplier"), Pnl_Supplier), 0, 0);
    supp->addWidget(Select_Supplier, 0, 1);
    supp->addWidget(Select_Supplier->DLabel.data(), 0, 2);
    supp->addWidget(new QLabel(tr_("Supp. Plant"), Pnl_Supplier), 1, 0);
    supp->addWidget(Select_Supp_Plant, 1, 1);
    supp->addWidget(Select_Supp_Plant->DLabel.data(), 1, 2);
    supp->addWidget(new QLabel(tr_("Supp. Docket Number"), Pnl_Supplier), 2, 0);
    supp->addWidget(Edt_Supp_Dock_No, 2, 1);
    supp->addWidget(new QLabel(tr_("Cost"), Pnl_Supplier), 3, 0);
    supp->addWidget(Edt_Cost, 3, 1);
    supp->addWidget(new QLabel(tr_("Docket Date and Time"), Pnl_Supplier), 4, 0);
    supp->addWidget(Dtp_Docket_Date, 4, 1);
    supp->addWidget(Dtp_Docket_Time, 4, 2);
}

void TFrm_StockEnt_Single::buildTransporterPanel() {
    // The transporter picker belongs to the form, not to Pnl_Transporter. It has to stay usable
    // while that panel is disabled, since choosing a transporter is what enables the panel.
    Select_Transporter = picker(this, "Select_Transporter", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Pnl_Transporter = Make_Named<QFrame>(this, "Pnl_Transporter");
    Select_Truck = truckPicker(Pnl_Transporter, QStringLiteral(" and TRU_TYPE >= 100"));
    Edt_Trailer = edit(Pnl_Transporter, "Edt_Trailer");
    Edt_Tran_Dock_No = edit(Pnl_Transporter, "Edt_Tran_Dock_No");
    Edt_Tran_Cost = edit(Pnl_Transporter, "Edt_Tran_Cost");
    auto* tran = new QGridLayout(Pnl_Transporter);
    tran->addWidget(new QLabel(tr_("Truck"), Pnl_Transporter), 0, 0);
    tran->addWidget(Select_Truck, 0, 1);
    tran->addWidget(Select_Truck->DLabel.data(), 0, 2);
    tran->addWidget(new QLabel(tr_("Trailer"), Pnl_Transporter), 1, 0);
    tran->addWidget(Edt_Trailer, 1, 1);
    tran->addWidget(new QLabel(tr_("Transporter Ticket Number"), Pnl_Transporter), 2, 0);
    tran->addWidget(Edt_Tran_Dock_No, 2, 1);
    tran->addWidget(new QLabel(tr_("transport Cost"), Pnl_Transporter), 3, 0);
    tran->addWidget(Edt_Tran_Cost, 3, 1);
    // Also a child of the form, so it can be ticked with no transporter chosen and the transporter
    // panel disabled.
    Chk_Transport_Included = new QCheckBox(tr_("Transport Included"), this);
    Chk_Transport_Included->setObjectName(QStringLiteral("Chk_Transport_Included"));
}

void TFrm_StockEnt_Single::layOutFields() {
    auto* g = new QGridLayout;
    int row = 0;
    // Puts the caption in column 0, the field in column 1 and an optional second widget in column
    // 2. The row counter is captured by reference, so these calls and the full-width panels that
    // use row++ share one sequence, and the order of the statements is the order on screen.
    const auto line = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        g->addWidget(new QLabel(tr_(caption), this), row, 0);
        g->addWidget(a, row, 1);
        if (b)
            g->addWidget(b, row, 2);
        ++row;
    };
    line("Receiving Plant", Select_Plant, Select_Plant->DLabel.data());
    line("Entry Date and Time", Dtp_Entry_Date, Dtp_Entry_Time);
    g->addWidget(Pnl_Supplier, row++, 0, 1, 3);
    line("Transporter", Select_Transporter, Select_Transporter->DLabel.data());
    g->addWidget(Pnl_Transporter, row++, 0, 1, 3);
    g->addWidget(Chk_Transport_Included, row++, 1);
    line("Group", Select_Group, Select_Group->DLabel.data());
    line("RM Code", Select_Raw_Mat, Select_Raw_Mat->DLabel.data());
    g->addWidget(Pnl_Silo, row++, 0, 1, 3);
    line("Quantity", Edt_Quantity, Lbl_Entry_Uom);
    g->addWidget(Pnl_Alias, row++, 0, 1, 3);
    line("Qualiy Control Status", Select_Quality, Select_Quality->DLabel.data());
    g->addWidget(Chk_Sample, row++, 1);
    line("SPD_FLD1_Label", Edt_Info1);
    line("SPD_FLD2_Label", Edt_Info2);
    g->addWidget(Chk_Print, row++, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(Button_Row({Btn_OK, Btn_Exit}));
    lay->addWidget(StatusBar1);
}

void TFrm_StockEnt_Single::connectHandlers() {
    // The loaders call these same methods directly after setting a picker's text, so anything
    // added to an exit handler also runs while a docket or an import file is being loaded. Focus
    // moves inside them therefore test m_loading.
    Guarded_Picker_Exits<TFrm_StockEnt_Single>(
        this,
        {{Select_Plant, "TFrm_StockEnt_Single.PlantExit", &TFrm_StockEnt_Single::PlantExit},
         {Select_Supplier, "TFrm_StockEnt_Single.SupplierExit", &TFrm_StockEnt_Single::SupplierExit},
         {Select_Supp_Plant, "TFrm_StockEnt_Single.SuppPlantExit", &TFrm_StockEnt_Single::SuppPlantExit},
         {Select_Transporter, "TFrm_StockEnt_Single.TransporterExit", &TFrm_StockEnt_Single::TransporterExit},
         {Select_Truck, "TFrm_StockEnt_Single.TruckExit", &TFrm_StockEnt_Single::TruckExit},
         {Select_Group, "TFrm_StockEnt_Single.GroupExit", &TFrm_StockEnt_Single::GroupExit},
         {Select_Raw_Mat, "TFrm_StockEnt_Single.RawMatExit", &TFrm_StockEnt_Single::RawMatExit},
         {Select_Silo, "TFrm_StockEnt_Single.SiloExit", &TFrm_StockEnt_Single::SiloExit}});
    Select_Quality->OnDblClick = [this](QObject* s) { Select_Quality->Do_Select(s); };
    // Passes the focus on to the quantity when the current material has no use for a silo and the
    // panel is disabled.
    Select_Silo->OnEnter = [this](QObject*) {
        if (!Pnl_Silo->isEnabled())
            Edt_Quantity->setFocus();
    };
    // Qt emits editingFinished on Return or loss of focus, not on setText, which is why the
    // loaders call QuantityExit themselves after filling the field.
    connect(Edt_Quantity, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_StockEnt_Single.QuantityExit", [this] { QuantityExit(); }); });
    // The field pointer is captured by value, so each connection keeps its own cost field after
    // the loop variable is gone.
    for (QLineEdit* cost : {Edt_Cost, Edt_Tran_Cost})
        connect(cost, &QLineEdit::editingFinished, this,
                [this, cost] { guarded("TFrm_StockEnt_Single.CostExit", [this, cost] { CostExit(cost); }); });
    // Leaving the entry date copies it over the docket date, so a differing docket date has to be
    // entered afterwards. Setting the date from code does not emit this signal, so a loaded docket
    // keeps its two separate moments.
    connect(Dtp_Entry_Date, &QDateEdit::editingFinished, this,
            [this] { Dtp_Docket_Date->setDate(Dtp_Entry_Date->date()); });
    connect(Dtp_Entry_Time, &QTimeEdit::editingFinished, this,
            [this] { Dtp_Docket_Time->setTime(Dtp_Entry_Time->time()); });
    connect(Btn_OK, &QPushButton::clicked, this,
            [this] { guarded("TFrm_StockEnt_Single.Btn_OKClick", [this] { Btn_OKClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Qt can send show events again, for example after the dialog was hidden, so m_shown limits the
// filling to the first one. The flag is set before the work starts, so a repeated event cannot
// reset fields the user has already filled.
void TFrm_StockEnt_Single::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_StockEnt_Single.FormShow", [this] {
        // Pairs each info field with the function that reads its configured mask. With no mask
        // configured the field stays free text of up to 100 characters; once a mask is set, Qt
        // takes the maximum length from the mask instead.
        for (auto [edit, key] : {std::pair{Edt_Info1, ini::concrete::spdInfoFld1Mask},
                                 std::pair{Edt_Info2, ini::concrete::spdInfoFld2Mask}}) {
            const QString mask = key();

            if (!mask.isEmpty())
                edit->setInputMask(Qt_Input_Mask(mask));
        }
        Enable_Panel(Pnl_Supplier, Entry_Type == EntryType::Supplier);
        // The plant is filled in before limitLists because the account and silo queries are built
        // from its code. New_Docket sets it again, since it also runs after a save, when the user
        // may have changed the plant.
        Select_Plant->setText(ini::concrete::plant.text().trimmed());
        Select_Plant->Do_Tran(Select_Plant);
        limitLists();
        if (Update_Mode)
            Extract_Docket_Detailes_Update();
        else
            New_Docket();
        // Must follow New_Docket, which would otherwise clear the imported values. What the file
        // does not supply, such as the entry date, keeps the value New_Docket gave it.
        if (bImportFromFile)
            ImportFromFile();
    });
}

// Rebuilds the queries that depend on the receiving plant. Codes already typed in those pickers
// are left as they are.
void TFrm_StockEnt_Single::limitLists() {
    const int plant = codeOf(Select_Plant);
    Select_Supplier->Sel_Sql = {accountsSql(-1, plant)};
    Select_Transporter->Sel_Sql = {accountsSql(-2, plant)};
    limitSilos();
}

// With no material chosen, the plant's silos are listed without a further condition. With one, a
// silo qualifies if it is assigned to that material, or if it has no material and its base is the
// material's group. For material 120 in group 4, a silo with code 120 passes, one with code 0 and
// base 4 passes, and one with code 121 does not. Rm_code and Group_Num must therefore be current
// before the call.
void TFrm_StockEnt_Single::limitSilos() {
    QString sql = QStringLiteral("select PHS_NUM, PHS_DESCRIPTION from XQ_PHIS_SILOS where PHS_PLANT = %1")
                      .arg(codeOf(Select_Plant));
    if (Rm_code > 0)
        sql +=
            QStringLiteral(" and (PHS_RAW_MAT_CODE = %1 or (PHS_RAW_MAT_CODE = 0 and PHS_RAW_MAT_BASE = %2))")
                .arg(Rm_code)
                .arg(Group_Num);
    Select_Silo->Sel_Sql = {sql};
}

// Brings fields and working state back to a blank docket, on first show and again after each new
// docket saved by hand.
void TFrm_StockEnt_Single::New_Docket() {
    // The clock is read once, so the entry and docket moments start out identical even if a minute
    // passes in between.
    const QDateTime now = Now().toQDateTime();
    for (QDateEdit* d : {Dtp_Entry_Date, Dtp_Docket_Date})
        d->setDate(now.date());
    for (QTimeEdit* t : {Dtp_Entry_Time, Dtp_Docket_Time})
        t->setTime(now.time());
    Select_Plant->setText(ini::concrete::plant.text().trimmed());
    Select_Plant->Do_Tran(Select_Plant);
    // The element type is spelled out because the list mixes plain edits with pickers, which are
    // used here as line edits. Clearing a picker's text leaves its description label alone, so the
    // labels are reset in the next loop.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             Select_Supplier, Select_Supp_Plant, Select_Truck, Edt_Trailer, Edt_Supp_Dock_No,
             Edt_Tran_Dock_No, Select_Group, Select_Raw_Mat, Select_Silo, Edt_Quantity, Edt_Cost,
             Edt_Tran_Cost, Edt_Info1, Edt_Info2})
        e->clear();
    for (TSlctAdo* s :
         {Select_Supplier, Select_Supp_Plant, Select_Truck, Select_Group, Select_Raw_Mat, Select_Silo})
        s->DLabel->setText(s->EMPTY_SELECT);
    // Clearing text from code runs no exit handler, so the codes derived from the fields are
    // zeroed by hand. This has to precede limitSilos below, which would otherwise still filter by
    // the previous docket's material.
    Supp_code = Supp_plant_code = Rm_code = Group_Num = 0;
    Item_qty = RM_qty = 0;
    Raw_mat_item_code.clear();
    // Code 0 stands for no transporter, so the transporter panel is disabled just as
    // TransporterExit would do it.
    Select_Transporter->setText(QStringLiteral("0"));
    Select_Transporter->Do_Tran(Select_Transporter);
    Enable_Panel(Pnl_Transporter, false);
    Select_Quality->setText(QStringLiteral("0"));
    Select_Quality->Do_Tran(Select_Quality);
    Chk_Sample->setChecked(false);
    Chk_Sample->setVisible(Allow_sample_entry);
    Chk_Transport_Included->setChecked(false);
    Conversion_ratio = 1;
    Pnl_Alias->setVisible(false);
    Lbl_Entry_Uom->clear();
    Enable_Panel(Pnl_Silo, true);
    limitSilos();
    Dtp_Entry_Date->setFocus();
}

void TFrm_StockEnt_Single::PlantExit() {
    Select_Plant->Do_Tran(Select_Plant);
    limitLists();
}

// A resolved supplier narrows the supplier plant picker to that account's sites. The alias is then
// looked up again, because the supplier is part of what decides it and the material may already
// have been chosen.
void TFrm_StockEnt_Single::SupplierExit() {
    if (!Select_Supplier->Do_Tran(Select_Supplier)) {
        Supp_code = 0;
        return;
    }
    Supp_code = codeOf(Select_Supplier);
    Select_Supp_Plant->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where "
                                                 "SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = %2")
                                      .arg(Site_Row_Shape().table())
                                      .arg(Supp_code)};
    Apply_Item_Alias();
}

// A plant that cannot be resolved counts as 0. A resolved one repeats the alias search, as the
// supplier's plant is one of its inputs.
void TFrm_StockEnt_Single::SuppPlantExit() {
    Supp_plant_code = Select_Supp_Plant->Do_Tran(Select_Supp_Plant) ? codeOf(Select_Supp_Plant) : 0;
    if (Supp_plant_code != 0)
        Apply_Item_Alias();
}

// Limits the raw material picker to the group, or to materials of any group above 0 when the group
// is not resolved. Material and silo are cleared only if the group really changed. RawMatExit sets
// Group_Num itself, so after choosing a material of group 4, leaving the group field with 4 in it
// finds 4 before and after and keeps the material.
void TFrm_StockEnt_Single::GroupExit() {
    const int before = Group_Num;
    if (Select_Group->Do_Tran(Select_Group)) {
        Group_Num = codeOf(Select_Group);
        Select_Raw_Mat->Sel_Sql = {
            QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP = %1")
                .arg(Group_Num)};
    } else {
        Select_Group->clear();
        Group_Num = 0;
        Select_Raw_Mat->Sel_Sql = {
            QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP > 0")};
    }
    if (Group_Num != before) {
        Select_Raw_Mat->clear();
        Select_Raw_Mat->DLabel->setText(Select_Raw_Mat->EMPTY_SELECT);
        Select_Silo->clear();
        Select_Silo->DLabel->setText(Select_Silo->EMPTY_SELECT);
        Rm_code = 0;
        // The previous material may have disabled the silo panel; with no material chosen it has
        // to be open again.
        Enable_Panel(Pnl_Silo, true);
    }
}

// Takes over the material's group, units and item code, then works out the alias, the silo choice
// and where the focus goes. The silo is cleared first because it belonged to the previous
// material, so a caller that wants a particular silo must set it after this call.
void TFrm_StockEnt_Single::RawMatExit() {
    Select_Silo->clear();
    Select_Silo->DLabel->setText(Select_Silo->EMPTY_SELECT);
    const auto rm =
        Select_Raw_Mat->Do_Tran(Select_Raw_Mat) ? Read_Entry_Raw_Mat(codeOf(Select_Raw_Mat)) : std::nullopt;
    if (!rm) {
        Rm_code = 0;
        return;
    }
    // These fields are set before the calls that depend on them: Apply_Item_Alias reads Rm_code
    // and the material's unit and item code, and limitSilos reads Rm_code and Group_Num.
    // Do_Default comes after limitSilos so that it works on the narrowed silo query.
    Rm_code = rm->code;
    Group_Num = rm->group;
    Select_Group->setText(QString::number(rm->group));
    Select_Group->Do_Tran(Select_Group);
    Rm_entry_uom = rm->entryUnit;
    rm_inventory_uom = rm->stockUnit;
    Raw_mat_item_code = rm->itemCode;
    Raw_Mat_Item_desc = rm->description;
    Apply_Item_Alias();
    limitSilos();
    const bool one = Select_Silo->Do_Default(Select_Silo) == 0;
    // Remembered before Enable_Panel changes it, so the focus jumps only when the panel switches
    // between enabled and disabled, not each time the material field is left.
    const bool wasEnabled = Pnl_Silo->isEnabled();
    if (rm->inSilo) {
        // For a material kept in a silo, a Do_Default result of 0 or 1 passes without a message;
        // for other materials only 0 does. The trailing asterisk distinguishes this message from
        // the otherwise identical one below.
        if (!one && Select_Silo->Do_Default(Select_Silo) != 1)
            Show_Msg(tr_("Raw material not defined properly in inventory system ") + QStringLiteral("*"));
        Enable_Panel(Pnl_Silo, true);
        if (!wasEnabled && !m_loading)
            Select_Silo->setFocus();
    } else {
        if (!one && !m_loading)
            Show_Msg(tr_("Raw material not defined properly in inventory system "));
        Enable_Panel(Pnl_Silo, false);
        if (wasEnabled && !m_loading)
            Edt_Quantity->setFocus();
    }
    Entry_Factors(*rm, Factor_M, Factor_D);
}

// An empty silo is accepted here. A code that does not resolve brings a message, but the typed
// text stays in the field.
void TFrm_StockEnt_Single::SiloExit() {
    if (!Select_Silo->text().trimmed().isEmpty() && !Select_Silo->Do_Tran(Select_Silo))
        Show_Msg(tr_("Wrong Silo/Stock Pile Number"));
}

void TFrm_StockEnt_Single::QuantityExit() {
    if (!isNumber(Edt_Quantity->text())) {
        // The message is left out in just one case: an empty quantity while a docket or file is
        // being loaded. Text that is not a number is reported even then.
        if (!Edt_Quantity->text().trimmed().isEmpty() || !m_loading)
            Show_Msg(tr_("Invalid or No Quantity Entered"));
        Edt_Quantity->clear();
        Item_qty = RM_qty = 0;
        return;
    }
    Item_qty = Str_To_Float_Def(Edt_Quantity->text(), 0);
    showRmQty();
}

// Item_qty is the quantity as typed, in the entry unit; RM_qty is the same amount after the alias
// conversion. It is recalculated even when the label is not updated.
void TFrm_StockEnt_Single::showRmQty() {
    RM_qty = Raw_Mat_Quantity(Item_qty, Conversion_ratio);
    // isVisible() is also false while a parent is hidden, so the alias flag is tested as well.
    // Fifteen significant digits keep binary rounding noise off the label: 0.1 + 0.2 shows as 0.3.
    if (Pnl_Alias->isVisible() || m_alias.applies)
        Lbl_Rm_Qty->setText(QString::number(RM_qty, 'g', 15));
}

// Shared by the supplier and transport cost fields. A cost may be left empty; only text that is
// not a number is reported and cleared.
void TFrm_StockEnt_Single::CostExit(QLineEdit* cost) {
    if (!cost->text().trimmed().isEmpty() && !isNumber(cost->text())) {
        Show_Msg(tr_("Invalid Cost Entered"));
        cost->clear();
    }
}

// A code above 0 opens the truck, trailer, ticket and cost fields. Disabling the panel again does
// not empty them.
void TFrm_StockEnt_Single::TransporterExit() {
    Select_Transporter->Do_Tran(Select_Transporter);
    const bool any = codeOf(Select_Transporter) > 0;
    Enable_Panel(Pnl_Transporter, any);
    if (any && !m_loading)
        Select_Truck->setFocus();
}

// The description label doubles as a signal for Btn_OKClick: an empty label means the typed text
// itself is the truck number, a filled one supplies the number for the chosen truck code.
void TFrm_StockEnt_Single::TruckExit() {
    if (codeOf(Select_Truck) == 0 && Select_Truck->text().trimmed().isEmpty()) {
        Select_Truck->DLabel->clear();
        return;
    }
    if (!Select_Truck->Do_Tran(Select_Truck))
        Select_Truck->DLabel->clear(); // the typed text stays, stored as the truck number
}

// Decides whether the material is bought under another item, given the current supplier and
// supplier plant. Those can be entered before or after the material, so the handlers of all three
// call this, and the material is read afresh from Rm_code. Without an alias the ratio is 1 and the
// material's own unit and item code apply.
void TFrm_StockEnt_Single::Apply_Item_Alias() {
    const auto rm = Rm_code > 0 ? Read_Entry_Raw_Mat(Rm_code) : std::nullopt;
    m_alias = rm ? Find_Item_Alias(*rm, Supp_code, Supp_plant_code) : ItemAlias{};
    if (m_alias.applies) {
        Conversion_ratio = m_alias.ratio;
        Item_Uom = m_alias.purchaseUnit;
        Raw_mat_conv_item_code = m_alias.item;
        Lbl_Alias_Item->setText(m_alias.item + QStringLiteral(" ") + m_alias.description);
        Lbl_Real_Uom->setText(unitName(Rm_entry_uom));
    } else {
        Conversion_ratio = 1;
        Item_Uom = Rm_entry_uom;
        Raw_mat_conv_item_code = Raw_mat_item_code;
    }
    // Visibility is set before showRmQty, which tests it. The quantity is recalculated because the
    // ratio may have changed after it was typed.
    Pnl_Alias->setVisible(m_alias.applies);
    Lbl_Entry_Uom->setText(unitName(Item_Uom));
    showRmQty();
}

// Returns a silo number, not a count: the lowest-numbered silo assigned to this material at the
// receiving plant, or 0 when there is none.
int TFrm_StockEnt_Single::Get_Silos_Num(int rawMat) const {
    auto q = Open_Sql(QStringLiteral("select PHS_NUM from XQ_PHIS_SILOS where PHS_PLANT = :P and "
                                     "PHS_RAW_MAT_CODE = :R order by PHS_NUM"),
                      {{"P", codeOf(Select_Plant)}, {"R", rawMat}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

// Translates a truck number into the code the truck picker works with. A blank number gives 0,
// which the caller treats as no known truck.
int TFrm_StockEnt_Single::Get_Truck_No(const QString& truckNo) const {
    if (truckNo.trimmed().isEmpty())
        return 0;
    int truckId = 0;
    Get_Truck_ID(truckNo.trimmed(), truckId);
    return truckId;
}

// Fills the form from the stored docket by setting each code and running its exit handler, so
// queries and working state end up as if typed. m_loading holds back the focus jumps and some of
// the messages meanwhile. If the docket cannot be loaded, the fields are left as they were.
void TFrm_StockEnt_Single::Extract_Docket_Detailes_Update() {
    const auto loaded = Load_Single_Entry({SPD_DOCKET_TYPE, Spd_branch_no, Spd_docket_No});
    if (!loaded)
        return;
    m_loading = true;
    const SingleEntry& e = loaded->entry;
    Local_Plant = e.branch;
    Entry_Type = e.entryType;
    spd_last_status = e.lastStatus;
    TransportIncludedLocked = true;
    Chk_Transport_Included->setChecked(e.transportIncluded);
    Dtp_Docket_Date->setDate(e.docketAt.toQDateTime().date());
    Dtp_Docket_Time->setTime(e.docketAt.toQDateTime().time());
    Select_Plant->setText(e.plant);
    // Runs ahead of the other pickers so that their queries use the docket's plant rather than the
    // configured one.
    PlantExit();
    Select_Supplier->setText(e.supplier);
    SupplierExit();
    Select_Supp_Plant->setText(e.supplierPlant);
    SuppPlantExit();
    Edt_Supp_Dock_No->setText(e.ticket);
    Edt_Info1->setText(e.info1);
    Edt_Info2->setText(e.info2);
    Edt_Trailer->setText(e.trailer);
    Select_Transporter->setText(e.transporter);
    TransporterExit();
    Edt_Tran_Cost->setText(e.tranCost);
    Edt_Tran_Dock_No->setText(e.tranTicket);
    // The docket stores the truck number, while the picker holds a code. A number with no matching
    // truck is shown as stored with an empty label, so saving writes the same text back.
    const int truck = Get_Truck_No(e.truckNo);
    Select_Truck->setText(truck != 0 ? QString::number(truck) : e.truckNo);
    if (truck != 0)
        Select_Truck->Do_Tran(Select_Truck);
    else
        Select_Truck->DLabel->clear();
    // The group goes first because GroupExit clears the material when the group changes; a
    // material set earlier would be lost.
    Select_Group->setText(e.group);
    GroupExit();
    Select_Raw_Mat->setText(e.rawMat);
    RawMatExit();
    Edt_Quantity->setText(e.quantity);
    QuantityExit();
    Edt_Cost->setText(e.cost);
    Select_Quality->setText(e.qualityStatus);
    Select_Quality->Do_Tran(Select_Quality);
    Chk_Sample->setVisible(Allow_sample_entry && loaded->sampleNum <= 0);
    // Set after RawMatExit, which clears the silo and may put in a default; the stored silo has to
    // win.
    Select_Silo->setText(e.silo);
    if (!e.silo.isEmpty())
        Select_Silo->Do_Tran(Select_Silo);
    Dtp_Entry_Date->setDate(e.entryAt.toQDateTime().date());
    Dtp_Entry_Time->setTime(e.entryAt.toQDateTime().time());
    TransportIncludedLocked = false;
    m_loading = false;
}

// Fills a blank docket from the weighbridge values through the normal exit handlers, with
// m_loading set so that the focus does not move.
void TFrm_StockEnt_Single::ImportFromFile() {
    m_loading = true;
    Select_Supplier->setText(spakCode.trimmed());
    SupplierExit();
    Select_Supp_Plant->setText(siteCode.trimmed());
    SuppPlantExit();
    Select_Raw_Mat->setText(materialCode.trimmed());
    // The material is entered twice. The first pass finds its group, GroupExit then limits the
    // material query to that group, and the second pass resolves the material against the limited
    // query.
    RawMatExit();
    GroupExit();
    Select_Raw_Mat->setText(materialCode.trimmed());
    RawMatExit();
    // Needs Rm_entry_uom, which RawMatExit has just set, to express the net weight in the
    // material's entry unit.
    Edt_Quantity->setText(QString::number(Weighbridge_Quantity(netoWeight, Rm_entry_uom), 'g', 15));
    QuantityExit();
    Select_Transporter->setText(companycode.trimmed());
    TransporterExit();
    Select_Truck->setText(truckNum.trimmed());
    TruckExit();
    DateTime at;
    // If the date text cannot be read, the docket keeps the current moment set by New_Docket.
    if (Weighbridge_Moment(sDate, at)) {
        Dtp_Docket_Date->setDate(at.toQDateTime().date());
        Dtp_Docket_Time->setTime(at.toQDateTime().time());
    }
    m_loading = false;
}

// Passes the texts on as typed; refusals come back from Save_Single_Entry rather than being
// decided here. The edited key and last status go along with updateMode for the case where an
// existing docket is changed.
void TFrm_StockEnt_Single::Btn_OKClick() {
    SingleEntry e;
    e.entryType = Entry_Type;
    e.updateMode = Update_Mode;
    e.edited = {SPD_DOCKET_TYPE, Spd_branch_no, Spd_docket_No};
    e.lastStatus = spd_last_status;
    e.branch = Local_Plant;
    e.plant = Select_Plant->text();
    e.supplier = Select_Supplier->text();
    e.supplierPlant = Select_Supp_Plant->text();
    e.transporter = Select_Transporter->text();
    e.ticket = Edt_Supp_Dock_No->text();
    e.tranTicket = Edt_Tran_Dock_No->text();
    // A filled label with a nonzero code means a known truck, so the label's text is saved.
    // Otherwise the typed text is used. The code test matters on a blank docket, where the label
    // shows the picker's empty-selection text, which must not be saved as a truck number.
    e.truckNo = Select_Truck->DLabel->text().trimmed().isEmpty() || codeOf(Select_Truck) == 0
                    ? Select_Truck->text()
                    : Select_Truck->DLabel->text();
    e.trailer = Edt_Trailer->text();
    e.cost = Edt_Cost->text();
    e.tranCost = Edt_Tran_Cost->text();
    e.group = Select_Group->text();
    e.rawMat = Select_Raw_Mat->text();
    e.silo = Select_Silo->text();
    e.quantity = Edt_Quantity->text();
    // Lets the save distinguish a silo left empty by the user from a material for which no silo is
    // asked.
    e.siloPanelEnabled = Pnl_Silo->isEnabled();
    e.qualityStatus = Select_Quality->text();
    e.info1 = Edt_Info1->text();
    e.info2 = Edt_Info2->text();
    e.transportIncluded = Chk_Transport_Included->isChecked();
    e.entryAt = DateTime::fromQDateTime(QDateTime(Dtp_Entry_Date->date(), Dtp_Entry_Time->time()));
    e.docketAt = DateTime::fromQDateTime(QDateTime(Dtp_Docket_Date->date(), Dtp_Docket_Time->time()));
    if (!isNumber(e.qualityStatus))
        Select_Quality->setText(QStringLiteral("0"));
    // The question is passed in as a callback, so the save can ask it in the middle of its checks
    // without knowing about the form. Anything but Ok counts as no, and Cancel is the default
    // answer.
    const EntrySaveResult r = Save_Single_Entry(e, [] {
        return appContext().sink().ask(
                   tr_("Quantity entered will exceed the max quantity in the silo, Continue ?"),
                   MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok;
    });
    for (const QString& refusal : r.refusals)
        Show_Msg(Translate_Word(refusal));
    if (r.focusQuantity)
        Edt_Quantity->setFocus();
    if (r.saved)
        afterSave(r.key);
}

// Printing, sample and log come before New_Docket, because openSample and the log line still read
// the fields of the docket just saved.
void TFrm_StockEnt_Single::afterSave(const SuppDockKey& key) {
    Show_Msg(tr_("Entry Docket Was Successfuly Registered !") + QStringLiteral("(%1)").arg(key.number));
    if (Chk_Print->isChecked())
        Report_Service().Print_Obj_Document(ini::general::suppDockPrintTbl(), 0, key.branch, 2, key.number);
    // A sample is offered only for a new supplier docket. Visibility is tested too, so a tick in a
    // hidden box has no effect.
    if (Allow_sample_entry && key.type == EntryType::Supplier && !Update_Mode && Chk_Sample->isVisible() &&
        Chk_Sample->isChecked())
        openSample(key);
    if (Update_Mode) {
        accept();
        return;
    }
    // One import file makes one docket, so the form closes instead of offering a blank one. The
    // file is moved only after the save succeeded; a refused entry leaves it in the import folder.
    if (bImportFromFile) {
        Log_By_App(QStringLiteral("Stock file was imported: ") + ImportFileName +
                       QStringLiteral(", Supp Dock (SPD_SUPP_DOCK_NO): ") +
                       Edt_Supp_Dock_No->text().trimmed() +
                       QStringLiteral(", Supp Dock ID (SPD_DOCKET_NO): ") + QString::number(key.number),
                   kWeighbridgeLogCode);
        Backup_Import_File();
        accept();
        return;
    }
    New_Docket();
}

// Opens the sample form by its registered name and fills it through object names, so this form
// needs no knowledge of its class. A field that is not found is skipped, and if the created widget
// is not a dialog nothing is opened.
void TFrm_StockEnt_Single::openSample(const SuppDockKey& key) {
    const QDateTime entry(Dtp_Entry_Date->date(), Dtp_Entry_Time->time());
    QWidget* w = Create_Form(QStringLiteral("Tfrm_Sample_entry"),
                             {{QStringLiteral("SMO_ITEM_CODE"), Raw_mat_item_code}}, this);
    auto* dialog = qobject_cast<QDialog*>(w);
    if (!dialog)
        return;
    const auto set = [w](const char* name, const QString& text) {
        if (auto* e = w->findChild<QLineEdit*>(QLatin1String(name)))
            e->setText(text);
    };
    set("Select_Plant", Select_Plant->text());
    set("Select_Batch_Unit", QStringLiteral("0"));
    set("Edt_Cust_Code", Select_Supplier->text());
    set("Edt_Cust_Name", Select_Supplier->DLabel->text());
    set("Select_Site", Select_Supp_Plant->text());
    set("Edt_Site_Name", Select_Supp_Plant->DLabel->text());
    set("Select_Int_Ref", QString::number(key.number));
    set("Edt_Ext_Ref", Edt_Supp_Dock_No->text());
    set("Select_Truck", Select_Truck->text());
    set("Select_Sample_Type", QString::number(ini::qcs::defRawMatSampleType()));
    if (auto* d = w->findChild<QDateEdit*>(QStringLiteral("Dtp_Date")))
        d->setDate(entry.date());
    if (auto* t = w->findChild<QTimeEdit*>(QStringLiteral("Dtp_Time")))
        t->setTime(entry.time());
    Show_Modal(dialog);
    // The sample form reports its number through a property, which must be read before the dialog
    // is deleted. A property that was never set reads as 0, and the docket is then not linked to a
    // sample.
    const int sample = dialog->property("SMP_NUMBER").toInt();
    delete dialog;
    if (sample > 0)
        Set_Supp_Dock_Sample(key, sample);
}

void TFrm_StockEnt_Single::Backup_Import_File() {
    const QString backup = Stock_Backup_Folder();
    // The leading :: is needed because this method has the same name as the free function and
    // would hide it.
    const BackupResult r = ::Backup_Import_File(Stock_Import_Folder(), backup, ImportFileName);
    if (r.folderMissing) {
        Show_Msg(tr_("Stock Backup Folder is missing") + QStringLiteral(": ") + backup);
        return;
    }
    // A failed move is only logged, while a missing folder is also shown to the user. Neither
    // affects the docket, which is already saved, and afterSave closes the form in both cases.
    if (!r.moved) {
        Log_By_App(QStringLiteral("Failed Backup stock file ") + ImportFileName + QStringLiteral(" :") +
                       r.error,
                   kWeighbridgeLogCode);
        return;
    }
    Log_By_App(QStringLiteral("Backup stock file ") + ImportFileName, kWeighbridgeLogCode);
}
