/*
 * Two forms for entering currency rates by currency and day. TFrm_New_Rates lists the latest rates
 * and turns a chosen row into today's entry; TFrm_Set_Rate lists the rates of one day or of one
 * currency and adds, updates or deletes them. Both share the helpers at the top, which build the
 * grid and the edits and turn the edits into a CurrencyRateEntry. In both, m_rows mirrors the grid
 * row by row, and addMode decides whether the Add button inserts or updates. Both start over each
 * time their window becomes active.
 */
#include "billing/forms/cash/currency_rates_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the cells built in fillGrid. The first title is a default that
// TFrm_Set_Rate replaces according to its view.
const QStringList kColumns = {"Currency Code", "Date", "Units", "Buy Rate", "Mid Rate", "Sell Rate"};

QString dayText(DateTime d) {
    return d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QTableWidget* rateGrid(QWidget* parent, const char* name) {
    return Make_List_Grid(parent, name, QStringList(kColumns.begin(), kColumns.end()));
}

// Every column gets (grid width - 40) / number of columns.
void sizeColumns(QTableWidget* g) {
    // A grid 640 wide with six columns gives (640 - 40) / 6 = 100 for each. At a width of 70 the
    // result would be 5, so the minimum of 10 applies; it also covers a grid narrower than 40,
    // where the result is zero or negative.
    const int width = (g->width() - 40) / g->columnCount();
    for (int c = 0; c < g->columnCount(); ++c)
        g->setColumnWidth(c, std::max(width, 10));
}

// firstIsDate puts the date in the first column in place of the description, for a list that holds
// a single currency; the second column shows the date in both cases. Signals are blocked, so
// filling the grid chooses no row, and callers that want one chosen must do it themselves.
void fillGrid(QTableWidget* g, const QList<CurrencyRateRow>& rows, bool firstIsDate) {
    QSignalBlocker quiet(g);
    g->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CurrencyRateRow& r = rows.at(i);
        const QStringList cells = {firstIsDate ? dayText(r.date) : r.description,
                                   dayText(r.date),
                                   QString::number(r.units),
                                   QString::number(r.buy),
                                   QString::number(r.mid),
                                   QString::number(r.sell)};
        for (int c = 0; c < cells.size(); ++c)
            g->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

// Lines with LINEID 0 or below are not offered. The description label is named after the box, so
// "Sl_Curr" gets "Sl_Curr_Desc". The validator lets through digits or nothing, and belongs to the
// box, which deletes it.
TSlctAdo* currencyBox(QWidget* parent, const char* name) {
    TSlctAdo* box = Lookup_Box(parent, name, Named_Caption(parent, (QByteArray(name) + "_Desc").constData()),
                               QStringLiteral("select LINEID as CODE, DESCRIPTION as NAME from XQVALUES "
                                              "where TABLEID = %1 and LINEID > 0")
                                   .arg(kCurrenciesTable),
                               QStringLiteral(" and LINEID="));
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

// Looks the code's description up; a code that is not found is cleared with its label. True when found.
bool describe(TSlctAdo* box) {
    // An empty code is reported as not found without a lookup, so callers can treat "nothing
    // entered" and "unknown" alike.
    if (box->text().trimmed().isEmpty())
        return false;
    if (box->Do_Tran(box))
        return true;
    box->clear();
    if (box->DLabel)
        box->DLabel->clear();
    return false;
}

// The returned struct just points at the boxes; they belong to the parent widget. Both forms get
// the same object names from here, which is no clash because each has its own parent.
RateEditor makeEditor(QWidget* parent, QFormLayout* form) {
    RateEditor e{Named_Box(parent, "Edt_Units"), Named_Box(parent, "Edt_Buy_Rate"),
                 Named_Box(parent, "Edt_Mid_Rate"), Named_Box(parent, "Edt_Sell_Rate")};
    // Units take digits only.
    e.Edt_Units->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e.Edt_Units));
    form->addRow(Translate_Word(QStringLiteral("Units")), e.Edt_Units);
    form->addRow(Translate_Word(QStringLiteral("Buy Rate")), e.Edt_Buy_Rate);
    form->addRow(Translate_Word(QStringLiteral("Mid Rate")), e.Edt_Mid_Rate);
    form->addRow(Translate_Word(QStringLiteral("Sell Rate")), e.Edt_Sell_Rate);
    // An illegal rate is reported on leaving its box and focus is sent back. An empty box passes,
    // so the user can move through a blank entry; completeness is checked when the Add button is
    // pressed. The box is also the connection's context, so the handler goes when the box does.
    for (QLineEdit* rate : {e.Edt_Buy_Rate, e.Edt_Mid_Rate, e.Edt_Sell_Rate})
        QObject::connect(rate, &QLineEdit::editingFinished, rate, [rate] {
            guarded("RateExit", [rate] {
                if (!rate->text().isEmpty() && !Rate_Text_Valid(rate->text())) {
                    appContext().sink().message(Translate_Word(QStringLiteral("Illegal value")));
                    rate->setFocus();
                }
            });
        });
    return e;
}

void clearEditor(const RateEditor& e) {
    for (QLineEdit* l : {e.Edt_Units, e.Edt_Buy_Rate, e.Edt_Mid_Rate, e.Edt_Sell_Rate})
        l->clear();
}

void showRow(const RateEditor& e, const CurrencyRateRow& r) {
    e.Edt_Units->setText(QString::number(r.units));
    e.Edt_Buy_Rate->setText(QString::number(r.buy));
    e.Edt_Mid_Rate->setText(QString::number(r.mid));
    e.Edt_Sell_Rate->setText(QString::number(r.sell));
}

// The numbers stay as typed text so that ratesValid can judge them before anything is written. The
// time of day is cut off the date, since a rate belongs to a day, and a code that is not a number
// becomes 0.
CurrencyRateEntry entryOf(const RateEditor& e, const QString& code, DateTime date) {
    CurrencyRateEntry r;
    r.code = code.trimmed().toInt();
    r.date = date.datePart();
    r.units = e.Edt_Units->text();
    r.buy = e.Edt_Buy_Rate->text();
    r.mid = e.Edt_Mid_Rate->text();
    r.sell = e.Edt_Sell_Rate->text();
    return r;
}

// A rate that fails the check is never written, also when the button was pressed without leaving it.
bool ratesValid(const CurrencyRateEntry& r) {
    return Rate_Text_Valid(r.buy.trimmed()) && Rate_Text_Valid(r.mid.trimmed()) &&
           Rate_Text_Valid(r.sell.trimmed());
}

void tellIllegal() {
    appContext().sink().message(Translate_Word(QStringLiteral("Illegal value")));
}

} // namespace

