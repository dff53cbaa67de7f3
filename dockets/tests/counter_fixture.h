#pragma once
// The fixture of counter dockets, void, credit and change of destination: plant 3 (its own company),
// customers 500 and 600 (internal, so their dockets carry no tax), orders 3/40 of customer 500 and
// 3/41 of customer 600, and docket 3/12 of order 40: 10 units of B30, all produced, priced at a fixed
// 6000 with raw-material cost 2550 and not invoiced, carried by truck "T-7" (id 70) whose work plan
// holds it. Prints are recorded; the docket screens are registered.

#include "dockets/tests/docket_fixture.h"

#include <QStringList>

class CounterTest : public DocketFormTest {
protected:
    static constexpr int kDocket = 12;
    static constexpr int kOrder = 40, kNewOrder = 41;
    static constexpr int kCustomer = 500, kNewCustomer = 600;

    void SetUp() override;
    void TearDown() override;

    // Sets columns of a docket of plant 3.
    void setDocket(int number, const QString& assignments);
    QVariant orderValue(const char* column, int order = kOrder);
    double debit(int customer);
    // The value of the customer's priced, not invoiced dockets, as its debit should hold it.
    double uninvoicedValue(int customer);
    int counter11();
    // Every row of the tables an operation writes, as text, to compare before and after.
    QString snapshot();

    QStringList prints; // the dockets printed and the batch operations started
};
