/*
 * Builds a dialog that edits one walk-in customer record. The opener sets The_Branch_No and
 * The_New_Walkin after construction, and the first show reads them to fill the boxes, loading the
 * record unless the number is negative. Typing raises flags that decide whether the duplicate
 * check runs and whether the PIN counts as retyped. Ok gathers the boxes into a WalkinRecord, puts
 * it through two checks and saves it, writing the resulting number back to The_New_Walkin for the
 * opener to read. Cancel and Exit close the dialog without touching that number.
 */
#include "customers/forms/accounts/walkin_insert_form.h"

#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "customers/accounts/walkin.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Number of the values table from which fill() builds the state list.
constexpr int kStates = 3;
// What the PIN box shows for a stored PIN: never the PIN itself.
const QString kPinShown = QStringLiteral("****");

// A maxLength of zero or less keeps Qt's default limit.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

// Only builds and wires the widgets. No record is loaded here, because the opener has not yet set
// the branch and the customer number.
TWalkin_Insert_F::TWalkin_Insert_F(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Walkin_Insert_F"));
    setWindowTitle(QStringLiteral("Insert Walkin CUSTOMER"));
    Edt_n = edit(this, "Edt_n", 50);
    Edt_ip = edit(this, "Edt_ip", 15);
    Select_City = Make_Named<TSlctAdo>(this, "Select_City");
    Lb_Select_City = Make_Named<QLabel>(this, "Lb_Select_City");
    Select_City->DLabel = Lb_Select_City;
    Select_City->Loc_Sql = QStringLiteral(" and LINEID=");
    Select_City->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_City->Sel_Desc_FNAME = QStringLiteral("CITY");
    Edt_NC = edit(this, "Edt_NC", 25);
    CBSLCT_STATE = Make_Named<QComboBox>(this, "CBSLCT_STATE");
    Edt_a = edit(this, "Edt_a", 80);
    edt_card_number = edit(this, "edt_card_number", 20);
    edt_owner = edit(this, "edt_owner", 30);
    edt_pin = edit(this, "edt_pin", 16);
    edt_pin->setEchoMode(QLineEdit::Password);
    cmbx_month = Make_Named<QComboBox>(this, "cmbx_month");
    cmbx_year = Make_Named<QComboBox>(this, "cmbx_year");
    Select_Branch = Make_Named<TSlctAdo>(this, "Select_Branch");
    Lb_Select_Branch = new QLabel(this);
    Select_Branch->DLabel = Lb_Select_Branch;
    // The query ends in a where clause so that the " and B_P_NUM=" fragment in Loc_Sql can follow
    // it.
    Select_Branch->Sel_Sql = {QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from ") +
                              Plant_Row_Shape().table() + QStringLiteral(" where B_P_NUM > -1")};
    Select_Branch->Loc_Sql = QStringLiteral(" and B_P_NUM=");
    Select_Branch->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_Branch->Sel_Desc_FNAME = QStringLiteral("NAME");
    btn_ok = Make_Named_Button(this, "btn_ok", "OK");
    btn_cancel = Make_Named_Button(this, "btn_cancel", "Cancel");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    // Both steps use the widget pointers, so they come after every widget has been created.
    layOutFields();
    connectHandlers();
}

void TWalkin_Insert_F::layOutFields() {
    auto* top = new QFormLayout;
    top->addRow(Translate_Word(QStringLiteral("Name")), Edt_n);
    top->addRow(Translate_Word(QStringLiteral("ID / Passport")), Edt_ip);
    auto* address = new QGroupBox(Translate_Word(QStringLiteral("Address")), this);
    auto* a = new QFormLayout(address);
    a->addRow(Translate_Word(QStringLiteral("State/Country")), CBSLCT_STATE);
    a->addRow(Translate_Word(QStringLiteral("City Code")), Select_City);
    a->addRow(QString(), Lb_Select_City);
    a->addRow(Translate_Word(QStringLiteral("City ")), Edt_NC);
    a->addRow(Translate_Word(QStringLiteral("Address")), Edt_a);
    auto* card = new QGroupBox(Translate_Word(QStringLiteral("Credit Card Details")), this);
    auto* c = new QFormLayout(card);
    c->addRow(Translate_Word(QStringLiteral("Number")), edt_card_number);
    c->addRow(Translate_Word(QStringLiteral("Owner")), edt_owner);
    c->addRow(Translate_Word(QStringLiteral("Card PIN")), edt_pin);
    c->addRow(Translate_Word(QStringLiteral("Card Exp Date")), cmbx_month);
    c->addRow(QString(), cmbx_year);
    auto* branch = new QGroupBox(Translate_Word(QStringLiteral("Branch")), this);
    auto* b = new QFormLayout(branch);
    b->addRow(Select_Branch, Lb_Select_Branch);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(address);
    lay->addWidget(card);
    lay->addWidget(branch);
    lay->addLayout(Button_Row({btn_ok, btn_cancel, btn_exit}));
    lay->addWidget(StatusBar1);
}

