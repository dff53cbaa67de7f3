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
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace QuoteTabs;

QuoteLinesTab::QuoteLinesTab(QuotesState& state, QDialog* owner) : f(state), m_owner(owner) {}

void QuoteLinesTab::build() {
    QWidget* t =
        gridTab(f.Ts_Quote_Lines, "Ts_Quote_Lines", f.pnl_lines_top, "pnl_lines_top", f.pnl_lines_grid,
                f.DBG_Quote_Lines, "DBG_Quote_Lines", f.Qry_Quote_Lines, m_linesModel);
    makeBranchItem(t);
    makePriceEditors(t);
    makeButtons(t);

    auto* editor = new QFormLayout;
    editor->addRow(tr_("Reduction Type"), f.Cmb_Reduction_Type);
    editor->addRow(f.grp_item_price);
    editor->addRow(f.grp_reduction);
    editor->addRow(f.grp_levels);
    editor->addRow(tr_("Payment Terms"), pickerRow(f.Select_Pay_Terms_Lines));
    auto* l = new QVBoxLayout(t);
    l->addWidget(f.pnl_lines_top);
    l->addWidget(f.pnl_lines_grid, 1);
    l->addWidget(f.Pn_Branch_Item);
    l->addLayout(editor);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(f.Grp_Buttons);
    bottom->addWidget(f.xqprint_qoute_lines);
    bottom->addStretch(1);
    l->addLayout(bottom);
}

void QuoteLinesTab::makeBranchItem(QWidget* t) {
    f.Pn_Branch_Item = Make_Named<QWidget>(t, "Pn_Branch_Item");
    f.Select_Branch_Lines =
        Make_Plant_Picker(f.Pn_Branch_Item, "Select_Branch_Lines", new QLabel(f.Pn_Branch_Item));
    f.Edt_Item_Id = codeEdit(f.Pn_Branch_Item, "Edt_Item_Id");
    f.Edt_Item = Named_Edit(f.Pn_Branch_Item, "Edt_Item");
    f.Edt_Item->setReadOnly(true);
    auto* bi = new QFormLayout(f.Pn_Branch_Item);
    bi->addRow(tr_("Plant"), pickerRow(f.Select_Branch_Lines));
    bi->addRow(tr_("Item"), labelled(f.Edt_Item_Id, nullptr));
    bi->addRow(QString(), f.Edt_Item);
}

// The reduction type, the item's own price or the reduction on a base contract, the levels and the terms.
void QuoteLinesTab::makePriceEditors(QWidget* t) {
    f.Cmb_Reduction_Type = Make_Named<QComboBox>(t, "Cmb_Reduction_Type");
    f.grp_item_price = new QGroupBox(tr_(" Item Price "), t);
    f.Edt_Item_Price = Named_Edit(f.grp_item_price, "Edt_Item_Price");
    (new QVBoxLayout(f.grp_item_price))->addWidget(f.Edt_Item_Price);
    f.grp_reduction = new QGroupBox(tr_(" Reduction "), t);
    f.Edt_Reduction = Named_Edit(f.grp_reduction, "Edt_Reduction");
    f.Select_Base_Contract =
        sqlPicker(f.grp_reduction, "Select_Base_Contract",
                  str("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where CTR_CUSTOMER = 0"),
                  " and CTR_NUMBER = ", "CTR_NUMBER", "CTR_DESCRIPTION");
    auto* r = new QFormLayout(f.grp_reduction);
    r->addRow(tr_("Reduction"), f.Edt_Reduction);
    r->addRow(tr_("Base Contract"), pickerRow(f.Select_Base_Contract));
    // The level fields have no editor here: they stay hidden and new lines get 0 in them.
    f.grp_levels = Make_Named<QGroupBox>(t, "grp_levels");
    f.Edt_Level1 = Named_Edit(f.grp_levels, "Edt_Level1");
    f.Edt_Level2 = Named_Edit(f.grp_levels, "Edt_Level2");
    f.Edt_Item_Price_1 = Named_Edit(f.grp_levels, "Edt_Item_Price_1");
    f.Edt_Reduction_1 = Named_Edit(f.grp_levels, "Edt_Reduction_1");
    f.Edt_Item_Price_2 = Named_Edit(f.grp_levels, "Edt_Item_Price_2");
    f.Edt_Reduction_2 = Named_Edit(f.grp_levels, "Edt_Reduction_2");
    auto* lv = new QFormLayout(f.grp_levels);
    lv->addRow(tr_("Qty (level1)"), f.Edt_Level1);
    lv->addRow(tr_("Qty (level2)"), f.Edt_Level2);
    lv->addRow(QString(), f.Edt_Item_Price_1);
    lv->addRow(QString(), f.Edt_Reduction_1);
    lv->addRow(QString(), f.Edt_Item_Price_2);
    lv->addRow(QString(), f.Edt_Reduction_2);
    f.grp_levels->setVisible(false);
    f.Select_Pay_Terms_Lines = valuePicker(t, "Select_Pay_Terms_Lines", 106);
}

