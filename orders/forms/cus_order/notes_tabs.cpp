/*
 * Shows an order's timing notes and remarks in two grids and carries the edits below each grid
 * back to where they are kept. The timing half calls the database functions directly and reloads
 * the whole grid after every change, so the grid rows and the note list stay in step. The remarks
 * half passes each change to the form's rem_grid_manager with the codes read from the editors. One
 * flag on the form, new_remark_mode, decides whether the remark button adds or updates, and it
 * stops row selection from refilling the editors while a new remark is typed.
 */
#include "orders/forms/cus_order/notes_tabs.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/remarks_grid.h"

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "orders/details/order_remarks.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_cus_order_form.h"

namespace {
// Has to equal the number of titles and of cell texts in LoadOrderTimingToGrid; with a larger
// value the extra cells would be filled with empty strings.
constexpr int kTimingColumns = 8;
}

// ------------------------------------------------------------------------------------------------
// Timing notes

CusOrderTimingTab::CusOrderTimingTab(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner)
    : f(state), ui(ui), m_owner(owner) {}

// Rebuilds the grid from a fresh read of the order's notes and ends on the last one. Callers that
// want another row current have to set it again afterwards.
void CusOrderTimingTab::LoadOrderTimingToGrid() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(1);
    Set_Grid_Titles(grid, {Translated_Caption("CLIENT REQUEST DATE"), Translated_Caption("TIMING NOTE ID"),
                           Translated_Caption("COR_ORDER_NUM"), Translated_Caption("COR_CLIENT_REQ_DATE"),
                           Translated_Caption("COR_QNT"), Translated_Caption("COR_CLIENT_NAME"),
                           Translated_Caption("COR_CLIENT_NUMBER"), Translated_Caption("COR_NOTES")});
    const QString when = formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat;
    const QList<OrderTimingNote> notes = Order_Timing_Notes(f.COR_PLANT, f.COR_NUMBER);
    // Row 0 holds the titles, so three notes need four rows and notes[0] goes to row 1.
    grid->setRowCount(int(notes.size()) + 1);
    for (int i = 0; i < notes.size(); ++i) {
        const OrderTimingNote& n = notes[i];
        // The order of these texts has to follow the titles set above, since both are placed by
        // position.
        const QString cells[kTimingColumns] = {formatDateTime(when, n.entered),
                                               QString::number(n.id),
                                               QString::number(f.COR_NUMBER),
                                               formatDateTime(when, n.clientRequested),
                                               formatNumber(n.quantity),
                                               n.clientName,
                                               n.clientNumber,
                                               n.notes};
        for (int c = 0; c < kTimingColumns; ++c)
            grid->setItem(i + 1, c, new QTableWidgetItem(cells[c]));
    }
    // Replaced before the current cell moves, because a row selection looks its note up in this
    // list.
    m_timingNotes = notes;
    // The last note's row equals the count of notes because of the title row. An empty list has no
    // note row to select.
    if (!notes.isEmpty())
        grid->setCurrentCell(int(notes.size()), 1);
}

// Copies a note from the list, not from the grid's formatted texts. A row outside 1 to the list's
// size leaves the editors as they are.
void CusOrderTimingTab::DisplayOrderTimingRow(int row) {
    if (row < 1 || row > m_timingNotes.size())
        return;
    const OrderTimingNote& n = m_timingNotes[row - 1];
    ui->dtp_timing_client_date->setDateTime(n.clientRequested.toQDateTime());
    ui->edt_timing_qnt->setText(formatNumber(n.quantity));
    ui->edt_timing_client_name->setText(n.clientName);
    ui->edt_timing_client_number->setText(n.clientNumber);
    ui->edt_timing_notes->setText(n.notes);
}

// The caption is for display: btn_timing_SaveClick decides between insert and update by
// currentTimingId, not by this text.
void CusOrderTimingTab::StringGrid1SelectCell(int row) {
    if (row < 1)
        return;
    DisplayOrderTimingRow(row);
    ui->btn_timing_Save->setText(Translated_Caption("Update"));
    ui->btn_timing_new->setEnabled(true);
}

