#pragma once
// The value and kind data modules: the current user table (its XQTBLDEF row, its value lines with
// the fields decoded from each line's packed DATA, the input definitions of its object type) and the
// current kind (its XQKIND row and field definitions). Every builder selects before it reads; nothing
// restores an earlier selection. Main thread only.
//
// And the lookups that turn a stored code into its description or fill a code combo box.

#include "core/db/db_query.h"
#include "core/values/definitions.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <utility>
#include <vector>

class TQZRZQQuery;
class TQZRZQTable;

class TDm_Values : public QObject {
    Q_OBJECT
public:
    // Opens TblValues when the database's connections are open.
    explicit TDm_Values(QObject* owner = nullptr);
    ~TDm_Values() override;

    TQZRZQQuery* QryValues;
    TQZRZQQuery* QryTblDef;
    TQZRZQQuery* QryObjDef;
    TQZRZQTable* TblValues;

    // Makes the table current: its lines and definition are re-read unless QryTblDef already stands
    // on it; the object input definitions of its object type are re-read in any case.
    void Filter_Queries(int TABLEID);
    // Re-opens TblValues and the table's lines in line order, keeping the calculated fields.
    void ExecQryValues(int TABLEID);
    void ExecQryObjDef(int theObj);
    void ExecQryTblDef_ToDesign(int TABLEID);
    // True when the line exists; only the key decides.
    bool FindValuesRecordBySql(int TABLEID, int LINEID, const QString& DESCRIPTION, const QString& OldDATA);
    // Fills the calculated fields of a value line from its packed DATA, by the field definitions of
    // the kind that dm_Kind holds.
    void QryValuesCalcFields(TQZRZQQuery& dataSet);
};

class Tdm_Kind : public QObject {
    Q_OBJECT
public:
    explicit Tdm_Kind(QObject* owner = nullptr);
    ~Tdm_Kind() override;

    TQZRZQQuery* QryKind;
    TQZRZQQuery* QryKnFld;

    void ExecQryKind(int KINDID);
    // Re-reads the current kind (after the designer wrote it).
    void RefreshQryKind();
};

// The designer's writable definition module, alive only while the designer is open. The designer
// stages the layout of a design here (kind rows and field definitions, column by column) and writes
// it with Post_Design in one transaction: a design is stored whole or not at all. A field
// definition that does not exist is skipped.
class TDM_TABLES : public QObject {
    Q_OBJECT
public:
    // Opens its tables and queries.
    explicit TDM_TABLES(QObject* owner = nullptr);
    ~TDM_TABLES() override;

    TQZRZQTable* TBLKIND;
    TQZRZQTable* TblKnFldDef; // the field definitions of the kind TBLKIND stands on
    TQZRZQTable* TblValues;
    TQZRZQTable* TblLookupTblDef;
    TQZRZQTable* TblOBJECTTYPEs;
    TQZRZQQuery* qry_Object_type;
    TQZRZQQuery* QryTbldef;
    TQZRZQQuery* table1;
    TQZRZQQuery* TblTYPEs;

    // Puts TBLKIND and TblKnFldDef on the kind.
    void Filter_Kind(int kindId);

    // Column names are program text: letters, digits and "_" only.
    void Set_Kind_Value(int kindId, const QString& column, const QVariant& value);
    void Set_Field_Value(int kindId, int fieldId, const QString& column, const QVariant& value);
    bool Has_Pending() const { return !m_kinds.empty() || !m_fields.empty(); }
    // Drops what is staged.
    void Cancel_Design();
    // Writes what is staged in one transaction and re-reads the tables; a database error rolls the
    // whole design back, keeps it staged and reaches the caller.
    void Post_Design();

private:
    std::map<int, std::vector<std::pair<QString, QVariant>>> m_kinds;
    std::map<std::pair<int, int>, std::vector<std::pair<QString, QVariant>>> m_fields;
};

// The program's instances; nullptr until start-up creates them.
TDm_Values* Dm_Values();
void Set_Dm_Values(TDm_Values* module);
Tdm_Kind* dm_Kind();
void Set_dm_Kind(Tdm_Kind* module);
TDM_TABLES* DM_TABLES();
void Set_DM_TABLES(TDM_TABLES* module);

// The entry-panel combo box keeps a code beside each item.
class CodeCombo {
public:
    virtual ~CodeCombo() = default;
    virtual void clearItems() = 0;
    virtual void addItem(const QString& description, const QString& code) = 0;
};

// DESCRIPTION of a value line, or empty.
QString Get_Value_Description(int tableId, int lineId);
// The result field of the first row of sql whose lookup field equals the code (compared as a number
// for an integer field, as text for a text field).
QString Get_Lookup_By_Filter(const QString& sql, const QString& lookupField, const QString& resultField,
                             const QString& code);
// The result field of the first row of sql completed by the code (quoted when codeIsText); the
// stored sql gets no values (Put_Sql_No_Params).
QString Get_Lookup_By_Sql(const QString& sql, const QString& resultField, const QString& code,
                          bool codeIsText);
// Fills the calculated fields of the dataset's current row that the definitions name from a packed
// record: dates in the short format, check boxes as "X", two-choice fields as their captions, and
// the descriptions of coded fields ("SELECT_", "XQLookUp_", "DbSelect_" + the field's name).
void Decode_Packed_Fields(TQZRZQQuery& ds, const QString& data, const std::vector<KindFieldDef>& defs);

void Fill_Combo_From_Values(int tableId, CodeCombo& combo);
void Fill_Combo_From_Sql(int dbNumber, const QString& sql, const QString& codeField, CodeCombo& combo,
                         const QString& displayField);