void TWalkin_Insert_F::connectHandlers() {
    // textEdited fires for typing but not for setText, so neither fill() nor the clean-up in
    // checkDuplicate() raises these flags.
    connect(Edt_n, &QLineEdit::textEdited, this, [this] { cust_name_changed = true; });
    connect(Edt_ip, &QLineEdit::textEdited, this, [this] { cust_id_changed = true; });
    for (QLineEdit* e : {Edt_n, Edt_ip})
        connect(e, &QLineEdit::editingFinished, this,
                [this] { guarded("TWalkin_Insert_F.Edt_nExit", [this] { checkDuplicate(); }); });
    // Once raised, this stays up for the dialog's life: from then on Ok takes the box text as the
    // new PIN.
    connect(edt_pin, &QLineEdit::textEdited, this, [this] { m_pinTyped = true; });
    // The city query depends on the state, which may have changed since the last visit, so it is
    // rebuilt on entry and again before a double-click selection.
    Select_City->OnEnter = [this](QObject*) { Select_City->Sel_Sql = {Walkin_City_Sql(chosenState())}; };
    Select_City->OnDblClick = [this](QObject* s) {
        Select_City->Sel_Sql = {Walkin_City_Sql(chosenState())};
        Select_City->Do_Select(s);
    };
    // A translated code overwrites the city name. With an empty code, or when Do_Tran returns
    // false, a name typed by hand stays.
    Select_City->OnExit = [this](QObject* s) {
        if (!Select_City->text().trimmed().isEmpty() && Select_City->Do_Tran(s))
            Edt_NC->setText(Lb_Select_City->text());
    };
    Select_Branch->OnDblClick = [this](QObject* s) { Select_Branch->Do_Select(s); };
    Select_Branch->OnExit = [this](QObject* s) { Select_Branch->Do_Tran(s); };
    connect(btn_ok, &QPushButton::clicked, this,
            [this] { guarded("TWalkin_Insert_F.btn_okClick", [this] { Ok(); }); });
    connect(btn_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(btn_exit, &QPushButton::clicked, this, [this] { Exit(); });
}

void TWalkin_Insert_F::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A later show must not run fill() again, as that would overwrite what the user has typed.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TWalkin_Insert_F.FormShow", [this] { fill(); });
}

// Gives -1 when no state is selected, which keeps "none chosen" apart from a stored 0.
int TWalkin_Insert_F::chosenState() const {
    return CBSLCT_STATE->currentIndex() < 0 ? -1 : CBSLCT_STATE->currentData().toInt();
}

void TWalkin_Insert_F::fill() {
    QStringList states;
    Fill_Values_List(kStates, states);
    states.sort();
    CBSLCT_STATE->clear();
    // An entry such as "7=North" shows "North" and carries 7 as its data. Only the first '='
    // splits, so "7=A=B" shows "A=B".
    for (const QString& s : states)
        CBSLCT_STATE->addItem(s.section(QLatin1Char('='), 1), s.section(QLatin1Char('='), 0, 0).toInt());
    // findData gives -1 for a line that is not in the list, and the combo then has no state
    // selected.
    const auto selectState = [this](int line) {
        CBSLCT_STATE->setCurrentIndex(CBSLCT_STATE->findData(line));
    };
    selectState(ini::general::defaultState());

    const QDate today = Now().toDate();
    // This year is the base of the year list and also the base from which Ok turns the chosen
    // index back into a year. With 2025 the list runs from 2025 to 2029.
    local_year = today.year();
    cmbx_year->clear();
    for (int y = 0; y < 5; ++y)
        cmbx_year->addItem(QString::number(local_year + y));
    cmbx_month->clear();
    // Months show as "01" to "12", so an entry's index is the month minus one.
    for (int m = 1; m <= 12; ++m)
        cmbx_month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cmbx_month->setCurrentIndex(today.month() - 1);
    cmbx_year->setCurrentIndex(0);

    // Set before the branches below, since a new customer's city label shows this text.
    Select_City->EMPTY_SELECT = ini::general::emptySelect();

    if (The_New_Walkin < 0) {
        Edt_n->clear();
        Edt_ip->clear();
        Edt_a->clear();
        Select_City->clear();
        Lb_Select_City->setText(Select_City->EMPTY_SELECT);
    } else if (const auto r = Load_Walkin(The_New_Walkin)) {
        selectState(r->state);
        Edt_ip->setText(r->idPassport);
        Edt_n->setText(r->name);
        Edt_NC->setText(r->cityName);
        // City code 0 stands for no city and shows as an empty box instead of "0".
        Select_City->setText(r->cityCode ? QString::number(r->cityCode) : QString());
        if (r->cityCode)
            Select_City->Do_Tran(Select_City);
        Edt_a->setText(r->address);
        edt_card_number->setText(r->cardNumber);
        edt_owner->setText(r->cardOwner);
        // The sealed PIN is kept aside and the box gets only the mask, so Ok can hand the stored
        // value back unchanged.
        m_storedPin = r->storedPin;
        edt_pin->setText(r->storedPin.isEmpty() ? QString() : kPinShown);
        // The stored expiry's month and year when the lists hold them.
        const QDate exp = r->expiry.isValid() && !r->expiry.isNull() ? r->expiry.toDate() : QDate();
        // With local_year 2025, an expiry in March 2027 selects month index 2 and year index 2. An
        // expiry outside the five listed years leaves the lists on today's month and year.
        if (exp.isValid() && exp.year() >= local_year && exp.year() < local_year + 5) {
            cmbx_month->setCurrentIndex(exp.month() - 1);
            cmbx_year->setCurrentIndex(exp.year() - local_year);
        }
    }
    Select_Branch->setText(QString::number(The_Branch_No));
    Select_Branch->Do_Tran(Select_Branch);
    cust_name_changed = cust_id_changed = false;
}

