/*
 * Holds the queries behind the item screens as children of one object, all on database number 0.
 * The constructor names them and gives the lookups and the six satellite queries their SQL, but
 * opens none; some get no SQL here. Limit_Table_Lookup and Open_Satellites each close a query,
 * change it and open it again.
 */
#include "masterdata/items/dm_items.h"

#include "core/db/db_query.h"
#include "masterdata/items/item_groups.h"
#include "masterdata/items/items.h"

namespace {

// The owner becomes the QObject parent, which frees the query and lets the destructor find it
// among its children.
TQZRZQQuery* query(QObject* owner, const char* name, const QString& sql = QString()) {
    auto* q = new TQZRZQQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->setDatabaseNumber(0);
    if (!sql.isEmpty())
        q->setSqlText(sql);
    return q;
}

// A blank code skips the lookup, and a code that is not found also gives an empty description, so
// a dangling code raises no error here.
QString descriptionOf(const QString& code) {
    if (code.trimmed().isEmpty())
        return QString();
    const std::optional<ItemRow> row = Lookup_Item_Code(code);
    return row ? row->description : QString();
}

// Each named code field of a row gets a calculated description beside it.
void describeCodes(TQZRZQQuery* q, const QList<std::pair<const char*, const char*>>& fields) {
    // The calculated fields are added first, because the callback below finds them by name.
    for (const auto& [code, desc] : fields)
        q->addCalcField(QString::fromLatin1(desc), FieldType::String, 80);
    // The list is captured by value since the callback outlives this call. It still holds bare
    // char pointers, so the names must be string literals. Each code field costs one item lookup
    // whenever a row is calculated.
    q->OnCalcFields = [fields](TQZRZQQuery& row) {
        for (const auto& [code, desc] : fields)
            row.FieldByName(QString::fromLatin1(desc))
                .setValue(descriptionOf(row.FieldByName(QString::fromLatin1(code)).AsString()));
    };
}

// For Qry_Items_Include this gives SELECT * FROM XQ_ITEMS_INCLUDE WHERE ITMI_MAIN_ITEM_CODE =
// :ITEM_CODE AND ITMI_TYPE = 'S'; the item code stays a parameter.
QString satelliteSql(const char* table, const char* mainColumn, const char* typeColumn, const char* type) {
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = :ITEM_CODE AND %3 = '%4'")
        .arg(QLatin1String(table), QLatin1String(mainColumn), QLatin1String(typeColumn), QLatin1String(type));
}

} // namespace

