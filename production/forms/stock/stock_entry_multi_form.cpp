/*
 * Lets the user enter or edit one raw-material docket that carries several item lines. The head
 * fields describe the delivery, while a row of line fields edits one grid row at a time, either a
 * new one (New_Item) or the current one. A line is split between two stores: its codes are in
 * Cells, its quantity and costs are text in the grid, and grid row r belongs to Cells[r - 1]
 * because row 0 holds the titles. The first show either loads the docket named by the key fields
 * or starts an empty one. OK gathers both stores into a MultiEntry and hands it to
 * Save_Multi_Entry, whose refusals are shown here.
 */
#include "production/forms/stock/stock_entry_multi_form.h"

#include "core/runtime/settings.h"
#include "production/forms/stock/entry_form_parts.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "core/values/value_readers.h"
#include "production/stock/entry_save.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

using namespace entry_forms;

// ColNo shows the row number and the rest follow the order of the titles written in showEvent; a
// new column needs a title there too. ColCount stays last, since it gives the grid its number of
// columns.
enum Column { ColNo = 0, ColGroup, ColItem, ColQuantity, ColSilo, ColCost, ColTranCost, ColCount };

TCell_Obj cell(int value) {
    TCell_Obj c;
    c.Is_Int = true;
    c.Int_Val = value;
    return c;
}

// A cell that was never filled has no item, so it reads as empty text instead of dereferencing
// null.
QString cellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* i = g->item(row, col);
    return i ? i->text() : QString();
}

// The grid takes ownership of the new item and deletes the one it replaces, so a cell can be
// rewritten freely. The flags leave out editing: changes go through the line fields.
void setCellText(QTableWidget* g, int row, int col, const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    g->setItem(row, col, i);
}

// A frame showing its caption and then, in a row, the fields added to its layout.
QFrame* captionedPanel(QWidget* parent, const char* name, const char* caption) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr_(caption), panel));
    return panel;
}

} // namespace

TFrm_Stock_Entry::TFrm_Stock_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Stock_Entry"));
    setWindowTitle(tr_("Stock Entry (Multiple)"));
    // The configured branch is the starting value; loading a docket for update replaces it with
    // the docket's own branch. It is saved as the docket's branch and stands in for the plant when
    // none is typed.
    Local_Plant = ini::general::branch();

    Dtp_Entry_Date = Make_Named<QDateEdit>(this, "Dtp_Entry_Date");
    Dtp_Entry_Date->setCalendarPopup(true);
    Dtp_Entry_Time = Make_Named<QTimeEdit>(this, "Dtp_Entry_Time");
    Dtp_Entry_Time->setDisplayFormat(QStringLiteral("HH:mm"));
    Select_Supplier = picker(this, "Select_Supplier", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Select_Supplier->Sel_Sql = {
        QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from %1 where SUPPLIER = 'T'")
            .arg(Account_Row_Shape().table())};
    Select_Supp_Plant = picker(this, "Select_Supp_Plant", "SITE_NUMBER", "SITE_DESCRIPTION");
    Select_Supp_Plant->Sel_Sql = {
        QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_ACC_BRANCH = 0")
            .arg(Site_Row_Shape().table())};
    Edt_Supp_Ticket = edit(this, "Edt_Supp_Ticket");
    Select_Truck = truckPicker(this, QString());
    Edt_Trailer = edit(this, "Edt_Trailer");
    Select_Transporter = picker(this, "Select_Transporter", "SUPPLIER_CUSTOMER_CODE", "NAME");
    // Transporters are chosen from the same accounts as suppliers. This copies the query, so it
    // has to come after the supplier's Sel_Sql is set.
    Select_Transporter->Sel_Sql = Select_Supplier->Sel_Sql;
    Pnl_Tran_Docket = captionedPanel(this, "Pnl_Tran_Docket", "Transporter Docket");
    Edt_Tran_Docket = edit(Pnl_Tran_Docket, "Edt_Tran_Docket");
    // The cast holds because captionedPanel gives its frame a QHBoxLayout; the same goes for the
    // plant and silo panels below.
    static_cast<QHBoxLayout*>(Pnl_Tran_Docket->layout())->addWidget(Edt_Tran_Docket, 1);
    Pnl_Plant = captionedPanel(this, "Pnl_Plant", "Plant");
    Select_Plant = plantPicker(Pnl_Plant);
    auto* plant = static_cast<QHBoxLayout*>(Pnl_Plant->layout());
    plant->addWidget(Select_Plant);
    plant->addWidget(Select_Plant->DLabel.data(), 1);

    Select_Group = groupPicker(this);
    Select_Raw_Mat = rawMatPicker(this);
    Edt_Quantity = edit(this, "Edt_Quantity");
    Pnl_Silo = captionedPanel(this, "Pnl_Silo", "Physical Silos");
    Select_Silo = picker(Pnl_Silo, "Select_Silo", "PHS_NUM", "PHS_DESCRIPTION");
    auto* silo = static_cast<QHBoxLayout*>(Pnl_Silo->layout());
    silo->addWidget(Select_Silo);
    silo->addWidget(Select_Silo->DLabel.data(), 1);
    Edt_Cost = edit(this, "Edt_Cost");
    Edt_Tran_Cost = edit(this, "Edt_Tran_Cost");
    // One validator serves the three line pickers and lets through digits alone. The truck picker
    // is left out, as a truck may be typed by a number that is not in the list.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (TSlctAdo* s : {Select_Group, Select_Raw_Mat, Select_Silo})
        s->setValidator(digits);

    // The grid starts with a single row for the titles. They are an ordinary row 0, with the real
    // headers hidden, so row counts and row indexes throughout the form include it.
    Stg_Items_List = new QTableWidget(1, ColCount, this);
    Stg_Items_List->setObjectName(QStringLiteral("Stg_Items_List"));
    Stg_Items_List->horizontalHeader()->hide();
    Stg_Items_List->verticalHeader()->hide();
    Stg_Items_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Items_List->setSelectionMode(QAbstractItemView::SingleSelection);
    Stg_Items_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Add = Make_Named_Button(this, "Btn_Add", "Add");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_OK = Make_Named_Button(this, "Btn_OK", "OK");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    layOutFields();
    connectHandlers();
}

