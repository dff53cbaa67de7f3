/*
 * Edits a quote's price lines one at a time between a grid and a set of fields. The constructor
 * builds and wires the controls. Ts_Quote_LinesShow then loads the current quote's lines, and
 * Qry_Quote_LinesAfterScroll copies the row the grid stands on into the fields, or switches to
 * entering a new line when there is none. New_Line is the state the handlers share: it decides
 * whether Btn_ADDClick inserts or updates and whether Btn_DeleteClick undoes or deletes. After a
 * save or a delete the list is reopened and the fields are filled again from the database.
 */
#include "customers/forms/quotes/quote_tabs/lines_tab.h"
#include "customers/forms/quotes/quote_tabs/parts.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quote_lines.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace QuoteTabs;

// The control pointers have no initial value, so the grid and the three make steps must run before
// the layout below uses them.
QuoteLinesTab::QuoteLinesTab(QuotesState& state, QWidget* owner) : f(state), m_owner(owner) {
    // Created before gridTab, which builds the grid over this query.
    Qry_Quote_Lines = new TQZRZQQuery(this);
    gridTab(this, "Ts_Quote_Lines", pnl_lines_top, "pnl_lines_top", pnl_lines_grid, DBG_Quote_Lines,
            "DBG_Quote_Lines", Qry_Quote_Lines, m_linesModel);
    makeBranchItem();
    makePriceEditors();
    makeButtons();

    auto* editor = new QFormLayout;
    editor->addRow(tr_("Reduction Type"), Cmb_Reduction_Type);
    editor->addRow(grp_item_price);
    editor->addRow(grp_reduction);
    editor->addRow(grp_levels);
    editor->addRow(tr_("Payment Terms"), pickerRow(Select_Pay_Terms_Lines));
    auto* l = new QVBoxLayout(this);
    l->addWidget(pnl_lines_top);
    l->addWidget(pnl_lines_grid, 1);
    l->addWidget(Pn_Branch_Item);
    l->addLayout(editor);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Grp_Buttons);
    bottom->addWidget(xqprint_qoute_lines);
    bottom->addStretch(1);
    l->addLayout(bottom);
    fillReductionTypes();
    wireControls();
}

// Wired once the reduction types are in, so filling the list runs no handler.
void QuoteLinesTab::wireControls() {
    // The three handlers run under the names given here. Btn_ADD and Btn_Delete keep the same
    // handler when their captions change, so the handlers look at New_Line to tell which action is
    // meant.
    Guarded_Clicks<QuoteLinesTab>(
        this, {{Btn_New, "TFrm_Quotes.Btn_NewClick", &QuoteLinesTab::Btn_NewClick},
               {Btn_ADD, "TFrm_Quotes.Btn_ADDClick", &QuoteLinesTab::Btn_ADDClick},
               {Btn_Delete, "TFrm_Quotes.Btn_DeleteClick", &QuoteLinesTab::Btn_DeleteClick}});
    for (TSlctAdo* p : {Select_Branch_Lines, Select_Base_Contract, Select_Pay_Terms_Lines})
        wirePicker(p);
    // The item field is a plain code edit and not a picker, so it gets its own selection form and
    // its own check on leaving.
    Edt_Item_Id->OnDblClick = [this](QObject*) { Edt_Item_IdDblClick(); };
    Edt_Item_Id->OnExit = [this](QObject*) { Edt_Item_IdExit(); };
    // Needs the grid's selection model, so gridTab must have run first.
    onRowChange(DBG_Quote_Lines, this, "TFrm_Quotes.Qry_Quote_LinesAfterScroll",
                [this] { Qry_Quote_LinesAfterScroll(); });
    connect(Cmb_Reduction_Type, &QComboBox::currentIndexChanged, this, [this] { Show_Reduction_Fields(); });
}

// The view number is copied from the shared state at this moment, so it must be set there before
// this call; a later change does not reach the print button.
void QuoteLinesTab::prepare() {
    xqprint_qoute_lines->XQ_REP_QRY = Qry_Quote_Lines;
    xqprint_qoute_lines->XQ_REP_TYPE = str("T");
    xqprint_qoute_lines->XQ_REP_OBJ_NO = f.Quote_Lines_View_TBL;
}

