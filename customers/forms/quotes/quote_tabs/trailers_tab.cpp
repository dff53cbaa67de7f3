/*
 * Shows one quote's trailer lines in a grid and edits the selected one below it. Showing the tab
 * finds the definition table for the quote's type, has the lines made, and opens the view on them.
 * Moving to a row then picks one of three editors (edit box, code picker or check box) by the
 * row's input type. The update button sends the remark and value to the database and reopens the
 * query on the same row. The form is told by a signal when the type has no definition.
 */
#include "customers/forms/quotes/quote_tabs/trailers_tab.h"
#include "customers/forms/quotes/quote_tabs/parts.h"

#include "core/db/db_query.h"
#include "core/runtime/show_msg.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quote_info.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QuoteTabs;

QuoteTrailersTab::QuoteTrailersTab(QuotesState& state) : f(state) {
    qry_quote_trailer = new TQZRZQQuery(this);
    // Has to run before the layout below, which adds the two panels that this call makes.
    gridTab(this, "Ts_Quote_trailers", pnl_trailer_top, "pnl_trailer_top", pnl_trailer_grid,
            DBG_quote_trailer, "DBG_quote_trailer", qry_quote_trailer, m_trailerModel);
    Edt_trailer_remark = Named_Edit(this, "Edt_trailer_remark", 250);
    lbl_value_desc = Named_Label(this, "lbl_value_desc");
    edt_trailer_value = Named_Edit(this, "edt_trailer_value", 100);
    lbl_slct_trailer_value = Named_Label(this, "lbl_slct_trailer_value");
    slct_trailer_value = Make_Value_Picker(this, "slct_trailer_value", 0, lbl_slct_trailer_value);
    slct_trailer_value->Sel_Accept_Not_Found = true;
    cbx_trailer_value = Make_Named<QCheckBox>(this, "cbx_trailer_value");
    btn_update_trailer = Make_Named_Button(this, "btn_update_trailer", "Update");
    auto* l = new QVBoxLayout(this);
    l->addWidget(pnl_trailer_top);
    l->addWidget(pnl_trailer_grid, 1);
    auto* value = new QHBoxLayout;
    value->addWidget(lbl_value_desc);
    value->addWidget(edt_trailer_value);
    value->addWidget(slct_trailer_value);
    value->addWidget(lbl_slct_trailer_value, 1);
    value->addWidget(cbx_trailer_value);
    l->addLayout(value);
    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(tr_("Remark"), this));
    remark->addWidget(Edt_trailer_remark, 1);
    remark->addWidget(btn_update_trailer);
    l->addLayout(remark);
    Guarded_Clicks<QuoteTrailersTab>(this, {{btn_update_trailer, "TFrm_Quotes.btn_update_trailerClick",
                                             &QuoteTrailersTab::btn_update_trailerClick}});
    wirePicker(slct_trailer_value);
    onRowChange(DBG_quote_trailer, this, "TFrm_Quotes.qry_quote_trailerAfterScroll",
                [this] { qry_quote_trailerAfterScroll(); });
}

void QuoteTrailersTab::Ts_Quote_trailersShow() {
    // The form raises this flag near the end of its own setup, so an earlier show does nothing.
    if (!f.Quotes_In_Show)
        return;
    const int quote = f.Current_Quote();
    const auto h = Load_Quote_Header(quote);
    // A quote whose header cannot be loaded counts as table 0 and so ends in the same message as a
    // type without a definition.
    const int table = h ? Quote_Trailer_Table(Field_Number(h->type)) : 0;
    if (table <= 0) {
        Show_Msg(tr_("No Trailer Definition Found"));
        emit definitionMissing();
        return;
    }
    // The lines are made before the view is built, so that the query opened below can already find
    // them.
    Make_Quote_Trailers(quote, table);
    qry_quote_trailer->Close();
    Close_Tbl_Qry(*qry_quote_trailer);
    Build_View_Grid(DBG_quote_trailer, pnl_trailer_grid, f.Quote_Trailer_View_TBL, {QString::number(quote)},
                    m_trailerModel, qry_quote_trailer);
    // Called directly, so the editors match the first row even if building the grid reported no
    // row change.
    qry_quote_trailerAfterScroll();
}

void QuoteTrailersTab::qry_quote_trailerAfterScroll() {
    // Everything is hidden first, and each case below shows only its own controls. An empty query
    // or an unlisted input type therefore leaves no value editor on screen.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_value_desc, edt_trailer_value, slct_trailer_value,
                                                      lbl_slct_trailer_value, cbx_trailer_value})
        w->setVisible(false);
    if (!qry_quote_trailer->Active() || qry_quote_trailer->IsEmpty())
        return;
    const auto field = [this](const char* name) { return qry_quote_trailer->FieldByName(str(name)); };
    const int input = int(field("QTR_TR_INPUT_TYPE").AsInteger());
    const QString desc = field("QTR_TR_TYPE_DESC").AsString();
    const QString value = field("QTR_STR_VALUE").AsString();
    Edt_trailer_remark->setText(field("QTR_REMARK").AsString());
    // The input type is kept on the remark box, where btn_update_trailerClick reads it back to
    // know which editor holds the value.
    Edt_trailer_remark->setProperty("Tag", input);
    switch (input) {
    case TrailerInput::Whole:
    case TrailerInput::Real:
    case TrailerInput::Text:
        lbl_value_desc->setText(desc);
        lbl_value_desc->setVisible(true);
        edt_trailer_value->setText(value);
        edt_trailer_value->setVisible(true);
        break;
    case TrailerInput::Code:
        lbl_value_desc->setText(desc);
        lbl_value_desc->setVisible(true);
        // The value table differs from row to row, so the picker's query is rebuilt each time,
        // ahead of the code it has to describe. A QTR_TR_SELECT_TBL of 12 ends the text with
        // "where TABLEID = 12".
        slct_trailer_value->Sel_Sql = {
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1")
                .arg(field("QTR_TR_SELECT_TBL").AsInteger())};
        setCode(slct_trailer_value, value);
        slct_trailer_value->setVisible(true);
        lbl_slct_trailer_value->setVisible(true);
        break;
    case TrailerInput::YesNo:
    case TrailerInput::YesNo2:
        cbx_trailer_value->setText(desc);
        // Only the first letter counts, in either case: "T", "true" and "t" tick the box, while
        // "F", "1" and an empty value clear it.
        cbx_trailer_value->setChecked(value.startsWith(QLatin1Char('T'), Qt::CaseInsensitive));
        cbx_trailer_value->setVisible(true);
        break;
    default:
        break;
    }
}

void QuoteTrailersTab::btn_update_trailerClick() {
    if (!qry_quote_trailer->Active() || qry_quote_trailer->IsEmpty())
        return;
    const int input = Edt_trailer_remark->property("Tag").toInt();
    const int type = int(qry_quote_trailer->FieldByName(str("QTR_TR_TYPE")).AsInteger());
    // For a yes / no row this takes whatever the hidden edit box still holds. The input type and
    // the tick go to Trailer_Value along with it.
    const QString typed =
        input == TrailerInput::Code ? slct_trailer_value->text() : edt_trailer_value->text();
    Update_Quote_Trailer(f.Qt_Id_public, type, Edt_trailer_remark->text(),
                         Trailer_Value(input, typed, cbx_trailer_value->isChecked()));
    // The type was read before this point because reopening the query loses the current row; it is
    // the key that brings the grid back to the same line.
    Reopen_On(DBG_quote_trailer, qry_quote_trailer, str("QTR_TR_TYPE"), {type});
    qry_quote_trailerAfterScroll();
}
