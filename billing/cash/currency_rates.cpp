/*
 * Checks typed exchange rates, stores them under currency and whole day, and reads them back for
 * the grids. The check has to come before a write, because the writes turn unreadable text into 0
 * without reporting it. The grids work in two steps: one function builds the finished SQL text and
 * Read_Rates runs it. The heights of the rates window are scaled here as well, apart from the
 * database work.
 */
#include "billing/cash/currency_rates.h"

#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/settings.h"

namespace {

double number(const QString& text) {
    return text.trimmed().toDouble();
}

} // namespace

bool Rate_Text_Valid(const QString& text) {
    if (text.isEmpty())
        return false;
    // QChar::isDigit also accepts digits of other scripts, so the code must lie below 128 too.
    // Signs and spaces are refused, so " 3" fails although the writes would trim it.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.'))
            return false;
    // One point at most: "1.2.34" would be written as no number at all.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // The first and last point must be the same one. For "1.234" the point is at 1 and 5 - 1 - 1 =
    // 3 digits follow, which is too many; for "12." it is 3 - 2 - 1 = 0.
    return dot < 0 || (text.indexOf(QLatin1Char('.')) == dot && text.size() - dot - 1 <= 2);
}

bool CurrencyRateEntry::incomplete() const {
    // Text of spaces alone counts as empty, and a code of 0 or less as no currency. The form of
    // the texts is not looked at here.
    return code <= 0 || units.trimmed().isEmpty() || buy.trimmed().isEmpty() || mid.trimmed().isEmpty() ||
           sell.trimmed().isEmpty();
}

bool Rate_Exists(int code, DateTime day) {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_CURR_RATES where CRT_CURR_CODE = :C and CRT_DATE = :D"),
        {{"C", code}, {"D", double(day.dayNumber())}});
    // A count gives one row even when nothing matches, so there is no test for an empty result.
    return q->Fields(0).AsInteger() > 0;
}

void Insert_Rate(const CurrencyRateEntry& e) {
    // The day number drops the time of day; the lookups by "CRT_DATE =" find the row only because
    // of that. Units are read as an integer, and text that is none is stored as 0.
    Insert_Sql_Row(QStringLiteral("XQ_CURR_RATES"), {{QStringLiteral("CRT_CURR_CODE"), e.code},
                                                     {QStringLiteral("CRT_DATE"), double(e.date.dayNumber())},
                                                     {QStringLiteral("CRT_UNITS"), e.units.trimmed().toInt()},
                                                     {QStringLiteral("CRT_BUY_RATE"), number(e.buy)},
                                                     {QStringLiteral("CRT_MID_RATE"), number(e.mid)},
                                                     {QStringLiteral("CRT_SELL_RATE"), number(e.sell)}});
}

void Update_Rate(const CurrencyRateEntry& e) {
    // Currency and day form the key and are not changed themselves; when no row has them, nothing
    // is updated and the caller is not told.
    Exec_Sql(QStringLiteral("update XQ_CURR_RATES set CRT_UNITS = :U, CRT_BUY_RATE = :B, CRT_SELL_RATE = :S, "
                            "CRT_MID_RATE = :M where CRT_CURR_CODE = :C and CRT_DATE = :D"),
             {{"U", e.units.trimmed().toInt()},
              {"B", number(e.buy)},
              {"S", number(e.sell)},
              {"M", number(e.mid)},
              {"C", e.code},
              {"D", double(e.date.dayNumber())}});
}

void Delete_Rate(int code, DateTime day) {
    Exec_Sql(QStringLiteral("delete from XQ_CURR_RATES where CRT_CURR_CODE = :C and CRT_DATE = :D"),
             {{"C", code}, {"D", double(day.dayNumber())}});
}

QString Latest_Rates_Sql() {
    return Sql_Trn(QStringLiteral("Frm_Tran_item_code1"), {});
}

QString Rates_Of_Day_Sql(DateTime day) {
    // The day is written into the text itself, without its time, because Read_Rates takes a
    // finished text and binds no parameters.
    return Sql_Trn(QStringLiteral("Frm_Set_Rates1"), {Sql_Date(0, day.datePart())});
}

QString Rates_Of_Currency_Sql(int code) {
    return Sql_Trn(QStringLiteral("Frm_Set_Rates2"), {code});
}

int Display_Factor() {
    return ini::general::displayFactor();
}

int Scaled_Height(int base, int factor, int limit) {
    // Multiplying before dividing keeps the percentage in whole numbers: 333 at 110 gives 36630 /
    // 100 = 366, while 110 / 100 first would leave 333. With a limit of 350 the result is 350.
    const int height = base * factor / 100;
    return limit > 0 && height > limit ? limit : height;
}

QList<CurrencyRateRow> Read_Rates(const QString& sql) {
    auto q = Open_Sql(sql);
    QList<CurrencyRateRow> rows;
    // Reading by name lets the grid texts order their columns differently, but each text must
    // supply all seven.
    for (q->First(); !q->Eof(); q->Next())
        rows << CurrencyRateRow{q->FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                                int(q->FieldByName(QStringLiteral("CRT_CURR_CODE")).AsInteger()),
                                q->FieldByName(QStringLiteral("CRT_DATE")).AsDateTime(),
                                int(q->FieldByName(QStringLiteral("CRT_UNITS")).AsInteger()),
                                q->FieldByName(QStringLiteral("CRT_BUY_RATE")).AsFloat(),
                                q->FieldByName(QStringLiteral("CRT_MID_RATE")).AsFloat(),
                                q->FieldByName(QStringLiteral("CRT_SELL_RATE")).AsFloat()};
    return rows;
}