// Plant and item sit on a panel of their own so that both can be locked together: together with
// the quote they identify a stored line, and they are open for typing while a new line is entered.
void QuoteLinesTab::makeBranchItem() {
    Pn_Branch_Item = Make_Named<QWidget>(this, "Pn_Branch_Item");
    Select_Branch_Lines =
        Make_Plant_Picker(Pn_Branch_Item, "Select_Branch_Lines", new QLabel(Pn_Branch_Item));
    Edt_Item_Id = codeEdit(Pn_Branch_Item, "Edt_Item_Id");
    Edt_Item = Named_Edit(Pn_Branch_Item, "Edt_Item");
    // The description is filled by Edt_Item_IdExit from the item code, so it is not typed.
    Edt_Item->setReadOnly(true);
    auto* bi = new QFormLayout(Pn_Branch_Item);
    bi->addRow(tr_("Plant"), pickerRow(Select_Branch_Lines));
    bi->addRow(tr_("Item"), labelled(Edt_Item_Id, nullptr));
    bi->addRow(QString(), Edt_Item);
}

// The reduction type, the item's own price or the reduction on a base contract, the levels and the terms.
void QuoteLinesTab::makePriceEditors() {
    Cmb_Reduction_Type = Make_Named<QComboBox>(this, "Cmb_Reduction_Type");
    grp_item_price = new QGroupBox(tr_(" Item Price "), this);
    Edt_Item_Price = Named_Edit(grp_item_price, "Edt_Item_Price");
    (new QVBoxLayout(grp_item_price))->addWidget(Edt_Item_Price);
    grp_reduction = new QGroupBox(tr_(" Reduction "), this);
    Edt_Reduction = Named_Edit(grp_reduction, "Edt_Reduction");
    // The query already ends in a where clause, which is why the locating text starts with "and":
    // it adds the contract number as one more condition.
    Select_Base_Contract =
        sqlPicker(grp_reduction, "Select_Base_Contract",
                  str("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where CTR_CUSTOMER = 0"),
                  " and CTR_NUMBER = ", "CTR_NUMBER", "CTR_DESCRIPTION");
    auto* r = new QFormLayout(grp_reduction);
    r->addRow(tr_("Reduction"), Edt_Reduction);
    r->addRow(tr_("Base Contract"), pickerRow(Select_Base_Contract));
    // The level fields have no editor here: they stay hidden and new lines get 0 in them.
    grp_levels = Make_Named<QGroupBox>(this, "grp_levels");
    Edt_Level1 = Named_Edit(grp_levels, "Edt_Level1");
    Edt_Level2 = Named_Edit(grp_levels, "Edt_Level2");
    Edt_Item_Price_1 = Named_Edit(grp_levels, "Edt_Item_Price_1");
    Edt_Reduction_1 = Named_Edit(grp_levels, "Edt_Reduction_1");
    Edt_Item_Price_2 = Named_Edit(grp_levels, "Edt_Item_Price_2");
    Edt_Reduction_2 = Named_Edit(grp_levels, "Edt_Reduction_2");
    auto* lv = new QFormLayout(grp_levels);
    lv->addRow(tr_("Qty (level1)"), Edt_Level1);
    lv->addRow(tr_("Qty (level2)"), Edt_Level2);
    lv->addRow(QString(), Edt_Item_Price_1);
    lv->addRow(QString(), Edt_Reduction_1);
    lv->addRow(QString(), Edt_Item_Price_2);
    lv->addRow(QString(), Edt_Reduction_2);
    // Although hidden, these fields are loaded by Qry_Quote_LinesAfterScroll and passed on by
    // Btn_ADDClick, so updating a line hands its stored level values back to the save.
    grp_levels->setVisible(false);
    Select_Pay_Terms_Lines = valuePicker(this, "Select_Pay_Terms_Lines", 106);
}

