/*
 * Turns the walk-in customer dialog's entries into rows of XQ_WALKIN_CUST and reads them back. The
 * checks for missing, refused and duplicate entries only report; the save functions do not call
 * them, so a caller has to run them first. Insert_Walkin and Save_Walkin both settle the stored
 * form of the PIN and then share insertRow. Load_Walkin marks its record so that the sealed PIN
 * passes through a later save unchanged.
 */
#include "customers/accounts/walkin.h"

#include "core/access/crypto.h"
#include "core/accounts/walkin_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "core/types/date_routines.h"
#include "core/types/field_input.h"
#include "core/values/value_readers.h"

#include <QRegularExpression>

namespace {

// Table numbers in XQVALUES. A state's line carries the first and last city code, which bound the
// line numbers of its cities.
constexpr int kStates = 3, kCities = 4;

// Doubles inner quotes, so O'Neil becomes 'O''Neil'. The search condition is handed out as plain
// text without parameters, and a single quote in a name would otherwise end the literal.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString pinSecret() {
    // Read fresh: the key is an installation secret that is not kept in the settings cache.
    const QString key =
        Read_INI_Fresh(QStringLiteral("GENERAL"), QStringLiteral("WALKIN_PIN_SECRET")).trimmed();
    // A "*" counts as no key, just like a blank value, and makes Seal_Walkin_Pin refuse.
    return key == QLatin1String("*") ? QString() : key;
}

// Expects the PIN in its stored form and does not look at r.pin. Name and ID are cut here, so both
// ways of saving store them alike.
void insertRow(int number, const WalkinRecord& r, const QString& pin) {
    WalkinRow row;
    row.branch = r.branch;
    row.number = number;
    row.state = r.state;
    row.idPassport = Walkin_Clean_Id(r.idPassport);
    row.name = Walkin_Clean_Name(r.name);
    row.cityCode = r.cityCode;
    row.cityName = r.cityName;
    row.address = r.address;
    row.cardNumber = r.cardNumber;
    row.cardOwner = r.cardOwner;
    row.cardExpiry = r.expiry;
    row.cardPin = pin;
    Insert_Walkin(row);
}

} // namespace

QString Walkin_Search_Condition(const QString& text, int branch, bool caseSensitive) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("BRANCH_NO = ") + QString::number(branch);
    if (t == QLatin1String("*"))
        return QStringLiteral("BRANCH_NO>0");
    const bool contains = t.startsWith(QLatin1Char('*'));
    QString wanted = contains ? t.mid(1) : t;
    QString column = QStringLiteral("CUSTOMER_NAME");
    if (caseSensitive) {
        column = QStringLiteral("UPPER(CUSTOMER_NAME)");
        wanted = wanted.toUpper();
    }
    // The text "*oh" with caseSensitive set searches UPPER(CUSTOMER_NAME) for 'OH' at a position
    // above 0; plain "oh" must be found at position 1.
    return Sql_Trn(QStringLiteral("INSTR"), {column, quoted(wanted), QStringLiteral("1")}) +
           (contains ? QStringLiteral(" > 0") : QStringLiteral(" = 1"));
}

QStringList Walkin_Missing(const WalkinRecord& r, bool stateChosen) {
    QStringList missing;
    if (r.name.trimmed().isEmpty())
        missing << QStringLiteral("Name");
    if (r.idPassport.trimmed().isEmpty())
        missing << QStringLiteral("ID / Passport");
    if (!stateChosen)
        missing << QStringLiteral("State/Country");
    if (r.cityName.trimmed().isEmpty() && r.cityCode == 0)
        missing << QStringLiteral("City");
    if (r.address.trimmed().isEmpty())
        missing << QStringLiteral("Address");
    return missing;
}