// Returns 0 for the title row, for no current row (-1) and for a row beyond the list. The new,
// save and delete handlers all take 0 as "no stored note selected".
int CusOrderTimingTab::currentTimingId() const {
    const int row = ui->StringGrid1->currentRow();
    return row >= 1 && row <= m_timingNotes.size() ? m_timingNotes[row - 1].id : 0;
}

// Leaves the id unset: an insert goes without one, and btn_timing_SaveClick fills it in before its
// update.
OrderTimingNote CusOrderTimingTab::timingNoteFromEdits() const {
    OrderTimingNote n;
    n.clientRequested = DateTime::fromQDateTime(ui->dtp_timing_client_date->dateTime());
    parseNumber(ui->edt_timing_qnt->text(), n.quantity);
    n.clientName = ui->edt_timing_client_name->text();
    n.clientNumber = ui->edt_timing_client_number->text();
    n.notes = ui->edt_timing_notes->text();
    return n;
}

void CusOrderTimingTab::btn_timing_newClick() {
    // Notes belong to a stored order: a new order has no number to keep them under yet.
    if (f.COR_NUMBER == 0)
        return;
    // With a stored note selected the editors still show that note, so they are blanked and dated
    // now, and the inserted note starts empty. With none selected, what was typed is inserted as
    // it stands.
    if (currentTimingId() != 0) {
        for (QLineEdit* e : {ui->edt_timing_qnt, ui->edt_timing_client_name, ui->edt_timing_client_number,
                             ui->edt_timing_notes})
            e->clear();
        ui->dtp_timing_client_date->setDateTime(Now().toQDateTime());
        ui->dtp_timing_client_date->setFocus();
    }
    Insert_Order_Timing(f.COR_PLANT, f.COR_NUMBER, timingNoteFromEdits());
    LoadOrderTimingToGrid();
    // Set after the reload, because a row selection handled by StringGrid1SelectCell puts the
    // opposite state on both buttons.
    ui->btn_timing_Save->setText(Translated_Caption("Save"));
    ui->btn_timing_new->setEnabled(false);
}

void CusOrderTimingTab::btn_timing_SaveClick() {
    const int id = currentTimingId();
    // Nothing stored is selected, so the typed values become a new note; btn_timing_newClick finds
    // the same id 0 and does not clear them.
    if (id == 0) {
        btn_timing_newClick();
        return;
    }
    // Remembered now because the reload below moves to the last row.
    const int row = ui->StringGrid1->currentRow();
    OrderTimingNote n = timingNoteFromEdits();
    n.id = id;
    try {
        Update_Order_Timing(n);
    } catch (const DbError& e) {
        // A failed update is logged and the reload still runs, so the grid goes back to the stored
        // values.
        Log_Err(QStringLiteral("btn_timing_SaveClick Error: ") + e.text(), 0);
    }
    LoadOrderTimingToGrid();
    ui->btn_timing_new->setEnabled(true);
    // The list read again may be shorter than before; then the row chosen by the reload stays.
    if (row < ui->StringGrid1->rowCount())
        ui->StringGrid1->setCurrentCell(row, 1);
}

void CusOrderTimingTab::btn_timing_deleteClick() {
    const int id = currentTimingId();
    if (id == 0)
        return;
    // No is the default answer, and anything but Yes keeps the note.
    if (appContext().sink().ask(Translated_Caption("Delete this row?"), MessageSink::Yes | MessageSink::No,
                                MessageSink::No) != MessageSink::Yes)
        return;
    Delete_Order_Timing(id);
    LoadOrderTimingToGrid();
}

// ------------------------------------------------------------------------------------------------
// Remarks

CusOrderRemarksTab::CusOrderRemarksTab(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner,
                                       RemarksColorDelegate* delegate)
    : f(state), ui(ui), m_owner(owner), m_delegate(delegate),
      m_grid(std::make_unique<RemarksTableGrid>(ui->STG_ORDER_REMARKS)) {}

// Defined here, where remarks_grid.h is included: the unique_ptr needs the complete
// RemarksTableGrid to delete it, and the header only declares that class.
CusOrderRemarksTab::~CusOrderRemarksTab() = default;

