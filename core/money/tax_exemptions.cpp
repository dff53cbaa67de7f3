/*
 * Loads and saves the tax exemptions of one scope (tax code, account, walk-in and site) as a grid
 * with a row per item tax group and four cells per row, one per tax. Loading first fills the grid
 * with defaults from the value table, then lays the stored exemptions over it. Saving replaces the
 * scope's stored rows by those of the grid, so it needs a grid whose load went through. The group
 * numbers, names and cells run parallel: one index means the same group in each.
 */
#include "core/money/tax_exemptions.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/values/value_readers.h"

#include <algorithm>

namespace {

// Puts the tax index into a column name: "TXE_TAX%1_EXMPTED" with 2 gives TXE_TAX2_EXMPTED.
QString column(const char* pattern, int tax) {
    return QString::fromLatin1(pattern).arg(tax);
}

} // namespace

ExemptionGrid Load_Exemptions(const ExemptionScope& scope, DateTime now) {
    ExemptionGrid g;
    for (int t = 0; t < 4; ++t) {
        QString title;
        // The first tax's title column has no digit: index 0 reads TAX_DESC, 1 to 3 read TAX_DESC1
        // to TAX_DESC3.
        Get_Val_Fld_Str(kTaxCodesTable, scope.taxCode,
                        t == 0 ? QStringLiteral("TAX_DESC") : QStringLiteral("TAX_DESC%1").arg(t), title);
        g.taxTitles << title.trimmed();
    }
    auto lines = Open_Sql(QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T "
                                         "order by LINEID"),
                          {{"T", kItemTaxGroupsTable}});
    // A cell keeps this date unless a stored exemption brings its own.
    const DateTime expiry = now.addDays(kLoadExpiryDays);
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const int group = int(lines->Fields(0).AsInteger());
        g.groups << group;
        g.groupNames << lines->Fields(1).AsString();
        std::array<Texempt_object, 4> row;
        for (Texempt_object& o : row) {
            o.Item_tax_group = group;
            o.expiry_date = expiry;
        }
        g.cells << row;
    }
    // Without groups no stored row could find its place, and Can_Save_Exemptions refuses such a
    // grid.
    if (g.groups.isEmpty())
        return g;
    try {
        auto q =
            Open_Sql(QStringLiteral("select * from XQ_TAX_EXEMPTIONS where TXE_TAX_CODE = :C and "
                                    "TXE_CUST_CODE = :A and TXE_WALKIN_CUST = :W and TXE_SITE_NUM = :S "
                                    "order by TXE_ITEM_TAX_GRP"),
                     {{"C", scope.taxCode}, {"A", scope.account}, {"W", scope.walkin}, {"S", scope.site}});
        for (q->First(); !q->Eof(); q->Next()) {
            const int row =
                int(g.groups.indexOf(int(q->FieldByName(QStringLiteral("TXE_ITEM_TAX_GRP")).AsInteger())));
            // indexOf gives -1 for a stored group that the value table doesn't list; there is no
            // grid row to index with it.
            if (row < 0)
                continue;
            for (int t = 0; t < 4; ++t) {
                // A tax not marked "T" keeps the default cell, so the code and date stored beside
                // it are not read.
                if (q->FieldByName(column("TXE_TAX%1_EXMPTED", t)).AsString() != QLatin1String("T"))
                    continue;
                Texempt_object& o = g.cells[row][t];
                o.is_exempted = true;
                o.exemption_code = q->FieldByName(column("TXE_TAX%1_EXMPT_CODE", t)).AsString();
                o.expiry_date = q->FieldByName(column("TXE_TAX%1_EXMPT_EXPIRY", t)).AsDateTime();
            }
        }
    } catch (const DbError& e) {
        // Shown by the screen: a save now would delete the rows it could not read.
        g.loadError = e.what();
    }
    return g;
}

bool Can_Save_Exemptions(const ExemptionScope& scope, const ExemptionGrid& grid) {
    // Tax code 0 is accepted; only negative ones are refused.
    return scope.taxCode >= 0 && !grid.groups.isEmpty() && grid.loadError.isEmpty();
}

bool Save_Exemptions(const ExemptionScope& scope, const ExemptionGrid& grid, DateTime now) {
    if (!Can_Save_Exemptions(scope, grid))
        return false;
    const DateTime notWaived = now.addDays(kSaveExpiryDays);
    // Opened before the delete and committed after the last insert, so an error thrown in between
    // never reaches the commit with the old rows gone and the new ones incomplete.
    DbTransaction trn;
    Exec_Sql(
        QStringLiteral("delete from XQ_TAX_EXEMPTIONS where TXE_TAX_CODE = :C and TXE_CUST_CODE = :A and "
                       "TXE_WALKIN_CUST = :W and TXE_SITE_NUM = :S"),
        {{"C", scope.taxCode}, {"A", scope.account}, {"W", scope.walkin}, {"S", scope.site}});
    for (int r = 0; r < grid.groups.size(); ++r) {
        const auto& row = grid.cells.at(r);
        // A group without exemptions gets no row, and loading shows its defaults again. A grid
        // with none at all therefore just clears the scope.
        if (std::none_of(row.begin(), row.end(), [](const Texempt_object& o) { return o.is_exempted; }))
            continue;
        SqlRow values{{QStringLiteral("TXE_TAX_CODE"), scope.taxCode},
                      {QStringLiteral("TXE_CUST_CODE"), scope.account},
                      {QStringLiteral("TXE_WALKIN_CUST"), scope.walkin},
                      {QStringLiteral("TXE_SITE_NUM"), scope.site},
                      {QStringLiteral("TXE_ITEM_TAX_GRP"), grid.groups.at(r)}};
        for (int t = 0; t < 4; ++t) {
            const Texempt_object& o = row.at(t);
            values << qMakePair(column("TXE_TAX%1_EXMPTED", t), QVariant(o.is_exempted ? "T" : "F"));
            values << qMakePair(column("TXE_TAX%1_EXMPT_CODE", t),
                                QVariant(o.is_exempted ? o.exemption_code : QString()));
            // A row carries all four taxes even if one is exempted: with only tax 2 set, the flags
            // are F, F, T, F, and the other three get an empty code and the date counted from now.
            values << qMakePair(column("TXE_TAX%1_EXMPT_EXPIRY", t),
                                QVariant((o.is_exempted ? o.expiry_date : notWaived).days()));
        }
        Insert_Sql_Row(QStringLiteral("XQ_TAX_EXEMPTIONS"), values);
    }
    trn.commit();
    return true;
}

QStringList Tax_Code_Choices() {
    auto q = Open_Sql(QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T "
                                     "order by DESCRIPTION, LINEID"),
                      {{"T", kTaxCodesTable}});
    QStringList list;
    for (q->First(); !q->Eof(); q->Next())
        list << QString::number(q->Fields(0).AsInteger()) + QLatin1Char('=') + q->Fields(1).AsString();
    return list;
}
