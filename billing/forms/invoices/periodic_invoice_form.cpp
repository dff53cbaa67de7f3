/*
 * Lets the user choose a company, plant and customer ranges and a period, runs periodic invoicing
 * on them, then lists and prints what the run produced. Each showing of the first form refills its
 * dates; the OK button packs the boxes into a request, and the run reports back through callbacks
 * that update the form. The run's invoices then go by pointer to a second form, which lists them
 * with the dockets left out and hands back whether to skip printing. A lock flag keeps a second
 * run from starting while one is under way.
 */
#include "billing/forms/invoices/periodic_invoice_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "core/accounts/account_rows.h"
#include "core/forms/form_registry.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Default upper bound of the ranges. It fits a 32-bit int, so it survives the toInt calls in
// rangeBoxLeft and request.
constexpr int kWholeRange = 999999999;

// The format shows no seconds, so a time that carries them looks the same as one that does not.
QDateTimeEdit* picker(QWidget* parent, const char* name) {
    auto* p = new QDateTimeEdit(parent);
    p->setObjectName(QLatin1String(name));
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    return p;
}

DateTime valueOf(const QDateTimeEdit* p) {
    return DateTime::fromQDateTime(p->dateTime());
}

void setValue(QDateTimeEdit* p, DateTime d) {
    p->setDateTime(d.toQDateTime());
}

// The last argument starts with "and", so it can only follow a select that already has a where
// clause. The caption is named after the box, for example Slct_Cust_from_Desc.
TSlctAdo* accountBox(QWidget* parent, const char* name) {
    return Lookup_Box(parent, name, Named_Caption(parent, (QByteArray(name) + "_Desc").constData()),
                      QStringLiteral("select SUPPLIER_CUSTOMER_CODE as CODE, NAME from %1 "
                                     "where CUSTOMER = 'T'")
                          .arg(Account_Row_Shape().table()),
                      QStringLiteral(" and SUPPLIER_CUSTOMER_CODE="));
}

// The where text goes into the SQL as it stands, so pass fixed conditions and not user input. It
// can't be empty either, because the code condition continues it with "and".
TSlctAdo* plantBox(QWidget* parent, const char* name, const char* where) {
    return Lookup_Box(parent, name, Named_Caption(parent, (QByteArray(name) + "_Desc").constData()),
                      QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where %2")
                          .arg(Plant_Row_Shape().table(), QLatin1String(where)),
                      QStringLiteral(" and B_P_NUM="));
}

// A range box left: its text becomes a number (the range's end when it is not one), then described.
void rangeBoxLeft(TSlctAdo* box, int otherwise) {
    bool ok = false;
    // With 0 as the fallback, " 42 " becomes 42 and "007" becomes 7, while an empty box, "12a" or
    // a number too large for int becomes 0.
    const int value = box->text().trimmed().toInt(&ok);
    box->setText(QString::number(ok ? value : otherwise));
    box->Do_Tran(box);
}

// The row has no parent yet; the layout it is added to takes ownership of it.
QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

// A range of two code pickers, each followed by the name it shows.
QHBoxLayout* range(TSlctAdo* from, TSlctAdo* to) {
    auto* row = new QHBoxLayout;
    for (TSlctAdo* box : {from, to}) {
        row->addWidget(box);
        // The stretch gives spare width to the names, not to the code boxes.
        row->addWidget(box->DLabel, 1);
    }
    return row;
}

} // namespace