// --- New Rates

TFrm_New_Rates::TFrm_New_Rates(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_New_Rates"));
    setWindowTitle(Translate_Word(QStringLiteral("New Rates")));
    setAttribute(Qt::WA_DeleteOnClose);
    DBG_Curr = rateGrid(this, "DBG_Curr");
    Sl_Curr_Code = currencyBox(this, "Sl_Curr_Code");
    DTP_Date = Named_Day_Time_Box(this, "DTP_Date");
    // The user cannot change the date on this form: New and Row_Chosen set it.
    DTP_Date->setEnabled(false);
    auto* f = new QFormLayout;
    auto* code = new QHBoxLayout;
    code->addWidget(Sl_Curr_Code);
    code->addWidget(Sl_Curr_Code->DLabel, 1);
    f->addRow(Translate_Word(QStringLiteral("Currency Code")), code);
    f->addRow(Translate_Word(QStringLiteral("Date")), DTP_Date);
    editor = makeEditor(this, f);
    Btt_Add = Make_Named_Button(this, "Btt_Add", "Add");
    Btt_Exit = Make_Named_Button(this, "Btt_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addWidget(DBG_Curr, 1);
    l->addLayout(f);
    l->addLayout(Button_Row({Btt_Add, Btt_Exit}));
    l->addWidget(Make_Status_Bar1(this));
    Sl_Curr_Code->OnExit = [this](QObject*) {
        guarded("TFrm_New_Rates.CodeExit", [this] { describe(Sl_Curr_Code); });
    };
    connect(DBG_Curr, &QTableWidget::currentCellChanged, this,
            [this](int row) { guarded("TFrm_New_Rates.RowChange", [this, row] { Row_Chosen(row); }); });
    connect(Btt_Add, &QPushButton::clicked, this,
            [this] { guarded("TFrm_New_Rates.Add", [this] { Add_Click(); }); });
    connect(Btt_Exit, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it touches the edits and the Add button created above.
    New();
}

void TFrm_New_Rates::changeEvent(QEvent* event) {
    // Qt sends this event on losing activation as well as on gaining it; the isActiveWindow test
    // keeps the reload to the second case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded("TFrm_New_Rates.FormActivate", [this] { FormActivate(); });
    StartedForm<QWidget>::changeEvent(event);
}

// Column widths are plain numbers worked out from the grid's width, so they have to be worked out
// again after a resize.
void TFrm_New_Rates::resizeEvent(QResizeEvent* event) {
    StartedForm<QWidget>::resizeEvent(event);
    sizeColumns(DBG_Curr);
}

// Clears the edits and reads the latest rates again, so an entry left unfinished is gone when the
// user returns to the window. Filling the grid raises no row change, which leaves the form in add
// mode.
void TFrm_New_Rates::FormActivate() {
    New();
    m_rows = Read_Rates(Latest_Rates_Sql());
    fillGrid(DBG_Curr, m_rows, false);
    sizeColumns(DBG_Curr);
}

// Unlocks the currency code, which Row_Chosen locks, and dates the entry with the current time.
void TFrm_New_Rates::New() {
    Sl_Curr_Code->clear();
    if (Sl_Curr_Code->DLabel)
        Sl_Curr_Code->DLabel->clear();
    clearEditor(editor);
    Sl_Curr_Code->setReadOnly(false);
    DTP_Date->setDateTime(Now().toQDateTime());
    addMode = true;
    Btt_Add->setText(Translate_Word(QStringLiteral("Add")));
}

// Loads the chosen rate as the starting point of an entry for today. The code is locked, so the
// entry stays with the currency of that row.
void TFrm_New_Rates::Row_Chosen(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    const CurrencyRateRow& r = m_rows.at(row);
    Sl_Curr_Code->setText(QString::number(r.code));
    Sl_Curr_Code->Do_Tran(Sl_Curr_Code);
    Sl_Curr_Code->setReadOnly(true);
    showRow(editor, r);
    // Whether the rate is already today's decides between changing it and adding one. If a rate of
    // 3 May is chosen on 4 May, its numbers are shown with the date of 4 May and the button says
    // "Add"; if it is chosen on 3 May, the button says "Update" and the date is the rate's own.
    const bool today = r.date.dayNumber() == Now().dayNumber();
    DTP_Date->setDateTime((today ? r.date : Now()).toQDateTime());
    addMode = !today;
    Btt_Add->setText(Translate_Word(today ? QStringLiteral("Update") : QStringLiteral("Add")));
}

void TFrm_New_Rates::Add_Click() {
    const CurrencyRateEntry e =
        entryOf(editor, Sl_Curr_Code->text(), DateTime::fromQDateTime(DTP_Date->dateTime()));
    // An incomplete entry ends here without a message; an illegal rate is reported.
    if (e.incomplete())
        return;
    if (!ratesValid(e)) {
        tellIllegal();
        return;
    }
    // The form stays in add mode after an insert, and the existence test stops a second press for
    // the same currency and day. In update mode code and date are locked, so the entry still
    // carries the key of the chosen row.
    if (addMode) {
        if (Rate_Exists(e.code, e.date))
            return;
        Insert_Rate(e);
    } else {
        Update_Rate(e);
    }
    // Read again so that the grid and m_rows, which Row_Chosen indexes, hold the rate just
    // written.
    m_rows = Read_Rates(Latest_Rates_Sql());
    fillGrid(DBG_Curr, m_rows, false);
}

// --- Set Rates

TFrm_Set_Rate::TFrm_Set_Rate(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Set_Rate"));
    setWindowTitle(Translate_Word(QStringLiteral("Set Rates")));
    setAttribute(Qt::WA_DeleteOnClose);
    Sl_Curr = currencyBox(this, "Sl_Curr");
    DTP_Date = Named_Day_Time_Box(this, "DTP_Date");
    Btt_By_Date = Make_Named_Button(this, "Btt_By_Date", "View By Date");
    Btt_View_Curr = Make_Named_Button(this, "Btt_View_Curr", "View By Currency");
    auto* upper = new QHBoxLayout;
    upper->addWidget(Sl_Curr);
    upper->addWidget(Sl_Curr->DLabel, 1);
    upper->addWidget(DTP_Date);
    upper->addWidget(Btt_By_Date);
    upper->addWidget(Btt_View_Curr);

    // Holds the grid, the edits and the action buttons. It is hidden until a view is chosen, so
    // before that just the upper row of criteria can be used.
    Pnl_Lower = new QWidget(this);
    Pnl_Lower->setObjectName(QStringLiteral("Pnl_Lower"));
    DBG_Rates = rateGrid(Pnl_Lower, "DBG_Rates");
    Lbl_Curr_Date = Named_Caption(Pnl_Lower, "Lbl_Curr_Date");
    Sl_Curr_Curr_Code = currencyBox(Pnl_Lower, "Sl_Curr_Curr_Code");
    DTP_Curr_Date = Named_Day_Time_Box(Pnl_Lower, "DTP_Curr_Date");
    auto* f = new QFormLayout;
    auto* which = new QHBoxLayout;
    which->addWidget(Sl_Curr_Curr_Code);
    which->addWidget(Sl_Curr_Curr_Code->DLabel, 1);
    which->addWidget(DTP_Curr_Date);
    f->addRow(Lbl_Curr_Date, which);
    editor = makeEditor(Pnl_Lower, f);
    Btt_New = Make_Named_Button(Pnl_Lower, "Btt_New", "New");
    Btt_Delete = Make_Named_Button(Pnl_Lower, "Btt_Delete", "Delete");
    Btt_Add = Make_Named_Button(Pnl_Lower, "Btt_Add", "Add");
    Btt_Exit = Make_Named_Button(Pnl_Lower, "Btt_Exit", "Exit");
    auto* lower = new QHBoxLayout(Pnl_Lower);
    lower->addWidget(DBG_Rates, 2);
    auto* side = new QVBoxLayout;
    side->addLayout(f);
    side->addLayout(Button_Row({Btt_New, Btt_Delete, Btt_Add, Btt_Exit}));
    lower->addLayout(side, 1);

    auto* l = new QVBoxLayout(this);
    l->addLayout(upper);
    l->addWidget(Pnl_Lower, 1);
    l->addWidget(Make_Status_Bar1(this));

    connect(Btt_By_Date, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Set_Rate.ByDate", [this] { View_By_Date(); }); });
    connect(Btt_View_Curr, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Set_Rate.ByCurrency", [this] { View_By_Currency(); }); });
    connect(Btt_New, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Set_Rate.New", [this] { New(); }); });
    connect(Btt_Add, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Set_Rate.Add", [this] { Add_Click(); }); });
    connect(Btt_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Set_Rate.Delete", [this] { Delete_Click(); }); });
    connect(Btt_Exit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBG_Rates, &QTableWidget::currentCellChanged, this,
            [this](int row) { guarded("TFrm_Set_Rate.RowChange", [this, row] { Row_Chosen(row); }); });
    Sl_Curr->OnExit = [this](QObject*) {
        guarded("TFrm_Set_Rate.Sl_CurrExit", [this] {
            // A valid code reruns the current view, if there is one. An empty or unknown code
            // matters just to the currency view, which is emptied because it no longer has a
            // currency to show; a list by date stays as it is.
            if (describe(Sl_Curr)) {
                if (view != View::None)
                    rerunView();
                return;
            }
            if (view == View::ByCurrency) {
                // Cleared before the grid, because removing the rows can raise a row change and
                // Row_Chosen must then find m_rows empty too.
                m_rows.clear();
                DBG_Rates->setRowCount(0);
                New();
            }
        });
    };
    Sl_Curr_Curr_Code->OnExit = [this](QObject*) {
        guarded("TFrm_Set_Rate.CodeExit", [this] { describe(Sl_Curr_Curr_Code); });
    };
    connect(DTP_Date, &QDateTimeEdit::editingFinished, this,
            [this] { guarded("TFrm_Set_Rate.DateExit", [this] { rerunView(); }); });
    // Puts the form in its collapsed state from the start, with no view chosen.
    FormActivate();
}

void TFrm_Set_Rate::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded("TFrm_Set_Rate.FormActivate", [this] { FormActivate(); });
    StartedForm<QWidget>::changeEvent(event);
}

void TFrm_Set_Rate::resizeEvent(QResizeEvent* event) {
    StartedForm<QWidget>::resizeEvent(event);
    sizeColumns(DBG_Rates);
}

// Folds the form back to the upper row of criteria and forgets the view, so after each activation
// a view has to be chosen again. showView undoes the folding.
void TFrm_Set_Rate::FormActivate() {
    resize(width(), 200);
    Pnl_Lower->hide();
    Pnl_Lower->setFixedHeight(30);
    Sl_Curr->clear();
    if (Sl_Curr->DLabel)
        Sl_Curr->DLabel->clear();
    DTP_Date->setDateTime(Now().toQDateTime());
    view = View::None;
}

// Does nothing until a view has been chosen.
void TFrm_Set_Rate::rerunView() {
    if (view == View::ByDate)
        View_By_Date();
    else if (view == View::ByCurrency)
        View_By_Currency();
}

void TFrm_Set_Rate::View_By_Date() {
    // Set before showView, since reopen and New below it read the view to decide on the first
    // column and on which half of the key to fill in.
    view = View::ByDate;
    // All rows share the day here, so the currency is what tells them apart and what the user
    // enters. The date box is hidden but still in use: New and Row_Chosen keep it filled, and
    // Add_Click reads the date from it.
    Sl_Curr_Curr_Code->show();
    Sl_Curr_Curr_Code->DLabel->show();
    DTP_Curr_Date->hide();
    DTP_Curr_Date->setFocusPolicy(Qt::NoFocus);
    Lbl_Curr_Date->setText(Translate_Word(QStringLiteral("Currency Code")));
    DBG_Rates->horizontalHeaderItem(0)->setText(Translate_Word(QStringLiteral("Currency Code")));
    showView(Rates_Of_Day_Sql(DateTime::fromQDateTime(DTP_Date->dateTime())));
}

void TFrm_Set_Rate::View_By_Currency() {
    const int code = Sl_Curr->text().trimmed().toInt();
    // Without a usable code the method leaves before changing anything, so the view on screen
    // stays as it was.
    if (code <= 0)
        return;
    view = View::ByCurrency;
    // The mirror image of View_By_Date: the currency is fixed and the date tells the rows apart.
    // The hidden code box goes on supplying the currency to Add_Click.
    Sl_Curr_Curr_Code->hide();
    Sl_Curr_Curr_Code->DLabel->hide();
    DTP_Curr_Date->show();
    DTP_Curr_Date->setFocusPolicy(Qt::StrongFocus);
    Lbl_Curr_Date->setText(Translate_Word(QStringLiteral("Date")));
    DBG_Rates->horizontalHeaderItem(0)->setText(Translate_Word(QStringLiteral("Date")));
    showView(Rates_Of_Currency_Sql(code));
}

void TFrm_Set_Rate::showView(const QString& sql) {
    const int factor = Display_Factor();
    const QScreen* s = screen();
    // The window is made taller before the panel is shown in it. Without a known screen, 0 is
    // passed as the screen height.
    resize(width(), Scaled_Height(450, factor, s ? s->geometry().height() : 0));
    Pnl_Lower->setFixedHeight(Scaled_Height(263, factor));
    Pnl_Lower->show();
    // Kept as a property of the form so that reopen can run the same query again after an add, an
    // update or a delete.
    setProperty("viewSql", sql);
    reopen();
    // A view without rows goes straight to a new entry, since there is nothing to update.
    if (m_rows.isEmpty()) {
        New();
        return;
    }
    // Must come before Row_Chosen, which ignores rows while addMode is set.
    addMode = false;
    Btt_Add->setText(Translate_Word(QStringLiteral("Update")));
    Sl_Curr_Curr_Code->setReadOnly(true);
    DTP_Curr_Date->setEnabled(false);
    DBG_Rates->setCurrentCell(0, 0);
    // Called directly because selecting the first cell raises no signal if it was already the
    // current one.
    Row_Chosen(0);
}

// Refreshes m_rows and the grid together but leaves the mode and the edits alone; showView sets
// those up itself. The first column shows dates in the currency view and descriptions otherwise.
void TFrm_Set_Rate::reopen() {
    m_rows = Read_Rates(property("viewSql").toString());
    fillGrid(DBG_Rates, m_rows, view == View::ByCurrency);
}

void TFrm_Set_Rate::Row_Chosen(int row) {
    if (m_rows.isEmpty()) {
        New();
        return;
    }
    // While a new entry is being typed, moving in the grid must not overwrite it, so rows are
    // ignored until an insert or a fresh view ends add mode.
    if (addMode || row < 0 || row >= m_rows.size())
        return;
    const CurrencyRateRow& r = m_rows.at(row);
    Sl_Curr_Curr_Code->setText(QString::number(r.code));
    Sl_Curr_Curr_Code->Do_Tran(Sl_Curr_Curr_Code);
    showRow(editor, r);
    DTP_Curr_Date->setDateTime(r.date.toQDateTime());
}

void TFrm_Set_Rate::New() {
    // Fills in the half of the key that the view fixes and leaves the other half to the user. By
    // currency, the code comes from Sl_Curr and the date starts at the current time; by date, the
    // day comes from DTP_Date and the code is blank.
    if (view == View::ByCurrency) {
        DTP_Curr_Date->setDateTime(Now().toQDateTime());
        Sl_Curr_Curr_Code->setText(Sl_Curr->text());
        Sl_Curr_Curr_Code->Do_Tran(Sl_Curr_Curr_Code);
    } else {
        Sl_Curr_Curr_Code->clear();
        if (Sl_Curr_Curr_Code->DLabel)
            Sl_Curr_Curr_Code->DLabel->clear();
        DTP_Curr_Date->setDateTime(DTP_Date->dateTime());
    }
    clearEditor(editor);
    addMode = true;
    Btt_Add->setText(Translate_Word(QStringLiteral("Add")));
    // Both halves are unlocked, but the one the view fixes is hidden, so the user can edit just
    // the other.
    Sl_Curr_Curr_Code->setReadOnly(false);
    DTP_Curr_Date->setEnabled(true);
}

void TFrm_Set_Rate::Add_Click() {
    const int current = DBG_Rates->currentRow();
    CurrencyRateEntry e =
        entryOf(editor, Sl_Curr_Curr_Code->text(), DateTime::fromQDateTime(DTP_Curr_Date->dateTime()));
    if (e.incomplete()) {
        appContext().sink().message(Translate_Word(QStringLiteral("Illegal values")));
        return;
    }
    if (!ratesValid(e)) {
        tellIllegal();
        return;
    }
    if (addMode) {
        // Checked before the insert so that a second rate for the same currency and day is refused
        // with a message.
        if (Rate_Exists(e.code, e.date)) {
            appContext().sink().message(Translate_Word(QStringLiteral("Already exist currency code")));
            return;
        }
        Insert_Rate(e);
        addMode = false;
        Btt_Add->setText(Translate_Word(QStringLiteral("Update")));
        Sl_Curr_Curr_Code->setReadOnly(true);
        DTP_Curr_Date->setEnabled(false);
    } else {
        if (current < 0 || current >= m_rows.size())
            return;
        // The key of an update comes from the grid's current row and not from the edits, so just
        // the units and rates typed by the user are taken over.
        e.code = m_rows.at(current).code;
        e.date = m_rows.at(current).date.datePart();
        Update_Rate(e);
    }
    reopen();
}

// Takes currency and date from the grid's current row, whatever the edits hold. Without a current
// row nothing is deleted.
void TFrm_Set_Rate::Delete_Click() {
    const int current = DBG_Rates->currentRow();
    if (current < 0 || current >= m_rows.size())
        return;
    Delete_Rate(m_rows.at(current).code, m_rows.at(current).date);
    reopen();
}
