#pragma once
// Exchange rates of the foreign currencies by day (XQ_CURR_RATES, one row per currency and whole day):
// the rate check of the entry screens, the rows' writes and the heights the "Set Rates" window takes.
// Rates are entered as texts and written as the numbers they read as, once the check has passed.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

// The currencies' code table (line = currency, DESCRIPTION its name).
inline constexpr int kCurrenciesTable = 1;

// A rate text is valid when it is not empty, holds only digits and one ".", and has at most two digits
// after it: "12." and "3" are valid, "1.234", "1,5" and "1.2.3" are not.
bool Rate_Text_Valid(const QString& text);

struct CurrencyRateEntry {
    int code = 0;
    DateTime date; // its whole day is stored
    QString units, buy, mid, sell;

    // Any of the five values empty.
    bool incomplete() const;
};

bool Rate_Exists(int code, DateTime day);
// Inserts the row of the entry's currency and whole day; database errors reach the caller.
void Insert_Rate(const CurrencyRateEntry& e);
// Updates units and rates of the row of the currency and whole day.
void Update_Rate(const CurrencyRateEntry& e);
void Delete_Rate(int code, DateTime day);

// The named SQL texts of the grids: the latest row of every currency; the rows of a day; the rows of
// a currency.
QString Latest_Rates_Sql();
QString Rates_Of_Day_Sql(DateTime day);
QString Rates_Of_Currency_Sql(int code);

// A row of the grids.
struct CurrencyRateRow {
    QString description;
    int code = 0;
    DateTime date;
    int units = 0;
    double buy = 0, mid = 0, sell = 0;
};
// The rows of a grid's text; an empty text (the named text is missing) fails as the database fails it.
QList<CurrencyRateRow> Read_Rates(const QString& sql);

// general/Display_Factor as a percentage, 100 when it is not set.
int Display_Factor();
// A height of the "Set Rates" window scaled by the factor, in whole pixels, no higher than the limit
// (the screen's height; 0 for none).
int Scaled_Height(int base, int factor, int limit = 0);
