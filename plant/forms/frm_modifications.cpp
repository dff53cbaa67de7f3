/*
 * Shows a batch card as a grid and turns button presses into changes on a ModificationsModel. The
 * model is created on the first show from the card and settings in the public fields, so the
 * caller must set these before showing. Add_Value and Continue of the model return a text: empty
 * means accepted, anything else is the refusal shown to the operator. After an accepted step or a
 * Clear the grid is redrawn from the model's rows. The model outlives the close, so Continue_Mode
 * can still be read then.
 */
#include "plant/forms/frm_modifications.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// Pixel widths by column, in the order of ModificationsModel::Headers(). A column added to
// kModifColumns without an entry here would get a width of 0.
const int kWidths[kModifColumns] = {35, 200, 90, 70, 40, 80, 100, 100, 70, 80};

// Builds a button whose clicks run through guarded under the button's own name. The lambda keeps
// the name as a bare pointer, so it has to be a string literal or other text that outlives the
// button.
TXQ_PIC_BTN* button(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick) {
    auto* b = new TXQ_PIC_BTN(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(word(caption));
    b->OnClick = [onClick = std::move(onClick), name](QObject*) { guarded(name, onClick); };
    return b;
}

} // namespace

Tfrm_Modifications::Tfrm_Modifications(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Modifications"));
    // Closing the operator's dialog never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(word("Modifications"));
    resize(861, 528);
    auto* layout = new QVBoxLayout(this);

    pnl_info = Make_Named<QLabel>(this, "pnl_info");
    pnl_info->setFixedHeight(41);
    pnl_info->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnl_info);

    Stg_Modifications = Make_Named<QTableWidget>(this, "Stg_Modifications");
    Stg_Modifications->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Modifications->setSelectionMode(QAbstractItemView::SingleSelection);
    Stg_Modifications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Modifications->verticalHeader()->hide();
    Stg_Modifications->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    layout->addWidget(Stg_Modifications, 1);

    Pn_Operations = Make_Named<QWidget>(this, "Pn_Operations");
    Pn_Operations->setFixedHeight(84);
    auto* ops = new QHBoxLayout(Pn_Operations);
    btn_up = Make_Named<QToolButton>(Pn_Operations, "btn_up");
    btn_up->setArrowType(Qt::UpArrow);
    connect(btn_up, &QToolButton::clicked, this,
            [this] { guarded("btn_upClick", [this] { btn_upClick(); }); });
    btn_down = Make_Named<QToolButton>(Pn_Operations, "btn_down");
    btn_down->setArrowType(Qt::DownArrow);
    connect(btn_down, &QToolButton::clicked, this,
            [this] { guarded("btn_downClick", [this] { btn_downClick(); }); });
    Inc_1 = button(Pn_Operations, "Inc_1", "+1", [this] { Add_Value(1); });
    Inc_5 = button(Pn_Operations, "Inc_5", "+5", [this] { Add_Value(5); });
    Inc_10 = button(Pn_Operations, "Inc_10", "+10", [this] { Add_Value(10); });
    Sub_1 = button(Pn_Operations, "Sub_1", "-1", [this] { Add_Value(-1); });
    Sub_5 = button(Pn_Operations, "Sub_5", "-5", [this] { Add_Value(-5); });
    sub_10 = button(Pn_Operations, "sub_10", "-10", [this] { Add_Value(-10); });
    Btn_Clear_Modif = button(Pn_Operations, "Btn_Clear_Modif", "Clear", [this] { Btn_Clear_ModifClick(); });
    Btn_Save_Raw = button(Pn_Operations, "Btn_Save_Raw", "Save", [this] { Btn_Save_RawClick(); });
    ops->addWidget(btn_up);
    ops->addWidget(btn_down);
    for (QWidget* w :
         {static_cast<QWidget*>(Inc_1), static_cast<QWidget*>(Inc_5), static_cast<QWidget*>(Inc_10),
          static_cast<QWidget*>(Sub_1), static_cast<QWidget*>(Sub_5), static_cast<QWidget*>(sub_10),
          static_cast<QWidget*>(Btn_Clear_Modif), static_cast<QWidget*>(Btn_Save_Raw)})
        ops->addWidget(w);
    layout->addWidget(Pn_Operations);

    auto* bottom = new QHBoxLayout;
    auto* manual = new QLabel(word("* Manually added Materials"), this);
    manual->setObjectName(QStringLiteral("lbl_manual"));
    bottom->addWidget(manual, 1);
    Btn_Continue = button(this, "Btn_Continue", "Continue", [this] { Btn_ContinueClick(); });
    QFont big = Btn_Continue->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Btn_Continue->setFont(big);
    QPalette green = Btn_Continue->palette();
    green.setColor(QPalette::Button, Qt::green);
    Btn_Continue->setPalette(green);
    BTN_EXIT = button(this, "BTN_EXIT", "Exit", [this] { BTN_EXITClick(); });
    // A double click only closes, whatever Continue left.
    BTN_EXIT->OnDblClick = [this](QObject*) { close(); };
    bottom->addWidget(Btn_Continue);
    bottom->addWidget(BTN_EXIT);
    layout->addLayout(bottom);

    StatusBar1 = Make_Status_Bar1(this);
    layout->addWidget(StatusBar1);
    Timer1 = Make_Named<QTimer>(this, "Timer1");
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("Timer1Timer", [this] { Form_Activated(this); }); });
}