TFRM_PRIOD_INVOICE::TFRM_PRIOD_INVOICE(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("FRM_PRIOD_INVOICE"));
    setWindowTitle(Translate_Word(QStringLiteral("Billing")));
    // Closing destroys the form, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    edt_company = plantBox(this, "edt_company", "B_P_IS_COMPANY = 'T'");
    // "1 = 1" lets every plant through while still supplying the where clause that plantBox needs.
    Edt_From_St = plantBox(this, "Edt_From_St", "1 = 1");
    Edt_To_St = plantBox(this, "Edt_To_St", "1 = 1");
    Slct_Cust_from = accountBox(this, "Slct_Cust_from");
    Slct_cust_to = accountBox(this, "Slct_cust_to");
    slct_shd_cust_from = accountBox(this, "slct_shd_cust_from");
    slct_shd_cust_to = accountBox(this, "slct_shd_cust_to");
    // With 0 below and 999999999 above, ranges the user leaves alone cover the codes from 0 to
    // 999999999.
    for (TSlctAdo* from : {Edt_From_St, Slct_Cust_from, slct_shd_cust_from})
        from->setText(QStringLiteral("0"));
    for (TSlctAdo* to : {Edt_To_St, Slct_cust_to, slct_shd_cust_to})
        to->setText(QString::number(kWholeRange));
    Cbx_internal = new QCheckBox(Translate_Word(QStringLiteral("Internal Customers")), this);
    Cbx_internal->setObjectName(QStringLiteral("Cbx_internal"));
    Dtp_Start = picker(this, "Dtp_Start");
    Dtp_End = picker(this, "Dtp_End");
    Dtp_INVOICE_DATE = picker(this, "Dtp_INVOICE_DATE");
    Bbtn_Ok = Make_Named_Button(this, "Bbtn_Ok", "OK");
    Bbtn_Cancel = Make_Named_Button(this, "Bbtn_Cancel", "Cancel");
    Lbx_cust = new QListWidget(this);
    Lbx_cust->setObjectName(QStringLiteral("Lbx_cust"));
    pnl_current_cust = Named_Caption(this, "pnl_current_cust");

    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Company")), pair(edt_company, edt_company->DLabel));
    f->addRow(Translate_Word(QStringLiteral("Plants")), range(Edt_From_St, Edt_To_St));
    f->addRow(Translate_Word(QStringLiteral("Invoiced Customers Range")),
              range(Slct_Cust_from, Slct_cust_to));
    f->addRow(Translate_Word(QStringLiteral("Supplied Customers Range")),
              range(slct_shd_cust_from, slct_shd_cust_to));
    f->addRow(Cbx_internal);
    f->addRow(Translate_Word(QStringLiteral("Period")), pair(Dtp_Start, Dtp_End));
    f->addRow(Translate_Word(QStringLiteral("Invoice Date")), Dtp_INVOICE_DATE);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(pnl_current_cust);
    l->addWidget(Lbx_cust, 1);
    l->addLayout(Button_Row({Bbtn_Ok, Bbtn_Cancel}));
    l->addWidget(Make_Status_Bar1(this));

    // The box is captured by value because the loop variable is gone by the time the user leaves
    // the box.
    for (TSlctAdo* from : {Slct_Cust_from, slct_shd_cust_from})
        from->OnExit = [from](QObject*) {
            guarded("TFRM_PRIOD_INVOICE.FromExit", [&] { rangeBoxLeft(from, 0); });
        };
    for (TSlctAdo* to : {Slct_cust_to, slct_shd_cust_to})
        to->OnExit = [to](QObject*) {
            guarded("TFRM_PRIOD_INVOICE.ToExit", [&] { rangeBoxLeft(to, kWholeRange); });
        };
    // These boxes are described but their text is not turned into a number; request passes it on
    // as text.
    for (TSlctAdo* box : {edt_company, Edt_From_St, Edt_To_St})
        box->OnExit = [box](QObject*) { guarded("TFRM_PRIOD_INVOICE.Describe", [&] { box->Do_Tran(box); }); };
    // editingFinished comes from the user leaving the box or pressing Enter, not from setDateTime.
    // The dates set by FormShow and by the handlers therefore don't set off further handlers.
    connect(Dtp_Start, &QDateTimeEdit::editingFinished, this,
            [this] { guarded("TFRM_PRIOD_INVOICE.Dtp_StartExit", [this] { Dtp_StartExit(); }); });
    connect(Dtp_End, &QDateTimeEdit::editingFinished, this,
            [this] { guarded("TFRM_PRIOD_INVOICE.Dtp_EndExit", [this] { Dtp_EndExit(); }); });
    connect(Bbtn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFRM_PRIOD_INVOICE.Bbtn_OkClick", [this] { Bbtn_OkClick(); }); });
    connect(Bbtn_Cancel, &QPushButton::clicked, this, &QWidget::close);
}

// FormShow runs on the change from hidden to shown, before the base class shows the window, so the
// form appears already filled. Showing a visible form again keeps the user's dates.
void TFRM_PRIOD_INVOICE::setVisible(bool visible) {
    if (visible && !isVisible())
        guarded("TFRM_PRIOD_INVOICE.FormShow", [this] { FormShow(); });
    StartedForm<QWidget>::setVisible(visible);
}

