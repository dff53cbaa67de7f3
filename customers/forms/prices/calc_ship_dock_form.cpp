/*
 * Collects the limits of a recalculation, passes them to the calculation as one request and shows
 * the message and status that come back. DockCalcForm builds the controls both screens share but
 * does not lay them out; each derived constructor adds its own fields and arranges everything
 * through Range_Form and Finish_Layout. The first show fills in code descriptions and, unless the
 * opener chose the period, the default dates. The Go button calls the virtual Go, where each
 * screen reads its fields into its own request type.
 */
#include "customers/forms/prices/calc_ship_dock_form.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/prices/price_pickers.h"
#include "customers/prices/calc_ship_dock.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// A code field of the ranges: any number is taken, as a whole number when the field is left.
TSlctAdo* Range_Code(QWidget* parent, const char* name, PriceCodeList list, const QString& text = {}) {
    TSlctAdo* code = Price_Code_Picker(parent, name, list, true, true);
    code->setText(text);
    return code;
}

QCheckBox* Named_Check(QWidget* parent, const char* name, const char* caption, bool checked) {
    auto* c = new QCheckBox(Translate_Word(QLatin1String(caption)), parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

QDateTimeEdit* Named_Moment(QWidget* parent, const char* name) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setCalendarPopup(true);
    // Seconds are shown, so the default end can be read in full: 0.999999 of a day is 86399.9
    // seconds, which falls in the second 23:59:59.
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return e;
}

// Kept untranslated; each use passes it through Translate_Word.
const char* const kWaiting = "Wait for User Input";

} // namespace

// Leaves the upper plant empty and sets no layout, as both are up to the derived constructor. The
// status label takes its object name from the caller because the two screens name it differently.
DockCalcForm::DockCalcForm(QWidget* parent, const char* statusName) : StartedForm<QDialog>(parent) {
    From_Station = Range_Code(this, "From_Station", PriceCodeList::Plants, QStringLiteral("0"));
    To_Station = Range_Code(this, "To_Station", PriceCodeList::Plants);
    Period_From_Edit = Named_Moment(this, "Period_From");
    Period_To_Edit = Named_Moment(this, "Period_To");
    edt_company = Range_Code(this, "edt_company", PriceCodeList::Companies);
    Calc_Price = Make_Named_Button(this, "Calc_Price", "Go");
    lbl_status = new QLabel(Translate_Word(QLatin1String(kWaiting)), this);
    lbl_status->setObjectName(QLatin1String(statusName));
    StatusBar1 = Make_Status_Bar1(this);
    // Lets the form see the button lose focus; without it eventFilter would not get the button's
    // events.
    Calc_Price->installEventFilter(this);
    // Go is pure virtual here, but the call is made only on a click, when the derived form is
    // fully built.
    connect(Calc_Price, &QPushButton::clicked, this,
            [this] { guarded("Calc_PriceClick", [this] { Go(); }); });
}

// The period properties are day numbers whose fraction is the time of day, so .5 is noon. The
// editors hold the only copy: reading converts from them and writing goes straight to them.
double DockCalcForm::periodFrom() const {
    return DateTime::fromQDateTime(Period_From_Edit->dateTime()).days();
}
void DockCalcForm::setPeriodFrom(double days) {
    Period_From_Edit->setDateTime(DateTime(days).toQDateTime());
}
double DockCalcForm::periodTo() const {
    return DateTime::fromQDateTime(Period_To_Edit->dateTime()).days();
}
void DockCalcForm::setPeriodTo(double days) {
    Period_To_Edit->setDateTime(DateTime(days).toQDateTime());
}

// Overwrites whatever the period editors hold, so it must not run after an opener has set a period
// that should stay.
void DockCalcForm::setDefaultPeriod(bool currentMonth) {
    const DockPeriod p = Default_Dock_Period(Today(), currentMonth);
    setPeriodFrom(p.from.days());
    setPeriodTo(p.to.days());
}

void DockCalcForm::describeCodes(const QList<TSlctAdo*>& codes) {
    for (TSlctAdo* code : codes)
        code->Do_Tran(code);
}

bool DockCalcForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the button puts the waiting text back, so the status of a finished run does not stay
    // beside limits that are being changed. The event is still passed on, as the button needs it
    // too.
    if (watched == Calc_Price && event->type() == QEvent::FocusOut)
        lbl_status->setText(Translate_Word(QLatin1String(kWaiting)));
    return StartedForm<QDialog>::eventFilter(watched, event);
}