// Runs after the constructor has made all the controls, since it places them by pointer. The head
// is a grid of caption, field and an optional third widget, usually the picker's description
// label; the line fields stand side by side with their captions above.
void TFrm_Stock_Entry::layOutFields() {
    auto* head = new QGridLayout;
    const auto at = [&](int row, int col, const char* caption, QWidget* a, QWidget* b = nullptr) {
        head->addWidget(new QLabel(tr_(caption), this), row, col);
        head->addWidget(a, row, col + 1);
        if (b)
            head->addWidget(b, row, col + 2);
    };
    at(0, 0, "Entry Date", Dtp_Entry_Date, Dtp_Entry_Time);
    at(1, 0, "Supplier", Select_Supplier, Select_Supplier->DLabel.data());
    at(2, 0, "Supp. Plant", Select_Supp_Plant, Select_Supp_Plant->DLabel.data());
    at(3, 0, "Supp. Ticket Number", Edt_Supp_Ticket);
    at(4, 0, "Truck", Select_Truck, Select_Truck->DLabel.data());
    at(5, 0, "Trailer", Edt_Trailer);
    at(6, 0, "Transporter", Select_Transporter, Select_Transporter->DLabel.data());
    // The panels bring their own captions, so they span all three columns of the head.
    head->addWidget(Pnl_Tran_Docket, 7, 0, 1, 3);
    head->addWidget(Pnl_Plant, 8, 0, 1, 3);
    auto* lineFields = new QGridLayout;
    const auto field = [&](int col, const char* caption, QWidget* w) {
        lineFields->addWidget(new QLabel(tr_(caption), this), 0, col);
        lineFields->addWidget(w, 1, col);
    };
    field(0, "Group", Select_Group);
    field(1, "Item", Select_Raw_Mat);
    field(2, "Quantity", Edt_Quantity);
    field(3, "Silos", Pnl_Silo);
    field(4, "Cost", Edt_Cost);
    field(5, "Tran Cost", Edt_Tran_Cost);
    for (int col : {0, 1}) // the group's and the material's names under their codes
        lineFields->addWidget((col == 0 ? Select_Group : Select_Raw_Mat)->DLabel.data(), 2, col);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addLayout(lineFields);
    lay->addLayout(Button_Row({Btn_New, Btn_Add, Btn_Delete}));
    lay->addWidget(Stg_Items_List, 1);
    lay->addLayout(Button_Row({Btn_OK, Btn_Exit}));
    lay->addWidget(StatusBar1);
}

