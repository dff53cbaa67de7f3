/*
 * Gives the quote tabs their shared view of the quotes list and the helpers they build their
 * controls with. QuotesState takes the current quote's id from the list's row and looks up its
 * state in the database on each request, so answers follow the list without being cached. The
 * QuoteTabs functions create named edits, pickers and grids, connect their events, and keep a
 * picker's code, its label and a city's name in step.
 */
#include "customers/forms/quotes/quote_tabs/parts.h"

#include "core/db/db_query.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

QuotesState::QuotesState(TQZRZQQuery* quotes) : m_quotes(quotes) {}

bool QuotesState::List_Has_Rows() const {
    // A closed query counts as having no rows and is not asked whether it is empty.
    return m_quotes->Active() && !m_quotes->IsEmpty();
}

int QuotesState::Current_Quote() const {
    return List_Has_Rows() ? int(m_quotes->FieldByName(QStringLiteral("QT_ID")).AsInteger()) : 0;
}

bool QuotesState::quoteOpen() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s && s->open();
}

// Gives 0 when no state can be loaded, which a caller cannot tell from a stored status of 0.
int QuotesState::quoteStatus() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s ? s->status : 0;
}

namespace QuoteTabs {

QString str(const char* s) {
    // Bytes are read as Latin-1, so literals passed here should stay within ASCII.
    return QString::fromLatin1(s);
}

QString tr_(const char* s) {
    return Translate_Word(QString::fromLatin1(s));
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

CodeEditBase* codeEdit(QWidget* parent, const char* name) {
    auto* e = new CodeEditBase(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

TCMBX_Select* stateChooser(QWidget* parent, const char* name) {
    auto* c = new TCMBX_Select(parent);
    c->setObjectName(QLatin1String(name));
    c->Sel_Sql = {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3")};
    c->Sel_Code_FNAME = QStringLiteral("LINEID");
    c->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return c;
}

TSlctAdo* sqlPicker(QWidget* parent, const char* name, const QString& sql, const char* locate,
                    const char* code, const char* desc) {
    auto* label = new QLabel(parent);
    // Made with table 0; the query and column names set below say what the picker lists.
    TSlctAdo* p = Make_Value_Picker(parent, name, 0, label);
    p->Sel_Sql = {sql};
    p->Loc_Sql = QLatin1String(locate);
    p->Sel_Code_FNAME = QLatin1String(code);
    p->Sel_Desc_FNAME = QLatin1String(desc);
    return p;
}

TSlctAdo* valuePicker(QWidget* parent, const char* name, int table) {
    return Make_Value_Picker(parent, name, table, new QLabel(parent));
}

// The handlers hold the bare pointer, which is fine because they are stored on that same picker.
void wirePicker(TSlctAdo* p) {
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
}

void setCode(TSlctAdo* p, const QString& code) {
    p->setText(code);
    // Needed after setText so that the label matches the new code, also when the code is empty and
    // the label has to be cleared.
    p->Do_Tran(p);
}

// The row has no parent yet, so the caller must place it in a layout. Adding the edit and the
// label makes them children of the row. A null label is left out.
QWidget* labelled(QWidget* edit, QLabel* label) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    if (label)
        l->addWidget(label, 1);
    return w;
}

QWidget* pickerRow(TSlctAdo* p) {
    return labelled(p, p->DLabel.data());
}

// Hands the new controls back through the reference parameters. The label and the panel are not
// placed in the tab; the caller does that in its own layout.
void gridTab(QWidget* tab, const char* tabName, QLabel*& top, const char* topName, QWidget*& gridPanel,
             QTableView*& grid, const char* gridName, TQZRZQQuery* query, QueryTableModel*& model) {
    tab->setObjectName(QLatin1String(tabName));
    top = Named_Label(tab, topName);
    gridPanel = new QWidget(tab);
    grid = Make_Record_Grid(gridPanel, query, model);
    grid->setObjectName(QLatin1String(gridName));
    (new QVBoxLayout(gridPanel))->addWidget(grid);
}

// The name is kept as a pointer and used at each row change, so it must outlive the connection, as
// a string literal does.
void onRowChange(QTableView* grid, QObject* context, const char* where, std::function<void()> step) {
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [where, step = std::move(step)] { guarded(where, step); });
}

void setCityName(TSlctAdo* city, QLineEdit* cityName, const QString& storedName) {
    // A code of 0 or less skips the translation and counts as a freely typed name.
    if (Field_Number(city->text()) > 0 && city->Do_Tran(city)) {
        cityName->setText(city->DLabel ? city->DLabel->text() : storedName);
        cityName->setReadOnly(true);
    } else {
        cityName->setText(storedName);
        cityName->setReadOnly(false);
    }
}

// Run on each entry, so a state chosen since the last visit is taken into account.
void cityEnter(TSlctAdo* city, TCMBX_Select* state) {
    city->Sel_Sql = {Quote_City_Sql(state->read_int_val())};
}

void cityExit(TSlctAdo* city, QLineEdit* cityName) {
    if (Field_Number(city->text()) <= 0 || !city->Do_Tran(city)) {
        // A name typed freely is saved with city code 0.
        city->clear();
        cityName->setReadOnly(false);
        return;
    }
    // The name now in the field is passed as the fallback for a picker without a label.
    setCityName(city, cityName, cityName->text());
}

// Quote 12 for customer 45 Mill and project 7 at North reads "Quote:12   Customer: 45 Mill
// Project:7,North" before translation. A customer with a name but no number shows the name alone,
// and a missing header leaves just the quote number.
QString quoteTopCaption(int quote) {
    const auto h = Load_Quote_Header(quote);
    QString caption = tr_("Quote:") + QString::number(quote);
    if (h) {
        const int customer = Field_Number(h->custCode);
        if (customer > 0 || !h->custName.isEmpty())
            caption += str("   ") + tr_("Customer:") +
                       (customer > 0 ? str(" ") + QString::number(customer) : QString()) +
                       (h->custName.isEmpty() ? QString() : str(" ") + h->custName);
        if (Field_Number(h->project) > 0 || !h->siteName.isEmpty())
            caption += str("   ") + tr_("Project:") + h->project + QLatin1Char(',') + h->siteName;
    }
    return caption;
}

} // namespace QuoteTabs
