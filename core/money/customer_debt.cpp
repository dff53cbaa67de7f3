#include "core/money/customer_debt.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/money/tax_object.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QList>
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

    QList<int> companies; // for customers without a branch relation
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select B_P_COMPANY_CODE from XQ_BR_PL where B_P_IS_COMPANY = 'T'"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            companies << int(q.Fields(0).AsInteger());
    }

    for (cust.First(); !cust.Eof(); cust.Next()) {
        const int code = int(cust.FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger());
        const bool internal = cust.FieldByName(QStringLiteral("INTERNAL_EXTERNAL")).AsBoolean();
        const int relation = int(cust.FieldByName(QStringLiteral("FACTORY_BRANCH_RELATION")).AsInteger());
        double total = 0;
        if (relation != 0) {
            TQZRZQQuery br;
            br.setSqlText(QStringLiteral(
                "select B_P_NUM, B_P_IS_COMPANY, B_P_COMPANY_CODE from XQ_BR_PL where B_P_NUM = :B"));
            br.ParamByName(QStringLiteral("B")).setAsInteger(relation);
            br.Open();
            if (br.RecordCount() != 1)
                continue;
            const int company = br.FieldByName(QStringLiteral("B_P_IS_COMPANY")).AsBoolean()
                                    ? int(br.FieldByName(QStringLiteral("B_P_NUM")).AsInteger())
                                    : int(br.FieldByName(QStringLiteral("B_P_COMPANY_CODE")).AsInteger());
            total = docketsValue(
                QStringLiteral("SHD_INVOICE_BRANCH = :BR and SHD_INVOICE_NO = :NO and SHD_EXTRA_FACTOR >= 0"),
                {{QStringLiteral("BR"), -company}, {QStringLiteral("NO"), -code}}, code, 0, internal);
        } else {
            for (int company : companies)
                total += docketsValue(QStringLiteral("SHD_INVOICE_BRANCH = :BR and SHD_INVOICE_NO = :NO"),
                                      {{QStringLiteral("BR"), -company}, {QStringLiteral("NO"), -code}}, code,
                                      0, internal);
        }
        const double stored = cust.FieldByName(QStringLiteral("DEBIT_SHIPING_DOCUMENTS")).AsFloat();
        if (std::abs(stored - total) > 1) {
            TQZRZQQuery up;
            up.setSqlText(
                QStringLiteral("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = :V, CST_XMT_STATUS = 0 "
                               "where SUPPLIER_CUSTOMER_CODE = :C"));
            up.ParamByName(QStringLiteral("V")).setAsFloat(Round_By(QStringLiteral("R"), total, 0.01));
            up.ParamByName(QStringLiteral("C")).setAsInteger(code);
            up.ExecSQL();
        }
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
    return docketsValue(
        QStringLiteral("SHD_INVOICE_BRANCH <= 0 and SHD_INVOICE_NO <= 0 and SHD_EXTRA_FACTOR >= 0 "
                       "and SHD_WALKIN_CUST_BR = :W and SHD_CUST_CODE = :C"),
        {{QStringLiteral("W"), walkinCustomer}, {QStringLiteral("C"), customerCode}}, customerCode,
        walkinCustomer, cust.Fields(0).AsBoolean());
}

qint64 Get_Shd_Price(int plant, int docketNumber, bool withTax) {
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("select ") + kPriceSum +
        QStringLiteral(" as PRICE, D.SHD_EXTRA_FACTOR, D.SHD_CUST_CODE, D.SHD_WALKIN_CUST_BR, D.SHD_SITE, "
                       "D.SHD_ITEM, I.ITM_TAX_CODE from XQ_SHIP_DOCK D, XQ_BR_PL P, XQ_ITEMS I "
                       "where D.SHD_PLANT = :P and D.SHD_NUMBER = :N and P.B_P_NUM = D.SHD_PLANT "
                       "and I.ITEM_CODE = D.SHD_ITEM"));
    q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
    q.ParamByName(QStringLiteral("N")).setAsInteger(docketNumber);
    q.Open();
    if (q.IsEmpty())
        return 0;
    const qint64 value = q.FieldByName(QStringLiteral("PRICE")).AsInteger();
    if (!withTax)
        return value;
    const int taxCode = taxCodeOf(q.FieldByName(QStringLiteral("SHD_EXTRA_FACTOR")).AsInteger());
    double rate = Calc_Item_Tax(taxCode, int(q.FieldByName(QStringLiteral("SHD_CUST_CODE")).AsInteger()),
                                int(q.FieldByName(QStringLiteral("SHD_WALKIN_CUST_BR")).AsInteger()),
                                int(q.FieldByName(QStringLiteral("SHD_SITE")).AsInteger()),
                                int(q.FieldByName(QStringLiteral("ITM_TAX_CODE")).AsInteger()),
                                q.FieldByName(QStringLiteral("SHD_ITEM")).AsString(), false);
    if (rate < 0) {
        Tables_Error(QStringLiteral("Tax code %1 cannot be built (docket %2/%3); valued without tax")
                         .arg(taxCode)
                         .arg(plant)
                         .arg(docketNumber));
        rate = 0;
    }
    return Trunc_Exact((1 + rate) * double(value));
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