// Picker exits and button clicks go through the guarded helpers with a name for each handler; the
// small reactions that need no method of their own are lambdas here.
void TFrm_Stock_Entry::connectHandlers() {
    Guarded_Picker_Exits<TFrm_Stock_Entry>(
        this, {{Select_Supplier, "TFrm_Stock_Entry.SupplierExit", &TFrm_Stock_Entry::SupplierExit},
               {Select_Plant, "TFrm_Stock_Entry.PlantExit", &TFrm_Stock_Entry::PlantExit},
               {Select_Transporter, "TFrm_Stock_Entry.TransporterExit", &TFrm_Stock_Entry::TransporterExit},
               {Select_Group, "TFrm_Stock_Entry.GroupExit", &TFrm_Stock_Entry::GroupExit},
               {Select_Raw_Mat, "TFrm_Stock_Entry.RawMatExit", &TFrm_Stock_Entry::RawMatExit}});
    Select_Supp_Plant->OnDblClick = [this](QObject* s) { Select_Supp_Plant->Do_Select(s); };
    Select_Truck->OnDblClick = [this](QObject* s) { Select_Truck->Do_Select(s); };
    // An unknown truck is not refused. Its label is cleared, and Btn_OKClick then takes the typed
    // text itself as the truck number.
    Select_Truck->OnExit = [this](QObject*) {
        if (codeOf(Select_Truck) == 0 || !Select_Truck->Do_Tran(Select_Truck))
            Select_Truck->DLabel->clear();
    };
    // The silo list opens only once a raw material is entered, because the material decides which
    // silos are offered.
    Select_Silo->OnDblClick = [this](QObject* s) {
        if (codeOf(Select_Raw_Mat) > 0)
            Select_Silo->Do_Select(s);
    };
    // An empty silo may be left, but a code that is not found brings the focus back to the field.
    Select_Silo->OnExit = [this](QObject*) {
        if (!Select_Silo->text().trimmed().isEmpty() && !Select_Silo->Do_Tran(Select_Silo))
            Select_Silo->setFocus();
    };
    // Checks the text when editing ends and clears it if it is no number; empty text passes, and
    // whether a quantity is required is decided when the line is added. The lambda keeps the
    // message pointer, so callers must pass string literals or other text that outlives the form.
    const auto numeric = [this](QLineEdit* e, const char* message) {
        connect(e, &QLineEdit::editingFinished, this, [e, message] {
            if (!e->text().trimmed().isEmpty() && !isNumber(e->text())) {
                Show_Msg(tr_(message));
                e->clear();
            }
        });
    };
    numeric(Edt_Quantity, "Invalid Quantity Entered");
    numeric(Edt_Cost, "Invalid Cost Entered");
    numeric(Edt_Tran_Cost, "Invalid Number");
    Guarded_Clicks<TFrm_Stock_Entry>(
        this, {{Btn_New, "TFrm_Stock_Entry.Btn_NewClick", &TFrm_Stock_Entry::Btn_NewClick},
               {Btn_Add, "TFrm_Stock_Entry.Btn_AddClick", &TFrm_Stock_Entry::Btn_AddClick},
               {Btn_Delete, "TFrm_Stock_Entry.Btn_DeleteClick", &TFrm_Stock_Entry::Btn_DeleteClick},
               {Btn_OK, "TFrm_Stock_Entry.Btn_OKClick", &TFrm_Stock_Entry::Btn_OKClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // While a new line is being typed, clicks on the grid are ignored; otherwise Row_Click would
    // overwrite the fields with the clicked row.
    connect(Stg_Items_List, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!New_Item)
            guarded("TFrm_Stock_Entry.Stg_Items_ListClick", [this, row] { Row_Click(row); });
    });
}

void TFrm_Stock_Entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The set-up runs on the first show only, so hiding and showing the form keeps what was typed.
    // Update_Mode and the docket key must therefore be set before the form is first shown.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Stock_Entry.FormShow", [this] {
        Stg_Items_List->setRowCount(1);
        const char* titles[] = {"", "Group", "Item", "Quantity", "Silos", "Cost", "Tran Cost"};
        // Starts at 1 because the number column has no title.
        for (int c = 1; c < ColCount; ++c)
            setCellText(Stg_Items_List, 0, c, tr_(titles[c]));
        Select_Plant->setText(ini::concrete::plant.text().trimmed());
        Select_Plant->Do_Tran(Select_Plant);
        // The plant can be changed only when the own branch is not itself a plant with a zone
        // above 0, the same zone condition the plant picker's query uses.
        const auto own = Read_Plant(Local_Plant);
        Enable_Panel(Pnl_Plant, !(own && own->zone > 0));
        // Needs the plant set above, as the silo query is built from its code.
        limitSilos();
        if (Update_Mode)
            Extract_Docket_Detailes_Update();
        else
            New_Docket();
    });
}

