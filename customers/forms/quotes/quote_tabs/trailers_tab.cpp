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

QuoteTrailersTab::QuoteTrailersTab(QuotesState& state) : f(state) {}

void QuoteTrailersTab::build() {
    QWidget* t = gridTab(f.Ts_Quote_trailers, "Ts_Quote_trailers", f.pnl_trailer_top, "pnl_trailer_top",
                         f.pnl_trailer_grid, f.DBG_quote_trailer, "DBG_quote_trailer", f.qry_quote_trailer,
                         m_trailerModel);
    f.Edt_trailer_remark = Named_Edit(t, "Edt_trailer_remark", 250);
    f.lbl_value_desc = Named_Label(t, "lbl_value_desc");
    f.edt_trailer_value = Named_Edit(t, "edt_trailer_value", 100);
    f.lbl_slct_trailer_value = Named_Label(t, "lbl_slct_trailer_value");
    f.slct_trailer_value = Make_Value_Picker(t, "slct_trailer_value", 0, f.lbl_slct_trailer_value);
    f.slct_trailer_value->Sel_Accept_Not_Found = true;
    f.cbx_trailer_value = Make_Named<QCheckBox>(t, "cbx_trailer_value");
    f.btn_update_trailer = Make_Named_Button(t, "btn_update_trailer", "Update");
    auto* l = new QVBoxLayout(t);
    l->addWidget(f.pnl_trailer_top);
    l->addWidget(f.pnl_trailer_grid, 1);
    auto* value = new QHBoxLayout;
    value->addWidget(f.lbl_value_desc);
    value->addWidget(f.edt_trailer_value);
    value->addWidget(f.slct_trailer_value);
    value->addWidget(f.lbl_slct_trailer_value, 1);
    value->addWidget(f.cbx_trailer_value);
    l->addLayout(value);
    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(tr_("Remark"), t));
    remark->addWidget(f.Edt_trailer_remark, 1);
    remark->addWidget(f.btn_update_trailer);
    l->addLayout(remark);
}

void QuoteTrailersTab::Ts_Quote_trailersShow() {
    if (!f.Quotes_In_Show)
        return;
    const int quote = f.Current_Quote();
    const auto h = Load_Quote_Header(quote);
    const int table = h ? Quote_Trailer_Table(Field_Number(h->type)) : 0;
    if (table <= 0) {
        Show_Msg(tr_("No Trailer Definition Found"));
        f.activate(f.Ts_Quotes);
        return;
    }
    Make_Quote_Trailers(quote, table);
    f.qry_quote_trailer->Close();
    Close_Tbl_Qry(*f.qry_quote_trailer);
    Build_View_Grid(f.DBG_quote_trailer, f.pnl_trailer_grid, f.Quote_Trailer_View_TBL,
                    {QString::number(quote)}, m_trailerModel, f.qry_quote_trailer);
    qry_quote_trailerAfterScroll();
}

void QuoteTrailersTab::qry_quote_trailerAfterScroll() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.lbl_value_desc, f.edt_trailer_value, f.slct_trailer_value,
                                         f.lbl_slct_trailer_value, f.cbx_trailer_value})
        w->setVisible(false);
    if (!f.qry_quote_trailer->Active() || f.qry_quote_trailer->IsEmpty())
        return;
    const auto field = [this](const char* name) { return f.qry_quote_trailer->FieldByName(str(name)); };
    const int input = int(field("QTR_TR_INPUT_TYPE").AsInteger());
    const QString desc = field("QTR_TR_TYPE_DESC").AsString();
    const QString value = field("QTR_STR_VALUE").AsString();
    f.Edt_trailer_remark->setText(field("QTR_REMARK").AsString());
    f.Edt_trailer_remark->setProperty("Tag", input);
    switch (input) {
    case TrailerInput::Whole:
    case TrailerInput::Real:
    case TrailerInput::Text:
        f.lbl_value_desc->setText(desc);
        f.lbl_value_desc->setVisible(true);
        f.edt_trailer_value->setText(value);
        f.edt_trailer_value->setVisible(true);
        break;
    case TrailerInput::Code:
        f.lbl_value_desc->setText(desc);
        f.lbl_value_desc->setVisible(true);
        f.slct_trailer_value->Sel_Sql = {
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1")
                .arg(field("QTR_TR_SELECT_TBL").AsInteger())};
        setCode(f.slct_trailer_value, value);
        f.slct_trailer_value->setVisible(true);
        f.lbl_slct_trailer_value->setVisible(true);
        break;
    case TrailerInput::YesNo:
    case TrailerInput::YesNo2:
        f.cbx_trailer_value->setText(desc);
        f.cbx_trailer_value->setChecked(value.startsWith(QLatin1Char('T'), Qt::CaseInsensitive));
        f.cbx_trailer_value->setVisible(true);
        break;
    default:
        break;
    }
}

void QuoteTrailersTab::btn_update_trailerClick() {
    if (!f.qry_quote_trailer->Active() || f.qry_quote_trailer->IsEmpty())
        return;
    const int input = f.Edt_trailer_remark->property("Tag").toInt();
    const int type = int(f.qry_quote_trailer->FieldByName(str("QTR_TR_TYPE")).AsInteger());
    const QString typed =
        input == TrailerInput::Code ? f.slct_trailer_value->text() : f.edt_trailer_value->text();
    Update_Quote_Trailer(f.Qt_Id_public, type, f.Edt_trailer_remark->text(),
                         Trailer_Value(input, typed, f.cbx_trailer_value->isChecked()));
    Reopen_On(f.DBG_quote_trailer, f.qry_quote_trailer, str("QTR_TR_TYPE"), {type});
    qry_quote_trailerAfterScroll();
}
