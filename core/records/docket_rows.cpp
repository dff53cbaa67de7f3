/*
 * Ties the docket record to the table XQ_SHIP_DOCK and reads dockets through that tie, one at a
 * time or many at once. The shape holds the table name, the key columns and the pairing of columns
 * with DocketRow members, and both readers go through it, so a column is added or renamed in one
 * place. No SQL is written here. The key is plant first and then number in the shape, in the
 * single read and in the keyed read, and the three must agree.
 */
#include "core/records/docket_rows.h"

// The shape is a function-local static: it is built on the first call, once even when threads race
// for it, and later calls return the same object, so callers may keep the reference.
const RowShape<DocketRow>& Docket_Row_Shape() {
    using R = DocketRow;
    // The compiler checks that a member exists in DocketRow but not that the column name does, so
    // a misspelled name shows up only at the database. SHD_PHIS_PLANT must stay as spelled, since
    // the text is the column's name. SHD_PLANT and SHD_NUMBER stand in both lists, as key and as
    // data, so that a row that was read carries its own key.
    static const RowShape<R> shape(QStringLiteral("XQ_SHIP_DOCK"),
                                   {QStringLiteral("SHD_PLANT"), QStringLiteral("SHD_NUMBER")},
                                   {
                                       {"SHD_PLANT", &R::plant},
                                       {"SHD_NUMBER", &R::number},
                                       {"SHD_PHIS_PLANT", &R::physPlant},
                                       {"SHD_DATE", &R::date},
                                       {"SHD_WALKIN_CUST_BR", &R::walkinBranch},
                                       {"SHD_CUST_CODE", &R::customer},
                                       {"SHD_CONTRACT", &R::contract},
                                       {"SHD_SITE", &R::site},
                                       {"SHD_DEST_NUM", &R::destination},
                                       {"SHD_ORDER_PLANT", &R::orderPlant},
                                       {"SHD_ORDER_NO", &R::orderNumber},
                                       {"SHD_ITEM", &R::item},
                                       {"SHD_ITEM_PROD", &R::itemProd},
                                       {"SHD_QNT", &R::qnt},
                                       {"SHD_QNT_PROD", &R::qntProd},
                                       {"SHD_STATUS", &R::status},
                                       {"SHD_ITEM_PRICE", &R::itemPrice},
                                       {"SHD_ITEM_PRICE_BASE", &R::itemPriceBase},
                                       {"SHD_TRANS_PRICE", &R::transPrice},
                                       {"SHD_TRANS_PRICE_BASE", &R::transPriceBase},
                                       {"SHD_WAIT_PRICE", &R::waitPrice},
                                       {"SHD_WAIT_PRICE_BASE", &R::waitPriceBase},
                                       {"SHD_EXTRA_PRICE", &R::extraPrice},
                                       {"SHD_EXTRA_PRICE_BASE", &R::extraPriceBase},
                                       {"SHD_ADDITIONALS_PRICE", &R::additionalsPrice},
                                       {"SHD_PARTIAL_TRAN_CUST", &R::partialTranCust},
                                       {"SHD_CUST_WAIT_TIME", &R::custWaitTime},
                                       {"SHD_CUST_DIST", &R::custDist},
                                       {"SHD_EXTRA_FACTOR", &R::extraFactor},
                                       {"SHD_RAW_MAT_COST", &R::rawMatCost},
                                       {"SHD_TRANS_COST", &R::transCost},
                                       {"SHD_WAIT_COST", &R::waitCost},
                                       {"SHD_ADDITIONALS_COST", &R::additionalsCost},
                                       {"SHD_TRAN_DIST", &R::tranDist},
                                       {"SHD_ACTUAL_DIST", &R::actualDist},
                                       {"SHD_INVOICE_BRANCH", &R::invoiceBranch},
                                       {"SHD_INVOICE_NO", &R::invoiceNumber},
                                       {"SHD_REQ_TIME", &R::reqTime},
                                       {"SHD_START_PROD", &R::startProd},
                                       {"SHD_END_PROD", &R::endProd},
                                       {"SHD_LEAVE_PLANT", &R::leavePlant},
                                       {"SHD_ARRIVE", &R::arrive},
                                       {"SHD_START_PLACING", &R::startPlacing},
                                       {"SHD_LEAVE_SITE", &R::leaveSite},
                                       {"SHD_RET_TO_PLANT", &R::retToPlant},
                                       {"SHD_TRUCK_NO", &R::truckNo},
                                       {"SHD_TRAILER_NO", &R::trailerNo},
                                       {"SHD_DRIVER_CODE", &R::driverCode},
                                       {"SHD_TRANSPORTER", &R::transporter},
                                       {"SHD_DISPATCHER", &R::dispatcher},
                                       {"SHD_PROD_UNIT", &R::prodUnit},
                                       {"SHD_TRANSPORT", &R::transport},
                                       {"SHD_BATCH_BOOK", &R::batchBook},
                                       {"SHD_FIXED_PRICE", &R::fixedPrice},
                                       {"SHD_FIXED_TRANS_PRICE", &R::fixedTransPrice},
                                       {"SHD_FIXED_TRANS_COST", &R::fixedTransCost},
                                       {"SHD_ELEMENT", &R::element},
                                       {"SHD_LOAD_NUM", &R::loadNum},
                                       {"SHD_FICTIVE", &R::fictive},
                                       {"SHD_PAID", &R::paid},
                                       {"SHD_AMOUNT_PAID", &R::amountPaid},
                                   });
    return shape;
}

std::optional<DocketRow> Read_Docket(int plant, int number, int dbNumber) {
    // The values are matched by position with the shape's key columns: {12, 345} asks for
    // SHD_PLANT 12 and SHD_NUMBER 345. Both are ints, so swapping them would still compile and
    // look for another docket.
    return Docket_Row_Shape().read({plant, number}, dbNumber);
}

QHash<DocketKey, DocketRow> Read_Dockets(const QList<DocketKey>& keys, int dbNumber) {
    // The two member pointers say which fields of a row make up its hash key, in the order used by
    // DocketKey. A QHash keeps no order, so a caller that needs the order of its keys must walk
    // its own list and look each one up.
    return Docket_Row_Shape().readPairKeyed(keys, &DocketRow::plant, &DocketRow::number, dbNumber);
}
