/*
 * Lists an order's timing notes in a grid and lets the user add, change and delete them through
 * edit fields beside it. The grid and m_timingNotes are filled together, so the current row
 * decides which note the fields show and the buttons act on. Each button writes to the database
 * first and then reloads the grid, whose new selection refills the fields. The order's plant and
 * number are read from the form's state, so setup must run before anything is loaded or clicked.
 */
#include "orders/forms/cus_order/timing_tab.h"
#include "core/forms/entered_values.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/parts.h"

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"
#include "orders/forms/remarks_grid.h"
#include "screens/forms/dialogs/field_parts.h"
#include "ui_timing_tab.h"

namespace {
// Must match the titles and the cells built in LoadOrderTimingToGrid.
constexpr int kTimingColumns = 8;
}

CusOrderTimingTab::CusOrderTimingTab(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CusOrderTimingTab>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defined here because destroying ui needs the complete type from ui_timing_tab.h.
CusOrderTimingTab::~CusOrderTimingTab() = default;

void CusOrderTimingTab::setup(const CusOrderState& state) {
    // Only the address is kept: the state must outlive the tab, and later changes of the order
    // number are seen here.
    f = &state;
    Prepare_String_Grid(ui->StringGrid1);
    Guarded_Clicks<CusOrderTimingTab>(this, {{ui->btn_timing_new, "Tfrm_Cus_Order.btn_timing_newClick",
                                              &CusOrderTimingTab::btn_timing_newClick},
                                             {ui->btn_timing_Save, "Tfrm_Cus_Order.btn_timing_SaveClick",
                                              &CusOrderTimingTab::btn_timing_SaveClick},
                                             {ui->btn_timing_delete, "Tfrm_Cus_Order.btn_timing_deleteClick",
                                              &CusOrderTimingTab::btn_timing_deleteClick}});
    // The signal also fires when code moves the current cell, so a reload that selects a row fills
    // the fields without a click.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("Tfrm_Cus_Order.StringGrid1SelectCell", [&] { StringGrid1SelectCell(row); });
    });
}

void CusOrderTimingTab::setButtonsEnabled(bool enabled) {
    // The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(ui->btn_timing_new), static_cast<QWidget*>(ui->btn_timing_Save),
                       static_cast<QWidget*>(ui->btn_timing_delete)})
        w->setEnabled(enabled);
}

QStringList CusOrderTimingTab::editorValues() const {
    return enteredValues(this, {ui->StringGrid1});
}

// Row 0 holds the titles, so note i stands in row i + 1: three notes make four rows, the last
// being row 3.
void CusOrderTimingTab::LoadOrderTimingToGrid() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(1);
    Set_Grid_Titles(grid, {Translated_Caption("CLIENT REQUEST DATE"), Translated_Caption("TIMING NOTE ID"),
                           Translated_Caption("COR_ORDER_NUM"), Translated_Caption("COR_CLIENT_REQ_DATE"),
                           Translated_Caption("COR_QNT"), Translated_Caption("COR_CLIENT_NAME"),
                           Translated_Caption("COR_CLIENT_NUMBER"), Translated_Caption("COR_NOTES")});
    const QString when = formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat;
    const QList<OrderTimingNote> notes = Order_Timing_Notes(f->COR_PLANT, f->COR_NUMBER);
    grid->setRowCount(int(notes.size()) + 1);
    for (int i = 0; i < notes.size(); ++i) {
        const OrderTimingNote& n = notes[i];
        const QString cells[kTimingColumns] = {formatDateTime(when, n.entered),
                                               QString::number(n.id),
                                               QString::number(f->COR_NUMBER),
                                               formatDateTime(when, n.clientRequested),
                                               formatNumber(n.quantity),
                                               n.clientName,
                                               n.clientNumber,
                                               n.notes};
        for (int c = 0; c < kTimingColumns; ++c)
            grid->setItem(i + 1, c, new QTableWidgetItem(cells[c]));
    }
    // Stored before the selection below, because setCurrentCell runs the select handler at once
    // and that reads m_timingNotes.
    m_timingNotes = notes;
    if (!notes.isEmpty())
        grid->setCurrentCell(int(notes.size()), 1);
}