void QuoteLinesTab::makeButtons(QWidget* t) {
    f.Grp_Buttons = Make_Named<QWidget>(t, "Grp_Buttons");
    f.Btn_New = Make_Named_Button(f.Grp_Buttons, "Btn_New", "New");
    f.Btn_ADD = Make_Named_Button(f.Grp_Buttons, "Btn_ADD", "Update");
    f.Btn_Delete = Make_Named_Button(f.Grp_Buttons, "Btn_Delete", "Delete");
    auto* gb = new QHBoxLayout(f.Grp_Buttons);
    gb->addWidget(f.Btn_New);
    gb->addWidget(f.Btn_ADD);
    gb->addWidget(f.Btn_Delete);
    f.xqprint_qoute_lines = Make_Named_Captioned<Txqprint>(t, "xqprint_qoute_lines", tr_("Print"));
}

void QuoteLinesTab::fillReductionTypes() {
    const auto types =
        Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
                 {{"T", kReductionTypes}});
    for (types->First(); !types->Eof(); types->Next())
        f.Cmb_Reduction_Type->addItem(types->Fields(0).AsString());
    f.Cmb_Reduction_Type->setCurrentIndex(f.Cmb_Reduction_Type->count() > 0 ? 0 : -1);
}

void QuoteLinesTab::Ts_Quote_LinesShow() {
    if (!f.Quotes_In_Show)
        return;
    const int quote = f.Current_Quote();
    f.Qry_Quote_Lines->Close();
    Close_Tbl_Qry(*f.Qry_Quote_Lines);
    Build_View_Grid(f.DBG_Quote_Lines, f.pnl_lines_grid, f.Quote_Lines_View_TBL, {QString::number(quote)},
                    m_linesModel, f.Qry_Quote_Lines);
    const QString caption = quoteTopCaption(quote);
    f.pnl_lines_top->setText(caption);
    f.pnl_trailer_top->setText(caption);
    const bool noLines = f.Qry_Quote_Lines->IsEmpty();
    f.Pn_Branch_Item->setEnabled(noLines);
    const auto state = Load_Quote_State(quote);
    f.Grp_Buttons->setEnabled(state && state->forwardId == 0);
    Qry_Quote_LinesAfterScroll();
}

void QuoteLinesTab::lineCaptions(bool entering) {
    f.Btn_ADD->setText(entering ? tr_("Add") : tr_("Update"));
    f.Btn_Delete->setText(entering ? tr_("Undo") : tr_("Delete"));
}

