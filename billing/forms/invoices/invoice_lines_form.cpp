/*
 * Runs the dialog where the lines of an invoice are edited and the invoice is then written. The
 * opener hands its data over as dynamic properties, and prepare_form reads them once, before the
 * dialog first shows, and creates details, which holds the lines and works out the totals. The
 * grid and the boxes are views of details: an edit goes from the line editor into details, then
 * the grid is filled again and the totals recalculated. Build_Invoice gathers lines, presets and
 * totals into one input, writes it and closes the form. Row numbers passed between the methods
 * count from 1, with 0 for no row.
 */
#include "billing/forms/invoices/invoice_lines_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/invoices/walkin_payment.h"
#include "billing/rows/receipt_header.h"
#include "core/forms/form_registry.h"
#include "core/forms/shared_forms.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "core/values/value_calcs.h"
#include "engines/runs/inv_items.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is shared by position with lineTitles and with the cells array in showGrid, so a new
// column needs an entry at the same place in both. ColumnCount must stay last, as it sizes the
// grid and that array.
enum Column {
    ColNumber,
    ColItem,
    ColDescription,
    ColPrice,
    ColDiscountPercent,
    ColDiscountAmount,
    ColQuantity,
    ColTotal,
    ColCatalogue,
    ColItemTax,
    ColFromDockets,
    ColBranch,
    ColBranchName,
    ColDocket,
    ColKind,
    ColRemark,
    ColumnCount
};

// An amount as the boxes show it: two decimals, thousands separated.
QString moneyText(double value) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value, 'f', 2);
}

// Two decimals without thousands separators, so 1234.5 gives 1234.50. The line editor is filled
// with this form because its boxes are parsed back into numbers.
QString numberText(double value) {
    return QString::number(value, 'f', 2);
}

constexpr int kAgentsTable = 107;

// The line grid's column titles, translated; the hidden columns have none but the catalogue's.
QStringList lineTitles() {
    // One entry for each Column value, in the same order. Empty titles are added as they are and
    // do not go through Translate_Word.
    QStringList titles;
    for (const char* t : {" #", "Item ID", "Item DESCRIPTION", "Item Price", "Discount %", "Discount Amount",
                          "Quantity", "Total Price", "Real_Item_DESCRIPTION", "", "", "", "", "", "", ""})
        titles << (*t ? Translate_Word(QLatin1String(t)) : QString());
    return titles;
}

} // namespace

