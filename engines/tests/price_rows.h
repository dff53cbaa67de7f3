/*
 * Turns short calls into full database rows for price tests. A test writes contracts, items and
 * price lines, or one transport contract with its lines, and names just the values that matter to
 * it, while defaults fill in the rest. The rate and line structs are plain value carriers that the
 * writers spread over the table columns. Rows are tied together by the numbers passed in, except
 * for transport, where the header and its lines share kTrans.
 */
#pragma once
// Writers of the contract, price-line, item and transport rows that the item and transport price
// tests share. Every price line is of version 1, dated 1 January 2026; prices are asked in June.

#include "engines/tests/pricing_fixture.h"

// The rates of a transport line: per unit (D), per unit and distance unit (U), per distance unit (F)
// for the base band and bands 1 to 3.
struct Rates {
    double D[4] = {};
    double U[4] = {};
    double F[4] = {};
};

// With the defaults a line charges nothing, so whatever a test sees in the price comes from the
// fields it set.
struct TLine {
    int plant = 3;
    QString group = "2";
    int truckType = 5;
    Rates rates;
    int waitBase = 0;
    int waitUnit = 0;
    double waitCost = 0;
    double minQnt = 0;
    double partial = 0;
};

class PriceRowsTest : public PricingTest {
protected:
    static constexpr int kTrans = 7;
    // Later than the date in every price and transport line, so those versions are already in
    // force.
    DateTime when() const { return at(2026, 6, 1, 10); }

    void contract(int number, int base = 0, const QString& autoIndex = {}, int paymentTerms = 0,
                  int trans = 0) {
        insertRow("XQ_CONTRACTS",
                  {"CTR_NUMBER", "CTR_BASE_CONT", "CTR_AUTO_INDEX", "CTR_PAYMENT_TERMS", "CTR_TRANS_CONT"},
                  {number, base, autoIndex, paymentTerms, trans});
    }
    // The short overload of line fills the first four fields by position, so contract, item, plant
    // and price must keep this order.
    struct Line {
        int contract = 0;
        QString item;
        int plant = 0;
        double price = 0;
        int discountType = 0;
        double discount = 0;
        int baseContract = 0;
        int paymentTerms = 0;
        int index = 0;
        double indexPercent = 0;
    };
    void line(const Line& l) {
        // The plant is stored in PRC_BRANCH.
        insertRow("XQ_PRICE_LIST",
                  {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_BRANCH", "PRC_ITEM", "PRC_ITEM_PRICE",
                   "PRC_ITEM_DISCOUNT_TYPE", "PRC_ITEM_DISCOUNT", "PRC_BASE_CONT", "PRC_PAYMENT_TERMS",
                   "PRC_INDEX", "PRC_INDEX_PERCENT"},
                  {l.contract, 1, at(2026, 1, 1).days(), l.plant, l.item, l.price, l.discountType, l.discount,
                   l.baseContract, l.paymentTerms, l.index, l.indexPercent});
    }
    void line(int contractNo, const QString& item, int plant, double price) {
        line({contractNo, item, plant, price});
    }
    void item(const QString& code, int prcCalc = 0, const QString& baseItem = {}, double baseQuantity = 0,
              int transGroupT = 0) {
        insertRow(
            "XQ_ITEMS",
            {"ITEM_CODE", "ITM_PRC_CALC", "ITM_BASE_ITEM_PRC", "ITM_BASE_ITEM_QNT_PRC", "ITM_TRNS_GRP_T"},
            {code, prcCalc, baseItem, baseQuantity, transGroupT});
    }
    void included(const QString& main, const QString& component, double quantity) {
        insertRow("XQ_ITEMS_INCLUDE",
                  {"ITMI_MAIN_ITEM_CODE", "ITMI_INCLUDED_ITEM", "ITMI_INCLUDED_QNT", "ITMI_TYPE"},
                  {main, component, quantity, "S"});
    }

    // Transport contract 7 with the distance bounds 10, 20 and 30.
    void transContract(int mode, int account = 0, int indexType = 0) {
        // The index percentage is written only together with an index type; with type 0 both
        // columns are 0.
        insertRow("XQ_TRANS_CONT",
                  {"TRC_NUMBER", "TRC_CALC_MODE", "TRC_DIST_1", "TRC_DIST_2", "TRC_DIST_3", "TRC_ACCOUNT_NO",
                   "TRC_INDEX_TYPE", "TRC_INDEX_PERCENT"},
                  {kTrans, mode, 10, 20, 30, account, indexType, indexType ? 10000 : 0});
    }
    void transLine(const TLine& l) {
        // Columns and values are matched by position, so a column added here needs its value at
        // the same place in the list below.
        QStringList columns{
            "TRCL_NUMBER",           "TRCL_VER",       "TRCL_DATE",      "TRCL_PLANT",     "TRCL_ITEM_GRP",
            "TRCL_TRUCK_TYPE",       "TRCL_WAIT_BASE", "TRCL_WAIT_UNIT", "TRCL_WAIT_COST", "TRCL_MIN_QNT",
            "TRCL_PARTIAL_TRAN_COST"};
        QVariantList values{kTrans,     1,          at(2026, 1, 1).days(),
                            l.plant,    l.group,    l.truckType,
                            l.waitBase, l.waitUnit, l.waitCost,
                            l.minQnt,   l.partial};
        const char* bands[4] = {"BASE", "RNG1", "RNG2", "RNG3"};
        // Index 0 of the rates goes to the BASE columns and index n to RNGn, so D[1] lands in
        // TRCL_RNG1_COST_D. Names and values must be appended in the same order D, U, F; the four
        // bands add twelve columns to the eleven above.
        for (int n = 0; n < 4; ++n) {
            columns << QStringLiteral("TRCL_%1_COST_D").arg(bands[n])
                    << QStringLiteral("TRCL_%1_COST_U").arg(bands[n])
                    << QStringLiteral("TRCL_%1_COST_F").arg(bands[n]);
            values << l.rates.D[n] << l.rates.U[n] << l.rates.F[n];
        }
        insertRow("XQ_TRANS_CONT_LNS", columns, values);
    }
};