void QuoteLinesTab::makeButtons() {
    Grp_Buttons = Make_Named<QWidget>(this, "Grp_Buttons");
    Btn_New = Make_Named_Button(Grp_Buttons, "Btn_New", "New");
    // "Update" and "Delete" are the captions for a stored line; lineCaptions swaps them when a new
    // line is begun.
    Btn_ADD = Make_Named_Button(Grp_Buttons, "Btn_ADD", "Update");
    Btn_Delete = Make_Named_Button(Grp_Buttons, "Btn_Delete", "Delete");
    auto* gb = new QHBoxLayout(Grp_Buttons);
    gb->addWidget(Btn_New);
    gb->addWidget(Btn_ADD);
    gb->addWidget(Btn_Delete);
    // Its parent is the tab and not Grp_Buttons, so disabling that group for a forwarded quote
    // leaves printing available.
    xqprint_qoute_lines = Make_Named_Captioned<Txqprint>(this, "xqprint_qoute_lines", tr_("Print"));
}

void QuoteLinesTab::fillReductionTypes() {
    const auto types =
        Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
                 {{"T", kReductionTypes}});
    for (types->First(); !types->Eof(); types->Next())
        Cmb_Reduction_Type->addItem(types->Fields(0).AsString());
    // With no types the index is -1, which Show_Reduction_Fields handles like the first entry and
    // Btn_ADDClick turns into 0.
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->count() > 0 ? 0 : -1);
}

// Does nothing until the screen is marked as shown. Afterwards it rebuilds the grid for the
// current quote, so it can be called again whenever the quote changes.
void QuoteLinesTab::Ts_Quote_LinesShow() {
    if (!f.Quotes_In_Show)
        return;
    const int quote = f.Current_Quote();
    Qry_Quote_Lines->Close();
    Close_Tbl_Qry(*Qry_Quote_Lines);
    Build_View_Grid(DBG_Quote_Lines, pnl_lines_grid, f.Quote_Lines_View_TBL, {QString::number(quote)},
                    m_linesModel, Qry_Quote_Lines);
    const QString caption = quoteTopCaption(quote);
    pnl_lines_top->setText(caption);
    emit captionShown(caption);
    const bool noLines = Qry_Quote_Lines->IsEmpty();
    Pn_Branch_Item->setEnabled(noLines);
    const auto state = Load_Quote_State(quote);
    // New, Add and Delete work when the quote's state could be loaded and its forwardId is 0; a
    // quote without a state gets them disabled.
    Grp_Buttons->setEnabled(state && state->forwardId == 0);
    // Called directly so that the fields are filled even when no row change fires, as with a quote
    // that has no lines.
    Qry_Quote_LinesAfterScroll();
}

// Changes the captions and nothing else. Callers must set New_Line to match, because the click
// handlers go by that flag.
void QuoteLinesTab::lineCaptions(bool entering) {
    Btn_ADD->setText(entering ? tr_("Add") : tr_("Update"));
    Btn_Delete->setText(entering ? tr_("Undo") : tr_("Delete"));
}

// Brings the fields in line with the grid's row. A closed or empty list starts a new line instead.
// The values are read again from XQ_QUOTE_LINES, so the grid's view has to supply at least
// QTL_BRANCH and QTL_ITEM_CODE for the lookup.
void QuoteLinesTab::Qry_Quote_LinesAfterScroll() {
    if (!Qry_Quote_Lines->Active() || Qry_Quote_Lines->IsEmpty()) {
        Btn_NewClick();
        return;
    }
    const auto field = [this](const char* name) { return Qry_Quote_Lines->FieldByName(str(name)); };
    const auto line =
        Open_Sql(QStringLiteral("select * from XQ_QUOTE_LINES where QTL_ID = :Q and QTL_BRANCH = :B and "
                                "QTL_ITEM_CODE = :I"),
                 {{"Q", f.Current_Quote()},
                  {"B", field("QTL_BRANCH").AsInteger()},
                  {"I", field("QTL_ITEM_CODE").AsString()}});
    // When the row is no longer in the table, the fields, the captions and New_Line stay as they
    // were.
    if (line->IsEmpty())
        return;
    const auto text = [&line](const char* name) { return line->FieldByName(str(name)).AsString(); };
    // Goes through a number and back to text, so a price of 12.50 appears as 12.5.
    const auto number = [&line](const char* name) {
        return QString::number(line->FieldByName(str(name)).AsFloat());
    };
    setCode(Select_Branch_Lines, text("QTL_BRANCH"));
    Edt_Item_Id->setText(text("QTL_ITEM_CODE"));
    // Setting the text does not fill in the description; this runs the same check as leaving the
    // field does.
    Edt_Item_IdExit();
    setCode(Select_Base_Contract, text("QTL_BASE_CONTRACT"));
    QString reduction;
    Get_Val_Desc(kReductionTypes, int(line->FieldByName(str("QTL_REDUCTION_TYPE")).AsInteger()), reduction);
    // The stored type is turned into its description and looked up by text. A description that is
    // not in the list gives -1, which shows the item price box.
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->findText(reduction));
    Edt_Reduction->setText(number("QTL_REDUCTION"));
    Edt_Item_Price->setText(number("QTL_ITEM_PRICE"));
    Edt_Level1->setText(text("QTL_LEVEL1"));
    Edt_Level2->setText(text("QTL_LEVEL2"));
    Edt_Item_Price_1->setText(number("QTL_ITEM_PRICE_1"));
    Edt_Reduction_1->setText(number("QTL_REDUCTION_1"));
    Edt_Item_Price_2->setText(number("QTL_ITEM_PRICE_2"));
    Edt_Reduction_2->setText(number("QTL_REDUCTION_2"));
    setCode(Select_Pay_Terms_Lines, text("QTL_PAY_TERMS"));
    Pn_Branch_Item->setEnabled(false);
    // Called outright because the combo box signals only a change of index: moving between two
    // lines of the same type, or loading a first line of type 0, sends no signal.
    Show_Reduction_Fields();
    lineCaptions(false);
    New_Line = false;
}