// Only builds and wires the controls. The presets are not read here, since the opener sets them as
// properties on the finished object, and details stays null until prepare_form has run.
TInvoice_lines_F::TInvoice_lines_F(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Invoice_lines_F"));
    setWindowTitle(Translate_Word(QStringLiteral("Invoice Details")));

    rdg_inv_type = new QComboBox(this);
    rdg_inv_type->setObjectName(QStringLiteral("rdg_inv_type"));
    rdg_inv_type->addItems(
        {Translate_Word(QStringLiteral("Invoice")), Translate_Word(QStringLiteral("Debit/Credit"))});
    // The type is shown but cannot be changed here; buildInput takes it from the inv_type_prm
    // preset and not from this box.
    rdg_inv_type->setEnabled(false);
    Lbl_Account_Name = Named_Caption(this, "Lbl_Account_Name");
    Lbl_Branch_Name = Named_Caption(this, "Lbl_Branch_Name");
    Lbl_Site = Named_Caption(this, "Lbl_Site");
    Edt_Invoice_Date = Named_Box(this, "Dtp_ID");
    Edt_Invoice_Date->setEnabled(false);
    auto* head = new QFormLayout;
    head->addRow(Translate_Word(QStringLiteral("Invoice Type")), rdg_inv_type);
    head->addRow(Translate_Word(QStringLiteral("Account name")), Lbl_Account_Name);
    head->addRow(Translate_Word(QStringLiteral("Branch")), Lbl_Branch_Name);
    head->addRow(Translate_Word(QStringLiteral("Site")), Lbl_Site);
    head->addRow(Translate_Word(QStringLiteral("Invoice Date")), Edt_Invoice_Date);

    SGrd_In = new QTableWidget(0, ColumnCount, this);
    SGrd_In->setObjectName(QStringLiteral("SGrd_In"));
    SGrd_In->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGrd_In->setSelectionMode(QAbstractItemView::SingleSelection);
    SGrd_In->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGrd_In->setHorizontalHeaderLabels(lineTitles());
    SGrd_In->verticalHeader()->hide();
    // Resize events reach the viewport and not this form, so the filter lets eventFilter set the
    // column widths again whenever the visible grid area changes.
    SGrd_In->viewport()->installEventFilter(this);
    for (int c : {ColCatalogue, ColItemTax, ColFromDockets, ColDocket, ColKind, ColRemark})
        SGrd_In->setColumnHidden(c, true);

    QGroupBox* editor = buildLineEditor();

    buildTaxesBox();

    Lbl_Items_Total = Named_Caption(this, "Lbl_Items_Total");
    Edt_Discount = Named_Box(this, "Edt_Discount", QStringLiteral("0"));
    Edt_Discount_Percent = Named_Box(this, "Edt_Discount_Percent", QStringLiteral("0"));
    Edt_Total = Named_Box(this, "Edt_Total", QStringLiteral("0"));
    Lbl_Agent = Named_Caption(this, "Lbl_Agent");
    slct_agent = Value_Lookup_Box(this, "slct_agent", Lbl_Agent, kAgentsTable);
    slct_agent->OnExit = [this](QObject* sender) {
        guarded("TInvoice_lines_F.AgentExit", [&] { slct_agent->Do_Tran(sender); });
    };
    Dtp_Due_Date = new QDateEdit(this);
    Dtp_Due_Date->setObjectName(QStringLiteral("Dtp_Due_Date"));
    Dtp_Due_Date->setCalendarPopup(true);
    Edt_Remark = Named_Box(this, "Edt_Remark");
    auto* totals = new QFormLayout;
    totals->addRow(Translate_Word(QStringLiteral("Items")), Lbl_Items_Total);
    totals->addRow(Translate_Word(QStringLiteral("Discount")), Edt_Discount);
    totals->addRow(Translate_Word(QStringLiteral("Discount %")), Edt_Discount_Percent);
    totals->addRow(Translate_Word(QStringLiteral("Total")), Edt_Total);
    auto* agent = new QHBoxLayout;
    agent->addWidget(slct_agent);
    agent->addWidget(Lbl_Agent, 1);
    totals->addRow(Translate_Word(QStringLiteral("Agent")), agent);
    totals->addRow(Translate_Word(QStringLiteral("Due Date")), Dtp_Due_Date);
    totals->addRow(Translate_Word(QStringLiteral("Remark")), Edt_Remark);

    bbtn_build = Make_Named_Button(this, "bbtn_build", "Build Invoice");
    Bbtn_Cancel = Make_Named_Button(this, "Bbtn_Cancel", "Cancel");
    bt_Close = Make_Named_Button(this, "bt_Close", "Exit");

    auto* l = new QVBoxLayout(this);
    l->addLayout(head);
    l->addWidget(SGrd_In, 1);
    l->addWidget(editor);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(totals);
    bottom->addWidget(Grp_Taxes);
    l->addLayout(bottom);
    l->addLayout(Button_Row({bbtn_build, Bbtn_Cancel, bt_Close}));

    // Has to come last: the connections need every control they name to exist already.
    wireControls();
}

// Makes four tax captions, named Lbl_Tax1 to Lbl_Tax4. They stay without text until prepare_form
// stores each tax's name on its label and showTotals writes name and amount together. The loops in
// those two methods count to the same four.
void TInvoice_lines_F::buildTaxesBox() {
    Grp_Taxes = new QGroupBox(Translate_Word(QStringLiteral("Taxes")), this);
    Grp_Taxes->setObjectName(QStringLiteral("Grp_Taxes"));
    auto* tl = new QFormLayout(Grp_Taxes);
    for (int i = 0; i < 4; ++i) {
        Lbl_Tax[i] = Named_Caption(Grp_Taxes, QStringLiteral("Lbl_Tax%1").arg(i + 1).toLatin1().constData());
        tl->addRow(Lbl_Tax[i]);
    }
    Lbl_Tax_Total = Named_Caption(Grp_Taxes, "Lbl_Tax_Total");
    tl->addRow(Translate_Word(QStringLiteral("Tax Total")), Lbl_Tax_Total);
}

