#pragma once
// The calculated-field factory and the derived field names. A screen query gets, besides its
// columns, one derived field per field definition whose type asks for one (check-box and choice
// captions, value-table and SQL lookups, code-lookup descriptions, trailer values, calculated
// columns, sub-table captions); the derived names are the contract between the factory, the grid
// columns, the detail controls and the calculation handler, which decodes them.

#include "core/values/definitions.h"

#include <QString>
#include <QVariantList>

class TQZRZQQuery;

// The name of the field the factory makes for a calculated code (101 to 499), else empty.
QString Calc_Field_Name(const KindFieldDef& def);
// The field a grid column of the definition shows: the calculated ranges end at 199, 299, 399 and
// 499, so codes 200, 300 and 400 show FIELDNAME itself.
QString Grid_Column_Field(const KindFieldDef& def);
// The description field of types 7, 24 and 25, else empty.
QString Description_Field(const KindFieldDef& def);
QString Radio_Field_Name(const KindFieldDef& def);
QString Trailer_Field_Name(const KindFieldDef& def);

// The display format of a definition: line PICTURE of value table 6 when PICTURE is a number above 0.
QString Field_Format(const KindFieldDef& def);

// Adds the derived fields of a kind's definitions to a query (before it opens) and registers its
// colour rules and code-lookup columns in the query's registry entry; the number of fields made.
// A failing definition is shown by its FIELDNAME and the others are made.
int Create_Kind_Calc_Fields(int kindId, TQZRZQQuery& query, const QVariantList& values);
// The table's own kind first; when that makes nothing, the kinds of its object type's input
// definitions.
int Create_Tbl_Calc_Fields(int tableId, TQZRZQQuery& query, const QVariantList& values);

// Whether the definition named fieldName in the kind is logical (types 8, 9, 13).
bool Is_Bool_Field(const QString& fieldName, int kindId);
