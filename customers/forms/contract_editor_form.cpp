/*
 * Edits a contract's header, price lines and additions in one dialog. The opener sets the mode in
 * Tag and the queries to load from, and the first show prepares a walk-in contract or previews a
 * number, then loads the two lists. The lists lines and additions hold the working data: the
 * tables are redrawn from them, and the boxes beside a table edit one entry at a time. Edits go
 * through MarkChanged, which enables Save. Saving packs everything into a ContractSave, and on
 * success the dialog goes on in Change mode, so that a further save modifies the contract just
 * written.
 */
#include "customers/forms/contract_editor_form.h"

#include "core/db/db_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/contracts.h"
#include "customers/version_date.h"
#include "screens/forms/form_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Values tables behind the payment terms and discount type texts. The discount table fills both
// the combo box and a grid column.
constexpr int kPaymentTerms = 106, kDiscountTypes = 108;

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}

// Empty, non-numeric and overflowing text all give 0. A caller that must tell a typed 0 from bad
// text has to test the text itself, as AddLine does for the branch.
int intOf(const QString& text) {
    return text.trimmed().toInt();
}

double floatOf(const QString& text) {
    return text.trimmed().toDouble();
}

// A code without a description gives an empty text, which leaves the grid cell blank.
QString valueDesc(int table, int line) {
    QString text;
    if (!Get_Val_Desc(table, line, text))
        text.clear();
    return text;
}

QString contractDesc(int number) {
    ContractRow row;
    return Read_Contract(number, row) ? row.description : QString();
}

// The C locale keeps a decimal point on every machine: 12.5 shows as "12.50".
QString money(double v) {
    return QLocale::c().toString(v, 'f', 2);
}

// Whether the user chose `yes`; nobody present answers the other button.
bool ask(const QString& question, int buttons, int yes) {
    // Removing `yes` from the button set leaves the default answer. With Yes and No offered and
    // `yes` being Yes, the default is No, so this works for sets of exactly two buttons.
    return appContext().sink().ask(Translate_Word(question), buttons, buttons & ~yes) == yes;
}

} // namespace