// The editor of the line under the cursor, below the grid.
QGroupBox* TInvoice_lines_F::buildLineEditor() {
    auto* editor = new QGroupBox(Translate_Word(QStringLiteral("Line")), this);
    auto* itemBox = new CodeEditBase(editor);
    itemBox->setObjectName(QStringLiteral("Edt_Item"));
    itemBox->OnDblClick = [this](QObject*) { guarded("TInvoice_lines_F.PickItem", [this] { pickItem(); }); };
    Edt_Item = itemBox;
    Edt_Item_Desc = Named_Box(editor, "Edt_Item_Desc");
    Edt_Price = Named_Box(editor, "Edt_Price");
    Edt_Disc_Percent = Named_Box(editor, "Edt_Disc_Percent", QStringLiteral("0"));
    Edt_Disc_Amount = Named_Box(editor, "Edt_Disc_Amount", QStringLiteral("0"));
    Edt_Quantity = Named_Box(editor, "Edt_Quantity");
    Edt_Line_Total = Named_Box(editor, "Edt_Line_Total");
    Lbl_Line_Branch = Named_Caption(editor, "Lbl_Line_Branch");
    // Branch 0 is left out of the lookup, in line with branchLeft, which takes 0 as no branch
    // typed. The query has to keep its where clause, because the second text starts with "and".
    Edt_Line_Branch =
        Lookup_Box(editor, "Select_Branch", Lbl_Line_Branch,
                   QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where B_P_NUM > 0")
                       .arg(Plant_Row_Shape().table()),
                   QStringLiteral(" and B_P_NUM="));
    Edt_Line_Branch->OnExit = [this](QObject*) {
        guarded("TInvoice_lines_F.BranchExit", [this] { branchLeft(); });
    };
    Edt_Line_Remark = Named_Box(editor, "Edt_Line_Remark");
    sbtn_new = Make_Named_Button(editor, "sbtn_new", "New");
    sbtn_add = Make_Named_Button(editor, "sbtn_add", "Add");
    sbtn_delete = Make_Named_Button(editor, "sbtn_delete", "Delete");
    auto* el = new QGridLayout(editor);
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"Branch", Edt_Line_Branch},      {"Item", Edt_Item},
        {"Description", Edt_Item_Desc},   {"Price", Edt_Price},
        {"Discount %", Edt_Disc_Percent}, {"Discount Amount", Edt_Disc_Amount},
        {"Quantity", Edt_Quantity},       {"Total Price", Edt_Line_Total},
        {"Remark", Edt_Line_Remark},
    };
    // Counts the boxes as they are placed, so after the loop it holds 9, and the button row below
    // spans exactly that many columns.
    int col = 0;
    for (const auto& [caption, box] : boxes) {
        el->addWidget(new QLabel(Translate_Word(QLatin1String(caption)), editor), 0, col);
        el->addWidget(box, 1, col++);
    }
    el->addWidget(Lbl_Line_Branch, 2, 0);
    el->addLayout(Button_Row({sbtn_new, sbtn_add, sbtn_delete}), 3, 0, 1, col);
    return editor;
}

