/*
 * Shows an order's remarks in a grid and edits them through a type, a destination and a text
 * field. TRemarks_grid_manager holds the records and works on the table through m_grid; this tab
 * passes it the typed values and the row concerned. Moving the current cell fills the editors, and
 * the handlers use this to load the next row after a change. new_remark_mode, 1 while a new remark
 * is being typed, decides whether the add button appends or updates and keeps cell moves from
 * overwriting the editors. setup() creates the manager and the grid wrapper, so it must run before
 * the tab is shown or saved.
 */
#include "orders/forms/cus_order/remarks_tab.h"
#include "core/forms/entered_values.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/remarks_grid.h"

#include "core/records/lookups.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "orders/details/order_remarks.h"
#include "orders/forms/value_picker.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_remarks_tab.h"

CusOrderRemarksTab::CusOrderRemarksTab(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CusOrderRemarksTab>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defaulted where the Ui type is complete, which the unique_ptr needs to delete it.
CusOrderRemarksTab::~CusOrderRemarksTab() = default;

void CusOrderRemarksTab::setup(const CusOrderState& state) {
    f = &state;
    rem_grid_manager = std::make_unique<TRemarks_grid_manager>();
    Prepare_String_Grid(ui->STG_ORDER_REMARKS);
    // The table is the delegate's parent and deletes it; m_delegate is kept so that
    // ts_order_remarksShow() can switch its colouring.
    m_delegate = new RemarksColorDelegate(ui->STG_ORDER_REMARKS);
    ui->STG_ORDER_REMARKS->setItemDelegate(m_delegate);
    m_grid = std::make_unique<RemarksTableGrid>(ui->STG_ORDER_REMARKS);
    Value_Picker(ui->edt_type_order_rem, ui->lbl_type_order_rem, kRemarkTypes);
    Value_Picker(ui->edt_dir_order_rem, ui->lbl_dir_order_rem, ORDER_REMARK_DIRECTION);
    Guarded_Clicks<CusOrderRemarksTab>(this,
                                       {{ui->btn_new_ord_remark, "Tfrm_Cus_Order.btn_new_ord_remarkClick",
                                         &CusOrderRemarksTab::btn_new_ord_remarkClick},
                                        {ui->btn_add_order_remark, "Tfrm_Cus_Order.btn_add_order_remarkClick",
                                         &CusOrderRemarksTab::btn_add_order_remarkClick},
                                        {ui->btn_del_ord_remark, "Tfrm_Cus_Order.btn_del_ord_remarkClick",
                                         &CusOrderRemarksTab::btn_del_ord_remarkClick}});
    connect(ui->edt_order_remark, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_order_remarkExit", [this] { edt_order_remarkExit(); }); });
    // This fires for moves made from code as well as for clicks, so each setCurrentCell() below
    // that changes the cell also runs the select handler.
    connect(ui->STG_ORDER_REMARKS, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("Tfrm_Cus_Order.STG_ORDER_REMARKSSelectCell", [&] { STG_ORDER_REMARKSSelectCell(row); });
    });
    // Leaving the type or the destination shows its description; a double click opens its list.
    for (TSlctAdo* e : {ui->edt_type_order_rem, ui->edt_dir_order_rem}) {
        e->OnExit = [e](QObject* sender) { e->Do_Tran(sender); };
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    }
}

// Takes the destination table from the settings, with 3224 used when the setting is 0. If that
// table has no values, the whole destination group is hidden and the picker keeps its former
// query.
void CusOrderRemarksTab::showDestinations() {
    ORDER_REMARK_DIRECTION = ini::concrete::orderRemarkDirection();
    if (ORDER_REMARK_DIRECTION == 0)
        ORDER_REMARK_DIRECTION = 3224;
    const bool destinations = Table_Has_Values(ORDER_REMARK_DIRECTION);
    ui->grp_dest_order_remarks->setVisible(destinations);
    if (destinations)
        ui->edt_dir_order_rem->Sel_Sql = {
            QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
            QString::number(ORDER_REMARK_DIRECTION)};
}

// Writes under the plant and number the form holds at this moment. The number is 0 for a new
// order, so the order must have received its own before this is called.
void CusOrderRemarksTab::Save_Order_Remarks() {
    rem_grid_manager->SaveToDB(f->COR_PLANT, f->COR_NUMBER);
}

QStringList CusOrderRemarksTab::editorValues() const {
    return enteredValues(this, {ui->STG_ORDER_REMARKS});
}

bool CusOrderRemarksTab::remarkDestinationsShown() const {
    // isHidden() tells whether the group itself was hidden. isVisible() would also be false while
    // the tab is not on screen, and the destinations would then seem to be missing.
    return !ui->grp_dest_order_remarks->isHidden();
}

void CusOrderRemarksTab::ts_order_remarksShow() {
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    Set_Grid_Titles(grid,
                    {QString(), Translated_Caption("Plant"), Translated_Caption("Order"),
                     Translated_Caption("From"), Translated_Caption("From"), Translated_Caption("To"),
                     Translated_Caption("To"), Translated_Caption("Status"), Translated_Caption("Status"),
                     Translated_Caption("Type"), Translated_Caption("Type"), Translated_Caption("Remark"),
                     Translated_Caption("Date/Time"), Translated_Caption("Sender")});
    const bool dest = remarkDestinationsShown();
    // A share of 0 hides the column. The destination switch affects columns 4, 6 and 8; the code
    // columns 5 and 9 are hidden either way but are still read by remarkEditorsFromRow(). In a
    // grid 1000 pixels wide the remark column gets 430.
    const double shares[kRemarksGridColumns] = {
        0.02, 0, 0, 0, dest ? 0.05 : 0, 0, dest ? 0.05 : 0, 0, dest ? 0.15 : 0, 0, 0.1, 0.43, 0.1, 0.05};
    const int width = grid->width();
    for (int c = 0; c < kRemarksGridColumns; ++c) {
        grid->setColumnWidth(c, qRound(shares[c] * width));
        grid->setColumnHidden(c, shares[c] == 0);
    }
    m_delegate->coloured = dest;
    rem_grid_manager->Initialize(f->COR_PLANT, f->COR_NUMBER, m_grid.get());
    rem_grid_manager->InvalidateGrid();
    if (grid->rowCount() > 1) {
        // Filled directly, because the cell change below raises no signal if that cell is already
        // current, and its handler ignores the move in new mode.
        remarkEditorsFromRow(1);
        grid->setCurrentCell(1, 11);
    }
}

// Copies the codes from the hidden columns 9 (type) and 5 (destination), and lets Do_Tran() look
// each one up once its text is set. Column 11 is the remark text.
void CusOrderRemarksTab::remarkEditorsFromRow(int row) {
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    ui->edt_type_order_rem->setText(Grid_Cell(grid, row, 9));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_dir_order_rem->setText(Grid_Cell(grid, row, 5));
    ui->edt_dir_order_rem->Do_Tran(ui->edt_dir_order_rem);
    ui->edt_order_remark->setText(Grid_Cell(grid, row, 11));
}

void CusOrderRemarksTab::STG_ORDER_REMARKSSelectCell(int row) {
    // Row 0 holds the titles, and the row is -1 when no cell is current. In new mode the editors
    // belong to the remark being typed.
    if (row < 1 || new_remark_mode == 1)
        return;
    remarkEditorsFromRow(row);
}

// Only prepares the editors: no record exists until btn_add_order_remarkClick() runs, and the mode
// stays 1 until then.
void CusOrderRemarksTab::btn_new_ord_remarkClick() {
    new_remark_mode = 1;
    ui->btn_add_order_remark->setText(Translated_Caption("Add"));
    ui->edt_type_order_rem->setText(QStringLiteral("0"));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_order_remark->clear();
    if (remarkDestinationsShown()) {
        ui->edt_dir_order_rem->setText(QStringLiteral("2"));
        ui->edt_dir_order_rem->Do_Tran(ui->edt_dir_order_rem);
        ui->edt_dir_order_rem->setFocus();
    } else {
        // No destination to choose: the remark goes to the default one.
        ui->edt_dir_order_rem->clear();
    }
}

void CusOrderRemarksTab::btn_add_order_remarkClick() {
    const int type = intOr(ui->edt_type_order_rem->text(), 0);
    // A blank destination becomes 2, the same code that New fills in when destinations are shown.
    // With the group hidden, a new remark therefore also goes to 2.
    const int dest = intOr(ui->edt_dir_order_rem->text(), 2);
    const QString remark = ui->edt_order_remark->text();
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    if (new_remark_mode == 1) {
        rem_grid_manager->AddRecord(type, dest, remark);
        ui->btn_add_order_remark->setText(Translated_Caption("Update"));
        // Cleared before the cell moves, or the select handler would return early and not load the
        // last row into the editors.
        new_remark_mode = 0;
        grid->setCurrentCell(grid->rowCount() - 1, 11);
        return;
    }
    const int row = grid->currentRow();
    // Without a remark row there is nothing to update; after the message the first remark, if
    // there is one, becomes current.
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be modified"));
        if (grid->rowCount() > 1)
            grid->setCurrentCell(1, 11);
        return;
    }
    rem_grid_manager->UpdateRecord(type, dest, remark, row);
    // Goes on to the following row: after an update of row 2, row 3 becomes current if it exists,
    // and its values replace those in the editors.
    grid->setCurrentCell(row + 1, 11);
}

void CusOrderRemarksTab::btn_del_ord_remarkClick() {
    const int row = ui->STG_ORDER_REMARKS->currentRow();
    // Covers both the title row and a grid with no current cell, which gives -1. No question is
    // asked here before the record is deleted.
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be deleted"));
        return;
    }
    rem_grid_manager->DeleteRecord(row);
}

void CusOrderRemarksTab::edt_order_remarkExit() {
    // Trimmed before the cut, so leading spaces do not use up any of the 80 characters. Text of 85
    // characters that starts with 5 spaces is kept whole apart from those spaces.
    ui->edt_order_remark->setText(ui->edt_order_remark->text().trimmed().left(80));
}