TDM_ITEMS::TDM_ITEMS(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DM_ITEMS"));
    qry_father = query(this, "qry_father");
    qry_childs = query(this, "qry_childs");
    Qry_ITEMS = query(this, "Qry_ITEMS");
    // In ASCII order '!' follows directly after the space, so the condition picks groups whose
    // code is empty or starts with a space.
    Qry_Source_Root =
        query(this, "Qry_Source_Root", QStringLiteral("SELECT * FROM XQ_ITEM_GROUPS WHERE GROUP_CODE < '!'"));
    qry_values = query(this, "qry_values");
    Qry_Table_Lookup =
        query(this, "Qry_Table_Lookup",
              QStringLiteral("SELECT TABLEID, TABLEDESCRIPTION FROM XQTBLDEF ORDER BY TABLEID"));
    Qry_Unit_Lookup =
        query(this, "Qry_Unit_Lookup",
              QStringLiteral("SELECT LINEID, DESCRIPTION FROM XQVALUES WHERE TABLEID = 301 ORDER BY LINEID"));
    Qry_Tax_lookup =
        query(this, "Qry_Tax_lookup",
              QStringLiteral("SELECT LINEID, DESCRIPTION FROM XQVALUES WHERE TABLEID = 302 ORDER BY LINEID"));
    Qry_Item = query(this, "Qry_Item");
    describeCodes(Qry_Item, {{"ITM_BASE_ITEM_PRC", "BASE_ITEM_PRC_DESC"},
                             {"ITM_BASE_ITEM_INV", "BASE_ITEM_INV_DESC"},
                             {"ITM_PBASE_ITEM_PRC", "PBASE_ITEM_PRC_DESC"},
                             {"ITM_PBASE_ITEM_INV", "PBASE_ITEM_INV_DESC"}});
    // Three tables are each read twice, once for type S and once for type P. The member's address
    // is kept so that the loop can fill it.
    const struct {
        TQZRZQQuery** target;
        const char* name;
        const char* table;
        const char* mainColumn;
        const char* otherColumn;
        const char* typeColumn;
        const char* type;
    } satellites[] = {
        {&Qry_Items_Include, "Qry_Items_Include", "XQ_ITEMS_INCLUDE", "ITMI_MAIN_ITEM_CODE",
         "ITMI_INCLUDED_ITEM", "ITMI_TYPE", "S"},
        {&Qry_Items_Assemble, "Qry_Items_Assemble", "XQ_ITEMS_ASSEMBLE", "ITMA_MAIN_ITEM_CODE",
         "ITMA_ASSEMBLED_ITEM", "ITMA_TYPE", "S"},
        {&Qry_Items_Replace, "Qry_Items_Replace", "XQ_ITEMS_REPLACE", "ITMR_MAIN_ITEM_CODE", "ITMR_REPLACED",
         "ITMR_TYPE", "S"},
        {&Qry_PItems_Include, "Qry_PItems_Include", "XQ_ITEMS_INCLUDE", "ITMI_MAIN_ITEM_CODE",
         "ITMI_INCLUDED_ITEM", "ITMI_TYPE", "P"},
        {&Qry_PItems_Assemble, "Qry_PItems_Assemble", "XQ_ITEMS_ASSEMBLE", "ITMA_MAIN_ITEM_CODE",
         "ITMA_ASSEMBLED_ITEM", "ITMA_TYPE", "P"},
        {&Qry_PItems_Replace, "Qry_PItems_Replace", "XQ_ITEMS_REPLACE", "ITMR_MAIN_ITEM_CODE",
         "ITMR_REPLACED", "ITMR_TYPE", "P"},
    };
    for (const auto& s : satellites) {
        *s.target = query(this, s.name, satelliteSql(s.table, s.mainColumn, s.typeColumn, s.type));
        (*s.target)->ParamByName(QStringLiteral("ITEM_CODE")).setAsString(QString());
        // The linked item's description has the same field name in all six queries, whatever its
        // code column is called.
        describeCodes(*s.target, {{s.otherColumn, "ITEM_DESC"}});
    }
}

// This body runs before QObject deletes the children, so the queries still exist and can be
// closed.
TDM_ITEMS::~TDM_ITEMS() {
    for (QObject* o : children())
        if (auto* q = qobject_cast<TQZRZQQuery*>(o))
            q->Close();
}

// Replaces the unlimited list set in the constructor. Both ends of the range are included.
void TDM_ITEMS::Limit_Table_Lookup() {
    const TableRange range = Groups_Table_Range();
    Qry_Table_Lookup->Close();
    Qry_Table_Lookup->setSqlText(
        QStringLiteral("SELECT TABLEID, TABLEDESCRIPTION FROM XQTBLDEF WHERE TABLEID >= %1 "
                       "AND TABLEID <= %2 ORDER BY TABLEID")
            .arg(range.from)
            .arg(range.to));
    Qry_Table_Lookup->Open();
}

// A new item code takes effect only when the query is opened again, so call this for each change
// of item.
void TDM_ITEMS::Open_Satellites(const QString& itemCode) {
    for (TQZRZQQuery* q : {Qry_Items_Include, Qry_Items_Assemble, Qry_Items_Replace, Qry_PItems_Include,
                           Qry_PItems_Assemble, Qry_PItems_Replace}) {
        q->Close();
        q->ParamByName(QStringLiteral("ITEM_CODE")).setAsString(itemCode);
        q->Open();
    }
}