void TFRM_PRIOD_INVOICE::FormShow() {
    edt_company->setText(ini::general::company.text());

    edt_company->Do_Tran(edt_company);
    // The previous month: its first day at midnight to its last day's end, invoiced on that last day.
    const QDateTime now = appContext().clock().now();
    // Taking the day of the month off the date lands on the last day of the month before: 15 March
    // 2024 less 15 days is 29 February 2024. From 10 January it gives 31 December of the previous
    // year, which is why the start below takes its year from lastDay too.
    const QDate lastDay = now.date().addDays(-now.date().day());
    setValue(Dtp_End, End_Of_Day(DateTime::fromQDateTime(QDateTime(lastDay, QTime(0, 0)))));
    // The invoice date keeps the current time of day, unlike the period's bounds.
    Dtp_INVOICE_DATE->setDateTime(QDateTime(lastDay, now.time()));
    Dtp_Start->setDateTime(QDateTime(QDate(lastDay.year(), lastDay.month(), 1), QTime(0, 0)));
    Active_branch = Installation_Branch();
    active_plant = ini::concrete::plant();
    // Frees the lock that a run ended by an error has left set.
    lockInvoice = false;
}

// Leaving the start replaces both the end and the invoice date, even ones set by hand, so the
// boxes are best filled from start to end to invoice date. The invoice date is set here as well
// because changing Dtp_End from code does not call Dtp_EndExit.
void TFRM_PRIOD_INVOICE::Dtp_StartExit() {
    setValue(Dtp_End, End_Of_Month(valueOf(Dtp_Start)));
    Dtp_INVOICE_DATE->setDateTime(Dtp_End->dateTime());
}

void TFRM_PRIOD_INVOICE::Dtp_EndExit() {
    Dtp_INVOICE_DATE->setDateTime(Dtp_End->dateTime());
}

// Customer bounds that are not numbers become 0 here, for upper bounds too; it is rangeBoxLeft
// that puts 999999999 into an upper box left empty. Company and plants stay text.
PeriodicRunRequest TFRM_PRIOD_INVOICE::request() const {
    PeriodicRunRequest r;
    r.company = edt_company->text();
    r.plantFrom = Edt_From_St->text();
    r.plantTo = Edt_To_St->text();
    r.customerFrom = Slct_Cust_from->text().trimmed().toInt();
    r.customerTo = Slct_cust_to->text().trimmed().toInt();
    r.suppliedFrom = slct_shd_cust_from->text().trimmed().toInt();
    r.suppliedTo = slct_shd_cust_to->text().trimmed().toInt();
    r.internal = Cbx_internal->isChecked();
    r.start = valueOf(Dtp_Start);
    r.end = valueOf(Dtp_End);
    r.invoiceDate = valueOf(Dtp_INVOICE_DATE);
    return r;
}

void TFRM_PRIOD_INVOICE::Bbtn_OkClick() {
    if (lockInvoice)
        return;
    // Stays set when the run ends in an error: the form must be opened again for another run.
    lockInvoice = true;
    PeriodicRunProgress progress;
    // The run is called directly from the click handler, so repaint draws the new caption at once
    // instead of waiting for the event loop.
    progress.customer = [this](const QString& text) {
        pnl_current_cust->setText(text);
        repaint();
    };
    // Making the new row current scrolls the list to the latest invoice.
    progress.invoice = [this](const QString& text) {
        Lbx_cust->addItem(text);
        Lbx_cust->setCurrentRow(Lbx_cust->count() - 1);
    };
    const PeriodicRunResult run = Run_Periodic_Invoicing(request(), progress);
    // A refused run frees the lock and leaves the form open with its choices, so the user can
    // change them and press OK again.
    if (run.end == PeriodicRunEnd::Refused) {
        lockInvoice = false;
        return;
    }
    Write_Log(QStringLiteral("PRIOD_INVOICE, opening FRM_PROD_INVOICES"));
    // The list form receives the address of run.invoices, a local of this method, so it must not
    // use the list after this method returns.
    const OpenedForm shown =
        Open_Form(kProducedInvoicesForm,
                  {{QStringLiteral("Invoice_List"), QVariant::fromValue(&run.invoices)}}, true, this);
    // Printing is the default: it is skipped only when the list form hands back a true Dont_Print.
    if (!shown.fields.value(QStringLiteral("Dont_Print")).toBool())
        Print_Produced_Invoices(run.invoices, run.invoiceType);
    lockInvoice = false;
    close();
}