void TFrm_Stock_Entry::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    Align_Grids(this);
}

// Rebuilds the silo query from the plant, the raw material, Group_Num and the state of the silo
// panel, so all four must be up to date before the call. With material 12 in group 3 it offers the
// plant's silos assigned to material 12, plus those with no material (code 0) whose base is 3.
// Without a material, or with the panel disabled, it offers all silos of the plant.
void TFrm_Stock_Entry::limitSilos() {
    QString sql = QStringLiteral("select PHS_NUM, PHS_DESCRIPTION from XQ_PHIS_SILOS where PHS_PLANT = %1")
                      .arg(codeOf(Select_Plant));
    const int rm = codeOf(Select_Raw_Mat);
    if (rm > 0 && Pnl_Silo->isEnabled())
        sql +=
            QStringLiteral(" and (PHS_RAW_MAT_CODE = %1 or (PHS_RAW_MAT_CODE = 0 and PHS_RAW_MAT_BASE = %2))")
                .arg(rm)
                .arg(Group_Num);
    Select_Silo->Sel_Sql = {sql};
}

// Empties the form for the next docket, both on first show and after a new docket is saved. Date
// and time restart at the present moment and the plant returns to the configured one.
void TFrm_Stock_Entry::New_Docket() {
    const QDateTime now = Now().toQDateTime();
    Dtp_Entry_Date->setDate(now.date());
    Dtp_Entry_Time->setTime(now.time());
    Select_Plant->setText(ini::concrete::plant.text().trimmed());
    Select_Plant->Do_Tran(Select_Plant);
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{Select_Supplier, Select_Supp_Plant, Select_Truck, Edt_Trailer,
                                           Edt_Supp_Ticket, Select_Transporter, Edt_Tran_Docket})
        e->clear();
    for (TSlctAdo* s : {Select_Supplier, Select_Supp_Plant, Select_Truck, Select_Transporter})
        s->DLabel->setText(s->EMPTY_SELECT);
    Enable_Panel(Pnl_Tran_Docket, true);
    // The grid and Cells are emptied together to keep their rows matched.
    Stg_Items_List->setRowCount(1);
    Cells.clear();
    m_linesChanged = false;
    // Opens the first line for typing. It moves the focus to the group, so the focus on the entry
    // date has to be set after it.
    Btn_NewClick();
    Dtp_Entry_Date->setFocus();
}

void TFrm_Stock_Entry::SupplierExit() {
    // An unknown supplier leaves the supplier plant's query as it was.
    if (!Select_Supplier->Do_Tran(Select_Supplier))
        return;
    Select_Supp_Plant->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where "
                                                 "SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = %2")
                                      .arg(Site_Row_Shape().table())
                                      .arg(codeOf(Select_Supplier))};
    // A supplier without plants delivers from plant 0, which the save accepts.
    if (Select_Supp_Plant->text().trimmed().isEmpty() && Last_Site_Number(0, codeOf(Select_Supplier)) == 0)
        Select_Supp_Plant->setText(QStringLiteral("0"));
}

// The silos depend on the plant, so their query is rebuilt each time the plant field is left.
void TFrm_Stock_Entry::PlantExit() {
    Select_Plant->Do_Tran(Select_Plant);
    limitSilos();
}

void TFrm_Stock_Entry::TransporterExit() {
    Select_Transporter->Do_Tran(Select_Transporter);
    // A transporter docket can be typed only with a transporter code above 0. The focus follows:
    // to the docket number if it is open, otherwise straight on to the line's group.
    const bool any = codeOf(Select_Transporter) > 0;
    Enable_Panel(Pnl_Tran_Docket, any);
    (any ? static_cast<QWidget*>(Edt_Tran_Docket) : Select_Group)->setFocus();
}

