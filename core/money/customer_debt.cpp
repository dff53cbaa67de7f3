#include "core/money/customer_debt.h"

#include "core/accounts/account_writes.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/db/kept_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/money/tax_object.h"
#include "core/runtime/log.h"
#include "core/runtime/text_clean.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString kPriceSum = QStringLiteral(
    "coalesce(SHD_ITEM_PRICE, 0) + coalesce(SHD_EXTRA_PRICE, 0) + coalesce(SHD_TRANS_PRICE, 0) + "
    "coalesce(SHD_WAIT_PRICE, 0) + coalesce(SHD_ADDITIONALS_PRICE, 0)");

int taxCodeOf(qint64 extraFactor) {
    return int(extraFactor / 1000);
}

// The general-tax rate of an item under a tax code; a code that cannot be built is reported and
// the value taken without tax.
double itemRate(ttax_object& tax, int taxCode, int customer, int walkin, int site, const QString& item) {
    if (taxCode < 0)
        return 0; // a negative factor: no tax code to build
    if (!tax.Build_Object(taxCode, customer, walkin, site, false)) {
        Tables_Error(QStringLiteral("Tax code %1 cannot be built (customer %2, item %3); valued without tax")
                         .arg(taxCode)
                         .arg(customer)
                         .arg(item));
        return 0;
    }
    return tax.Calc_Tax_for_item(-1, item);
}

// The value with tax of the dockets `where` selects, grouped by site, item and tax factor.
double docketsValue(const QString& where, const QList<QPair<QString, qint64>>& params, int customer,
                    int walkin, bool internal) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select SHD_SITE, SHD_ITEM, SHD_EXTRA_FACTOR, sum(") + kPriceSum +
                 QStringLiteral(") as AMMOUNT from XQ_SHIP_DOCK where ") + where +
                 QStringLiteral(" group by SHD_SITE, SHD_ITEM, SHD_EXTRA_FACTOR"));
    for (const auto& [name, value] : params)
        q.ParamByName(name).setAsInteger(value);
    q.Open();
    Show_Debug_Qry(&q);
    ttax_object tax;
    double total = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const double amount = double(q.FieldByName(QStringLiteral("AMMOUNT")).AsInteger());
        double rate = 0;
        if (!internal)
            rate = itemRate(tax, taxCodeOf(q.FieldByName(QStringLiteral("SHD_EXTRA_FACTOR")).AsInteger()),
                            customer, walkin, int(q.FieldByName(QStringLiteral("SHD_SITE")).AsInteger()),
                            q.FieldByName(QStringLiteral("SHD_ITEM")).AsString());
        total += amount / 100 * (1 + rate);
    }
    return total;
}

} // namespace

namespace {

// Customers whose dockets one statement sums.
constexpr int kDebitBatch = 500;

// The tax rates one recalculation meets, dropped at its end: a customer without exemptions of its own, when
// no exemption applies to every customer, has the rate any such customer has under the same tax code and item
// group, so that rate is built once.
class RunRates {
public:
    RunRates() {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select distinct TXE_CUST_CODE from XQ_TAX_EXEMPTIONS"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            if (!q.Fields(0).IsNull())
                m_exemptCustomers.insert(q.Fields(0).AsInteger());
        // An exemption applies only through its customer code (0 for every customer): with none named,
        // the builds below have none to read.
        m_tax.setNoExemptionsExist(m_exemptCustomers.isEmpty());
    }