void QuoteLinesTab::Qry_Quote_LinesAfterScroll() {
    if (!f.Qry_Quote_Lines->Active() || f.Qry_Quote_Lines->IsEmpty()) {
        Btn_NewClick();
        return;
    }
    const auto field = [this](const char* name) { return f.Qry_Quote_Lines->FieldByName(str(name)); };
    const auto line =
        Open_Sql(QStringLiteral("select * from XQ_QUOTE_LINES where QTL_ID = :Q and QTL_BRANCH = :B and "
                                "QTL_ITEM_CODE = :I"),
                 {{"Q", f.Current_Quote()},
                  {"B", field("QTL_BRANCH").AsInteger()},
                  {"I", field("QTL_ITEM_CODE").AsString()}});
    if (line->IsEmpty())
        return;
    const auto text = [&line](const char* name) { return line->FieldByName(str(name)).AsString(); };
    const auto number = [&line](const char* name) {
        return QString::number(line->FieldByName(str(name)).AsFloat());
    };
    setCode(f.Select_Branch_Lines, text("QTL_BRANCH"));
    f.Edt_Item_Id->setText(text("QTL_ITEM_CODE"));
    Edt_Item_IdExit();
    setCode(f.Select_Base_Contract, text("QTL_BASE_CONTRACT"));
    QString reduction;
    Get_Val_Desc(kReductionTypes, int(line->FieldByName(str("QTL_REDUCTION_TYPE")).AsInteger()), reduction);
    f.Cmb_Reduction_Type->setCurrentIndex(f.Cmb_Reduction_Type->findText(reduction));
    f.Edt_Reduction->setText(number("QTL_REDUCTION"));
    f.Edt_Item_Price->setText(number("QTL_ITEM_PRICE"));
    f.Edt_Level1->setText(text("QTL_LEVEL1"));
    f.Edt_Level2->setText(text("QTL_LEVEL2"));
    f.Edt_Item_Price_1->setText(number("QTL_ITEM_PRICE_1"));
    f.Edt_Reduction_1->setText(number("QTL_REDUCTION_1"));
    f.Edt_Item_Price_2->setText(number("QTL_ITEM_PRICE_2"));
    f.Edt_Reduction_2->setText(number("QTL_REDUCTION_2"));
    setCode(f.Select_Pay_Terms_Lines, text("QTL_PAY_TERMS"));
    f.Pn_Branch_Item->setEnabled(false);
    Show_Reduction_Fields();
    lineCaptions(false);
    f.New_Line = false;
}

void QuoteLinesTab::Do_Clear_Quote_Lines_Details() {
    for (TSlctAdo* p : {f.Select_Branch_Lines, f.Select_Base_Contract, f.Select_Pay_Terms_Lines})
        setCode(p, QString());
    for (QLineEdit* e : {static_cast<QLineEdit*>(f.Edt_Item_Id), f.Edt_Item, f.Edt_Item_Price,
                         f.Edt_Reduction, f.Edt_Level1, f.Edt_Level2})
        e->clear();
    for (QLineEdit* e : {f.Edt_Item_Price_1, f.Edt_Reduction_1, f.Edt_Item_Price_2, f.Edt_Reduction_2})
        e->setText(str("0"));
    f.Cmb_Reduction_Type->setCurrentIndex(f.Cmb_Reduction_Type->count() > 0 ? 0 : -1);
    f.Pn_Branch_Item->setEnabled(true);
    f.New_Line = true;
}

void QuoteLinesTab::Btn_NewClick() {
    Do_Clear_Quote_Lines_Details();
    lineCaptions(true);
    f.Select_Branch_Lines->setFocus();
}

void QuoteLinesTab::Show_Reduction_Fields() {
    const bool ownPrice = f.Cmb_Reduction_Type->currentIndex() <= 0;
    f.grp_item_price->setVisible(ownPrice);
    f.grp_reduction->setVisible(!ownPrice);
}

void QuoteLinesTab::Edt_Item_IdDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ITEM"),
        {{str("ITEM_CODE"), str("0")}, {str("GROUP_CODE"), QString()}, {str("Unit_Code"), 0}}, true, m_owner);
    const QString chosen = o.fields.value(str("ITEM_CODE")).toString();
    if (o.available && chosen != str("0") && !chosen.isEmpty())
        f.Edt_Item_Id->setText(chosen);
}

