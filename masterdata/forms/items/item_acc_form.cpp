/*
 * Edits the ledger accounts of one item code, one row for each plant or branch. The first show
 * calls reload, which fills m_rows and the grid in the same order, so a grid row number is also an
 * index into m_rows. A selection change copies that row into the pickers through rowChanged, which
 * falls back to new-row mode when there is no row to show. New_Mode decides whether the Add and
 * Delete buttons mean add and undo, or update and delete; the writes end in a reload.
 * The_Item_Code and The_Item_Description must be set before the first show.
 */
#include "masterdata/forms/items/item_acc_form.h"

#include "core/plants/plant_rows.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/items/item_update_parts.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An account that is not a line of the table is kept; its label says so.
const CodePickerList accounts = {
    {QStringLiteral("Select LINEID as CODE ,DESCRIPTION as ACCOUNT from XQVALUES WHERE TABLEID=7")},
    QStringLiteral("and LINEID="),
    QStringLiteral("CODE"),
    QStringLiteral("ACCOUNT"),
    {}};

} // namespace

TFrm_Acc_Item_Def::TFrm_Acc_Item_Def(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Acc_Item_Def"));
    setWindowTitle(QStringLiteral("Item Accounts Definitions "));
    auto* main = new QVBoxLayout(this);
    Lbl_Item_Description = Make_Named<QLabel>(this, "Lbl_Item_Description");
    main->addWidget(Lbl_Item_Description);

    Grd_Item_Def = new QTableWidget(0, 5, this);
    Grd_Item_Def->setObjectName(QStringLiteral("Grd_Item_Def"));
    Grd_Item_Def->setHorizontalHeaderLabels({QStringLiteral("Plant/Branch"), QStringLiteral("Debit"),
                                             QStringLiteral("Credit"), QStringLiteral("Untaxed Debit"),
                                             QStringLiteral("Untaxed Credit")});
    Grd_Item_Def->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Item_Def->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Item_Def->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Item_Def->horizontalHeader()->setStretchLastSection(true);
    main->addWidget(Grd_Item_Def, 1);

    auto* stationForm = new QFormLayout;
    Slct_Station = Code_Picker(
        this, QStringLiteral("Slct_Station"),
        {{QStringLiteral("Select B_P_NUM as CODE , B_P_NAME as BRANCH from ") + Plant_Row_Shape().table()},
         QStringLiteral("where B_P_NUM="),
         QStringLiteral("CODE"),
         QStringLiteral("BRANCH"),
         {}});
    auto* stationRow = Picker_Row(Slct_Station);
    stationForm->addRow(QStringLiteral("Plant/Branch"), stationRow);
    main->addLayout(stationForm);

    static const std::array<const char*, 4> groups = {"Regular Sales", "Untaxed", "Foreign Customers",
                                                      "Internal Customers"};
    // Values move between these pickers and ItemAccountRow::accounts by index alone, so this order
    // must stay that of the row: debit at even positions, credit at odd ones, one pair for each
    // group box.
    static const std::array<const char*, Item_Account_Count> names = {
        "Slct_Deb_Nrml", "Slct_Cre_Nrml", "Slct_Deb_Untaxed", "Slct_Cre_Untaxed",
        "Slct_Deb_Frn",  "Slct_Cre_Frn",  "Slct_Deb_Fix",     "Slct_Cre_Fix"};
    auto* groupsRow = new QGridLayout;
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(QLatin1String(groups[g]), this);
        auto* grid = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            // For example the credit picker of Foreign Customers has g = 2 and k = 1, which gives
            // index 5, Slct_Cre_Frn.
            const int i = g * 2 + k;
            Slct_Accounts[i] = Code_Picker(box, QLatin1String(names[i]), accounts, true);
            QLabel* desc = Slct_Accounts[i]->DLabel;
            auto* caption =
                new QLabel(k == 0 ? QStringLiteral("Debit Acc. #") : QStringLiteral("Credit Acc. #"), box);
            grid->addWidget(caption, k, 0);
            grid->addWidget(Slct_Accounts[i], k, 1);
            grid->addWidget(desc, k, 2);
            // Foreign and internal sales post no debit of their own.
            if (k == 0 && g >= 2) {
                // The two debit pickers are hidden, not left out: the loops over Slct_Accounts
                // still reach them, so a stored value is loaded and written back unchanged on
                // update, and a new row gets 0.
                caption->hide();
                Slct_Accounts[i]->hide();
                desc->hide();
            }
        }
        // Two boxes to a line: groups 0 and 1 above, 2 and 3 below.
        groupsRow->addWidget(box, g / 2, g % 2);
    }
    main->addLayout(groupsRow);

    auto* buttons = new QHBoxLayout;
    Btn_New = Item_Form_Button(this, QStringLiteral("Btn_New"), QStringLiteral("New"));
    Btn_Add = Item_Form_Button(this, QStringLiteral("Btn_Add"), QStringLiteral("Add"));
    Btn_Delete = Item_Form_Button(this, QStringLiteral("Btn_Delete"), QStringLiteral("Delete"));
    Btn_Exit = Item_Form_Button(this, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"));
    for (QPushButton* b : {Btn_New, Btn_Add, Btn_Delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Btn_Exit);
    main->addLayout(buttons);

    On_Item_Signal(this, Grd_Item_Def, &QTableWidget::itemSelectionChanged, "Frm_Acc_Item_Def.Row",
                   [this] { rowChanged(); });
    On_Item_Signal(this, Btn_New, &QPushButton::clicked, "Frm_Acc_Item_Def.New", [this] { newRow(); });
    On_Item_Signal(this, Btn_Add, &QPushButton::clicked, "Frm_Acc_Item_Def.Add", [this] { addOrUpdate(); });
    On_Item_Signal(this, Btn_Delete, &QPushButton::clicked, "Frm_Acc_Item_Def.Delete",
                   [this] { deleteOrUndo(); });
    On_Item_Signal(this, Btn_Exit, &QPushButton::clicked, "Frm_Acc_Item_Def.Exit", [this] { reject(); });
}

void TFrm_Acc_Item_Def::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog gets a show event each time it is shown; loading on the first alone keeps what was
    // typed if it is hidden and shown again.
    if (m_shown)
        return;
    m_shown = true;
    guarded("Frm_Acc_Item_Def.Show", [this] {
        Lbl_Item_Description->setText(The_Item_Description);
        reload(-1);
    });
}