namespace {

// Starts the form with the plant and period rows. The caller adds its own rows next, and
// Finish_Layout must follow, because until then the form layout belongs to no widget.
QFormLayout* Range_Form(DockCalcForm* f) {
    auto* form = new QFormLayout;
    auto* plants = new QHBoxLayout;
    plants->addLayout(Picker_With_Description(f->From_Station));
    plants->addLayout(Picker_With_Description(f->To_Station));
    form->addRow(Translate_Word(QStringLiteral("Plants")), plants);
    auto* period = new QHBoxLayout;
    period->addWidget(f->Period_From_Edit);
    period->addWidget(f->Period_To_Edit);
    form->addRow(Translate_Word(QStringLiteral("Period")), period);
    return form;
}

// Adds the company as the last row, then the check boxes, status, button and status bar. It
// installs the dialog's layout, and a widget can have only one, so call it once, after all other
// rows are added.
void Finish_Layout(DockCalcForm* f, QFormLayout* form, const QList<QCheckBox*>& checks) {
    form->addRow(Translate_Word(QStringLiteral("Company")), Picker_With_Description(f->edt_company));
    auto* lay = new QVBoxLayout(f);
    lay->addLayout(form);
    for (QCheckBox* c : checks)
        lay->addWidget(c);
    lay->addWidget(f->lbl_status);
    lay->addLayout(Button_Row({f->Calc_Price}));
    lay->addWidget(f->StatusBar1);
}

} // namespace

TFrm_Calc_Ship_dock::TFrm_Calc_Ship_dock(QWidget* parent) : DockCalcForm(parent, "lbl_status") {
    setObjectName(QStringLiteral("Frm_Calc_Ship_dock"));
    setWindowTitle(Translate_Word(QStringLiteral("Recalculate Ship Dockets")));
    resize(730, 442);
    // Read once at construction; showEvent and Go both use the stored value, so the fields on
    // screen and the request agree.
    bCustomerRange = ini::general::customerRangeInShipDockCalculation();
    // With the lower plant at 0, the untouched range runs from 0 to 999999999.
    To_Station->setText(QStringLiteral("999999999"));
    // The lower customer field carries the object name edt_cust, the same name as the property
    // through which an opener presets it.
    edt_cust_from = Range_Code(this, "edt_cust", PriceCodeList::Customers);
    edt_cust_to = Range_Code(this, "edt_cust_to", PriceCodeList::Customers);
    CBX_Calc_price = Named_Check(this, "CBX_Calc_price", "Calc Price", true);
    Cbx_Calc_Cost = Named_Check(this, "Cbx_Calc_Cost", "Calc Cost", false);
    Cbx_Recalc_Trans_cust = Named_Check(this, "Cbx_Recalc_Trans_cust", "Recalc Customer Distance", false);
    Cbx_Recalc_Trans_Carrier =
        Named_Check(this, "Cbx_Recalc_Trans_Carrier", "Recalc Transporter Distance", false);

    QFormLayout* form = Range_Form(this);
    auto* customers = new QHBoxLayout;
    customers->addLayout(Picker_With_Description(edt_cust_from));
    customers->addLayout(Picker_With_Description(edt_cust_to));
    form->addRow(Translate_Word(QStringLiteral("Customer")), customers);
    Finish_Layout(this, form,
                  {CBX_Calc_price, Cbx_Calc_Cost, Cbx_Recalc_Trans_cust, Cbx_Recalc_Trans_Carrier});
}

QString TFrm_Calc_Ship_dock::customerText() const {
    return edt_cust_from->text();
}
void TFrm_Calc_Ship_dock::setCustomerText(const QString& text) {
    edt_cust_from->setText(text);
}

void TFrm_Calc_Ship_dock::showEvent(QShowEvent* e) {
    DockCalcForm::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // Without the customer range, the second customer field and its description label are hidden
    // together, leaving a single customer.
    edt_cust_to->setVisible(bCustomerRange);
    edt_cust_to->DLabel->setVisible(bCustomerRange);
    // Done before the Hashav test, so a customer preset by an opener gets its description in
    // either case.
    describeCodes({From_Station, To_Station, edt_cust_from, edt_cust_to, edt_company});
    // The opener has already set the period; going on would replace it with the default one.
    if (Hashav)
        return;
    // The setting is compared without regard to case: "true" and "True" both choose the current
    // month, and any other text, including an empty one, does not.
    setDefaultPeriod(ini::general::calcShipDockCurrentMonth().toUpper() == QLatin1String("TRUE"));
}

