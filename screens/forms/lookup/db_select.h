#pragma once
// The code-lookup edit bound to a field of a dataset: the code typed or picked goes into the field,
// and the label follows the record as the dataset scrolls. It works as TSlctAdo does except where
// noted: no alias is assumed, a code not found is logged as well as shown, and its pick list is the
// data-aware variant.

#include "screens/forms/lookup/code_edit_base.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

class DbEditBinding;
class TQZRZQQuery;
struct Code_Lookup;

class TDbSelect : public CodeEditBase {
    Q_OBJECT
public:
    explicit TDbSelect(QWidget* owner = nullptr);

    QStringList DbSel_Sql;
    // The lookup SQL as defined, before its field references were filled; only kept here.
    QStringList DbSel_Sql_source;
    QString DbSel_Loc_Sql;
    QString DbSel_DATAbaseNAME;
    QString DbSel_Code_FNAME, DbSel_Desc_FNAME, DbSel_Order_By;
    QPointer<QLabel> Dbsel_Label;
    int DbSel_Top = 0, DbSel_Left = 0, DbSel_WIDth = 0, DbSel_Height = 0;
    int DbSel_Code_WIDth = 0, DbSel_Desc_WIDth = 0;
    bool DbSel_Str_Code = false;

    QString Empty_Select;
    QString NotFound_Select;
    int Sel_DataBaseNumber = -1;

    // Binds the edit to a field of a dataset (the data source and field of a data-aware edit).
    void setDataField(TQZRZQQuery* dataSet, const QString& fieldName);
    TQZRZQQuery* dataSet() const { return m_dataSet; }
    QString dataField() const { return m_dataField; }

    void Db_Do_Select(QObject* Sender);
    // The description of the sender's code; a code not in the list is logged and shown.
    bool Db_Do_Tran(QObject* Sender);
    // The same lookup without any complaint, for the label to follow the record.
    bool Db_Do_Change(QObject* Sender);

private:
    bool propertiesComplete(bool forPickList);
    Code_Lookup lookup() const;
    void setLabel(const QString& text);

    QPointer<TQZRZQQuery> m_dataSet;
    QString m_dataField;
    DbEditBinding* m_binding = nullptr;
};
