#pragma once
// The one query class, which is at the same time the one dataset class: it reads every row at Open and
// keeps no live cursor, so a query filled on a worker thread can be handed to the main thread. Field and
// parameter names compare without case (PostgreSQL returns lower-case names). The rows are packed
// (row_store.h); a lookup field indexes its lookup dataset by key once, not once per row.

#include "core/db/db.h"
#include "core/db/db_connection.h"

#include <functional>
#include <vector>

class QSqlQuery;
class TQZRZQQuery;

// ----------------------------------------------------------------------------------------------
// Query and table

class TQZRDBParam {
public:
    TQZRZQQuery* QZRQuery = nullptr;
    QString ParamName;

    void Clear();
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsCurrency(double v);
    void setAsString(const QString& v); // trailing blanks removed
    void setAsStringAscii(const QString& v);
    void setAsDate(DateTime v);
    void setAsDateTime(DateTime v);
    void setAsTime(DateTime v);
    void setValue(const QVariant& v);

    qint64 AsInteger() const; // 0 when null
    double AsFloat() const;
    double AsCurrency() const;
    QString AsString() const;
    QString AsStringAscii() const;
    DateTime AsDate() const;
    DateTime AsDateTime() const;
    DateTime AsTime() const;
};

// One field of the current row. Reads of a null give 0, "" or a null date.
class TField {
public:
    TField() = default;
    TField(TQZRZQQuery* q, int index) : m_q(q), m_index(index) {}

    QString FieldName() const;
    bool IsNull() const;
    QVariant Value() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;        // "T"/"t"/non-zero number
    QString AsString() const;      // without trailing blanks
    QString AsStringAscii() const; // as stored
    DateTime AsDateTime() const;
    int index() const { return m_index; }

    // Writes go to the current row's edit buffer (Edit or Insert first).
    void setValue(const QVariant& v) const;
    void setAsInteger(qint64 v) const { setValue(v); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsString(const QString& v) const;
    void setAsDateTime(DateTime v) const { setValue(v.days()); }
    void Clear() const { setValue(QVariant()); }

private:
    TQZRZQQuery* m_q = nullptr;
    int m_index = -1;
};

class TQZRDBFieldSTR {
public:
    TQZRZQQuery* QZRQuery = nullptr;
    QString FieldName;
    QString AsString() const;
    QString AsStringAscii() const;
    void setAsString(const QString& v);
    void setAsStringAscii(const QString& v);
};

enum class FieldKind { Data, Calculated, Lookup };
enum class FieldType { Unknown, Integer, Float, String, DateTime, Boolean, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    FieldKind kind = FieldKind::Data;
    int size = 0;
    bool required = false;
    // Lookup fields: the value of resultField in the lookup query's row whose lookupKey equals keyField.
    QString keyField, lookupKey, resultField;
    std::shared_ptr<TQZRZQQuery> lookupDataset;
    // How a grid shows the value: a display format, or money with two decimals.
    QString displayFormat;
    bool currency = false;
};

class TQZRZQQuery : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TQZRZQQuery(QObject* owner = nullptr);
    ~TQZRZQQuery() override;

    // --- SQL text
    QString sqlText() const;
    void setSqlText(const QString& text);
    void addSql(const QString& line); // appends a line, as SQL.Add
    void clearSql();

    // --- running
    void Open(); // throws DbError
    // Runs the statement as Open does but reads forward only and keeps no row: `each` is called once a
    // row with that row current (Fields, FieldByName and the typed reads work on it, FieldByName
    // before the first row too). Afterwards the dataset is open and empty. For one pass over many rows
    // that go straight into the caller's own structures, sparing the copy of every value into the
    // dataset. Statements `each` runs on this thread are not kept prepared meanwhile. On PostgreSQL,
    // whose driver takes no other statement while one is being read, the rows are read whole first and
    // then handed over one by one. A dataset with calculated or lookup fields is refused. Throws DbError.
    void OpenEach(const std::function<void(TQZRZQQuery&)>& each);
    void Close();
    int ExecSQL(); // rows affected; throws DbError
    bool Active() const;
    void Prepare();
    // Statements run by every query of the process so far; tests use it to prove a cache was hit.
    static qint64 statementCount();

    // --- database binding
    int DatabaseNumber() const; // -1 when unbound; pooled connections count as 0
    void setDatabaseNumber(int number);
    QString databasename() const;
    void setDatabasename(const QString& alias);
    DbKind dbKind() const;
    bool RequestLive = false;