void TFrm_Calc_Ship_dock::Go() {
    lbl_status->setText(Translate_Word(QStringLiteral("Processing...")));
    ShipDockRequest r;
    r.fromPlant = Whole_Number(From_Station->text());
    r.toPlant = Whole_Number(To_Station->text());
    r.period = {DateTime(periodFrom()), DateTime(periodTo())};
    // The upper customer is filled in below even when its field is hidden; this flag tells the
    // calculation whether a range was asked for.
    r.customerRange = bCustomerRange;
    r.customer = Whole_Number(edt_cust_from->text());
    r.customerTo = Whole_Number(edt_cust_to->text());
    r.company = Whole_Number(edt_company->text());
    r.price = CBX_Calc_price->isChecked();
    r.cost = Cbx_Calc_Cost->isChecked();
    r.custDistance = Cbx_Recalc_Trans_cust->isChecked();
    r.carrierDistance = Cbx_Recalc_Trans_Carrier->isChecked();
    const DockRunResult result = Run_Ship_Dock_Calc(r);
    // Message and status are independent: either may be empty, and an empty status leaves the
    // processing text in place.
    if (!result.message.isEmpty())
        Show_Msg(Translate_Word(result.message));
    // Set after the message: if the message takes the focus from the button, eventFilter puts the
    // waiting text back, and this line then replaces it with the result.
    if (!result.status.isEmpty())
        lbl_status->setText(result.status);
}

// Has a single supplier and a single transporter where the docket screen has customer fields. Cost
// starts checked and transport cost unchecked, so an untouched run asks for cost alone.
TFrm_Calc_Supp_Ship_dock::TFrm_Calc_Supp_Ship_dock(QWidget* parent) : DockCalcForm(parent, "lbl_stat") {
    setObjectName(QStringLiteral("Frm_Calc_Supp_Ship_dock"));
    setWindowTitle(Translate_Word(QStringLiteral("Recalculate Entry Tickets")));
    To_Station->setText(QStringLiteral("99999999"));
    Select_Supplier = Range_Code(this, "Select_Supplier", PriceCodeList::Suppliers);
    Select_Transporter = Range_Code(this, "Select_Transporter", PriceCodeList::Transporters);
    CBX_Calc_Cost = Named_Check(this, "CBX_Calc_Cost", "Calc cost", true);
    Cbx_Calc_Tran_Cost = Named_Check(this, "Cbx_Calc_Tran_Cost", "Calc Transportation Cost", false);

    QFormLayout* form = Range_Form(this);
    form->addRow(Translate_Word(QStringLiteral("Supplier")), Picker_With_Description(Select_Supplier));
    form->addRow(Translate_Word(QStringLiteral("Transporter")), Picker_With_Description(Select_Transporter));
    Finish_Layout(this, form, {CBX_Calc_Cost, Cbx_Calc_Tran_Cost});
}

void TFrm_Calc_Supp_Ship_dock::showEvent(QShowEvent* e) {
    DockCalcForm::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    describeCodes({From_Station, To_Station, Select_Supplier, Select_Transporter, edt_company});
    // There is no Hashav here: the first show replaces any period set earlier, so an opener that
    // wants its own must set it after the show.
    setDefaultPeriod(false);
}

// Works like the docket screen's Go, but fills a supplier request, and the status that comes back
// is translated before it is shown.
void TFrm_Calc_Supp_Ship_dock::Go() {
    SuppDockRequest r;
    r.fromPlant = Whole_Number(From_Station->text());
    r.toPlant = Whole_Number(To_Station->text());
    r.period = {DateTime(periodFrom()), DateTime(periodTo())};
    r.supplier = Whole_Number(Select_Supplier->text());
    r.transporter = Whole_Number(Select_Transporter->text());
    r.company = Whole_Number(edt_company->text());
    r.cost = CBX_Calc_Cost->isChecked();
    r.transportCost = Cbx_Calc_Tran_Cost->isChecked();
    lbl_status->setText(Translate_Word(QStringLiteral("Processing")));
    const DockRunResult result = Run_Supp_Dock_Calc(r);
    if (!result.message.isEmpty())
        Show_Msg(Translate_Word(result.message));
    if (!result.status.isEmpty())
        lbl_status->setText(Translate_Word(result.status));
}