// Empties the editor and makes the next Btn_ADDClick an insert. It leaves the grid's row and the
// database alone, which is what lets Undo bring the old line back.
void QuoteLinesTab::Do_Clear_Quote_Lines_Details() {
    for (TSlctAdo* p : {Select_Branch_Lines, Select_Base_Contract, Select_Pay_Terms_Lines})
        setCode(p, QString());
    // The cast gives the list a single pointer type, since Edt_Item_Id is declared as a different
    // class from the other edits.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_Item_Id), Edt_Item, Edt_Item_Price, Edt_Reduction,
                         Edt_Level1, Edt_Level2})
        e->clear();
    // The hidden prices and reductions start at "0", while the two level quantities above are left
    // empty.
    for (QLineEdit* e : {Edt_Item_Price_1, Edt_Reduction_1, Edt_Item_Price_2, Edt_Reduction_2})
        e->setText(str("0"));
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->count() > 0 ? 0 : -1);
    Pn_Branch_Item->setEnabled(true);
    New_Line = true;
}

void QuoteLinesTab::Btn_NewClick() {
    Do_Clear_Quote_Lines_Details();
    lineCaptions(true);
    Select_Branch_Lines->setFocus();
}

// Index 0 or -1 shows the item price; index 1 and up shows the reduction with its base contract.
// The hidden box keeps its text, and Btn_ADDClick passes on both.
void QuoteLinesTab::Show_Reduction_Fields() {
    const bool ownPrice = Cmb_Reduction_Type->currentIndex() <= 0;
    grp_item_price->setVisible(ownPrice);
    grp_reduction->setVisible(!ownPrice);
}

// The form is opened with ITEM_CODE "0", so getting "0" or an empty code back means nothing was
// chosen and the field keeps its text. The description is not touched here.
void QuoteLinesTab::Edt_Item_IdDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ITEM"),
        {{str("ITEM_CODE"), str("0")}, {str("GROUP_CODE"), QString()}, {str("Unit_Code"), 0}}, true, m_owner);
    const QString chosen = o.fields.value(str("ITEM_CODE")).toString();
    if (o.available && chosen != str("0") && !chosen.isEmpty())
        Edt_Item_Id->setText(chosen);
}

// Accepts an empty code, clearing the description, or an item that is found and has a unit.
// Otherwise both fields are emptied, focus returns to the code and the result is false. The
// message here covers the missing unit alone.
bool QuoteLinesTab::Edt_Item_IdExit() {
    if (Edt_Item_Id->text().trimmed().isEmpty()) {
        Edt_Item->clear();
        return true;
    }
    const QuoteItemCheck c = Check_Quote_Item(Edt_Item_Id->text());
    if (c.found && !c.noUnit) {
        Edt_Item->setText(c.description);
        return true;
    }
    if (c.noUnit)
        Show_Msg(tr_("Unit Code Not Defined !"));
    Edt_Item_Id->clear();
    Edt_Item->clear();
    Edt_Item_Id->setFocus();
    return false;
}