Tfrm_Modifications::~Tfrm_Modifications() = default;

// Sets the dialog up once. A later show finds m_model already there and keeps the operator's
// changes; without a card there is no model, and the step, Clear, Save and Continue handlers do
// nothing.
void Tfrm_Modifications::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_model || !Ticket_To_Modif)
        return;
    guarded("FormShow", [this] {
        m_model = std::make_unique<ModificationsModel>(*Ticket_To_Modif, BU_MODIF_BOOK, Btt_BB_MODIF_TYPE);
        pnl_info->setText(m_model->Info_Text());
        Btn_Save_Raw->setVisible(m_model->Save_Visible());
        // Prepare runs before showRows reads the model's rows, and Initial_Stg sets the column
        // count before showRows fills cells by column.
        m_model->Prepare();
        Initial_Stg();
        showRows();
        // The first row is selected so that the step buttons have a target as soon as the dialog
        // opens.
        if (Stg_Modifications->rowCount() > 0)
            Stg_Modifications->selectRow(0);
        Align_Grids(this);
        Btn_Continue->setFocus();
        Timer1->start();
    });
}

void Tfrm_Modifications::Initial_Stg() {
    Stg_Modifications->setColumnCount(kModifColumns);
    Stg_Modifications->setHorizontalHeaderLabels(ModificationsModel::Headers());
    for (int c = 0; c < kModifColumns; ++c)
        Stg_Modifications->setColumnWidth(c, kWidths[c]);
}

// Rewrites the grid from the model. Cells are created on the first pass and reused afterwards, so
// the selected row survives a redraw and the operator can press +1 repeatedly on the same
// material.
void Tfrm_Modifications::showRows() {
    const auto& rows = m_model->Rows();
    Stg_Modifications->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < kModifColumns; ++c) {
            auto* item = Stg_Modifications->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                Stg_Modifications->setItem(r, c, item);
            }
            item->setText(rows[size_t(r)].cells[c]);
            // An empty brush clears the red again once the total is no longer negative.
            if (c == kModifTotalColumn) {
                // The total is red when the card asks for more than it holds.
                item->setBackground(rows[size_t(r)].negativeTotal ? QBrush(Qt::red) : QBrush());
            }
        }
}

// Gives -1 when no row is current, as with an empty grid; the model's Add_Value, Clear_Modif and
// Save_Raw receive that value as it is.
int Tfrm_Modifications::selectedRow() const {
    return Stg_Modifications->currentRow();
}

void Tfrm_Modifications::Add_Value(double Inc_Value) {
    if (!m_model)
        return;
    const QString refusal = m_model->Add_Value(selectedRow(), Inc_Value);
    if (!refusal.isEmpty()) {
        appContext().sink().message(refusal);
        return;
    }
    showRows();
}

void Tfrm_Modifications::Btn_Clear_ModifClick() {
    if (!m_model)
        return;
    m_model->Clear_Modif(selectedRow());
    showRows();
}

// Unlike a step or Clear, saving does not redraw the grid. Its button is hidden when the model's
// Save_Visible() says no.
void Tfrm_Modifications::Btn_Save_RawClick() {
    if (m_model)
        m_model->Save_Raw(selectedRow());
}

void Tfrm_Modifications::Btn_ContinueClick() {
    if (!m_model)
        return;
    // A refused Continue leaves the dialog open, so the operator can change the card and press
    // again.
    const QString refusal = m_model->Continue();
    if (!refusal.isEmpty()) {
        appContext().sink().message(refusal);
        return;
    }
    close();
}

void Tfrm_Modifications::BTN_EXITClick() {
    // The flag is cleared before close(), since the caller looks at it once the dialog has closed.
    if (m_model)
        m_model->Continue_Mode = false;
    close();
}

void Tfrm_Modifications::btn_upClick() {
    const int row = selectedRow();
    if (row > 0)
        Stg_Modifications->selectRow(row - 1);
}

// With no current row the index is -1, so this selects row 0 if the grid has one, while
// btn_upClick does nothing. On the last of 5 rows, index 4, 4 + 1 is not below 5 and the selection
// stays.
void Tfrm_Modifications::btn_downClick() {
    const int row = selectedRow();
    if (row + 1 < Stg_Modifications->rowCount())
        Stg_Modifications->selectRow(row + 1);
}
