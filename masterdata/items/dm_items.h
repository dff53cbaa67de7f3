#pragma once
// The data module the item-group browser, the items list and the item dialogs share: one per browser
// window, handed down to the windows opened from it. Its item descriptions (an item's base items,
// the items named by its satellite rows) are calculated per row through the keyed code look-up, so
// opening the module reads no more rows as the catalogue grows.

#include <QObject>
#include <memory>

class TQZRZQQuery;

class TDM_ITEMS : public QObject {
    Q_OBJECT
public:
    explicit TDM_ITEMS(QObject* owner = nullptr);
    ~TDM_ITEMS() override;

    TQZRZQQuery* qry_father;      // the group whose children are listed
    TQZRZQQuery* qry_childs;      // the children listed
    TQZRZQQuery* Qry_ITEMS;       // item groups, for inserting
    TQZRZQQuery* Qry_Source_Root; // the root record
    TQZRZQQuery* qry_values;      // value lines of a local-code table
    TQZRZQQuery* Qry_Table_Lookup;
    TQZRZQQuery* Qry_Unit_Lookup; // value table 301
    TQZRZQQuery* Qry_Tax_lookup;  // value table 302
    TQZRZQQuery* Qry_Item;        // the items of the list, with descriptions of their base items
    TQZRZQQuery* Qry_Items_Include;
    TQZRZQQuery* Qry_Items_Assemble;
    TQZRZQQuery* Qry_Items_Replace;
    TQZRZQQuery* Qry_PItems_Include;
    TQZRZQQuery* Qry_PItems_Assemble;
    TQZRZQQuery* Qry_PItems_Replace;

    // After the start-up opened the queries: the table look-up keeps the root's range of table ids.
    void Limit_Table_Lookup();
    // Lists the satellites of one item (sale side "S", purchase side "P").
    void Open_Satellites(const QString& itemCode);
};