void TFrm_Stock_Entry::GroupExit() {
    // Kept to tell a real change of group from merely passing through the field. Going from 3 to 5
    // clears the material and silo, which belonged to group 3; leaving with 3 still there keeps
    // them.
    const int before = Group_Num;
    if (Select_Group->Do_Tran(Select_Group)) {
        Group_Num = codeOf(Select_Group);
        // From here on the material picker offers this group's materials only.
        Select_Raw_Mat->Sel_Sql = {
            QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP = %1")
                .arg(Group_Num)};
    } else {
        // A group that is not found is wiped and counts as group 0, which also clears the material
        // and silo if a group was set before.
        Select_Group->clear();
        Group_Num = 0;
    }
    if (Group_Num != before) {
        for (TSlctAdo* s : {Select_Raw_Mat, Select_Silo}) {
            s->clear();
            s->DLabel->setText(s->EMPTY_SELECT);
        }
        // With no material chosen there is nothing yet to rule out a silo, so the panel opens
        // again until RawMatExit decides.
        Enable_Panel(Pnl_Silo, true);
    }
}

void TFrm_Stock_Entry::RawMatExit() {
    if (Select_Raw_Mat->Do_Tran(Select_Raw_Mat))
        Do_Select_Raw_Mat_Exit();
}

// Applies what a chosen material implies for the silo; shared by leaving the field and by
// Row_Click. The silo panel is open only if the material was read and is kept in silos.
void TFrm_Stock_Entry::Do_Select_Raw_Mat_Exit() {
    const auto rm = Read_Entry_Raw_Mat(codeOf(Select_Raw_Mat));
    Enable_Panel(Pnl_Silo, rm && rm->inSilo);
    // The material's own group takes over, which covers a material picked without typing a group
    // first.
    if (rm)
        Group_Num = rm->group;
    // Comes last, because it reads both the panel state and Group_Num set just above.
    limitSilos();
}

// Empties the line fields without touching the grid or Cells. Group_Num is reset along with them,
// so the next group typed counts as a change in GroupExit.
void TFrm_Stock_Entry::Do_Clear_Item_Line() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Select_Group, Select_Raw_Mat, Select_Silo,
                                                          Edt_Quantity, Edt_Cost, Edt_Tran_Cost})
        e->clear();
    for (TSlctAdo* s : {Select_Group, Select_Raw_Mat, Select_Silo})
        s->DLabel->setText(s->EMPTY_SELECT);
    Group_Num = 0;
    Enable_Panel(Pnl_Silo, true);
}

// Switches to typing a new line. Nothing is added to the grid yet: the row appears when Add is
// pressed, and until then the delete button works as Undo and New is disabled.
void TFrm_Stock_Entry::Btn_NewClick() {
    New_Item = true;
    Do_Clear_Item_Line();
    Btn_Add->setText(tr_("Add"));
    Btn_Delete->setText(tr_("Undo"));
    Btn_Delete->setEnabled(true);
    Btn_New->setEnabled(false);
    Select_Group->setFocus();
}

