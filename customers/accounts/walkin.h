#pragma once
// Walk-in (cash) customers: the list's search condition, the record dialog's check, duplicate
// warning, city range and expiry, and the save.
//
// A customer's number comes from counter 10 of branch 0, one sequence for all branches, so the number
// alone names the customer; it is drawn before the save's transaction. An edit rewrites the row (delete, then
// insert) in one transaction: a refused insert keeps the old row. The card PIN is stored sealed under a key
// kept in the ini file (GENERAL/WALKIN_PIN_SECRET), never in the database; an empty PIN stays empty.

#include "core/types/datetime.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

// The list's condition for a search text: the branch's customers for an empty text, every branch's
// for "*", names containing the rest for "*text", names beginning with the text otherwise. A case-
// sensitive search compares the upper-cased name with the upper-cased text. The text is quoted.
QString Walkin_Search_Condition(const QString& text, int branch, bool caseSensitive);

// One customer as the record dialog edits it.
struct WalkinRecord {
    int branch = 0;
    QString name, idPassport;
    int state = 0;    // a line of value table 3
    int cityCode = 0; // a line of value table 4; 0 when none
    QString cityName, address;
    QString cardNumber, cardOwner;
    QString pin;                // as typed; unused while keepStoredPin
    bool keepStoredPin = false; // an edit whose PIN was not retyped keeps the sealed one
    QString storedPin;          // the sealed PIN as read
    DateTime expiry;
};

// What the record lacks of name, ID, state, city (its name or its code) and address, as the record
// dialog labels them, in its order; empty when the record is complete.
QStringList Walkin_Missing(const WalkinRecord& r, bool stateChosen);

// The card expiry: the end of month monthIndex + 1 of year localYear + yearIndex when both are chosen
// (index 0 or more), else now plus 10000 days.
DateTime Walkin_Expiry(int monthIndex, int yearIndex, int localYear, DateTime now);

// Name and ID as stored: trimmed and cut to 50 and 15 characters.
QString Walkin_Clean_Name(const QString& name);
QString Walkin_Clean_Id(const QString& id);

// Another customer holds this name and ID.
bool Walkin_Duplicate_Exists(const QString& name, const QString& idPassport);
// The information shown then.
QString Walkin_Duplicate_Message(const QString& name);

// The city pick list's SQL: the cities (value table 4) of the state's range, all cities without one.
QString Walkin_City_Sql(int state);

// What the record cannot hold of what was typed, named by the dialog's captions: a card number with
// other than digits or the masking characters *, X and # (blanks and dashes may group them), a city
// code that is not a city of the state's list (an empty code is none). Empty when the record holds it
// all.
QString Walkin_Entry_Refusal(const QString& cardNumber, const QString& cityCode, int state);

// Refused save (no PIN key while a PIN is given).
class WalkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored customer, its PIN sealed; nullopt when there is none.
std::optional<WalkinRecord> Load_Walkin(int customerNo);

// A new customer's number, drawn from counter 10 of branch 0 before the save's transaction. A number
// already stored (a customer written past the counter) is passed over for the first free one after
// it, and the counter moved there, so the counter never hands it out again. A failed save leaves the
// number unused.
int Draw_Walkin_Number();

// Writes a new customer's row under a number drawn by Draw_Walkin_Number, inside the caller's
// transaction. Throws WalkinError when a PIN is given and no PIN key is set.
void Insert_Walkin(int number, const WalkinRecord& r);

// Saves a new customer (existingNo below 1) under a newly drawn number, or rewrites an existing one
// under its number, and returns the number. One transaction: on a database error nothing changed
// and the DbError reaches the caller. Throws WalkinError when a PIN is given and no PIN key is set.
int Save_Walkin(int existingNo, const WalkinRecord& r);

// The PIN's sealed form under the installation's key; empty for an empty PIN. Throws WalkinError
// without a key.
QString Seal_Walkin_Pin(const QString& pin);