// Reads the rows anew and selects the one of locateStation. When no row has that station, the
// first row is selected; the callers without a station to return to pass -1.
void TFrm_Acc_Item_Def::reload(int locateStation) {
    m_rows = Read_Item_Accounts(The_Item_Code);
    // Replacing the rows would otherwise fire selection changes and run rowChanged on a
    // half-filled grid. The blocker lasts to the end of the method, which is why rowChanged is
    // called by hand there.
    const QSignalBlocker block(Grd_Item_Def);
    Grd_Item_Def->setRowCount(int(m_rows.size()));
    int current = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const ItemAccountRow& row = m_rows[r];
        Grd_Item_Def->setItem(r, 0, new QTableWidgetItem(QString::number(row.station)));
        // The grid shows the first four of the eight accounts, positions 0 to 3 in columns 1 to 4;
        // the others can be seen in the pickers only.
        for (int c = 0; c < 4; ++c)
            Grd_Item_Def->setItem(r, c + 1, new QTableWidgetItem(QString::number(row.accounts[c])));
        if (row.station == locateStation)
            current = r;
    }
    if (current >= 0)
        Grd_Item_Def->selectRow(current);
    // Also needed for an empty table: with no rows this call puts the form into new-row mode.
    rowChanged();
}

// Sets the buttons and flag for an existing row. The station is locked because it tells the rows
// of an item apart, and an update goes to the station of the selected row.
void TFrm_Acc_Item_Def::browsing() {
    New_Mode = false;
    Slct_Station->setEnabled(false);
    Btn_New->setText(Translate_Word(QStringLiteral("New")));
    Btn_Add->setText(Translate_Word(QStringLiteral("Update")));
    Btn_Delete->setText(Translate_Word(QStringLiteral("Delete")));
}

