#pragma once
// XML export of a user table: one document per definition of XQASCIIDEF, with the rows of the table
// its TBL_DEF_NUMBER names and, after each row, the rows of its sub-tables. The definition's batch
// operations before and after are not run here: they travel in the document as "Exec_oper_" elements
// for the importing side to run.
//
// Document: declaration, root "QZRDb", [Exec_oper_N], table element ("TblName" = TABLENAME) holding
// "NEW_ROW" elements of field elements ("TypeId", "IsKey") each followed by its sub-table elements,
// [Exec_oper_N]. Dates travel as day numbers written with the format setting's decimal separator.
//
// A document is written to a temporary file beside its target and renamed, so a reader polling the
// folder never sees half a document. Failures are reported through Tables_Error; the export answers
// false and leaves no file.

#include "reports/exchange/xml_file.h"

#include <QString>
#include <QVariantList>

// Error-log code of a field label that cannot name an element (the label is cleared).
inline constexpr int kXmlLabelRepairCode = 782;

// Exports the definition's table. With a folder and a file name the document goes to folder + file
// name through "temp_xml.xml"; with a file name alone to that file; with neither to the definition's
// FILE_NAME with its [&n] places filled from the parameters. True when saved, or when the table
// definition is missing (reported, nothing written); false after a failure.
bool Export_Xml_Def(int defId, const QVariantList& params, const QString& folder, const QString& fileName);

// Writes the rows of one user table (and of its sub-tables) under the parent element. tableName is the
// table's TABLENAME: with at least 2 characters the field elements carry their type and key flag.
void Export_Xml_Table(XmlElement& parent, int tableId, const QVariantList& params, const QString& tableName);

// Appends count "PARAM<i>" children (attribute "Paramid" = i, the value as text).
void Write_Xml_Params(XmlElement& element, const QVariantList& params, int count);