// isHidden asks for the group's own setting. isVisible would also be false whenever the tab around
// it is not showing.
bool CusOrderRemarksTab::remarkDestinationsShown() const {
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
    // Shares of the grid's width, by column. A share of 0 hides the column, but its cells stay
    // readable: remarkEditorsFromRow takes its codes from hidden columns 5 and 9. In a grid 1000
    // wide the remark column, 11, gets 430.
    const double shares[kRemarksGridColumns] = {
        0.02, 0, 0, 0, dest ? 0.05 : 0, 0, dest ? 0.05 : 0, 0, dest ? 0.15 : 0, 0, 0.1, 0.43, 0.1, 0.05};
    const int width = grid->width();
    for (int c = 0; c < kRemarksGridColumns; ++c) {
        grid->setColumnWidth(c, qRound(shares[c] * width));
        grid->setColumnHidden(c, shares[c] == 0);
    }
    m_delegate->coloured = dest;
    // The manager is given the order and the grid view before it is told to redraw. The view stays
    // owned by this tab.
    f.rem_grid_manager->Initialize(f.COR_PLANT, f.COR_NUMBER, m_grid.get());
    f.rem_grid_manager->InvalidateGrid();
    if (grid->rowCount() > 1) {
        remarkEditorsFromRow(1);
        grid->setCurrentCell(1, 11);
    }
}

void CusOrderRemarksTab::remarkEditorsFromRow(int row) {
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    // Do_Tran follows setText, so that it works on the code just put in and not on the previous
    // row's.
    ui->edt_type_order_rem->setText(Grid_Cell(grid, row, 9));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_dir_order_rem->setText(Grid_Cell(grid, row, 5));
    ui->edt_dir_order_rem->Do_Tran(ui->edt_dir_order_rem);
    ui->edt_order_remark->setText(Grid_Cell(grid, row, 11));
}

// While a new remark is being typed, a click on another row must not overwrite it.
void CusOrderRemarksTab::STG_ORDER_REMARKSSelectCell(int row) {
    if (row < 1 || f.new_remark_mode == 1)
        return;
    remarkEditorsFromRow(row);
}

void CusOrderRemarksTab::btn_new_ord_remarkClick() {
    f.new_remark_mode = 1;
    ui->btn_add_order_remark->setText(Translated_Caption("Add"));
    ui->edt_type_order_rem->setText(QStringLiteral("0"));
    ui->edt_type_order_rem->Do_Tran(ui->edt_type_order_rem);
    ui->edt_order_remark->clear();
    if (remarkDestinationsShown()) {
        // btn_add_order_remarkClick falls back to the same 2 when the destination is empty, so
        // both branches start from one default.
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
    const int dest = intOr(ui->edt_dir_order_rem->text(), 2);
    const QString remark = ui->edt_order_remark->text();
    QTableWidget* grid = ui->STG_ORDER_REMARKS;
    if (f.new_remark_mode == 1) {
        f.rem_grid_manager->AddRecord(type, dest, remark);
        ui->btn_add_order_remark->setText(Translated_Caption("Update"));
        // Cleared before the current cell moves, so that selecting the added row may fill the
        // editors again.
        f.new_remark_mode = 0;
        grid->setCurrentCell(grid->rowCount() - 1, 11);
        return;
    }
    const int row = grid->currentRow();
    // Row 0 is the titles and -1 means no current row; neither is a remark that could be updated.
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be modified"));
        if (grid->rowCount() > 1)
            grid->setCurrentCell(1, 11);
        return;
    }
    f.rem_grid_manager->UpdateRecord(type, dest, remark, row);
    grid->setCurrentCell(row + 1, 11);
}

void CusOrderRemarksTab::btn_del_ord_remarkClick() {
    const int row = ui->STG_ORDER_REMARKS->currentRow();
    if (row <= 0) {
        Show_Msg(Translated_Caption("Captions may not be deleted"));
        return;
    }
    f.rem_grid_manager->DeleteRecord(row);
}

void CusOrderRemarksTab::edt_order_remarkExit() {
    // Trimmed before the cut, so leading blanks do not use up the 80 characters: 3 blanks and 82
    // letters leave the first 80 letters.
    ui->edt_order_remark->setText(ui->edt_order_remark->text().trimmed().left(80));
}
