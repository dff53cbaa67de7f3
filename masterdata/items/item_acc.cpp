/*
 * Picks the account row that fits an item at a station, and reads and writes such rows in
 * XQ_ITEMS_ACC. The choice works on a list in memory: Best_Fit_Item_Account scores the rows of one
 * station through bestAt and Item_Account_Fit, then may turn to station 0. Typed text is checked
 * by two functions that touch no database. The statements keep to rows with IA_ACCOUNT_NO 0, and
 * Item_Account_Columns fixes the order of the accounts in select, insert and update alike.
 */
#include "masterdata/items/item_acc.h"

#include "core/db/db_statements.h"
#include "core/types/format_settings.h"

namespace {

// Cuts blanks at the end only; a leading blank stays and is compared like any other character.
QString trimmedRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// The best row at one station, with its score; -1 when none fits.
std::pair<int, int> bestAt(const QList<ItemAccountKey>& rows, int station, const QString& itemCode) {
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].station != station)
            continue;
        // The best score starts at -1, so a row scoring 0 still beats no row, and the strict
        // comparison keeps the earlier row on a tie.
        if (const std::optional<int> score = Item_Account_Fit(rows[i].itemCode, itemCode);
            score && *score > bestScore) {
            best = i;
            bestScore = *score;
        }
    }
    return {best, bestScore};
}

} // namespace

std::optional<int> Item_Account_Fit(const QString& rowCode, const QString& itemCode) {
    const QString row = trimmedRight(rowCode);
    if (row == QLatin1String("@"))
        return 0;
    const QString item = trimmedRight(itemCode);
    int score = 0;
    // Either code may be the longer one. Against item "1234", row "12" scores 2, "1?3" scores 2,
    // "12345" scores 4, and "13" does not fit.
    for (qsizetype i = 0; i < std::min(row.size(), item.size()); ++i) {
        if (row.at(i) == u'?')
            continue;
        if (row.at(i).toUpper() != item.at(i).toUpper())
            return std::nullopt;
        ++score;
    }
    return score;
}

int Best_Fit_Item_Account(const QList<ItemAccountKey>& rows, int station, const QString& itemCode) {
    const auto [best, score] = bestAt(rows, station, itemCode);
    // With "@" at station 5 and "12" at station 0, item "1234" scores 0 at station 5 and so takes
    // the station 0 row. The two scores are not compared: an "@" row at station 0 also wins over
    // the "@" of station 5.
    if (score >= 1 || station == 0)
        return best;
    const int fallback = bestAt(rows, 0, itemCode).first;
    return fallback >= 0 ? fallback : best;
}

std::optional<int> Item_Account_Station(const QString& text) {
    const std::optional<int> station = parseIntText(text);
    return station && *station != -1 ? station : std::nullopt;
}

TypedAccounts Item_Account_Numbers(const std::array<QString, Item_Account_Count>& texts) {
    TypedAccounts typed;
    for (int i = 0; i < Item_Account_Count; ++i) {
        const QString text = texts[i].trimmed().isEmpty() ? QStringLiteral("0") : texts[i];
        const std::optional<int> value = parseIntText(text);
        // Stops at the first bad entry: the accounts before it are filled, the later ones stay 0.
        // When all pass, wrong keeps its -1.
        if (!value || *value < 0) {
            typed.wrong = i;
            return typed;
        }
        typed.accounts[i] = *value;
    }
    return typed;
}

namespace {

// The condition and the order become part of the SQL text, so callers pass fixed fragments and
// hand the values over as bound parameters.
QList<ItemAccountRow> readItemAccounts(const QString& condition, const QString& order, SqlParams params) {
    QString columns = QStringLiteral("IA_BRANCH_STATION, IA_ITEM_CODE");
    for (const char* c : Item_Account_Columns)
        columns += QStringLiteral(", ") + QLatin1String(c);
    const auto q =
        Open_Sql(QStringLiteral("select %1 from XQ_ITEMS_ACC where IA_ACCOUNT_NO = 0 and %2 order by %3")
                     .arg(columns, condition, order),
                 params);
    QList<ItemAccountRow> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        ItemAccountRow r;
        r.station = int(q->Fields(0).AsInteger());
        r.itemCode = q->Fields(1).AsString();
        // The accounts start at field 2, behind the station and the code, in the order the column
        // loop above appended them.
        for (int i = 0; i < Item_Account_Count; ++i)
            r.accounts[i] = int(q->Fields(2 + i).AsInteger());
        rows.append(r);
    }
    return rows;
}

} // namespace

// Matches the stored code exactly, without the best-fit rules: "@" returns the rows stored under
// "@", not those of every item.
QList<ItemAccountRow> Read_Item_Accounts(const QString& itemCode) {
    return readItemAccounts(QStringLiteral("IA_ITEM_CODE = :CODE"), QStringLiteral("IA_BRANCH_STATION"),
                            {{"CODE", itemCode.trimmed()}});
}

QList<ItemAccountRow> Read_Station_Item_Accounts(int station) {
    return readItemAccounts(QStringLiteral("IA_BRANCH_STATION = :S"), QStringLiteral("IA_ITEM_CODE"),
                            {{"S", station}});
}

bool Item_Account_Exists(int station, const QString& itemCode) {
    return !Open_Sql(
                QStringLiteral("select IA_BRANCH_STATION from XQ_ITEMS_ACC where IA_BRANCH_STATION = :S and "
                               "IA_ITEM_CODE = :CODE and IA_ACCOUNT_NO = 0"),
                {{"S", station}, {"CODE", itemCode.trimmed()}})
                ->IsEmpty();
}

void Insert_Item_Account(const ItemAccountRow& row) {
    SqlRow values = {{QStringLiteral("IA_BRANCH_STATION"), row.station},
                     {QStringLiteral("IA_ITEM_CODE"), row.itemCode.trimmed()},
                     {QStringLiteral("IA_ACCOUNT_NO"), 0}};
    for (int i = 0; i < Item_Account_Count; ++i)
        values.append({QLatin1String(Item_Account_Columns[i]), row.accounts[i]});
    Insert_Sql_Row(QStringLiteral("XQ_ITEMS_ACC"), values);
}

int Update_Item_Account(const ItemAccountRow& row) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    QStringList sets;
    // Names the parameters A0 to A7 by position; the binding loop below must use the same index
    // for the same column.
    for (int i = 0; i < Item_Account_Count; ++i)
        sets << QStringLiteral("%1 = :A%2").arg(QLatin1String(Item_Account_Columns[i])).arg(i);
    q.setSqlText(
        QStringLiteral("update XQ_ITEMS_ACC set %1 where IA_BRANCH_STATION = :S and IA_ITEM_CODE = :CODE "
                       "and IA_ACCOUNT_NO = 0")
            .arg(sets.join(QStringLiteral(", "))));
    for (int i = 0; i < Item_Account_Count; ++i)
        q.ParamByName(QStringLiteral("A%1").arg(i)).setAsInteger(row.accounts[i]);
    q.ParamByName(QStringLiteral("S")).setAsInteger(row.station);
    q.ParamByName(QStringLiteral("CODE")).setAsString(row.itemCode.trimmed());
    return q.ExecSQL();
}

void Delete_Item_Account(int station, const QString& itemCode) {
    Exec_Sql(
        QStringLiteral("delete from XQ_ITEMS_ACC where IA_BRANCH_STATION = :S and IA_ITEM_CODE = :CODE and "
                       "IA_ACCOUNT_NO = 0"),
        {{"S", station}, {"CODE", itemCode.trimmed()}});
}