TFRM_PROD_INVOICES::TFRM_PROD_INVOICES(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_PROD_INVOICES"));
    setWindowTitle(Translate_Word(QStringLiteral("Produced Invoices")));
    Sgrd_In = new QTableWidget(this);
    Sgrd_In->setObjectName(QStringLiteral("Sgrd_In"));
    Sgrd_In->setColumnCount(6);
    // The titles are written as ordinary rows, because a second title row with other meanings can
    // follow further down the same grid.
    Sgrd_In->horizontalHeader()->hide();
    Sgrd_In->verticalHeader()->hide();
    Sgrd_In->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Edt_Inv_Total = Named_Box(this, "Edt_Inv_Total");
    Edt_Inv_Total->setReadOnly(true);
    Chb_Dont_Print = new QCheckBox(Translate_Word(QStringLiteral("Don't Print")), this);
    Chb_Dont_Print->setObjectName(QStringLiteral("Chb_Dont_Print"));
    Btn_Close = Make_Named_Button(this, "Btn_Close", "&Close");
    auto* l = new QVBoxLayout(this);
    l->addWidget(Sgrd_In, 1);
    l->addLayout(pair(Chb_Dont_Print, Edt_Inv_Total));
    l->addLayout(Button_Row({Btn_Close}));
    l->addWidget(Make_Status_Bar1(this));
    // accept ends in done, which stores the check box before the dialog finishes.
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFRM_PROD_INVOICES::setVisible(bool visible) {
    if (visible && !isVisible())
        guarded("TFRM_PROD_INVOICES.FormShow", [this] {
            // The grid is filled on showing because Invoice_List is not yet set in the
            // constructor. Without a list, only the title row and a total of 0 appear.
            const int count = Invoice_List ? Invoice_List->Count() : 0;
            const QList<LeftOutDocket> leftOut =
                Invoice_List ? Invoice_List->leftOut() : QList<LeftOutDocket>();
            // The dockets the run left out follow under a title row of their own.
            Sgrd_In->setRowCount(count + 1 + (leftOut.isEmpty() ? 0 : int(leftOut.size()) + 1));
            // Cells missing from the list come out empty. The row count has to be set first, since
            // setItem does not add rows; the table owns the items and replaces those of an earlier
            // showing.
            const auto row = [this](int r, const QStringList& cells) {
                for (int c = 0; c < 6; ++c)
                    Sgrd_In->setItem(r, c, new QTableWidgetItem(cells.value(c)));
            };
            // The second column holds the key the list and the prints follow ("INV" and the number).
            row(0, {QStringLiteral(" #"), QStringLiteral("Key"), QStringLiteral("CUSTOMER BRANCH"),
                    QStringLiteral("CUSTOMER Account"), QStringLiteral("Invoice BRANCH"),
                    QStringLiteral("Invoice Number")});
            for (int i = 0; i < count; ++i) {
                const TMyInvoice& inv = Invoice_List->record(i);
                row(i + 1, {QString::number(i + 1), Invoice_List->key(i), QString::number(inv.BRANCH),
                            QString::number(inv.Cust_No), QString::number(inv.Invoice_BRANCH),
                            QString::number(inv.INVOICE_NO)});
            }
            if (!leftOut.isEmpty())
                row(count + 1, {QStringLiteral(" #"), Translate_Word(QStringLiteral("Not Invoiced")),
                                QString(), QStringLiteral("CUSTOMER Account"), QStringLiteral("Plant"),
                                QStringLiteral("Ship Dock")});
            // With 3 invoices and 2 dockets the grid has 7 rows: titles in row 0, invoices in 1 to
            // 3, the second titles in 4 and the dockets in 5 and 6, that is count + 2 + i.
            // Numbering starts again at 1.
            for (int i = 0; i < leftOut.size(); ++i) {
                const LeftOutDocket& d = leftOut[i];
                row(count + 2 + i, {QString::number(i + 1), d.reason, QString(), QString::number(d.account),
                                    QString::number(d.plant), QString::number(d.number)});
            }
            // Fifteen significant digits keep large totals readable: 1234567.5 stays as it is,
            // where the default of six would give 1.23457e+06. Trailing zeros are dropped, so
            // 150.00 shows as 150.
            Edt_Inv_Total->setText(QString::number(Invoice_List ? Invoice_List->total() : 0, 'g', 15));
        });
    StartedForm<QDialog>::setVisible(visible);
}

// The close button, Esc and the window's own close all end here, so the check box is honoured
// however the dialog is left. The field is set before the base call, ready for the opener to read
// back.
void TFRM_PROD_INVOICES::done(int result) {
    Dont_Print = Chb_Dont_Print->isChecked();
    StartedForm<QDialog>::done(result);
}
