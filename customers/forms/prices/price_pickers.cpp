/*
 * Builds code pickers that differ only in the table, columns and condition they search. The caller
 * names a list, its row in kLists gives the parts, and Price_Code_Picker joins them into the
 * picker's SQL and sets its handlers. Double click opens the selection, and leaving the field
 * looks up the code.
 */
#include "customers/forms/prices/price_pickers.h"

#include "core/accounts/account_rows.h"
#include "core/plants/plant_rows.h"

#include "customers/forms/sites/site_form_parts.h"
#include "customers/prices/calc_ship_dock.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString plants() {
    return Plant_Row_Shape().table();
}
QString accounts() {
    return Account_Row_Shape().table();
}
QString contracts() {
    return QStringLiteral("XQ_CONTRACTS");
}
QString indices() {
    return QStringLiteral("XQ_INDEX");
}
QString groups() {
    return QStringLiteral("XQGROUPS");
}
QString modifications() {
    return QStringLiteral("XQ_PRICE_MODIF");
}

// The table is a function and not a string, because the names for plants and accounts are asked
// from their row shapes at run time.
struct CodeList {
    QString (*table)();
    const char* code;
    const char* desc;
    const char* where;
};

// Ends right after the equals sign on purpose: whereOf adds the branch number and the closing
// bracket.
const char* const kWithDistanceRow = "SUPPLIER_CUSTOMER_CODE in (select SID_CUST from XQ_SITE_DISTANCE where "
                                     "SID_SITE_NUM = 0 and SID_CUST_BRANCH = ";

// In the order of PriceCodeList.
const CodeList kLists[] = {
    {plants, "B_P_NUM", "B_P_NAME", "B_P_NUM > -1"},
    {plants, "B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY = 'T'"},
    {accounts, "SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER = 'T'"},
    {accounts, "SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER_CUSTOMER_CODE > -1"},
    {accounts, "SUPPLIER_CUSTOMER_CODE", "NAME", nullptr}, // suppliers: branch -1
    {accounts, "SUPPLIER_CUSTOMER_CODE", "NAME", nullptr}, // transporters: branch -2
    {contracts, "CTR_NUMBER", "CTR_DESCRIPTION", "CTR_NUMBER > -1"},
    {indices, "INX_CODE", "INX_DESCRIPTION", "INX_CODE > 0"},
    {indices, "INX_CODE", "INX_DESCRIPTION", "INX_TYPE = 'B'"},
    {groups, "GROUPID", "GROUPDESCRIPTION", "GROUPID > -1"},
    {modifications, "MDF_ID", "MDF_DESCRIPTION", "MDF_ID > -1"},
};

// Suppliers and transporters have no condition of their own in kLists, so they must be caught
// before the last line reads it. Suppliers get "... SID_CUST_BRANCH = -1)".
QString whereOf(PriceCodeList list) {
    if (list == PriceCodeList::Suppliers)
        return QLatin1String(kWithDistanceRow) + QStringLiteral("-1)");
    if (list == PriceCodeList::Transporters)
        return QLatin1String(kWithDistanceRow) + QStringLiteral("-2)");
    return QLatin1String(kLists[int(list)].where);
}

} // namespace

TSlctAdo* Price_Code_Picker(QWidget* parent, const char* name, PriceCodeList list, bool acceptAny,
                            bool wholeNumber) {
    // The enum value is the row number, so a new list needs its row at the same place in both.
    const CodeList& l = kLists[int(list)];
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = Named_Label(parent, (QByteArray(name) + "_desc").constData());
    // For contracts this gives "select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where
    // CTR_NUMBER > -1".
    p->Sel_Sql = {QStringLiteral("select %1, %2 from %3 where %4")
                      .arg(QLatin1String(l.code), QLatin1String(l.desc), l.table(), whereOf(list))};
    // Starts with "and", so it fits only behind a condition; that is why even lists without a real
    // restriction have one, such as "CTR_NUMBER > -1".
    p->Loc_Sql = QStringLiteral(" and %1 = ").arg(QLatin1String(l.code));
    p->Sel_Code_FNAME = QLatin1String(l.code);
    p->Sel_Desc_FNAME = QLatin1String(l.desc);
    p->Sel_Order_By = QLatin1String(l.code);
    p->Sel_Accept_Not_Found = acceptAny;
    if (acceptAny)
        p->NotFound_Select.clear();
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p, wholeNumber](QObject* sender) {
        // The text is replaced by its whole number before the lookup, so the code looked up is the
        // one the user then sees.
        if (wholeNumber)
            p->setText(QString::number(Whole_Number(p->text())));
        p->Do_Tran(sender);
    };
    return p;
}

QHBoxLayout* Picker_With_Description(TSlctAdo* picker) {
    return With_Label(picker, picker->DLabel);
}