// Writes the line fields to the grid and Cells, as a new row when New_Item is set and otherwise
// over the current row. Nothing is changed before the checks have passed.
void TFrm_Stock_Entry::Btn_AddClick() {
    bool focusQuantity = false;
    // Empty text means the line is accepted. The panel state goes along so that the check knows
    // whether a silo can be entered at all, and focusQuantity comes back set when the quantity
    // needs correcting.
    const QString refusal =
        Multi_Line_Refusal(Select_Group->text(), Select_Raw_Mat->text(), Edt_Quantity->text(),
                           Select_Silo->text(), Pnl_Silo->isEnabled(), focusQuantity);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        if (focusQuantity)
            Edt_Quantity->setFocus();
        return;
    }
    const int rawMat = codeOf(Select_Raw_Mat);
    int row = Stg_Items_List->currentRow();
    if (New_Item) {
        // A new line is refused when its raw material is already on the docket.
        for (const RowCells& c : Cells)
            if (c.rawMat.Int_Val == rawMat) {
                Show_Msg(tr_("Code EXIST "));
                return;
            }
        // The new row goes at the end. With the titles and two lines the row count is 3, so the
        // line becomes row 3 and its codes, appended below, become Cells[2].
        row = Stg_Items_List->rowCount();
        Stg_Items_List->setRowCount(row + 1);
        Cells.append({cell(0), cell(0), cell(0)});
        // Making the new row current and leaving New_Item means that pressing the button again,
        // now "Update", changes this same row instead of adding another.
        Stg_Items_List->setCurrentCell(row, ColGroup);
        New_Item = false;
        Btn_New->setEnabled(true);
        Btn_Add->setText(tr_("Update"));
        Btn_Delete->setText(tr_("Delete"));
        Btn_Delete->setEnabled(true);
    }
    // With no current row (-1) or the title row (0) there is no line to update, and Cells[row - 1]
    // would be out of range.
    if (row < 1 || row > Cells.size())
        return;
    RowCells& c = Cells[row - 1];
    c.group.Int_Val = codeOf(Select_Group);
    c.rawMat.Int_Val = rawMat;
    // Silo 0 stands for no silo; loading and Row_Click read it the same way.
    c.silo.Int_Val = Select_Silo->text().trimmed().isEmpty() ? 0 : codeOf(Select_Silo);
    setCellText(Stg_Items_List, row, ColNo, QString::number(row));
    setCellText(Stg_Items_List, row, ColGroup, Select_Group->DLabel->text());
    setCellText(Stg_Items_List, row, ColItem, Select_Raw_Mat->DLabel->text());
    // Without a silo the cell stays blank, as the picker's label would otherwise put its "(Empty)"
    // text in the grid.
    setCellText(Stg_Items_List, row, ColSilo, c.silo.Int_Val != 0 ? Select_Silo->DLabel->text() : QString());
    setRow(row, Edt_Quantity->text().trimmed(), Edt_Cost->text().trimmed(), Edt_Tran_Cost->text().trimmed());
    m_linesChanged = true;
    Select_Group->setFocus();
}

// These three values are kept nowhere but in the grid, as typed. Row_Click and Btn_OKClick read
// them back from there, so the cells must hold the plain text with no formatting added.
void TFrm_Stock_Entry::setRow(int row, const QString& quantity, const QString& cost,
                              const QString& tranCost) {
    setCellText(Stg_Items_List, row, ColQuantity, quantity);
    setCellText(Stg_Items_List, row, ColCost, cost);
    setCellText(Stg_Items_List, row, ColTranCost, tranCost);
}