void TFrm_Acc_Item_Def::rowChanged() {
    const int r = Grd_Item_Def->currentRow();
    // The current row is -1 when nothing is current, and the upper bound keeps the index inside
    // m_rows.
    if (m_rows.isEmpty() || r < 0 || r >= m_rows.size()) {
        newRow();
        return;
    }
    browsing();
    const ItemAccountRow& row = m_rows[r];
    Slct_Station->setText(QString::number(row.station));
    // The text is set by code and the field is never left, so the description lookup is run here.
    Slct_Station->Do_Tran(Slct_Station);
    for (int i = 0; i < Item_Account_Count; ++i) {
        Slct_Accounts[i]->setText(QString::number(row.accounts[i]));
        Slct_Accounts[i]->Do_Tran(Slct_Accounts[i]);
    }
}

// Empties the editor for a new row. The grid keeps its current row, which is what lets Undo bring
// that row back into the pickers.
void TFrm_Acc_Item_Def::newRow() {
    New_Mode = true;
    Slct_Station->setEnabled(true);
    for (TSlctAdo* edit : Slct_Accounts) {
        edit->clear();
        edit->DLabel->clear();
    }
    Slct_Station->clear();
    Slct_Station->DLabel->clear();
    Btn_Add->setText(Translate_Word(QStringLiteral("Add")));
    Btn_Delete->setText(Translate_Word(QStringLiteral("Undo")));
    Slct_Station->setFocus();
}

// Checks the station first, then the accounts, and writes only when both are good. A refusal
// leaves the typed values and the mode as they were.
void TFrm_Acc_Item_Def::addOrUpdate() {
    const std::optional<int> station = Item_Account_Station(Slct_Station->text());
    if (!station) {
        Show_Msg(Translate_Word(QStringLiteral("Incorrect Plant/Branch")));
        return;
    }
    std::array<QString, Item_Account_Count> texts;
    for (int i = 0; i < Item_Account_Count; ++i) {
        // A blank account counts as 0, and the 0 is put into the field so that the user sees what
        // is stored.
        if (Slct_Accounts[i]->text().trimmed().isEmpty())
            Slct_Accounts[i]->setText(QStringLiteral("0"));
        texts[i] = Slct_Accounts[i]->text();
    }
    const TypedAccounts typed = Item_Account_Numbers(texts);
    // The index of the refused account is negative when all of them could be read; otherwise it
    // names the picker that gets the focus.
    if (typed.wrong >= 0) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid Number")));
        Slct_Accounts[typed.wrong]->setFocus();
        return;
    }
    ItemAccountRow row{*station, The_Item_Code, typed.accounts};
    if (New_Mode) {
        // An item has one row per station, so a second one is refused before anything is inserted.
        if (Item_Account_Exists(row.station, row.itemCode)) {
            Show_Msg(Translate_Word(QStringLiteral("Account Exist")));
            return;
        }
        browsing();
        Insert_Item_Account(row);
    } else {
        const int r = Grd_Item_Def->currentRow();
        if (r < 0 || r >= m_rows.size())
            return;
        // The station comes from the selected row and not from the picker, so an update cannot
        // turn into a write to another station's row.
        row.station = m_rows[r].station;
        Update_Item_Account(row);
    }
    // The written row is found again by its station, since its position may differ after the new
    // read.
    reload(row.station);
}

// In new-row mode this is Undo: the typed values are dropped and the current grid row is shown
// again. With an empty grid rowChanged leads straight back to new-row mode.
void TFrm_Acc_Item_Def::deleteOrUndo() {
    if (New_Mode) {
        browsing();
        rowChanged();
        return;
    }
    const int r = Grd_Item_Def->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    Delete_Item_Account(m_rows[r].station, The_Item_Code);
    // The deleted station cannot be found again, so the selection goes to the first remaining row.
    reload(-1);
}