DateTime Walkin_Expiry(int monthIndex, int yearIndex, int localYear, DateTime now) {
    if (monthIndex < 0 || yearIndex < 0)
        return now.addDays(10000);
    // The year index is an offset: month index 1 and year index 2 with local year 2024 give 1
    // February 2026, moved to the end of that month.
    return End_Of_Month(DateTime::encode(localYear + yearIndex, monthIndex + 1, 1));
}

QString Walkin_Clean_Name(const QString& name) {
    return name.trimmed().left(50);
}

QString Walkin_Clean_Id(const QString& id) {
    return id.trimmed().left(15);
}

// Compares the texts as given. Stored rows hold the cleaned forms, so pass the results of
// Walkin_Clean_Name and Walkin_Clean_Id; a name of 60 characters would match no row.
bool Walkin_Duplicate_Exists(const QString& name, const QString& idPassport) {
    return !Open_Sql(QStringLiteral("select CUSTOMER_NO from XQ_WALKIN_CUST where CUSTOMER_NAME = :cn and "
                                    "ID_PASSPORT = :ip"),
                     {{"cn", name}, {"ip", idPassport}})
                ->IsEmpty();
}

QString Walkin_Duplicate_Message(const QString& name) {
    return QStringLiteral("The CUSTOMER ") + name + QStringLiteral(" Is In Customers List");
}

QString Walkin_City_Sql(int state) {
    int first = 0, last = 999999999;
    // A negative state means none and keeps the wide default range; state 0 is looked up like the
    // others.
    if (state >= 0) {
        Get_Val_Fld_Int(kStates, state, QStringLiteral("FIRST_CITY_CODE"), first);
        Get_Val_Fld_Int(kStates, state, QStringLiteral("LAST_CITY_CODE"), last);
    }
    // Must end inside its where clause, because Walkin_Entry_Refusal appends another "and"
    // condition to it.
    return QStringLiteral("select LINEID as CODE,DESCRIPTION as CITY from XQVALUES where TABLEID=%1 "
                          " and LINEID >= %2 and LINEID <= %3")
        .arg(kCities)
        .arg(first)
        .arg(last);
}

QString Walkin_Entry_Refusal(const QString& cardNumber, const QString& cityCode, int state) {
    const QString card = cardNumber.trimmed();
    // A number kept masked ("**** **** **** 1234") stands its hidden digits by *, X or #.
    static const QRegularExpression digitGroups(QStringLiteral("^[0-9*xX#]+([ -]*[0-9*xX#]+)*$"));
    // Separators must stand between digit groups: "1234-5678 ****" passes, "1234-" is refused.
    if (!card.isEmpty() && !digitGroups.match(card).hasMatch())
        return QStringLiteral(
                   "Number (Credit Card Details) must hold digits only (*, X or # for masked ones), "
                   "not \"%1\"")
            .arg(card);
    const QString city = cityCode.trimmed();
    if (city.isEmpty())
        return {};
    QString error;
    // The upper bound keeps the code within the int that WalkinRecord holds.
    const auto code =
        Field_Number_Value(QStringLiteral("City Code"), city, NumberRange{0, 2147483647.0, true}, &error);
    if (!code)
        return error;
    // Code 0 means no city and passes without a lookup.
    if (*code != 0 &&
        Open_Sql(Walkin_City_Sql(state) + QStringLiteral(" and LINEID = :C"), {{"C", qint64(*code)}})
            ->IsEmpty())
        return QStringLiteral("City Code %1 is not in the list").arg(city);
    return {};
}

QString Seal_Walkin_Pin(const QString& pin) {
    // Returns before the key is read, so customers without a PIN can be saved where no key is set.
    if (pin.isEmpty())
        return {};
    const QString secret = pinSecret();
    if (secret.isEmpty())
        throw WalkinError("Card PIN Key Not Defined");
    return Seal_Text(pin, secret);
}