// Brings a grid row back into the line fields for updating.
void TFrm_Stock_Entry::Row_Click(int row) {
    // The title row or no row at all clears the fields only when the docket has no lines;
    // otherwise they stay as they are.
    if (row < 1 || row > Cells.size()) {
        if (Stg_Items_List->rowCount() <= 1)
            Do_Clear_Item_Line();
        return;
    }
    const RowCells& c = Cells[row - 1];
    Edt_Cost->setText(cellText(Stg_Items_List, row, ColCost));
    Edt_Tran_Cost->setText(cellText(Stg_Items_List, row, ColTranCost));
    Edt_Quantity->setText(cellText(Stg_Items_List, row, ColQuantity));
    Select_Group->setText(QString::number(c.group.Int_Val));
    Select_Group->Do_Tran(Select_Group);
    Group_Num = c.group.Int_Val;
    // The query is narrowed to the row's group before the material is looked up, just as GroupExit
    // does for a typed group.
    Select_Raw_Mat->Sel_Sql = {
        QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP = %1").arg(Group_Num)};
    Select_Raw_Mat->setText(QString::number(c.rawMat.Int_Val));
    Select_Raw_Mat->Do_Tran(Select_Raw_Mat);
    // Sets the silo panel and query for this material before the row's silo is filled in.
    Do_Select_Raw_Mat_Exit();
    Select_Silo->setText(c.silo.Int_Val != 0 ? QString::number(c.silo.Int_Val) : QString());
    // The silo's name comes from the grid, so no lookup is needed.
    Select_Silo->DLabel->setText(cellText(Stg_Items_List, row, ColSilo));
    Btn_Add->setText(tr_("Update"));
}

void TFrm_Stock_Entry::Btn_DeleteClick() {
    // In new-line mode the button is Undo: the typed values are dropped and the current row is
    // shown again, or the fields are cleared if there are no lines.
    if (New_Item) {
        New_Item = false;
        Btn_Delete->setText(tr_("Delete"));
        Btn_New->setEnabled(true);
        Btn_Add->setText(tr_("Update"));
        Row_Click(Stg_Items_List->currentRow());
        return;
    }
    const int row = Stg_Items_List->currentRow();
    // Covers both the title row (0) and no current row (-1).
    if (row <= 0) {
        Show_Msg(tr_("Can not delete the title"));
        return;
    }
    if (appContext().sink().ask(tr_("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    m_linesChanged = true;
    // Two rows are the titles and one line. Deleting that last line leaves nothing to select, so
    // the form goes back to typing a new one.
    if (Stg_Items_List->rowCount() == 2) {
        Stg_Items_List->setRowCount(1);
        Cells.clear();
        Btn_NewClick();
        return;
    }
    // Every later row moves up with its payloads; the row numbers are shown again.
    Stg_Items_List->removeRow(row);
    // Must go together with removeRow, or every later row would be paired with the codes of its
    // neighbour.
    Cells.removeAt(row - 1);
    for (int r = 1; r < Stg_Items_List->rowCount(); ++r)
        setCellText(Stg_Items_List, r, ColNo, QString::number(r));
    // Selects the line that moved into the gap, or the new last one. Deleting row 3 of three lines
    // leaves a row count of 3, so min(3, 2) selects row 2; deleting row 1 selects row 1 again.
    Stg_Items_List->setCurrentCell(std::min(row, int(Stg_Items_List->rowCount()) - 1), ColGroup);
    // Setting the current cell does not emit cellClicked, so the fields are filled by hand.
    Row_Click(Stg_Items_List->currentRow());
}

// Collects the docket, saves it and shows the outcome. Lines are taken from the grid and Cells, so
// values still in the line fields are not sent unless Add or Update was pressed.
void TFrm_Stock_Entry::Btn_OKClick() {
    MultiEntry e;
    e.entryType = Entry_Type;
    e.updateMode = Update_Mode;
    // The key of the docket being edited, with the status it was loaded with, goes along with
    // updateMode.
    e.edited = {SPD_DOCKET_TYPE, Spd_branch_no, Spd_docket_No};
    e.lastStatus = spd_last_status;
    e.branch = Local_Plant;
    e.plant = Select_Plant->text().trimmed().isEmpty() ? QString::number(Local_Plant) : Select_Plant->text();
    e.supplier = Select_Supplier->text();
    e.supplierPlant = Select_Supp_Plant->text();
    e.ticket = Edt_Supp_Ticket->text();
    e.tranTicket = Edt_Tran_Docket->text();
    // A truck that was found shows its number in the label while the field holds its id, so the
    // label is preferred; with a blank label the typed text is the number.
    e.truckNo = Select_Truck->DLabel->text().trimmed().isEmpty() ? Select_Truck->text()
                                                                 : Select_Truck->DLabel->text();
    e.trailer = Edt_Trailer->text();
    e.transporter = Select_Transporter->text();
    e.entryAt = DateTime::fromQDateTime(QDateTime(Dtp_Entry_Date->date(), Dtp_Entry_Time->time()));
    // Starts after the titles and stops at the shorter of the two stores, so that Cells is never
    // read past its end.
    for (int row = 1; row < Stg_Items_List->rowCount() && row <= Cells.size(); ++row)
        e.lines << MultiEntryLine{Cells[row - 1].group.Int_Val,
                                  Cells[row - 1].rawMat.Int_Val,
                                  Cells[row - 1].silo.Int_Val,
                                  cellText(Stg_Items_List, row, ColQuantity),
                                  cellText(Stg_Items_List, row, ColCost),
                                  cellText(Stg_Items_List, row, ColTranCost)};
    const EntrySaveResult r = Save_Multi_Entry(e);
    QStringList refused;
    for (const QString& refusal : r.refusals)
        refused << Translate_Word(refusal);
    // Messages are shown whether or not the docket was saved; r.saved alone decides what follows.
    // When it was not saved, the form keeps its contents for correction.
    if (!refused.isEmpty())
        Show_Msg(refused.join(QLatin1Char('\n')));
    if (!r.saved)
        return;
    Show_Msg(tr_("Entry Docket Was Successfuly Registered !"));
    // An edited docket closes the form through accept(), which does not ask about unsaved lines.
    // After a new docket the form stays open and is emptied for the next one.
    if (Update_Mode) {
        accept();
        return;
    }
    New_Docket();
}

// Fills the form from the stored docket. The exits of plant and supplier are called by hand, since
// setting text from code does not run them.
void TFrm_Stock_Entry::Extract_Docket_Detailes_Update() {
    const auto loaded = Load_Multi_Entry({SPD_DOCKET_TYPE, Spd_branch_no, Spd_docket_No});
    if (!loaded)
        return;
    const QDateTime at = loaded->entryAt.toQDateTime();
    Dtp_Entry_Date->setDate(at.date());
    Dtp_Entry_Time->setTime(at.time());
    Select_Plant->setText(loaded->plant);
    PlantExit();
    Select_Supplier->setText(loaded->supplier);
    // Runs before the supplier plant is set, so that its lookup uses this supplier's sites; a 0 it
    // may have filled in is then overwritten by the loaded value.
    SupplierExit();
    Select_Supp_Plant->setText(loaded->supplierPlant);
    Select_Supp_Plant->Do_Tran(Select_Supp_Plant);
    Edt_Supp_Ticket->setText(loaded->ticket);
    int truckId = 0;
    // The docket stores the truck's number, while the picker works by id. A known truck is shown
    // by id with its number in the label, an unknown one by the number itself.
    const bool known = Get_Truck_ID(loaded->truckNo, truckId);
    Select_Truck->setText(known ? QString::number(truckId) : loaded->truckNo);
    if (known)
        Select_Truck->Do_Tran(Select_Truck);
    Edt_Trailer->setText(loaded->trailer);
    spd_last_status = loaded->lastStatus;
    Select_Transporter->setText(loaded->transporter);
    Select_Transporter->Do_Tran(Select_Transporter);
    // Does the panel part of TransporterExit directly, because the method would also move the
    // focus.
    Enable_Panel(Pnl_Tran_Docket, codeOf(Select_Transporter) > 0);
    Edt_Tran_Docket->setText(loaded->tranTicket);
    // The docket keeps its own branch and entry type when saved again, in place of the form's
    // starting values.
    Local_Plant = loaded->branch;
    Entry_Type = loaded->entryType;
    Stg_Items_List->setRowCount(1);
    Cells.clear();
    for (const MultiEntryLine& l : loaded->lines) {
        const int row = Stg_Items_List->rowCount();
        Stg_Items_List->setRowCount(row + 1);
        Cells.append({cell(l.group), cell(l.rawMat), cell(l.silo)});
        QString group, item, silo;
        // 3401 is the table id that the group picker reads too, so the grid shows the same
        // descriptions.
        Get_Val_Desc(3401, l.group, group);
        if (const auto rm = Read_Entry_Raw_Mat(l.rawMat))
            item = rm->description;
        if (l.silo != 0) {
            // A silo is looked up by plant and number together, using the plant loaded above. If
            // it is not found the name stays blank, but its code remains in Cells and is saved
            // again.
            auto q =
                Open_Sql(QStringLiteral("select PHS_DESCRIPTION from XQ_PHIS_SILOS where PHS_PLANT = :P and "
                                        "PHS_NUM = :S"),
                         {{"P", codeOf(Select_Plant)}, {"S", l.silo}});
            silo = q->Eof() ? QString() : q->Fields(0).AsString();
        }
        setCellText(Stg_Items_List, row, ColNo, QString::number(row));
        setCellText(Stg_Items_List, row, ColGroup, group);
        setCellText(Stg_Items_List, row, ColItem, item);
        setCellText(Stg_Items_List, row, ColSilo, silo);
        setRow(row, l.quantity, l.cost, l.tranCost);
    }
    // Leaves new-line mode, so that grid clicks work and the first line, if there is one, is
    // opened for updating.
    New_Item = false;
    Btn_New->setEnabled(true);
    Btn_Delete->setText(tr_("Delete"));
    if (Stg_Items_List->rowCount() > 1) {
        Btn_Add->setText(tr_("Update"));
        Stg_Items_List->setCurrentCell(1, ColGroup);
        Row_Click(1);
    }
    // Loading the stored lines is no change by the user, so closing right away asks nothing.
    m_linesChanged = false;
}

// Exit and the Escape key both end up here. The question depends on added, updated or deleted
// lines; changes to the head fields alone do not raise it. No is the default answer and keeps the
// form open.
void TFrm_Stock_Entry::reject() {
    if (m_linesChanged &&
        appContext().sink().ask(tr_("Exit Without Saving The Docket Lines ?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    StartedForm<QDialog>::reject();
}