    // `group` is the item's tax group as the tax object reads it: 0 for an item that is not there.
    double rate(int taxCode, int customer, int site, const QString& item, int group) {
        if (taxCode < 0)
            return 0; // a negative factor: no tax code to build
        const bool shared = !m_exemptCustomers.contains(0) && !m_exemptCustomers.contains(customer);
        const auto key = qMakePair(taxCode, group);
        if (shared) {
            const auto it = m_shared.constFind(key);
            if (it != m_shared.constEnd())
                return *it;
        }
        if (!m_tax.Build_Object(taxCode, customer, 0, site, false)) {
            Tables_Error(
                QStringLiteral("Tax code %1 cannot be built (customer %2, item %3); valued without tax")
                    .arg(taxCode)
                    .arg(customer)
                    .arg(item));
            return 0;
        }
        const double r = m_tax.Calc_Tax_for_item(group, item);
        if (shared)
            m_shared.insert(key, r);
        return r;
    }

private:
    ttax_object m_tax;
    QSet<qint64> m_exemptCustomers;
    QHash<QPair<int, int>, double> m_shared;
};

// One sum of a customer's dockets: those of one company, site, item and tax factor.
struct DebitGroup {
    qint64 branch = 0;
    int site = 0;
    QString item;
    int itemGroup = 0; // the item's tax group, 0 for an item that is not there
    qint64 factor = 0;
    bool factorNull = false;
    double amount = 0;
};

// A customer of the recalculation and the companies whose dockets count for it.
struct DebitCustomer {
    int code = 0;
    bool internal = false;
    QList<int> companies;
    bool taxedOnly = false; // only dockets with a tax factor (a branch relation's company)
    double stored = 0;
};

// The groups of a batch of customers' dockets, by customer, in the order of their sums per customer.
QHash<int, QList<DebitGroup>> batchGroups(const QList<DebitCustomer>& batch) {
    QSet<int> companies;
    QList<qint64> customers, branches;
    for (const DebitCustomer& c : batch) {
        customers << -qint64(c.code);
        for (int company : c.companies)
            if (!companies.contains(company)) {
                companies.insert(company);
                branches << -qint64(company);
            }
    }
    QHash<int, QList<DebitGroup>> out;
    if (branches.isEmpty())
        return out;
    // The numbers are bound, so the statement for a batch of one size stays prepared between calls.
    QStringList customerMarks, branchMarks;
    for (qsizetype i = 0; i < customers.size(); ++i)
        customerMarks << QStringLiteral(":C%1").arg(i);
    for (qsizetype i = 0; i < branches.size(); ++i)
        branchMarks << QStringLiteral(":B%1").arg(i);
    TQZRZQQuery q;
    // The dockets are summed first and each sum meets its item once: the item code is the items' key, so
    // joining the sums gives what joining every docket would, for a fraction of the look-ups.
    q.setSqlText(
        QStringLiteral(
            "select G.SHD_INVOICE_NO, G.SHD_INVOICE_BRANCH, G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR, "
            "ITM_TAX_CODE, G.AMMOUNT from (select SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, "
            "SHD_ITEM, SHD_EXTRA_FACTOR, sum(") +
        kPriceSum + QStringLiteral(") as AMMOUNT from XQ_SHIP_DOCK where SHD_INVOICE_NO in (") +
        customerMarks.join(QLatin1Char(',')) + QStringLiteral(") and SHD_INVOICE_BRANCH in (") +
        branchMarks.join(QLatin1Char(',')) +
        QStringLiteral(
            ") group by SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, SHD_ITEM, SHD_EXTRA_FACTOR) G "
            "left join XQ_ITEMS on ITEM_CODE = G.SHD_ITEM order by G.SHD_INVOICE_NO, "
            "G.SHD_INVOICE_BRANCH, G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR"));
    for (qsizetype i = 0; i < customers.size(); ++i)
        q.ParamByName(QStringLiteral("C%1").arg(i)).setAsInteger(customers[i]);
    for (qsizetype i = 0; i < branches.size(); ++i)
        q.ParamByName(QStringLiteral("B%1").arg(i)).setAsInteger(branches[i]);
    q.Open();
    Show_Debug_Qry(&q);
    const int no = q.fieldIndex(QStringLiteral("SHD_INVOICE_NO")),
              branch = q.fieldIndex(QStringLiteral("SHD_INVOICE_BRANCH")),
              site = q.fieldIndex(QStringLiteral("SHD_SITE")),
              item = q.fieldIndex(QStringLiteral("SHD_ITEM")),
              factor = q.fieldIndex(QStringLiteral("SHD_EXTRA_FACTOR")),
              itemGroup = q.fieldIndex(QStringLiteral("ITM_TAX_CODE")),
              amount = q.fieldIndex(QStringLiteral("AMMOUNT"));
    for (q.First(); !q.Eof(); q.Next()) {
        DebitGroup g;
        g.branch = q.Fields(branch).AsInteger();
        g.site = int(q.Fields(site).AsInteger());
        g.item = q.Fields(item).AsString();
        g.itemGroup = int(q.Fields(itemGroup).AsInteger());
        g.factor = q.Fields(factor).AsInteger();
        g.factorNull = q.Fields(factor).IsNull();
        g.amount = double(q.Fields(amount).AsInteger());
        out[int(-q.Fields(no).AsInteger())].append(g);
    }
    return out;
}

} // namespace