// The values must follow the order of the key fields. The branch comes from the quote's header and
// not from the line: quote 12 with header branch 3 and item A5 looks for 12, 3, A5. Without a
// header the branch is 0.
void QuoteLinesTab::reopenLines(int quote, const QString& item) {
    const auto h = Load_Quote_Header(quote);
    Reopen_On(DBG_Quote_Lines, Qry_Quote_Lines, str("QTL_ID;QTL_BRANCH;QTL_ITEM_CODE"),
              {quote, h ? Field_Number(h->branch) : 0, item});
}

// Collects the fields, has them checked against the quote, saves them and reloads the line. A
// refusal by the permission test or the check returns before anything is written.
void QuoteLinesTab::Btn_ADDClick() {
    if (!May_Modify_Quote(f.quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    QuoteLine line;
    line.branch = Select_Branch_Lines->text();
    line.item = Edt_Item_Id->text();
    // Stores the list position, so the third type is saved as 2; no selection (-1) is saved as 0.
    line.reductionType = std::max(0, Cmb_Reduction_Type->currentIndex());
    line.itemPrice = Edt_Item_Price->text();
    line.reduction = Edt_Reduction->text();
    line.baseContract = Select_Base_Contract->text();
    line.payTerms = Select_Pay_Terms_Lines->text();
    line.level1 = Edt_Level1->text();
    line.level2 = Edt_Level2->text();
    line.itemPrice1 = Edt_Item_Price_1->text();
    line.reduction1 = Edt_Reduction_1->text();
    line.itemPrice2 = Edt_Item_Price_2->text();
    line.reduction2 = Edt_Reduction_2->text();
    const int quote = f.Current_Quote();
    const QuoteLineCheck check = Check_Quote_Line(quote, line, New_Line);
    if (!check.ok()) {
        Show_Msg(Translate_Word(check.message));
        // The check can ask for the item to be entered again; otherwise everything typed is kept
        // for correction.
        if (check.clearItem) {
            Edt_Item_Id->clear();
            Edt_Item->clear();
            Edt_Item_Id->setFocus();
        }
        return;
    }
    // The branch of the row the grid stands on, 0 for an empty list. It is read before saving
    // because reopenLines moves the grid.
    const int selectedBranch =
        Qry_Quote_Lines->IsEmpty() ? 0 : int(Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    Save_Quote_Line(quote, line, New_Line, selectedBranch);
    // Cleared before the list is reopened, so that from here on the line counts as a stored one.
    New_Line = false;
    lineCaptions(false);
    reopenLines(quote, line.item.trimmed());
    // Locks the key fields here as well, since the reload below leaves the panel untouched when it
    // finds no matching row.
    Pn_Branch_Item->setEnabled(false);
    Qry_Quote_LinesAfterScroll();
}

void QuoteLinesTab::Btn_DeleteClick() {
    if (!May_Modify_Quote(f.quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    // Undo: nothing has been written for a new line, so it is enough to leave entry mode and load
    // the grid's row again.
    if (New_Line) {
        lineCaptions(false);
        New_Line = false;
        if (!Qry_Quote_Lines->IsEmpty())
            Qry_Quote_LinesAfterScroll();
        return;
    }
    if (Qry_Quote_Lines->IsEmpty())
        return;
    // Cancel is the default, and any answer other than Ok leaves the line in place.
    if (appContext().sink().ask(tr_("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const int quote = f.Current_Quote();
    // Branch and item are taken before the cursor moves below; afterwards the query would give the
    // neighbouring line's values to the delete.
    const int branch = int(Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    const QString item = Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    // The line before the deleted one is shown next; the first line has none and names itself.
    QString remembered = item;
    const int row = Qry_Quote_Lines->RecNo();
    // Deleting row 3 steps back to row 2 and remembers its item; deleting row 1 skips this and
    // keeps its own code.
    if (row > 1) {
        Qry_Quote_Lines->setRecNo(row - 1);
        remembered = Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    }
    Delete_Quote_Line(quote, branch, item);
    reopenLines(quote, remembered);
    // If the last remaining line was deleted, this finds the list empty and starts a new line.
    Qry_Quote_LinesAfterScroll();
}