// Builds and wires the widgets and reads one setting. The mode, queries and presets are used at
// first show, so the opener can set them after construction.
TFrm_Xq_Contracts_Update::TFrm_Xq_Contracts_Update(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Xq_Contracts_Update"));
    setWindowTitle(tr_("Update Contract"));
    // Falls back to -1 when there is no setting. Here 3 previews a number for a new contract and 2
    // locks the branch of an existing one.
    Counter_plant_def = Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("COUNTER_PLANT_DEF"), -1, true);

    edt_number = edit(this, "edt_number");
    // The number can be typed when the setting is negative or exactly 3; with 0, 1 or 2 the box is
    // read-only.
    edt_number->setReadOnly(Counter_plant_def >= 0 && Counter_plant_def != 3);
    edt_customer = edit(this, "edt_customer");
    edt_branch = edit(this, "edt_branch");
    edt_description = edit(this, "edt_description");
    edt_description->setMaxLength(50);
    edt_description_eng = edit(this, "edt_description_eng");
    edt_description_eng->setMaxLength(50);
    dtp_version_date = dateEdit(this, "dtp_version_date");
    dtp_version_time = new QTimeEdit(this);
    dtp_version_time->setObjectName(QStringLiteral("dtp_version_time"));
    dtp_version_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edt_version = edit(this, "edt_version");
    // The version is only shown here, but it still goes into the save and into price list
    // generation.
    edt_version->setReadOnly(true);
    auto* header = new QFormLayout;
    header->addRow(tr_("Number"), edt_number);
    header->addRow(tr_("Customer"), edt_customer);
    header->addRow(tr_("Branch"), edt_branch);
    header->addRow(tr_("Description"), edt_description);
    header->addRow(tr_("Alternate Description"), edt_description_eng);
    auto* when = new QHBoxLayout;
    when->addWidget(dtp_version_date);
    when->addWidget(dtp_version_time);
    header->addRow(tr_("Price List Date -Time:"), when);
    header->addRow(tr_("Ver #:"), edt_version);

    // The tabs are added in a fixed order: General 0, Financial 1, Prices 2, Additions 3.
    // showEvent selects tabs 0 and 2 by number, so a new tab placed before Prices would shift
    // them.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* general = new QWidget;
    edt_status = edit(general, "edt_status");
    edt_type = edit(general, "edt_type");
    dtp_created_on = dateEdit(general, "dtp_created_on");
    dtp_created_on->setEnabled(false);
    dtp_last_modify = dateEdit(general, "dtp_last_modify");
    dtp_last_modify->setEnabled(false);
    edt_item_group = edit(general, "edt_item_group");
    btn_generate = Make_Named_Button(general, "btn_generate", "Generate P/L");
    dtp_contract_date = dateEdit(general, "dtp_contract_date");
    dtp_from = dateEdit(general, "dtp_from");
    dtp_to = dateEdit(general, "dtp_to");
    auto* gl = new QFormLayout(general);
    gl->addRow(tr_("Status"), edt_status);
    gl->addRow(tr_("Type"), edt_type);
    gl->addRow(tr_("Created On"), dtp_created_on);
    gl->addRow(tr_("Last Modify Date"), dtp_last_modify);
    gl->addRow(tr_("Item Group"), edt_item_group);
    gl->addRow(QString(), btn_generate);
    gl->addRow(tr_("Contract Date"), dtp_contract_date);
    gl->addRow(tr_("From"), dtp_from);
    gl->addRow(tr_("To"), dtp_to);
    PageControl1->addTab(general, tr_("General"));

    auto* financial = new QWidget;
    edt_index = edit(financial, "edt_index");
    edt_currency = edit(financial, "edt_currency");
    edt_index_percent = edit(financial, "edt_index_percent");
    rg_auto_index = new QComboBox(financial);
    rg_auto_index->setObjectName(QStringLiteral("rg_auto_index"));
    // An entry's position is the value that gets saved, so "Auto - Only upwards" is stored as 2.
    // Reordering the texts would change the meaning of stored contracts.
    for (const char* choice : {"None", "Auto", "Auto - Only upwards", "Auto - Only downwards"})
        rg_auto_index->addItem(tr_(choice));
    edt_base_contract = edit(financial, "edt_base_contract");
    edt_payment_terms = edit(financial, "edt_payment_terms");
    cb_allow_no_price = new QCheckBox(tr_("Allow Supply Without Pricing"), financial);
    cb_include_vat = new QCheckBox(tr_("Price Includes Vat"), financial);
    edt_min_daily_qnt = edit(financial, "edt_min_daily_qnt");
    edt_trans_contract = edit(financial, "edt_trans_contract");
    auto* fl = new QFormLayout(financial);
    fl->addRow(tr_("Index"), edt_index);
    fl->addRow(tr_("Currency"), edt_currency);
    fl->addRow(tr_("Index Percentage"), edt_index_percent);
    fl->addRow(tr_("Auto Index definitions"), rg_auto_index);
    fl->addRow(tr_("Base Contract"), edt_base_contract);
    fl->addRow(tr_("Payment Terms"), edt_payment_terms);
    fl->addRow(QString(), cb_allow_no_price);
    fl->addRow(QString(), cb_include_vat);
    fl->addRow(tr_("Minimum Daily Qty."), edt_min_daily_qnt);
    fl->addRow(tr_("Contract"), edt_trans_contract);
    PageControl1->addTab(financial, tr_("Financial"));

    auto* prices = new QWidget;
    // The columns must match the cells that showLines() writes. Column 1 is also the one Search()
    // compares with.
    Stg_Prices = new QTableWidget(0, 8, prices);
    Stg_Prices->setObjectName(QStringLiteral("Stg_Prices"));
    // The table only mirrors the lines list; changes are made in the boxes below it, so cells are
    // not editable.
    Stg_Prices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Prices->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Prices->setSelectionMode(QAbstractItemView::SingleSelection);
    Stg_Prices->setHorizontalHeaderLabels({QString(), tr_("Item"), tr_("Branch"), tr_("Base Contract"),
                                           tr_("Payment Terms"), tr_("Price"), tr_("Discount Type"),
                                           tr_("Discount")});
    edt_item = edit(prices, "edt_item");
    edt_line_branch = edit(prices, "edt_line_branch");
    edt_pay_terms = edit(prices, "edt_pay_terms");
    cmb_disc_type = new QComboBox(prices);
    cmb_disc_type->setObjectName(QStringLiteral("cmb_disc_type"));
    {
        // The position in this list serves as the line's discount type in SelectLine and
        // lineFromFields, and position 0 is handled as a price of the line's own. The order by
        // LINEID therefore matters.
        const auto q =
            Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
                     {{"T", kDiscountTypes}});
        for (q->First(); !q->Eof(); q->Next())
            cmb_disc_type->addItem(q->Fields(0).AsString());
        // Starts on the third entry when there are at least three. The boxes do not follow yet,
        // because their visibility changes only when DiscTypeChanged() runs.
        if (cmb_disc_type->count() > 2)
            cmb_disc_type->setCurrentIndex(2);
    }
    edt_line_base = edit(prices, "edt_line_base");
    edt_item_price = edit(prices, "edt_item_price");
    edt_discount = edit(prices, "edt_discount");
    edt_line_index = edit(prices, "edt_line_index");
    edt_line_index_percent = edit(prices, "edt_line_index_percent");
    edt_ext_base = edit(prices, "edt_ext_base");
    edt_ext_cost = edit(prices, "edt_ext_cost");
    edt_ext_discount = edit(prices, "edt_ext_discount");
    edt_search = edit(prices, "edt_search");
    btn_line_new = Make_Named_Button(prices, "btn_line_new", "New");
    btn_line_add = Make_Named_Button(prices, "btn_line_add", "Add");
    btn_line_delete = Make_Named_Button(prices, "btn_line_delete", "Delete");
    auto* pl = new QVBoxLayout(prices);
    pl->addWidget(Stg_Prices);
    auto* lf = new QFormLayout;
    lf->addRow(tr_("Item"), edt_item);
    lf->addRow(tr_("Branch"), edt_line_branch);
    lf->addRow(tr_("Pay. Terms"), edt_pay_terms);
    lf->addRow(tr_("Disc Type"), cmb_disc_type);
    lf->addRow(tr_("Base Cont"), edt_line_base);
    lf->addRow(tr_("Item Price"), edt_item_price);
    lf->addRow(tr_("Discount"), edt_discount);
    lf->addRow(tr_("Index"), edt_line_index);
    lf->addRow(tr_("Index Percentage"), edt_line_index_percent);
    lf->addRow(tr_("Ext. Base"), edt_ext_base);
    lf->addRow(tr_("Ext. Cost"), edt_ext_cost);
    lf->addRow(tr_("Ext. Discount"), edt_ext_discount);
    lf->addRow(tr_("Search:"), edt_search);
    pl->addLayout(lf);
    pl->addLayout(Button_Row({btn_line_new, btn_line_add, btn_line_delete}));
    PageControl1->addTab(prices, tr_("Prices"));

    // Kept as a member so that setAdditionsVisible() can find the tab's index and hide it.
    tab_additions = new QWidget;
    stg_additions = new QTableWidget(0, 4, tab_additions);
    stg_additions->setObjectName(QStringLiteral("stg_additions"));
    stg_additions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stg_additions->setSelectionBehavior(QAbstractItemView::SelectRows);
    stg_additions->setHorizontalHeaderLabels({QString(), tr_("Code"), tr_("Description"), tr_("Remark")});
    edt_addition_code = edit(tab_additions, "edt_addition_code");
    lbl_addition_desc = new QLabel(tab_additions);
    edt_remark = edit(tab_additions, "edt_remark");
    btn_add_new = Make_Named_Button(tab_additions, "btn_add_new", "New");
    btn_add_add = Make_Named_Button(tab_additions, "btn_add_add", "Add");
    btn_add_delete = Make_Named_Button(tab_additions, "btn_add_delete", "Delete");
    auto* al = new QVBoxLayout(tab_additions);
    auto* af = new QFormLayout;
    af->addRow(tr_("Addition Code"), edt_addition_code);
    af->addRow(QString(), lbl_addition_desc);
    af->addRow(tr_("Remark"), edt_remark);
    al->addLayout(af);
    al->addLayout(Button_Row({btn_add_new, btn_add_add, btn_add_delete}));
    al->addWidget(stg_additions);
    PageControl1->addTab(tab_additions, tr_("Additions"));

    btn_save = Make_Named_Button(this, "btn_save", "Save");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    btn_cancel = Make_Named_Button(this, "btn_cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(header);
    lay->addWidget(PageControl1);
    lay->addLayout(Button_Row({btn_save, btn_exit, btn_cancel}));
    lay->addWidget(StatusBar1);

    // Edits of the header and of the line fields mark a change.
    for (QLineEdit* e : {edt_customer,       edt_branch,        edt_description,   edt_description_eng,
                         edt_status,         edt_type,          edt_index,         edt_currency,
                         edt_index_percent,  edt_base_contract, edt_payment_terms, edt_min_daily_qnt,
                         edt_trans_contract, edt_item,          edt_line_branch,   edt_pay_terms,
                         edt_line_base,      edt_discount,      edt_line_index,    edt_line_index_percent})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    // clicked, like the textEdited above, comes from the user and not from setChecked or setText,
    // so filling the form in code does not mark a change.
    for (QCheckBox* c : {cb_allow_no_price, cb_include_vat})
        connect(c, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    connect(rg_auto_index, &QComboBox::activated, this, [this] { MarkChanged(); });
    // Unlike the signals above, timeChanged also fires when code sets a different time.
    connect(dtp_version_time, &QTimeEdit::timeChanged, this, [this] { MarkChanged(); });
    connect(cmb_disc_type, &QComboBox::activated, this, [this] { DiscTypeChanged(); });
    // These four boxes need a check or a clean-up when the user leaves them, which eventFilter()
    // does on loss of focus.
    for (QWidget* w : {static_cast<QWidget*>(edt_number), static_cast<QWidget*>(edt_base_contract),
                       static_cast<QWidget*>(edt_remark), static_cast<QWidget*>(edt_item_price)})
        w->installEventFilter(this);

    // Runs a member step on a click inside guarded(), under the given name. It takes steps without
    // parameters only.
    const auto on = [this](QPushButton* b, const char* where, void (TFrm_Xq_Contracts_Update::*step)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { guarded(where, [this, step] { (this->*step)(); }); });
    };
    on(btn_save, "TFrm_Xq_Contracts_Update.Save", &TFrm_Xq_Contracts_Update::Save);
    on(btn_exit, "TFrm_Xq_Contracts_Update.Exit", &TFrm_Xq_Contracts_Update::Exit);
    on(btn_cancel, "TFrm_Xq_Contracts_Update.Cancel", &TFrm_Xq_Contracts_Update::CancelEdit);
    on(btn_line_add, "TFrm_Xq_Contracts_Update.AddLine", &TFrm_Xq_Contracts_Update::AddLine);
    on(btn_line_delete, "TFrm_Xq_Contracts_Update.DeleteLine", &TFrm_Xq_Contracts_Update::DeleteLine);
    on(btn_add_new, "TFrm_Xq_Contracts_Update.NewAddition", &TFrm_Xq_Contracts_Update::NewAddition);
    on(btn_add_add, "TFrm_Xq_Contracts_Update.AddAddition", &TFrm_Xq_Contracts_Update::AddAddition);
    on(btn_add_delete, "TFrm_Xq_Contracts_Update.DeleteAddition", &TFrm_Xq_Contracts_Update::DeleteAddition);
    on(btn_generate, "TFrm_Xq_Contracts_Update.Generate", &TFrm_Xq_Contracts_Update::GeneratePriceList);
    // NewLine has a parameter, so it does not fit the pointer type that `on` takes and is
    // connected by hand.
    connect(btn_line_new, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Xq_Contracts_Update.NewLine", [this] { NewLine(); }); });
    connect(edt_search, &QLineEdit::textEdited, this, [this] { Search(); });
    connect(Stg_Prices, &QTableWidget::cellClicked, this, [this](int row, int) { SelectLine(row); });
    connect(stg_additions, &QTableWidget::cellClicked, this, [this](int row, int) { SelectAddition(row); });
}

bool TFrm_Xq_Contracts_Update::additionsVisible() const {
    return m_additionsVisible;
}

// Keeps the flag and the tab in step. The flag also decides whether fillGrids() loads additions,
// and it travels with the save.
void TFrm_Xq_Contracts_Update::setAdditionsVisible(bool visible) {
    m_additionsVisible = visible;
    PageControl1->setTabVisible(PageControl1->indexOf(tab_additions), visible);
}

// The flag and the Save button go together: saveProcedure() tests the flag, and Exit() tests the
// button.
void TFrm_Xq_Contracts_Update::MarkChanged() {
    Changes = true;
    btn_save->setEnabled(true);
}

void TFrm_Xq_Contracts_Update::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Xq_Contracts_Update.FormShow", [this] {
        // Filling the form before the first show may have marked changes, so the form starts
        // unmarked.
        Changes = false;
        btn_save->setEnabled(false);
        // Must come before fillGrids(), because it sets the mode and clears the query that the
        // lines are loaded by.
        const bool walkin = property("New_Walkin_Contract").toBool();
        if (walkin)
            prepareWalkinContract();
        // Previews a number for a contract that is not being changed, and only when the setting is
        // 3. A walk-in contract brings its own number. A result of -1 means there is no number and
        // is kept as 0, which collect() passes on as the preview number.
        if (!walkin && Tag != ContractEditorMode::Change && Counter_plant_def == 3) {
            New_Contract_Num = Preview_Contract_Number();
            if (New_Contract_Num != -1) {
                edt_number->setText(QString::number(New_Contract_Num));
                MarkChanged();
            } else {
                New_Contract_Num = 0;
            }
        }
        // Needs the final mode, and must run before the selection below, which works on the loaded
        // lines.
        fillGrids();
        if (Tag == ContractEditorMode::Change) {
            if (Counter_plant_def == 2)
                edt_branch->setEnabled(false);
            // An existing contract opens on its prices, with the first line in the boxes or, if
            // there are none, with boxes ready for a new line. That call is silent, so a user
            // without the right gets no message just for opening the form.
            PageControl1->setCurrentIndex(2);
            if (lines.isEmpty())
                NewLine(true);
            else
                SelectLine(0);
        } else {
            PageControl1->setCurrentIndex(0);
            edt_number->setFocus();
        }
        // Comes last because SelectLine() enables the New and Delete buttons. A later click on a
        // row can enable them again, but the handlers of these six buttons check the right
        // themselves through mayModify(). Hiding Save also stops Exit() from saving.
        if (!User_Has_Right(QStringLiteral("MODIFY_CONTRACT"))) {
            btn_save->setVisible(false);
            for (QPushButton* b :
                 {btn_line_new, btn_line_add, btn_line_delete, btn_add_new, btn_add_add, btn_add_delete})
                b->setEnabled(false);
        }
    });
}