// Each handler that does work of its own runs inside guarded under its own name. Cancel and Exit
// both go straight to reject, which ends in done.
void TInvoice_lines_F::wireControls() {
    connect(bbtn_build, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_lines_F.Build", [this] { Build_Invoice(); }); });
    connect(Bbtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtn_new, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_lines_F.New", [this] { newLine(); }); });
    connect(sbtn_add, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_lines_F.Add", [this] { addLine(); }); });
    connect(sbtn_delete, &QPushButton::clicked, this,
            [this] { guarded("TInvoice_lines_F.Delete", [this] { deleteLine(); }); });
    connect(Edt_Item, &QLineEdit::editingFinished, this,
            [this] { guarded("TInvoice_lines_F.ItemExit", [this] { itemLeft(); }); });
    connect(Edt_Disc_Percent, &QLineEdit::editingFinished, this,
            [this] { guarded("TInvoice_lines_F.LinePercentExit", [this] { linePercentLeft(); }); });
    connect(Edt_Disc_Amount, &QLineEdit::editingFinished, this,
            [this] { guarded("TInvoice_lines_F.LineAmountExit", [this] { lineAmountLeft(); }); });
    connect(Edt_Line_Total, &QLineEdit::editingFinished, this,
            [this] { guarded("TInvoice_lines_F.LineTotalExit", [this] { lineTotalLeft(); }); });
    connect(Edt_Line_Remark, &QLineEdit::editingFinished, this,
            [this] { guarded("TInvoice_lines_F.LineRemarkExit", [this] { lineRemarkLeft(); }); });
    // Qt counts rows from 0 and showLine from 1. When no cell is current the row is -1, which
    // becomes 0 and is ignored by showLine.
    connect(SGrd_In, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("TInvoice_lines_F.SelectCell", [this, row] { showLine(row + 1); });
    });
    // The signal can come without the user having typed, for instance on Enter. setText clears the
    // modified flag, so after showTotals has filled the box only a typed total leads to a new
    // calculation.
    connect(Edt_Total, &QLineEdit::editingFinished, this, [this] {
        guarded("TInvoice_lines_F.TotalExit", [this] {
            if (details && Edt_Total->isModified())
                Recalc_Totals();
        });
    });
    // A typed discount replaces an earlier total: the total box is set to 0 first, so that
    // Recalc_Totals does not hand the old total to recalc together with the new discount.
    connect(Edt_Discount, &QLineEdit::editingFinished, this, [this] {
        guarded("TInvoice_lines_F.DiscountExit", [this] {
            if (!details || !Edt_Discount->isModified())
                return;
            details->requestDiscountAmount(Str_To_Float_Def(Edt_Discount->text(), 0));
            Edt_Total->setText(QStringLiteral("0"));
            Recalc_Totals();
        });
    });
    // The modified check matters because the box shows a rounded value. A discount of 1 on 30 is
    // 3.3333 percent but shows as 3.33; taking the shown text as a request would change the
    // discount to 0.999.
    connect(Edt_Discount_Percent, &QLineEdit::editingFinished, this, [this] {
        guarded("TInvoice_lines_F.PercentExit", [this] {
            if (!details || !Edt_Discount_Percent->isModified())
                return;
            details->requestDiscountPercent(Str_To_Float_Def(Edt_Discount_Percent->text(), 0));
            Edt_Total->setText(QStringLiteral("0"));
            Recalc_Totals();
        });
    });
}

// Reads the opener's properties afresh on each call. A property that was not set reads as 0 or
// false, except the site, where -1 keeps "no site given" apart from site 0.
InvoiceSetup TInvoice_lines_F::setupFromPresets() const {
    InvoiceSetup s;
    s.walkin = property("Walkin").toBool();
    s.account = property("CUSTOMER_NO").toInt();
    s.walkinCustomer = property("Cust_BRANCH").toInt();
    s.site = property("Site_number").isValid() ? property("Site_number").toInt() : -1;
    s.branch = property("BRANCH_prm").toInt();
    s.contract = property("Price_List_No").toInt();
    s.agent = property("Agent_Code").toInt();
    return s;
}

// Loads the invoice's setup and fills the form, once. exec calls it and then causes setVisible to
// call it again, so the first result is remembered: the second call neither loads again nor
// repeats the message. The presets must be in place before the first call.
bool TInvoice_lines_F::prepare_form() {
    if (m_prepared)
        return m_prepareResult;
    m_prepared = true;
    prepared = Prepare_Invoice(setupFromPresets(), Tax_Definition);
    // Without a tax definition the form does not open, and details is not created. Both exec and
    // setVisible act on the false result.
    if (!prepared.taxLoaded) {
        appContext().sink().message(Translate_Word(QStringLiteral("Wrong Tax Definition")));
        return m_prepareResult = false;
    }
    details = std::make_unique<InvoiceDetails>(Tax_Definition, prepared.priceIncludeVat);
    // Only type 3 selects the second entry, Debit/Credit; other values show as Invoice.
    rdg_inv_type->setCurrentIndex(property("inv_type_prm").toInt() == 3 ? 1 : 0);
    Lbl_Account_Name->setText(property("CUSTOMER_NAME").toString());
    Lbl_Branch_Name->setText(prepared.branchName);
    Lbl_Site->setText(prepared.siteName.isEmpty() ? Translate_Word(QStringLiteral("All Sites"))
                                                  : prepared.siteName);
    const DateTime invoiceDate = property("INVOICE_DATE").value<DateTime>();
    Edt_Invoice_Date->setText(invoiceDate.toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    Dtp_Due_Date->setDate(Calc_Due_Date(prepared.paymentTerms, invoiceDate).toQDateTime().date());
    slct_agent->setText(QString::number(prepared.agent));
    if (prepared.agent > 0)
        slct_agent->Do_Tran(slct_agent);
    // The tax name is kept in a property because showTotals rewrites the whole label text each
    // time. It has to be set before Recalc_Totals below. Taxes with a percentage of 0 or less are
    // hidden.
    for (int i = 0; i < 4; ++i) {
        Lbl_Tax[i]->setVisible(Tax_Definition.Tax_Percentage[i] > 0);
        Lbl_Tax[i]->setProperty("caption", Tax_Definition.Tax_desc[i].trimmed());
    }
    Grp_Taxes->setVisible(!prepared.internal);
    Build_Grid();
    Recalc_Totals();
    // An invoice without lines starts with an empty editor ready for the first one. Otherwise
    // selecting the first row makes it current, and the cell change signal loads it through
    // showLine.
    if (details->lines().isEmpty())
        newLine();
    else
        SGrd_In->selectRow(0);
    return m_prepareResult = true;
}

// A failed preparation answers Rejected without the dialog ever showing, so the caller sees the
// same result as after Cancel.
int TInvoice_lines_F::exec() {
    if (!prepare_form())
        return QDialog::Rejected;
    return QDialog::exec();
}

// Covers opening by show as well as by exec. Hiding does not go through the preparation, and a
// form that could not be prepared stays hidden.
void TInvoice_lines_F::setVisible(bool visible) {
    if (visible && !prepare_form())
        return;
    StartedForm<QDialog>::setVisible(visible);
}

// Both accept and reject end here, so the opener's list is emptied after a built invoice and after
// a cancelled one alike.
void TInvoice_lines_F::done(int result) {
    // The opener's item lines are this form's to empty once it closes.
    if (auto* items = property("Item_List").value<TMyItemLines*>())
        items->clear();
    QDialog::done(result);
}

// Only adjusts the widths and passes the event on, so the grid still handles its own resize.
bool TInvoice_lines_F::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SGrd_In->viewport() && event->type() == QEvent::Resize)
        setColumnWidths();
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TInvoice_lines_F::setColumnWidths() {
    // Column widths as parts of the grid's width; the hidden columns take none.
    const std::pair<int, int> widths[] = {{ColNumber, 3},     {ColItem, 10},           {ColDescription, 25},
                                          {ColPrice, 7},      {ColDiscountPercent, 7}, {ColDiscountAmount, 7},
                                          {ColQuantity, 7},   {ColTotal, 10},          {ColBranch, 5},
                                          {ColBranchName, 15}};
    // The shares add up to 96, which leaves a little of the width unused. In a viewport 1000
    // pixels wide the number column gets 30 and the description 250; the division rounds down.
    for (const auto& [column, percent] : widths)
        SGrd_In->setColumnWidth(column, SGrd_In->viewport()->width() * percent / 100);
}

// Turns the opener's item lines into invoice lines. Without an Item_List property details stays
// empty, and prepare_form then opens a new line.
void TInvoice_lines_F::Build_Grid() {
    if (auto* items = property("Item_List").value<TMyItemLines*>())
        details->buildFromItems(*items);
    showGrid();
}

// Fills the whole grid again from details, which remains the source: edits go into details first
// and are then shown here.
void TInvoice_lines_F::showGrid() {
    // Changing the row count can move the current cell. Without the blocker that would call
    // showLine in the middle of the refill and overwrite the line editor. As a result, callers
    // have to select and show a row themselves afterwards.
    const QSignalBlocker block(SGrd_In);
    const QList<InvoiceDetailLine>& lines = details->lines();
    SGrd_In->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const InvoiceDetailLine& line = lines[r];
        const QString cells[ColumnCount] = {
            QString::number(line.number),
            line.item,
            line.description,
            numberText(line.price),
            QString::number(line.discountPercent),
            QString::number(line.discountAmount),
            numberText(line.quantity),
            numberText(line.total),
            line.catalogueDescription,
            numberText(line.itemTax),
            line.fromDockets ? QStringLiteral("T") : QString(),
            QString::number(line.branch),
            line.branchName,
            QString::number(line.docketNumber),
            QString::number(line.lineKind),
            line.remark,
        };
        for (int c = 0; c < ColumnCount; ++c)
            SGrd_In->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// The text of the total box is the total asked for. Callers that have changed lines or discounts
// put 0 there first, so the previous total is not asked for again.
void TInvoice_lines_F::Recalc_Totals() {
    showTotals(details->recalc(Str_To_Float_Def(Edt_Total->text(), 0)));
}

void TInvoice_lines_F::showTotals(const InvoiceTotals& t) {
    Lbl_Items_Total->setText(moneyText(t.itemsTaxed + t.itemsUntaxed));
    for (int i = 0; i < 4; ++i)
        Lbl_Tax[i]->setText(Lbl_Tax[i]->property("caption").toString() + QStringLiteral(" ") +
                            moneyText(t.taxes[i]));
    Lbl_Tax_Total->setText(moneyText(t.taxTotal));
    Edt_Discount->setText(moneyText(t.discount));
    Edt_Discount_Percent->setText(numberText(t.discountPercent));
    Edt_Total->setText(moneyText(t.total));
    // The box text is rounded and has thousands separators, as in 1,234.50, so the number itself
    // is kept for Build_Invoice.
    m_shownTotal = t.total;
}

const Trecordlist& TInvoice_lines_F::shipRecord() const {
    // Gives callers a valid reference to an empty list when the opener passed no dockets. It is
    // static so that the reference outlives the call.
    static const Trecordlist none;
    const auto* dockets = property("ship_record").value<Trecordlist*>();
    return dockets ? *dockets : none;
}

// Collects everything for the writing except the totals, which Build_Invoice adds. The agent, due
// date and remark come from the controls because the user may have changed them; the account,
// site, branch and period come from the presets.
InvoiceBuildInput TInvoice_lines_F::buildInput() const {
    const InvoiceSetup s = setupFromPresets();
    InvoiceBuildInput in;
    in.kind = property("inv_type_prm").toInt();
    in.internal = prepared.internal;
    in.walkin = s.walkin;
    in.account = s.account;
    in.walkinCustomer = s.walkinCustomer;
    in.site = s.site;
    in.branch = s.branch;
    in.priceList = s.contract;
    in.currency = property("Curr_Code").toInt();
    in.paymentMode = prepared.paymentMode;
    in.agent = slct_agent->text().trimmed().toInt();
    in.invoiceDate = property("INVOICE_DATE").value<DateTime>();
    in.periodStart = property("PERIOD_START").value<DateTime>();
    in.periodEnd = property("PERIOD_END").value<DateTime>();
    in.dueDate = DateTime::fromDate(Dtp_Due_Date->date());
    in.refType = property("Ref_Type").toInt();
    in.refBranch = property("Ref_Branch").toInt();
    in.refNumber = property("Ref_Number").toInt();
    in.remark = Edt_Remark->text();
    in.lines = details->lines();
    return in;
}

// Writes the invoice, clears the lines, runs the follow-up and closes with accept. An invoice
// without lines is refused before anything is calculated.
void TInvoice_lines_F::Build_Invoice() {
    if (!details || details->lines().isEmpty()) {
        appContext().sink().message(Translate_Word(QStringLiteral("Please Fill The Lines")));
        return;
    }
    // The grand total shown is the one billed (its text carries separators: use the value).
    InvoiceBuildInput in = buildInput();
    in.totals = details->recalc(m_shownTotal);
    showTotals(in.totals);
    InvoiceRow built;
    // Only the docket conflict is handled here. Another exception leaves the method before details
    // is replaced below, so the entered lines are kept in that case too.
    try {
        built = Write_Built_Invoice(in, shipRecord(), Tax_Definition);
    } catch (const DocketAlreadyInvoiced& e) {
        // Rolled back: nothing was written and the lines stay for the user to see.
        appContext().sink().message(Translate_Word(QStringLiteral("The docket was invoiced meanwhile:")) +
                                    QStringLiteral(" %1/%2").arg(e.plant).arg(e.number));
        return;
    }
    // Upd_Ship_Dock reads this branch later, so it is taken from the stored invoice and not from
    // the preset.
    Invoice_Branch = built.branch;
    // The invoice is stored: its lines leave the screen before anything else can fail.
    details = std::make_unique<InvoiceDetails>(Tax_Definition, prepared.priceIncludeVat);
    showGrid();
    Recalc_Totals();
    newLine();
    Finish_Built_Invoice(built);
    // A walk-in customer goes on to payment instead of getting the success message. The dialog is
    // accepted only once that step has returned.
    if (in.walkin)
        Enter_To_Receipt_Lines();
    else
        appContext().sink().message(Translate_Word(QStringLiteral("Invoice Has Been Produced Successfully")));
    accept();
}

// The range runs from day 0 up to the given moment, so that old receipts are not cut off. The time
// is a parameter, which makes the result depend on the arguments alone.
DocumentRange Walkin_Receipts_Range(int walkinBranch, int walkinCustomer, DateTime now) {
    DocumentRange r;
    r.doRange = true;
    r.type = 1;
    r.fromDate = 0;
    r.toDate = now.days();
    r.walkinBranch = QString::number(walkinBranch);
    r.customer = QString::number(walkinCustomer);
    return r;
}

// Takes a walk-in customer from the new invoice to payment: first the receipts not yet allocated,
// if there are some, then the receipt entry for what is still open.
void TInvoice_lines_F::Enter_To_Receipt_Lines() {
    const int walkinCustomer = property("Cust_BRANCH").toInt();
    const QVariant accountCode = property("Account_Code");
    // Account_Code wins whenever the opener set it, even to 0; CUSTOMER_NO is used only when that
    // property is absent.
    const int account = accountCode.isValid() ? accountCode.toInt() : property("CUSTOMER_NO").toInt();
    const int branch = property("BRANCH_prm").toInt();
    Trecordlist invoices;
    double open = Collect_Walkin_Open_Invoices(walkinCustomer, account, invoices);
    if (Walkin_Unallocated_Receipts(walkinCustomer, account) > 0) {
        Show_Receipts_View(Walkin_Receipts_Range(Walkin_Branch_Of_Account(account), walkinCustomer, Now()),
                           this);
        // The open amount is collected a second time because it may have changed while the
        // receipts were on view. With nothing left open, no receipt form follows.
        open = Collect_Walkin_Open_Invoices(walkinCustomer, account, invoices);
    }
    // The form's presets are given the address of the local list, so the list has to stay declared
    // at method level and live until the call has returned.
    if (open > 0)
        Open_Form(kReceiptLinesForm,
                  Walkin_Receipt_Entry_Presets(walkinCustomer, account, branch, Today(), &invoices), true,
                  this);
}

// Forwards to the free function of the same name, which takes the type before the branch and
// number. The leading colons are needed, or the name would find this method. Invoice_Branch is
// expected to be set by Build_Invoice first.
double TInvoice_lines_F::Upd_Ship_Dock(int invoiceNo, int invoiceType) {
    return ::Upd_Ship_Dock(shipRecord(), invoiceType, Invoice_Branch, invoiceNo);
}

// Gives the grid's current row counted from 1, or 0 when there is none. showLine ignores 0 and
// addLine takes it as a new line.
int TInvoice_lines_F::currentRow() const {
    const int r = SGrd_In->currentRow();
    return r < 0 ? 0 : r + 1;
}

// Empties the editor for a line that is not in details yet. The grid's current row is left alone,
// so Undo can return to it.
void TInvoice_lines_F::newLine() {
    m_newMode = true;
    m_autoNew = true;
    Edt_Line_Branch->setText(QString::number(property("BRANCH_prm").toInt()));
    Edt_Line_Branch->Do_Tran(Edt_Line_Branch);
    for (QLineEdit* e : {Edt_Item, Edt_Item_Desc, Edt_Price, Edt_Line_Total, Edt_Quantity, Edt_Line_Remark})
        e->clear();
    Edt_Disc_Percent->setText(QStringLiteral("0"));
    Edt_Disc_Amount->setText(QStringLiteral("0"));
    // The last line shown may have come from dockets and locked these boxes, so they are opened
    // again here. The cast gives the list a single element type.
    for (QLineEdit* e : {Edt_Item, static_cast<QLineEdit*>(Edt_Line_Branch), Edt_Quantity})
        e->setReadOnly(false);
    sbtn_add->setText(Translate_Word(QStringLiteral("Add")));
    sbtn_delete->setText(Translate_Word(QStringLiteral("Undo")));
    sbtn_new->setEnabled(false);
    // Undo goes back to an existing line, so it is offered only when the grid has one.
    sbtn_delete->setEnabled(SGrd_In->rowCount() > 0);
}

// Loads line number row, counted from 1, into the editor and switches the buttons to Update and
// Delete. A row outside 1 to the number of lines changes nothing, not even the mode.
void TInvoice_lines_F::showLine(int row) {
    if (row <= 0 || row > details->lines().size())
        return;
    m_newMode = false;
    sbtn_add->setText(Translate_Word(QStringLiteral("Update")));
    sbtn_delete->setText(Translate_Word(QStringLiteral("Delete")));
    sbtn_new->setEnabled(true);
    sbtn_delete->setEnabled(true);
    const InvoiceDetailLine& line = details->lines()[row - 1];
    m_autoNew = false;
    Edt_Item->setText(line.item);
    Edt_Item_Desc->setText(line.description);
    Edt_Price->setText(numberText(line.price));
    Edt_Disc_Percent->setText(QString::number(line.discountPercent));
    Edt_Disc_Amount->setText(QString::number(line.discountAmount));
    Edt_Quantity->setText(numberText(line.quantity));
    Edt_Line_Total->setText(numberText(line.total));
    Edt_Line_Branch->setText(QString::number(line.branch));
    Lbl_Line_Branch->setText(line.branchName);
    Edt_Line_Remark->setText(line.remark);
    // A line from dockets keeps its item, branch and quantity.
    for (QLineEdit* e : {Edt_Item, static_cast<QLineEdit*>(Edt_Line_Branch), Edt_Quantity})
        e->setReadOnly(line.fromDockets);
}

// Works out the discount for one unit: 10 percent on a price of 50 gives 5. The line total is
// cleared because it belonged to the old discount. A percentage of 0 leaves both boxes as they
// are.
void TInvoice_lines_F::linePercentLeft() {
    const double percent = Str_To_Float_Def(Edt_Disc_Percent->text(), 0);
    if (percent == 0)
        return;
    Edt_Disc_Amount->setText(QString::number(percent * Str_To_Float_Def(Edt_Price->text(), 0) / 100));
    Edt_Line_Total->clear();
}

void TInvoice_lines_F::lineAmountLeft() {
    const double price = Str_To_Float_Def(Edt_Price->text(), 0);
    // With a price of 0 an amount cannot be expressed as a percentage, so the boxes stay
    // unchanged.
    if (price == 0)
        return;
    Edt_Disc_Percent->setText(
        QString::number(Discount_Percent_Of(Str_To_Float_Def(Edt_Disc_Amount->text(), 0), price)));
    // A total of 0 makes lineTotalLeft calculate it from price, discount and quantity instead of
    // taking it as typed.
    Edt_Line_Total->setText(QStringLiteral("0"));
}

// Works in two directions. A total other than 0 with a positive quantity is kept, and the discount
// is derived from it. A total of 0 or an empty box is calculated: price 50, discount 5 and
// quantity 3 give 135.00. A typed total without a positive quantity changes nothing.
void TInvoice_lines_F::lineTotalLeft() {
    const double price = Str_To_Float_Def(Edt_Price->text(), 0);
    const double quantity = Str_To_Float_Def(Edt_Quantity->text(), 0);
    const double total = Str_To_Float_Def(Edt_Line_Total->text(), 0);
    if (total != 0 && quantity > 0) {
        Edt_Line_Total->setText(numberText(total));
        const UnitDiscount d = Discount_From_Line_Total(price, total, quantity);
        Edt_Disc_Amount->setText(QString::number(d.amount));
        Edt_Disc_Percent->setText(QString::number(d.percent));
    } else if (total == 0) {
        const double discount = Str_To_Float_Def(Edt_Disc_Amount->text(), 0);
        Edt_Line_Total->setText(numberText((price - discount) * quantity));
    }
}

// Leaving the remark, the editor's last box, stores the line, so several lines can be entered from
// the keyboard without pressing Add.
void TInvoice_lines_F::lineRemarkLeft() {
    // Tabbing through an empty editor adds nothing and says nothing.
    if (Edt_Item->text().trimmed().isEmpty())
        return;
    // Has to be read before addLine, which ends in showLine and resets the flag. An update of an
    // existing line therefore does not open a new one.
    const bool autoNew = m_autoNew;
    const qsizetype before = details->lines().size();
    addLine();
    // A refused line stays in the editor to be mended.
    if (autoNew && details->lines().size() > before)
        newLine();
}

// Looks up the description and price for the typed item, using the price list, the line's branch
// and the end of the period. Lines from dockets have the item box read-only and are left alone.
void TInvoice_lines_F::itemLeft() {
    if (Edt_Item->isReadOnly())
        return;
    const InvoiceItemChoice choice = Choose_Invoice_Item(
        Edt_Item->text(), property("Price_List_No").toInt(), Edt_Line_Branch->text().toInt(),
        property("PERIOD_END").value<DateTime>(), Tax_Definition, prepared.priceIncludeVat);
    Edt_Item_Desc->setText(choice.description);
    // The description can be overwritten by the user, so the one found for the item is also kept
    // as a property, and addLine passes both on.
    Edt_Item_Desc->setProperty("catalogue", choice.description);
    Edt_Price->setText(choice.price);
    // A found price is locked for users without the right to change it. With 12.50 found such a
    // user cannot edit the box; with 0 or no price found everyone can enter one.
    const bool fixed =
        Str_To_Float_Def(choice.price, 0) != 0 && !User_Has_Right(QStringLiteral("MODIF_INVOICE_PRICE"));
    Edt_Price->setEnabled(!fixed);
}

void TInvoice_lines_F::pickItem() {
    if (Edt_Item->isReadOnly())
        return;
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                                        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}}, true, this);
    const QString code = picker.fields.value(QStringLiteral("ITEM_CODE")).toString();
    if (picker.result != QDialog::Accepted || code.isEmpty() || code == QLatin1String("0"))
        return;
    Edt_Item->setText(code);
    // setText does not emit editingFinished, so the lookup of description and price is started
    // directly.
    itemLeft();
}