// Writes the cleaned texts back to the boxes, then looks for a duplicate only if both are filled
// and one was edited since the last check. The result is just a message; it does not block saving.
void TWalkin_Insert_F::checkDuplicate() {
    Edt_n->setText(Walkin_Clean_Name(Edt_n->text()));
    Edt_ip->setText(Walkin_Clean_Id(Edt_ip->text()));
    if (!Edt_n->text().isEmpty() && !Edt_ip->text().isEmpty() && (cust_name_changed || cust_id_changed) &&
        Walkin_Duplicate_Exists(Edt_n->text(), Edt_ip->text()))
        Show_Msg(Translate_Word(Walkin_Duplicate_Message(Edt_n->text())));
    cust_name_changed = cust_id_changed = false;
}

// Any refusal returns with the dialog still open and the boxes as typed; accept() is reached only
// after a successful save.
void TWalkin_Insert_F::Ok() {
    WalkinRecord r;
    r.branch = Select_Branch->text().trimmed().toInt();
    r.name = Walkin_Clean_Name(Edt_n->text());
    r.idPassport = Walkin_Clean_Id(Edt_ip->text());
    // The record stores 0 for no state, so Walkin_Missing is told separately whether one was
    // chosen.
    r.state = std::max(0, chosenState());
    r.cityCode = Select_City->text().trimmed().toInt();
    r.cityName = Edt_NC->text().trimmed();
    r.address = Edt_a->text().trimmed();
    r.cardNumber = edt_card_number->text().trimmed();
    r.cardOwner = edt_owner->text().trimmed();
    // An untouched box holds the mask and not a PIN. For an existing customer the record then asks
    // to keep the stored PIN, and r.pin stays empty so that the asterisks are not saved.
    r.keepStoredPin = The_New_Walkin > 0 && !m_pinTyped;
    r.storedPin = m_storedPin;
    r.pin = m_pinTyped ? edt_pin->text() : QString();
    if (const QStringList missing = Walkin_Missing(r, chosenState() >= 0); !missing.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please Fill All Necessary Detailes !")) + QLatin1Char('\n') +
                 Translate_Words(missing));
        Edt_n->setFocus();
        return;
    }
    // Takes the raw box texts, because toInt above has already turned a city code that is not a
    // number into 0.
    if (const QString refusal =
            Walkin_Entry_Refusal(edt_card_number->text(), Select_City->text(), chosenState());
        !refusal.isEmpty()) {
        Show_Msg(refusal);
        return;
    }
    // Passes list positions: month index 2 and year index 1 with local_year 2025 stand for March
    // 2026.
    r.expiry = Walkin_Expiry(cmbx_month->currentIndex(), cmbx_year->currentIndex(), local_year, Now());
    try {
        // If Save_Walkin throws, the assignment does not happen and The_New_Walkin keeps its old
        // value.
        The_New_Walkin = Save_Walkin(The_New_Walkin, r);
    } catch (const WalkinError& e) {
        Show_Msg(Translate_Word(QString::fromUtf8(e.what())));
        return;
    }
    accept();
}

void TWalkin_Insert_F::Cancel() {
    for (QLineEdit* e :
         {Edt_n, Edt_ip, Edt_a, edt_card_number, edt_owner, edt_pin, static_cast<QLineEdit*>(Select_City)})
        e->clear();
    Lb_Select_City->setText(Select_City->EMPTY_SELECT);
    // Index -1 deselects the state, so chosenState() gives -1 again.
    CBSLCT_STATE->setCurrentIndex(-1);
    reject();
}

void TWalkin_Insert_F::Exit() {
    Edt_n->clear();
    Edt_ip->clear();
    Edt_a->clear();
    reject();
}