// Takes its values from dynamic properties set by the opener. A property that was not set reads as
// 0 or as an invalid date.
void TFrm_Xq_Contracts_Update::prepareWalkinContract() {
    const QDate today = Now().toDate();
    const auto preset = [this](const char* name) { return property(name); };
    Tag = ContractEditorMode::New;
    if (!preset("Caption").toString().isEmpty())
        setWindowTitle(preset("Caption").toString());
    edt_customer->setText(QString::number(preset("Customer").toInt()));
    edt_customer->setEnabled(false);
    // The number is the walk-in customer's place above the branch's walk-in price list: not typed.
    edt_number->setText(QString::number(preset("Contract_Number").toInt()));
    edt_number->setReadOnly(true);
    edt_branch->setText(QString::number(preset("Branch").toInt()));
    edt_branch->setEnabled(false);
    edt_version->setText(QStringLiteral("0"));
    // Without a valid start date the version begins today, at midnight.
    const QDate active = preset("Active_Date").toDate();
    dtp_version_date->setDate(active.isValid() ? active : today);
    dtp_version_time->setTime(QTime(0, 0));
    for (QDateEdit* d : {dtp_created_on, dtp_last_modify}) {
        d->setDate(today);
        d->setEnabled(false);
    }
    for (QLineEdit* e : {edt_description, edt_description_eng, edt_index, edt_index_percent,
                         edt_trans_contract, edt_min_daily_qnt})
        e->clear();
    // These hold codes, so they start at 0 and not empty.
    for (QLineEdit* e : {edt_status, edt_currency, edt_payment_terms, edt_type})
        e->setText(QStringLiteral("0"));
    dtp_contract_date->setDate(today);
    dtp_from->setDate(today);
    const QDate end = preset("End_Date").toDate();
    // Without a valid end date the contract runs to the end of the current month: opened on 10
    // February 2024, it ends on 29 February 2024.
    dtp_to->setDate(end.isValid() ? end : QDate(today.year(), today.month(), today.daysInMonth()));
    // With this text empty, fillGrids() starts the contract without price lines.
    Sql_Upd_Text.clear();
}

