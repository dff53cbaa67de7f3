/*
 * Writes the rows that docket tests start from and reads single values back by query. The base
 * setup runs first, then the clock is fixed and the master data written; dockets and recipes are
 * added later by the tests, dated as offsets from that same fixed moment. A docket, a mix and a
 * modification book are separate writes that meet through item B30, book 1 and the raw material
 * codes. The form setup adds translation, settings, registered screens and data modules on top.
 */
#include "dockets/tests/docket_fixture.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "dockets/forms/dockets_forms.h"
#include "dockets/forms/shd_manag_form.h"
#include "screens/data/data_modules.h"

void DocketTest::SetUp() {
    DispatchTest::SetUp();
    clock->set(ten().toQDateTime());
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {kPlant, "North"});
    insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER"}, {kPlant, kUnit});
    // Dispatcher 1 names itself as master, so looking up the master of 1, 7 or 8 gives 1 in all
    // three cases.
    putValueLine(3208, 1, "Master", {{"MASTER_DISPATCHER", 1}});
    putValueLine(3208, 7, "Office", {{"MASTER_DISPATCHER", 1}});
    putValueLine(3208, 8, "South", {{"MASTER_DISPATCHER", 1}});
}

// One quantity fills both SHD_QNT and SHD_QNT_PROD, so ordered and produced agree. Production ends
// ten minutes after the docket's date, at 08:10.
void DocketTest::docket(int number, int status, double qntProd, int prodUnit, int dispatcher) {
    insertRow("XQ_SHIP_DOCK",
              {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_DATE", "SHD_END_PROD", "SHD_ITEM", "SHD_QNT",
               "SHD_QNT_PROD", "SHD_STATUS", "SHD_BATCH_BOOK", "SHD_PROD_UNIT", "SHD_TRUCK_NO",
               "SHD_DISPATCHER", "SHD_CANCEL_REF"},
              {kPlant, number, kPlant, ten(-120).days(), ten(-110).days(), "B30", qntProd, qntProd, status, 1,
               prodUnit, "T-7", dispatcher, 0});
}

void DocketTest::mixOfB30() {
    for (int rm : {10, 20})
        insertRow("XQ_RAW_MAT",
                  {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_USAGE_UNIT", "RM_MIX_UNIT", "RM_STOCK_UNIT"},
                  {rm, 1, QStringLiteral("RM %1").arg(rm), 4, 4, 3});
    // The ticket and its components share book, customer, site, item, plant, unit and version; a
    // change to one key must be made in both inserts. The active date is 3 March, two days before
    // the clock.
    insertRow("XQ_BBK_MIX_TICKETS",
              {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
               "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
               "BBM_GRD_SPEC"},
              {1, 0, 0, "B30", 0, 0, 1, ten(-2 * 1440).days(), "", 0, 0});
    for (auto [rm, qnt] : {std::pair{10, 300.0}, std::pair{20, 100.0}})
        insertRow("XQ_BBK_MIX_COMP",
                  {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                   "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                  {1, 0, 0, "B30", 0, 0, 1, rm, 0, qnt});
}

// The three rows are tied by the book number, the last two also by version 1. That version dates
// from 28 February, before the mix's own date. The set-off columns stay 0, so the operation names
// no material to reduce in exchange.
void DocketTest::addingBook(int book, int rm, double qnt) {
    insertRow("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_OPER_TYPE"}, {book, "F"});
    insertRow("XQ_MODIF_TICKETS", {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"}, {book, 1, ten(-5 * 1440).days()});
    insertRow("XQ_MODIF_OPERATIONS",
              {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF",
               "MDO_SET_OFF_RMG", "MDO_SET_OFF_RATIO_MUL", "MDO_SET_OFF_RATIO_DIV"},
              {book, 1, "B3?", rm, "F", qnt, 0, 0, 0});
}

void DocketTest::addition(int number, const char* type, int code, double qnt) {
    insertRow("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT"},
              {kPlant, number, type, code, "", qnt});
}

QVariant DocketTest::docketValue(const char* column, int number) {
    return scalar(QStringLiteral("select %1 from XQ_SHIP_DOCK where SHD_PLANT = %2 and SHD_NUMBER = %3")
                      .arg(QLatin1String(column))
                      .arg(kPlant)
                      .arg(number));
}

int DocketTest::rawQntRows(int number) {
    return scalar(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = %1 and SDQ_NUMBER = %2")
                      .arg(kPlant)
                      .arg(number))
        .toInt();
}

// A sum over no rows is null in SQL and reads as 0 here, so use rawQntRows to tell a missing row
// from a zero quantity.
double DocketTest::rawQnt(int number, int rm) {
    return scalar(QStringLiteral("select sum(SDQ_REQ_QNT) from XQ_SHD_PQNT where SDQ_PLANT = %1 and "
                                 "SDQ_NUMBER = %2 and SDQ_RAW_MAT = %3")
                      .arg(kPlant)
                      .arg(number)
                      .arg(rm))
        .toDouble();
}

void DocketFormTest::SetUp() {
    DocketTest::SetUp();
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    // The translation file is written first because the definition carries its path, and the
    // definition precedes the loading of settings.
    writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
    Load_General_Settings("tranfile");
    Put_INI("Concrete", "A_ORDER_VIEW_TBL", "33100");
    Put_INI("CONCRETE", "SHIP_DOCK_TO_CLOSE_VIEW_TBL", "10701");
    Register_Dockets_Forms();
    values = std::make_unique<TDm_Values>();
    kinds = std::make_unique<Tdm_Kind>();
    // The setters take plain pointers; the fixture's unique_ptr members remain the owners.
    Set_Dm_Values(values.get());
    Set_dm_Kind(kinds.get());
}

// The global pointers are cleared before the modules are destroyed, so they never point at freed
// objects. The base teardown comes last, the reverse of the setup.
void DocketFormTest::TearDown() {
    Set_Dm_Values(nullptr);
    Set_dm_Kind(nullptr);
    kinds.reset();
    values.reset();
    DocketTest::TearDown();
}

// The opening values are set before show(), so they are in place for whatever runs on showing. The
// caller owns the form and should let it go before TearDown destroys the data modules.
std::unique_ptr<Tfrm_Shd_Manag> DocketFormTest::openManag(int op, int number, int plant) {
    auto f = std::make_unique<Tfrm_Shd_Manag>();
    f->Opening_Operation = op;
    f->The_Plant = plant;
    f->The_Shd = number;
    f->Dispatcher = 7;
    f->Local_Disp = true;
    f->show();
    return f;
}