bool QuoteLinesTab::Edt_Item_IdExit() {
    if (f.Edt_Item_Id->text().trimmed().isEmpty()) {
        f.Edt_Item->clear();
        return true;
    }
    const QuoteItemCheck c = Check_Quote_Item(f.Edt_Item_Id->text());
    if (c.found && !c.noUnit) {
        f.Edt_Item->setText(c.description);
        return true;
    }
    if (c.noUnit)
        Show_Msg(tr_("Unit Code Not Defined !"));
    f.Edt_Item_Id->clear();
    f.Edt_Item->clear();
    f.Edt_Item_Id->setFocus();
    return false;
}

void QuoteLinesTab::reopenLines(int quote, const QString& item) {
    const auto h = Load_Quote_Header(quote);
    Reopen_On(f.DBG_Quote_Lines, f.Qry_Quote_Lines, str("QTL_ID;QTL_BRANCH;QTL_ITEM_CODE"),
              {quote, h ? Field_Number(h->branch) : 0, item});
}

void QuoteLinesTab::Btn_ADDClick() {
    if (!May_Modify_Quote(f.quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    QuoteLine line;
    line.branch = f.Select_Branch_Lines->text();
    line.item = f.Edt_Item_Id->text();
    line.reductionType = std::max(0, f.Cmb_Reduction_Type->currentIndex());
    line.itemPrice = f.Edt_Item_Price->text();
    line.reduction = f.Edt_Reduction->text();
    line.baseContract = f.Select_Base_Contract->text();
    line.payTerms = f.Select_Pay_Terms_Lines->text();
    line.level1 = f.Edt_Level1->text();
    line.level2 = f.Edt_Level2->text();
    line.itemPrice1 = f.Edt_Item_Price_1->text();
    line.reduction1 = f.Edt_Reduction_1->text();
    line.itemPrice2 = f.Edt_Item_Price_2->text();
    line.reduction2 = f.Edt_Reduction_2->text();
    const int quote = f.Current_Quote();
    const QuoteLineCheck check = Check_Quote_Line(quote, line, f.New_Line);
    if (!check.ok()) {
        Show_Msg(Translate_Word(check.message));
        if (check.clearItem) {
            f.Edt_Item_Id->clear();
            f.Edt_Item->clear();
            f.Edt_Item_Id->setFocus();
        }
        return;
    }
    const int selectedBranch =
        f.Qry_Quote_Lines->IsEmpty() ? 0 : int(f.Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    Save_Quote_Line(quote, line, f.New_Line, selectedBranch);
    f.New_Line = false;
    lineCaptions(false);
    reopenLines(quote, line.item.trimmed());
    f.Pn_Branch_Item->setEnabled(false);
    Qry_Quote_LinesAfterScroll();
}

void QuoteLinesTab::Btn_DeleteClick() {
    if (!May_Modify_Quote(f.quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    if (f.New_Line) {
        lineCaptions(false);
        f.New_Line = false;
        if (!f.Qry_Quote_Lines->IsEmpty())
            Qry_Quote_LinesAfterScroll();
        return;
    }
    if (f.Qry_Quote_Lines->IsEmpty())
        return;
    if (appContext().sink().ask(tr_("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const int quote = f.Current_Quote();
    const int branch = int(f.Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    const QString item = f.Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    // The line before the deleted one is shown next; the first line has none and names itself.
    QString remembered = item;
    const int row = f.Qry_Quote_Lines->RecNo();
    if (row > 1) {
        f.Qry_Quote_Lines->setRecNo(row - 1);
        remembered = f.Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    }
    Delete_Quote_Line(quote, branch, item);
    reopenLines(quote, remembered);
    Qry_Quote_LinesAfterScroll();
}