// Handles loss of focus for the watched boxes and then passes the event on, so the normal focus
// handling still happens. Nothing is checked while the dialog is not visible.
bool TFrm_Xq_Contracts_Update::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == edt_number)
            guarded("TFrm_Xq_Contracts_Update.NumberExit", [this] { NumberLeft(); });
        else if (watched == edt_base_contract)
            guarded("TFrm_Xq_Contracts_Update.BaseExit", [this] { BaseContractLeft(); });
        else if (watched == edt_remark)
            edt_remark->setText(Addition_Remark(edt_remark->text()));
        else if (watched == edt_item_price && !edt_item_price->text().trimmed().isEmpty()) {
            // An empty price is accepted. A price that is not a number is reported, but the text
            // and the focus are left as they are.
            bool isNumber = false;
            edt_item_price->text().trimmed().toDouble(&isNumber);
            if (!isNumber)
                Show_Msg(tr_("Illegal Numeric Value"));
        }
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// Throws away both lists and reads them again, so entries not yet saved are lost. A quote's lines
// come by Qt_Id; in the other modes they come from Sql_Upd_Text, where a size of 0 or 1 counts as
// no query.
void TFrm_Xq_Contracts_Update::fillGrids() {
    lines.clear();
    additions.clear();
    if (Tag == ContractEditorMode::FromQuote) {
        lines = Load_Quote_Lines(Qt_Id);
    } else if (Sql_Upd_Text.size() > 1) {
        lines = Load_Price_Lines(Sql_Upd_Text, Tag == ContractEditorMode::New);
    }
    // A quote brings no additions, and a hidden tab is not loaded.
    if (Tag != ContractEditorMode::FromQuote && Sql_add_upd_text.size() > 1 && m_additionsVisible) {
        QString error;
        // If the additions cannot be read, the tab is hidden and the rest of the dialog goes on.
        // The cleared flag then reaches the save as well.
        if (!Run_Tolerated([&] { additions = Load_Contract_Additions(Sql_add_upd_text); }, 0, &error))
            setAdditionsVisible(false);
    }
    showLines();
    showAdditions();
}