bool Recalc_Cust_Shd_Debit(int customerCode) {
    TQZRZQQuery cust;
    cust.setSqlText(
        QStringLiteral("select SUPPLIER_CUSTOMER_CODE, INTERNAL_EXTERNAL, FACTORY_BRANCH_RELATION, "
                       "DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where ") +
        (customerCode != 0 ? QStringLiteral("SUPPLIER_CUSTOMER_CODE = :C")
                           : QStringLiteral("CUSTOMER = 'T' and CUSTOMERS_STATUS < 9")));
    if (customerCode != 0)
        cust.ParamByName(QStringLiteral("C")).setAsInteger(customerCode);
    cust.Open();
    if (cust.IsEmpty())
        return false;

    // From one read of the branches: the companies, for customers without a branch relation, and the
    // company of each branch a customer may be related to; a branch read more than once counts as not
    // found, as a relation must name one.
    QList<int> companies;
    QHash<int, int> relationCompany, relationRows;
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select B_P_NUM, B_P_IS_COMPANY, B_P_COMPANY_CODE from XQ_BR_PL"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const int number = int(q.Fields(0).AsInteger());
            const int companyCode = int(q.Fields(2).AsInteger());
            if (q.Fields(1).AsString() == QLatin1String("T"))
                companies << companyCode;
            relationRows[number] += 1;
            relationCompany[number] = q.Fields(1).AsBoolean() ? number : companyCode;
        }
    }

    QList<DebitCustomer> all;
    for (cust.First(); !cust.Eof(); cust.Next()) {
        DebitCustomer c;
        c.code = int(cust.FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger());
        c.internal = cust.FieldByName(QStringLiteral("INTERNAL_EXTERNAL")).AsBoolean();
        c.stored = cust.FieldByName(QStringLiteral("DEBIT_SHIPING_DOCUMENTS")).AsFloat();
        const int relation = int(cust.FieldByName(QStringLiteral("FACTORY_BRANCH_RELATION")).AsInteger());
        if (relation != 0) {
            if (relationRows.value(relation) != 1)
                continue;
            c.companies << relationCompany.value(relation);
            c.taxedOnly = true;
        } else {
            c.companies = companies;
        }
        all << c;
    }

    RunRates rates;
    for (qsizetype from = 0; from < all.size(); from += kDebitBatch) {
        const QList<DebitCustomer> batch = all.mid(from, kDebitBatch);
        const QHash<int, QList<DebitGroup>> groups = batchGroups(batch);
        // The values first, the writes after them together: a tax code that cannot be built is
        // reported before the transaction opens.
        QList<QPair<int, double>> changed;
        for (const DebitCustomer& c : batch) {
            const QList<DebitGroup> mine = groups.value(c.code);
            double total = 0;
            for (int company : c.companies) {
                double value = 0;
                for (const DebitGroup& g : mine) {
                    if (g.branch != -qint64(company) || (c.taxedOnly && (g.factorNull || g.factor < 0)))
                        continue;
                    const double rate =
                        c.internal ? 0 : rates.rate(taxCodeOf(g.factor), c.code, g.site, g.item, g.itemGroup);
                    value += g.amount / 100 * (1 + rate);
                }
                total += value;
            }
            if (std::abs(c.stored - total) > 1)
                changed << qMakePair(c.code, total);
        }
        if (changed.isEmpty())
            continue;
        for (auto& [code, total] : changed)
            total = Round_By(QStringLiteral("R"), total, 0.01);
        Write_Docket_Debits(changed);
    }
    return true;
}

double Get_Cust_Uninvoiced_Amount(int customerCode, int walkinCustomer) {
    TQZRZQQuery cust;
    cust.setSqlText(
        QStringLiteral("select INTERNAL_EXTERNAL from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"));
    cust.ParamByName(QStringLiteral("C")).setAsInteger(customerCode);
    cust.Open();
    if (cust.IsEmpty())
        return 0;
    // A docket's empty walk-in branch is none (0), as the price run reads it.
    return docketsValue(
        QStringLiteral("SHD_INVOICE_BRANCH <= 0 and SHD_INVOICE_NO <= 0 and SHD_EXTRA_FACTOR >= 0 "
                       "and coalesce(SHD_WALKIN_CUST_BR, 0) = :W and SHD_CUST_CODE = :C"),
        {{QStringLiteral("W"), walkinCustomer}, {QStringLiteral("C"), customerCode}}, customerCode,
        walkinCustomer, cust.Fields(0).AsBoolean());
}