void CusOrderTimingTab::DisplayOrderTimingRow(int row) {
    // Rejects the title row, a grid without a current row (-1) and rows past the list; row 3 shows
    // m_timingNotes[2].
    if (row < 1 || row > m_timingNotes.size())
        return;
    const OrderTimingNote& n = m_timingNotes[row - 1];
    ui->dtp_timing_client_date->setDateTime(n.clientRequested.toQDateTime());
    ui->edt_timing_qnt->setText(formatNumber(n.quantity));
    ui->edt_timing_client_name->setText(n.clientName);
    ui->edt_timing_client_number->setText(n.clientNumber);
    ui->edt_timing_notes->setText(n.notes);
}

void CusOrderTimingTab::StringGrid1SelectCell(int row) {
    if (row < 1)
        return;
    DisplayOrderTimingRow(row);
    // From here Save changes the selected note. btn_timing_newClick sets its own caption after the
    // reload because this handler has run by then.
    ui->btn_timing_Save->setText(Translated_Caption("Update"));
    ui->btn_timing_new->setEnabled(true);
}

int CusOrderTimingTab::currentTimingId() const {
    const int row = ui->StringGrid1->currentRow();
    // 0 means no note is selected, which the button handlers take as their signal to insert or to
    // do nothing.
    return row >= 1 && row <= m_timingNotes.size() ? m_timingNotes[row - 1].id : 0;
}

// Leaves the id at its default; an update has to set it, as btn_timing_SaveClick does.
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
    if (f->COR_NUMBER == 0)
        return;
    // With a note selected, the fields show that note and are emptied for a new one. With none
    // selected, they hold what the user typed and are inserted as they stand.
    if (currentTimingId() != 0) {
        for (QLineEdit* e : {ui->edt_timing_qnt, ui->edt_timing_client_name, ui->edt_timing_client_number,
                             ui->edt_timing_notes})
            e->clear();
        ui->dtp_timing_client_date->setDateTime(Now().toQDateTime());
        ui->dtp_timing_client_date->setFocus();
    }
    // The row is stored at once, before the user fills it in; a later Save then updates it.
    Insert_Order_Timing(f->COR_PLANT, f->COR_NUMBER, timingNoteFromEdits());
    LoadOrderTimingToGrid();
    // Has to follow the reload, whose selection sets the caption to "Update" and enables the New
    // button again.
    ui->btn_timing_Save->setText(Translated_Caption("Save"));
    ui->btn_timing_new->setEnabled(false);
}

void CusOrderTimingTab::btn_timing_SaveClick() {
    const int id = currentTimingId();
    // Without a selected note, Save becomes an insert, and btn_timing_newClick keeps the typed
    // values because the id is 0.
    if (id == 0) {
        btn_timing_newClick();
        return;
    }
    // Remembered before the reload, which moves the selection to the last note.
    const int row = ui->StringGrid1->currentRow();
    OrderTimingNote n = timingNoteFromEdits();
    n.id = id;
    try {
        Update_Order_Timing(n);
    } catch (const DbError& e) {
        // A database error is logged and goes no further; the reload below still runs and shows
        // the notes as stored.
        Log_Err(QStringLiteral("btn_timing_SaveClick Error: ") + e.text(), 0);
    }
    LoadOrderTimingToGrid();
    ui->btn_timing_new->setEnabled(true);
    // The reload may bring back fewer notes, so the old row is selected again only if it still
    // exists.
    if (row < ui->StringGrid1->rowCount())
        ui->StringGrid1->setCurrentCell(row, 1);
}

void CusOrderTimingTab::btn_timing_deleteClick() {
    const int id = currentTimingId();
    if (id == 0)
        return;
    // No is the default answer, and anything but Yes leaves the note in place.
    if (appContext().sink().ask(Translated_Caption("Delete this row?"), MessageSink::Yes | MessageSink::No,
                                MessageSink::No) != MessageSink::Yes)
        return;
    Delete_Order_Timing(id);
    // Selects the last remaining note; when none remain, the fields keep their text and the
    // current id becomes 0.
    LoadOrderTimingToGrid();
}