// Redraws the whole table from the list. Row r stands for lines[r], and selecting, updating and
// deleting rely on that, so the table must not be sorted on its own.
void TFrm_Xq_Contracts_Update::showLines() {
    Stg_Prices->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const T_Price_Rec_Obj& l = lines[r];
        QString item, plant;
        Get_Item_Desc(l.Item_Val, item);
        Get_Branch_Name(l.Branch_Val, plant);
        // A template's line without a price of its own shows none.
        const bool noPrice = l.un_changed_from_tamplate && l.Item_Price_Val <= 0;
        // Template lines with no price leave the cell blank, while another line priced 0 shows
        // "0.00". Codes appear as their descriptions.
        const QStringList cells = {QString::number(r + 1),
                                   item,
                                   plant,
                                   contractDesc(l.Base_Cont_Val),
                                   valueDesc(kPaymentTerms, l.Payment_Terms_Val),
                                   noPrice ? QString() : money(l.Item_Price_Val),
                                   valueDesc(kDiscountTypes, l.Item_Discount_Type_Val),
                                   money(l.Item_Discount_Val)};
        for (int c = 0; c < cells.size(); ++c)
            Stg_Prices->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// As in showLines(), row r stands for additions[r].
void TFrm_Xq_Contracts_Update::showAdditions() {
    stg_additions->setRowCount(int(additions.size()));
    for (int r = 0; r < additions.size(); ++r) {
        const ContractAddition& a = additions[r];
        const QStringList cells = {QString::number(r + 1), QString::number(a.code), a.description, a.remark};
        for (int c = 0; c < cells.size(); ++c)
            stg_additions->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Checks the right on every call. With silent set, the refusal gives no message, for steps that
// the form starts by itself.
bool TFrm_Xq_Contracts_Update::mayModify(bool silent) {
    if (User_Has_Right(QStringLiteral("MODIFY_CONTRACT")))
        return true;
    if (!silent)
        Show_Msg(tr_("User not authorized for modification"));
    return false;
}

// Prepares the boxes only. Nothing enters the list until AddLine() runs, and m_lineAddState tells
// it to append and not to overwrite the current row.
void TFrm_Xq_Contracts_Update::NewLine(bool silent) {
    if (!mayModify(silent))
        return;
    edt_item->clear();
    edt_line_branch->setText(QStringLiteral("0"));
    edt_pay_terms->setText(QStringLiteral("0"));
    if (cmb_disc_type->count() > 0)
        cmb_disc_type->setCurrentIndex(0);
    // Setting the index in code does not emit activated, so the boxes are switched by a direct
    // call.
    DiscTypeChanged();
    // Runs after DiscTypeChanged(), which has just put zeros into the price and discount boxes.
    for (QLineEdit* e : {edt_line_base, edt_line_index, edt_line_index_percent, edt_discount, edt_item_price})
        e->clear();
    btn_line_new->setEnabled(false);
    m_lineAddState = true;
    btn_line_add->setText(tr_("Add"));
    btn_line_add->setEnabled(true);
    edt_item->setFocus();
}

// Switches between two kinds of line. Entry 0 shows a price of the line's own with its extra cost;
// the others show a discount on a base contract with its extra discount. Price and discount are
// reset to zero either way, so a caller that loads stored values must set them afterwards.
void TFrm_Xq_Contracts_Update::DiscTypeChanged() {
    const int entry = cmb_disc_type->currentIndex();
    if (entry < 0) {
        Show_Msg(tr_("Illegal values"));
        return;
    }
    const bool own = entry == 0;
    edt_item_price->setVisible(own);
    edt_item_price->setText(own ? QStringLiteral("0.00") : QStringLiteral("0"));
    edt_discount->setVisible(!own);
    edt_discount->setText(QStringLiteral("0"));
    edt_line_base->setVisible(!own);
    edt_ext_cost->setVisible(own);
    edt_ext_discount->setVisible(!own);
    if (own)
        edt_ext_cost->setText(QStringLiteral("0"));
    else
        edt_ext_discount->setText(QStringLiteral("0"));
    MarkChanged();
}

// Builds a line from the boxes, reading bad or empty numbers as 0. The quantities and the template
// flag have no box here and keep the defaults of the structure.
T_Price_Rec_Obj TFrm_Xq_Contracts_Update::lineFromFields() const {
    T_Price_Rec_Obj l;
    l.Item_Val = edt_item->text().trimmed();
    l.Branch_Val = intOf(edt_line_branch->text());
    l.Base_Cont_Val = intOf(edt_line_base->text());
    l.Payment_Terms_Val = intOf(edt_pay_terms->text());
    l.Item_Price_Val = floatOf(edt_item_price->text());
    l.Item_Discount_Type_Val = cmb_disc_type->currentIndex();
    l.Item_Discount_Val = floatOf(edt_discount->text());
    l.Ext_Base = intOf(edt_ext_base->text());
    l.Ext_Cost = floatOf(edt_ext_cost->text());
    l.Ext_Discount = floatOf(edt_ext_discount->text());
    l.Indx = intOf(edt_line_index->text());
    l.Indx_Percent = floatOf(edt_line_index_percent->text());
    return l;
}

// Serves as both Add and Update, depending on m_lineAddState. The line is checked before the list
// is touched, so a refused line changes nothing.
void TFrm_Xq_Contracts_Update::AddLine() {
    if (!mayModify(false))
        return;
    // Tested on the raw text, because lineFromFields() reads a bad branch as 0, and 0 is also what
    // a new line starts with.
    bool branchIsNumber = false;
    edt_line_branch->text().trimmed().toInt(&branchIsNumber);
    // A new line passes -1, so the check can tell an addition from an update of an existing row.
    const int current = m_lineAddState ? -1 : Stg_Prices->currentRow();
    T_Price_Rec_Obj line = lineFromFields();
    const QString error = Price_Line_Error(lines, line, branchIsNumber, current);
    if (!error.isEmpty()) {
        // The message goes through Latin-1 because tr_ takes such text, so Price_Line_Error has to
        // return Latin-1 messages.
        Show_Msg(tr_(error.toLatin1().constData()));
        return;
    }
    if (m_lineAddState) {
        // With three lines in the list the new one becomes index 3, shows as number 4 and is
        // selected. The button now reads Update, so pressing it again changes this line and does
        // not add another.
        lines << line;
        m_lineAddState = false;
        btn_line_add->setText(tr_("Update"));
        btn_line_new->setEnabled(true);
        btn_line_delete->setEnabled(true);
        showLines();
        Stg_Prices->selectRow(int(lines.size()) - 1);
    } else if (current >= 0 && current < lines.size()) {
        // A line read from the contract keeps its quantity discounts.
        line.quantities = lines[current].quantities;
        // Replaces the whole entry, so whatever has no box must be copied over first, as the
        // quantities are above.
        lines[current] = line;
        showLines();
        Stg_Prices->selectRow(current);
    }
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::DeleteLine() {
    if (!mayModify(false))
        return;
    if (!ask(QStringLiteral("Delete Price !?"), MessageSink::Ok | MessageSink::Cancel, MessageSink::Ok))
        return;
    const int row = Stg_Prices->currentRow();
    // A row index of -1 means no line is current, for instance when the table is empty.
    if (lines.isEmpty() || row < 0) {
        Show_Msg(tr_("No Prices To Delete"));
        return;
    }
    lines.removeAt(row);
    showLines();
    // With the last line gone there is nothing to update or delete. NewLine() enables the Add
    // button again.
    btn_line_delete->setEnabled(!lines.isEmpty());
    btn_line_add->setEnabled(!lines.isEmpty());
    MarkChanged();
}

// Loads a line into the boxes and switches the button to Update. A row outside the list is
// ignored, which lets Search() ask for row 0 of an empty table.
void TFrm_Xq_Contracts_Update::SelectLine(int row) {
    if (row < 0 || row >= lines.size())
        return;
    Stg_Prices->selectRow(row);
    const T_Price_Rec_Obj& l = lines[row];
    edt_item->setText(l.Item_Val);
    edt_line_branch->setText(QString::number(l.Branch_Val));
    edt_pay_terms->setText(QString::number(l.Payment_Terms_Val));
    cmb_disc_type->setCurrentIndex(l.Item_Discount_Type_Val);
    // Must run before the values below are set, since it resets price and discount to zero: a
    // stored discount of 5 would otherwise show as 0.
    DiscTypeChanged();
    edt_line_base->setText(QString::number(l.Base_Cont_Val));
    edt_item_price->setText(QString::number(l.Item_Price_Val));
    edt_discount->setText(QString::number(l.Item_Discount_Val));
    edt_line_index->setText(QString::number(l.Indx));
    edt_line_index_percent->setText(QString::number(l.Indx_Percent));
    edt_ext_base->setText(QString::number(l.Ext_Base));
    edt_ext_cost->setText(QString::number(l.Ext_Cost));
    edt_ext_discount->setText(QString::number(l.Ext_Discount));
    btn_line_delete->setEnabled(true);
    m_lineAddState = false;
    btn_line_add->setText(tr_("Update"));
    btn_line_new->setEnabled(true);
}

// Selects the first row whose item text fits, ignoring case. Typing "oil" finds items that begin
// with it, while "*oil" also finds "Engine Oil". Empty or unmatched text selects the first line.
void TFrm_Xq_Contracts_Update::Search() {
    QString text = edt_search->text();
    const bool anywhere = text.startsWith(QLatin1Char('*'));
    if (anywhere)
        text = text.mid(1).trimmed();
    int found = 0;
    if (!text.isEmpty())
        for (int r = 0; r < Stg_Prices->rowCount(); ++r) {
            // A cell without an item gives an empty text instead of a null pointer access.
            const QString item = Stg_Prices->item(r, 1) ? Stg_Prices->item(r, 1)->text() : QString();
            if (anywhere ? item.contains(text, Qt::CaseInsensitive)
                         : item.startsWith(text, Qt::CaseInsensitive)) {
                found = r;
                break;
            }
        }
    SelectLine(found);
}

// Clears the boxes and switches the button to Add; the list changes only in AddAddition(). A user
// without the right gets no message here.
void TFrm_Xq_Contracts_Update::NewAddition() {
    if (!mayModify(true))
        return;
    edt_addition_code->clear();
    lbl_addition_desc->clear();
    edt_remark->clear();
    m_additionAddState = true;
    btn_add_add->setText(tr_("Add"));
}

// In the add state a new entry is appended; otherwise only the remark of the current row changes,
// whatever code stands in the box.
void TFrm_Xq_Contracts_Update::AddAddition() {
    if (!mayModify(false))
        return;
    bool isNumber = false;
    const int code = edt_addition_code->text().trimmed().toInt(&isNumber);
    const int current = stg_additions->currentRow();
    if (m_additionAddState) {
        // Code 0 is refused along with text that is not a number.
        if (!isNumber || code == 0) {
            Show_Msg(tr_("incorrect values"));
            return;
        }
        // A code may occur once per contract.
        for (const ContractAddition& a : additions)
            if (a.code == code) {
                Show_Msg(tr_("Addition Allready Exists For this Contract"));
                return;
            }
        const auto q = Open_Sql(QStringLiteral("select AAD_ADDITION_DESC from XQ_AUTO_ADDITIONS where "
                                               "AAD_ADDITION_CODE = :C"),
                                {{"C", code}});
        // A code unknown to the table is still added, with an empty description.
        additions << ContractAddition{code, q->IsEmpty() ? QString() : q->Fields(0).AsString(),
                                      Addition_Remark(edt_remark->text())};
        m_additionAddState = false;
        btn_add_add->setText(tr_("Update"));
        btn_add_delete->setEnabled(true);
        btn_add_new->setEnabled(true);
    } else if (current >= 0 && current < additions.size()) {
        // The remark gets the same treatment here as on leaving its box, so it holds even if the
        // box never lost focus.
        additions[current].remark = Addition_Remark(edt_remark->text());
    }
    showAdditions();
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::DeleteAddition() {
    if (!mayModify(false))
        return;
    if (!ask(QStringLiteral("Remove Addition !?"), MessageSink::Ok | MessageSink::Cancel, MessageSink::Ok))
        return;
    const int row = stg_additions->currentRow();
    if (additions.isEmpty() || row < 0) {
        Show_Msg(tr_("No Addition To Remove"));
        return;
    }
    additions.removeAt(row);
    showAdditions();
    // With the list empty there is no row to update or delete, so both buttons go off.
    btn_add_delete->setEnabled(!additions.isEmpty());
    btn_add_add->setEnabled(!additions.isEmpty());
    MarkChanged();
}

// Loads an addition into the boxes and leaves the add state, so the button now updates its remark.
void TFrm_Xq_Contracts_Update::SelectAddition(int row) {
    if (row < 0 || row >= additions.size())
        return;
    edt_addition_code->setText(QString::number(additions[row].code));
    lbl_addition_desc->setText(additions[row].description);
    edt_remark->setText(additions[row].remark);
    m_additionAddState = false;
    btn_add_add->setText(tr_("Update"));
    edt_addition_code->setFocus();
}

// Does nothing without an item group. Otherwise it generates lines for the number and version on
// the form, using the version's date without its time.
void TFrm_Xq_Contracts_Update::GeneratePriceList() {
    const QString group = edt_item_group->text().trimmed();
    if (group.isEmpty())
        return;
    Generate_Price_Lines(intOf(edt_number->text()), intOf(edt_version->text()), group,
                         DateTime::fromDate(dtp_version_date->date()));
    // Reads the lists again to show the result; lines held only in memory are replaced.
    fillGrids();
}

// Keeps an accepted base contract and clears the box in the other two cases. Only a reference back
// to this contract is reported; an empty entry is cleared quietly.
void TFrm_Xq_Contracts_Update::BaseContractLeft() {
    switch (Check_Base_Contract(intOf(edt_number->text()), edt_base_contract->text())) {
    case BaseContractCheck::Ok:
        return;
    case BaseContractCheck::RefersToContract:
        Show_Msg(tr_("Base Contract References to Main Contract"));
        break;
    case BaseContractCheck::Empty:
        break;
    }
    edt_base_contract->clear();
}

// Refuses a number already in use. In Change mode the number belongs to the open contract and does
// exist, so it is not checked. The digit test comes first, so only digits are converted and looked
// up.
void TFrm_Xq_Contracts_Update::NumberLeft() {
    const QString text = edt_number->text().trimmed();
    if (Tag == ContractEditorMode::Change || !Is_Digit_Text(text) || !Contract_Exists(text.toInt()))
        return;
    Show_Msg(tr_("This contract already exist."));
    edt_number->clear();
    edt_number->setFocus();
}

// Takes a snapshot of the form without changing it. Codes and amounts of the header go as the
// typed text, so Save_Contract receives exactly what stands in the boxes.
ContractSave TFrm_Xq_Contracts_Update::collect(bool fromSaveButton) const {
    ContractSave s;
    s.mode = Tag;
    s.numberText = edt_number->text();
    s.counterPlantDef = Counter_plant_def;
    s.previewNumber = New_Contract_Num;
    s.lines = lines;
    s.additions = additions;
    s.additionsVisible = m_additionsVisible;
    // True only when the Save button started the save; a save on Exit passes false.
    s.fillEmptyNumber = fromSaveButton;
    ContractHeader& h = s.header;
    h.contractDate = DateTime::fromDate(dtp_contract_date->date());
    h.startDate = DateTime::fromDate(dtp_from->date());
    h.endDate = DateTime::fromDate(dtp_to->date());
    h.branch = edt_branch->text();
    h.customer = edt_customer->text();
    h.description = edt_description->text();
    h.descriptionEng = edt_description_eng->text();
    h.minDailyQnt = edt_min_daily_qnt->text();
    h.baseContract = edt_base_contract->text();
    h.currency = edt_currency->text();
    h.status = edt_status->text();
    h.type = edt_type->text();
    h.paymentTerms = edt_payment_terms->text();
    h.indexType = edt_index->text();
    h.indexPercent = edt_index_percent->text();
    h.version = edt_version->text();
    // The date and time boxes together give the start of the version.
    h.versionDate = Version_Start(dtp_version_date->date(), dtp_version_time->time());
    h.priceIncludeVat = cb_include_vat->isChecked();
    h.allowSupNoPrice = cb_allow_no_price->isChecked();
    h.autoIndex = rg_auto_index->currentIndex();
    h.transContract = edt_trans_contract->text();
    return s;
}

// Asks, saves and moves the form to Change mode. Without a marked change it does nothing, not even
// ask.
void TFrm_Xq_Contracts_Update::saveProcedure(bool fromSaveButton) {
    if (!Changes)
        return;
    // The mark is removed before the question, so after a No or a refused save the form counts as
    // unmarked until the next edit.
    Changes = false;
    btn_save->setEnabled(false);
    const bool isNew = Tag != ContractEditorMode::Change;
    if (!ask(isNew ? QStringLiteral("create This Contract ?") : QStringLiteral("Modify This Contract ?"),
             MessageSink::Yes | MessageSink::No, MessageSink::Yes))
        return;
    const ContractSaveResult r = Save_Contract(collect(fromSaveButton));
    if (!r.saved) {
        Show_Msg(tr_(r.message.toLatin1().constData()));
        return;
    }
    // The number comes from the result, since the one saved may differ from the one typed or
    // previewed. The preview is then used up and the number box is locked.
    edt_number->setText(QString::number(r.number));
    New_Contract_Num = 0;
    // Set only when a contract was created, so a modification leaves the earlier value.
    if (r.created)
        Last_New_Contract = r.number;
    edt_number->setReadOnly(true);
    // From here on the contract exists, so the next save modifies it and does not create a second
    // one.
    Tag = ContractEditorMode::Change;
}

// A contract being changed must have a number other than 0, and text that is not a number reads as
// 0 here. A new one may have an empty number, since this path sets fillEmptyNumber.
void TFrm_Xq_Contracts_Update::Save() {
    if (Tag == ContractEditorMode::Change && intOf(edt_number->text()) == 0) {
        Show_Msg(tr_("0 is an Illegal contract ID"));
        return;
    }
    saveProcedure(true);
    Changes = false;
    btn_save->setEnabled(false);
}

void TFrm_Xq_Contracts_Update::Exit() {
    // Save is hidden from users without the right and disabled when nothing is marked; in either
    // case the dialog closes without a question.
    if (btn_save->isVisible() && btn_save->isEnabled())
        saveProcedure(false);
    accept();
}

// Asks only when changes are marked; answering No keeps the dialog open.
void TFrm_Xq_Contracts_Update::CancelEdit() {
    if (Changes && !ask(QStringLiteral("Cancel all Current Changes ?"), MessageSink::Yes | MessageSink::No,
                        MessageSink::Yes))
        return;
    reject();
}
