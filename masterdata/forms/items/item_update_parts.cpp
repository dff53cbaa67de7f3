/*
 * Builds a code edit wired to its lookup SQL and handlers, together with the list descriptions and
 * layout it needs. A caller passes a list, such as the one from Value_Table_List, to Code_Picker
 * and lays out the result with Picker_Row, which relies on the label Code_Picker stored in DLabel.
 */
#include "masterdata/forms/items/item_update_parts.h"

#include "screens/forms/lookup/slct_ado.h"

#include <QHBoxLayout>
#include <QLabel>

TSlctAdo* Code_Picker(QWidget* parent, const QString& name, const CodePickerList& list, bool acceptNotFound) {
    auto* edit = new TSlctAdo(parent);
    edit->setObjectName(name);
    edit->Sel_Sql = list.sql;
    edit->Loc_Sql = list.locate;
    edit->Sel_Code_FNAME = list.codeField;
    edit->Sel_Desc_FNAME = list.descField;
    edit->Sel_Order_By = list.orderBy;
    edit->Sel_Accept_Not_Found = acceptNotFound;
    auto* label = new QLabel(parent);
    label->setObjectName(name + QStringLiteral("_desc"));
    edit->DLabel = label;
    edit->OnDblClick = [edit](QObject* sender) { edit->Do_Select(sender); };
    edit->OnExit = [edit](QObject* sender) { edit->Do_Tran(sender); };
    return edit;
}

QHBoxLayout* Picker_Row(TSlctAdo* picker) {
    auto* row = new QHBoxLayout;
    row->addWidget(picker);
    row->addWidget(picker->DLabel, 1);
    return row;
}

// The locate clause names LINEID rather than CODE, because SQL does not let a WHERE clause use a
// select alias.
CodePickerList Value_Table_List(int table) {
    return {
        {QStringLiteral("select LINEID as CODE, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table)},
        QStringLiteral("AND LINEID="),
        QStringLiteral("CODE"),
        QStringLiteral("DESCRIPTION"),
        {}};
}
