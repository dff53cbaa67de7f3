/*
 * Points a code edit and its label at one table of XQVALUES, leaving the locate condition open at
 * the end for a LINEID.
 */
#include "orders/forms/value_picker.h"

#include "screens/forms/lookup/slct_ado.h"

void Value_Picker(TSlctAdo* edit, QLabel* label, int table) {
    edit->DLabel = label;
    edit->Sel_Sql = {QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
                     QString::number(table)};
    edit->Loc_Sql = QStringLiteral(" AND LINEID=");
    edit->Sel_Code_FNAME = QStringLiteral("Code");
    edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
}