    // --- parameters and fields
    TQZRDBParam& ParamByName(const QString& name);
    TQZRDBFieldSTR& FieldSTRByName(const QString& name);
    TField FieldByName(const QString& name); // throws DbError(NoSuchField)
    TField FindField(const QString& name);   // index -1 when missing
    TField Fields(int index);
    int FieldCount() const;
    const std::vector<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when missing

    // Types a field the catalogue cannot know, such as a date under an alias; holds for later Opens too.
    void setFieldType(const QString& name, FieldType type);

    // The fields a grid of the query shows, in its order and under its titles; empty until a grid says
    // so. A listing of "every column" of the query prints these. Holds for later Opens too.
    struct ShownField {
        QString field;
        QString title;
    };
    void setShownFields(QList<ShownField> fields);
    const QList<ShownField>& shownFields() const;

    // Fields computed when read (cached per row) and looked up in another dataset; define before Open.
    void addCalcField(const QString& name, FieldType type, int size = 0);
    void addLookupField(const QString& name, const QString& keyField, std::shared_ptr<TQZRZQQuery> dataset,
                        const QString& lookupKey, const QString& resultField);
    // The calculated and lookup fields defined; dropping them frees the lookup datasets they hold.
    const std::vector<FieldDef>& extraFields() const;
    void clearExtraFields();
    // A field of the last open (kept after Close, as the fields a screen was built with) or a defined
    // calculated or lookup field.
    bool hasField(const QString& name) const;
    // The display format of a field, for this open and later ones.
    void setFieldFormat(const QString& name, const QString& format, bool currency = false);

    // --- navigation (all rows are in memory after Open)
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const; // 1-based, 0 when empty
    void setRecNo(int recNo);
    // With partialKey a text value matches the field's texts that begin with it (a typed prefix).
    bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = true,
                bool partialKey = false);
    QVariant value(int row, int column) const;
    QVariant value(int column) const; // current row
    // Orders the rows in memory by one field (calculated ones too: rows keep their computed values);
    // nulls first, numbers by value, texts without case. The current record stays current. Throws
    // DbError when the dataset is closed or has no such field; a pending edit is posted first.
    void Sort_In_Memory(const QString& fieldName, bool descending);

    // --- editing, written back to the base table by its key
    // The base table and key default to the FROM table of a one-table select and its catalogued key.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    QString updateTable() const;
    State state() const { return m_state; }
    void Edit();
    void Insert();
    void Append();
    void Post(); // throws DbError; the row stays in Edit/Insert when the write fails
    void Cancel();
    void Delete(); // throws DbError

    // --- hooks
    std::function<void(TQZRZQQuery&)> BeforePost;
    std::function<void(TQZRZQQuery&)> AfterPost;
    std::function<void(TQZRZQQuery&)> AfterScroll;
    std::function<void(TQZRZQQuery&)> AfterOpen;
    std::function<void(TQZRZQQuery&)> OnNewRecord;
    // Sets the calculated fields of the current row through TField::setValue.
    std::function<void(TQZRZQQuery&)> OnCalcFields;

    // --- row security
    QString security_sql_text;
    int Security_profile = -1;
    QString Security_fld_name;
    int Security_default_value = 0;
    bool security_default_value_is_set = false;
    bool Find_security();
    // values == nullptr: the user has no entry for the profile (every non-null row).
    void set_security_sql(const QStringList* values, int defaultValue, bool defaultApplies);

    QStringList Color_lst, DB_select_lst;
    QList<QObject*> Color_objs, DB_select_objs;

    // The registration number of the screen-query registry; 0 = not registered.
    int Tag = 0;

signals:
    void dataChanged();                    // opened, closed or re-read as a whole (for models)
    void rowsChanged(int first, int last); // rows whose values changed in place
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);

private:
    QVariant lookupValue(const FieldDef& lookup, int field, const QVariant& key) const;
    void openRows(const std::function<void(TQZRZQQuery&)>* each);
    void takeFields(std::vector<FieldDef>&& fields, QStringList&& uppers, int nData);

    friend class TField;
    friend class TQZRDBParam;
    friend class TQZRDBFieldSTR;
    friend class QueryTableModel;
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<FieldDef> m_fields;
    QList<ShownField> m_shown;
    State m_state = State::Inactive;
    TQZRDBParam m_param;
    TQZRDBFieldSTR m_fieldStr;
};

// The table class: a query over one whole table, bound to the database's own connection.
class TQZRZQTable : public TQZRZQQuery {
    Q_OBJECT
public:
    explicit TQZRZQTable(QObject* owner = nullptr);
    QString TableName;
    void Open(); // select * from TableName
};

// Frees the objects a list holds, last first; errors while freeing one are ignored.
void Free_List_Objects(QList<QObject*>* objects);
void Free_Strings_Objects(QList<QObject*>* objects);