// An empty box or 0 falls back to the invoice's own branch. Do_Tran runs after that, so the lookup
// works with the final number.
void TInvoice_lines_F::branchLeft() {
    if (Edt_Line_Branch->isReadOnly())
        return;
    const QString typed = Edt_Line_Branch->text().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("0"))
        Edt_Line_Branch->setText(QString::number(property("BRANCH_prm").toInt()));
    Edt_Line_Branch->Do_Tran(Edt_Line_Branch);
}

// Stores the editor's content in details, as a new line or over the current one, then shows the
// result. The boxes are passed as text, and addOrUpdate decides whether they are complete; when it
// refuses, the editor keeps what was typed.
void TInvoice_lines_F::addLine() {
    InvoiceLineEditor e;
    e.item = Edt_Item->text();
    e.description = Edt_Item_Desc->text();
    e.price = Edt_Price->text();
    e.discountPercent = Edt_Disc_Percent->text();
    e.discountAmount = Edt_Disc_Amount->text();
    e.quantity = Edt_Quantity->text();
    e.total = Edt_Line_Total->text();
    e.branch = Edt_Line_Branch->text().toInt();
    e.remark = Edt_Line_Remark->text();
    const int row = m_newMode ? 0 : currentRow();
    if (!details->addOrUpdate(row, e, Edt_Item_Desc->property("catalogue").toString())) {
        appContext().sink().message(Translate_Word(QStringLiteral("Please Insert All Necessary Fields!")));
        Edt_Item->setFocus();
        return;
    }
    // An added line is the last one, so with three lines after adding, row 3 is shown; an updated
    // line keeps its row.
    const int shown = row == 0 ? int(details->lines().size()) : row;
    Edt_Total->setText(QStringLiteral("0"));
    showGrid();
    Recalc_Totals();
    SGrd_In->selectRow(shown - 1);
    // Called directly because selectRow does not signal a change when the current cell stays the
    // same. It also takes the editor out of new mode.
    showLine(shown);
}

// The button has two meanings. In new mode it is Undo, which drops the typed line and shows the
// current row again; otherwise it deletes the current line, unless details refuses and a message
// tells why.
void TInvoice_lines_F::deleteLine() {
    if (m_newMode) {
        m_newMode = false;
        showLine(currentRow());
        return;
    }
    switch (details->deleteLine(currentRow())) {
    case InvoiceDetails::DeleteRefusal::SystemLine:
        appContext().sink().message(
            Translate_Word(QStringLiteral("Can not delete an Item that was created by the system")));
        return;
    case InvoiceDetails::DeleteRefusal::Title:
        appContext().sink().message(Translate_Word(QStringLiteral("Can not delete the title")));
        return;
    case InvoiceDetails::DeleteRefusal::None:
        break;
    }
    // The old total included the deleted line, so recalc is given 0 in its place.
    Edt_Total->setText(QStringLiteral("0"));
    showGrid();
    Recalc_Totals();
    // After a deletion the editor must not keep showing the removed line: it moves to the first
    // remaining one, or to an empty new line when none is left.
    if (details->lines().isEmpty()) {
        newLine();
    } else {
        SGrd_In->selectRow(0);
        showLine(1);
    }
}