std::optional<WalkinRecord> Load_Walkin(int customerNo) {
    const auto q =
        Open_Sql(QStringLiteral("select BRANCH_NO,COUNTRY_CODE,ID_PASSPORT,CUSTOMER_NAME,CITY_CODE,"
                                "CITY_NAME,ADDRESS,COD_CREDIT_CARD_NUM,COD_CREDIT_CARD_OWNER,"
                                "COD_CREDIT_CARD_EXP,COD_CREDIT_CARD_PIN from XQ_WALKIN_CUST where "
                                "CUSTOMER_NO = :N"),
                 {{"N", customerNo}});
    if (q->IsEmpty())
        return std::nullopt;
    WalkinRecord r;
    r.branch = int(q->FieldByName(QStringLiteral("BRANCH_NO")).AsInteger());
    r.state = int(q->FieldByName(QStringLiteral("COUNTRY_CODE")).AsInteger());
    r.idPassport = q->FieldByName(QStringLiteral("ID_PASSPORT")).AsString();
    r.name = q->FieldByName(QStringLiteral("CUSTOMER_NAME")).AsString();
    r.cityCode = int(q->FieldByName(QStringLiteral("CITY_CODE")).AsInteger());
    r.cityName = q->FieldByName(QStringLiteral("CITY_NAME")).AsString();
    r.address = q->FieldByName(QStringLiteral("ADDRESS")).AsString();
    r.cardNumber = q->FieldByName(QStringLiteral("COD_CREDIT_CARD_NUM")).AsString();
    r.cardOwner = q->FieldByName(QStringLiteral("COD_CREDIT_CARD_OWNER")).AsString();
    r.expiry = DateTime(q->FieldByName(QStringLiteral("COD_CREDIT_CARD_EXP")).AsFloat());
    r.storedPin = q->FieldByName(QStringLiteral("COD_CREDIT_CARD_PIN")).AsString();
    // Without this mark a save would seal the empty pin field and lose the stored PIN. A caller
    // that takes a new PIN has to clear it.
    r.keepStoredPin = true;
    return r;
}

int Draw_Walkin_Number() {
    const qint64 drawn = Next_Counter(0, CounterType::WalkInCustomers);
    const auto taken = Open_Sql(
        QStringLiteral("select CUSTOMER_NO from XQ_WALKIN_CUST where CUSTOMER_NO = :N"), {{"N", drawn}});
    if (taken->IsEmpty())
        return int(drawn);
    // The first number past the drawn one that no stored customer holds.
    const auto free = Open_Sql(
        QStringLiteral("select min(W.CUSTOMER_NO) + 1 from XQ_WALKIN_CUST W where W.CUSTOMER_NO >= :N and "
                       "not exists (select 1 from XQ_WALKIN_CUST X where X.CUSTOMER_NO = W.CUSTOMER_NO + 1)"),
        {{"N", drawn}});
    // With 7 drawn and 7, 8 and 10 stored, the rows without a successor are 8 and 10; the lower
    // one plus 1 gives 9. The query has a row to work on because the drawn number itself is
    // stored.
    const qint64 number = free->Fields(0).AsInteger();
    Raise_Counter(0, CounterType::WalkInCustomers, number);
    return int(number);
}

void Insert_Walkin(int number, const WalkinRecord& r) {
    const QString pin = r.keepStoredPin ? r.storedPin : Seal_Walkin_Pin(r.pin);
    insertRow(number, r, pin);
}

int Save_Walkin(int existingNo, const WalkinRecord& r) {
    // Sealed before the transaction: a missing key refuses the save with nothing begun.
    const QString pin = r.keepStoredPin ? r.storedPin : Seal_Walkin_Pin(r.pin);
    const int number = existingNo > 0 ? existingNo : Draw_Walkin_Number();
    DbTransaction tx;
    // The new row takes nothing from the deleted one. For an edit the record must therefore be
    // filled completely, as Load_Walkin does, since a field left at its default replaces the
    // stored value.
    if (existingNo > 0)
        Delete_Walkin_Row(existingNo);
    insertRow(number, r, pin);
    tx.commit();
    return number;
}