namespace {

// A docket's value with the tax of its tax code for its item.
qint64 taxedValue(qint64 value, int plant, int number, qint64 extraFactor, int customer, int walkin, int site,
                  int itemTaxCode, const QString& item) {
    const int taxCode = taxCodeOf(extraFactor);
    double rate = Calc_Item_Tax(taxCode, customer, walkin, site, itemTaxCode, item, false);
    if (rate < 0) {
        Tables_Error(QStringLiteral("Tax code %1 cannot be built (docket %2/%3); valued without tax")
                         .arg(taxCode)
                         .arg(plant)
                         .arg(number));
        rate = 0;
    }
    return Trunc_Exact((1 + rate) * double(value));
}

} // namespace

qint64 Get_Shd_Price(int plant, int docketNumber, bool withTax) {
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("select ") + kPriceSum +
        QStringLiteral(" as PRICE, D.SHD_EXTRA_FACTOR, D.SHD_CUST_CODE, D.SHD_WALKIN_CUST_BR, D.SHD_SITE, "
                       "D.SHD_ITEM, I.ITM_TAX_CODE from XQ_SHIP_DOCK D, XQ_BR_PL P, XQ_ITEMS I "
                       "where D.SHD_PLANT = :P and D.SHD_NUMBER = :N and P.B_P_NUM = D.SHD_PLANT "
                       "and I.ITEM_CODE = D.SHD_ITEM"));
    Keep_On_Server(q); // read for every docket the plant builds
    q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
    q.ParamByName(QStringLiteral("N")).setAsInteger(docketNumber);
    q.Open();
    if (q.IsEmpty())
        return 0;
    const qint64 value = q.FieldByName(QStringLiteral("PRICE")).AsInteger();
    if (!withTax)
        return value;
    return taxedValue(value, plant, docketNumber,
                      q.FieldByName(QStringLiteral("SHD_EXTRA_FACTOR")).AsInteger(),
                      int(q.FieldByName(QStringLiteral("SHD_CUST_CODE")).AsInteger()),
                      int(q.FieldByName(QStringLiteral("SHD_WALKIN_CUST_BR")).AsInteger()),
                      int(q.FieldByName(QStringLiteral("SHD_SITE")).AsInteger()),
                      int(q.FieldByName(QStringLiteral("ITM_TAX_CODE")).AsInteger()),
                      q.FieldByName(QStringLiteral("SHD_ITEM")).AsString());
}

qint64 Held_Docket_Price(const DocketRow& d, const ItemRow& item, bool taxed) {
    const qint64 value = d.itemPrice + d.extraPrice + d.transPrice + d.waitPrice + d.additionalsPrice;
    if (!taxed)
        return value;
    // The item code as stored, right-trimmed.
    return taxedValue(value, d.plant, d.number, d.extraFactor, d.customer, d.walkinBranch, d.site,
                      item.taxCode, Trim_Right(d.item));
}

int Calc_Order_Priority(int priority, DateTime at) {
    // (day number mod 100 + fraction of the day) x 100000, halves to even. The fraction is taken from
    // the whole milliseconds of the day: a millisecond count of 432 + 864k is an exact half there,
    // where subtracting the day from a day number of 46000 would leave noise far above one unit.
    // The day's part, a multiple of 100000, is even, so it does not change which way a half goes.
    const qint64 msOfDay = at.toTime().msecsSinceStartOfDay();
    const qint64 a = qint64(at.dayNumber() % 100) * 100000 + Delphi_Round(double(msOfDay) / 864.0);
    // Two digits of the day number: with one, tomorrow's orders sorted before today's every tenth day.
    const qint64 key = ((a / 1000) % 10000) * 100000 + (10000 - qint64(priority % 10) * 1000) + (a % 1000);
    if (key > std::numeric_limits<int>::max() || key < std::numeric_limits<int>::min())
        throw std::overflow_error("order priority key out of range");
    return int(key);
}
