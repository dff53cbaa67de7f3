#pragma once
// XML import of user tables: reads a document with root "QZRDb" (as the export writes it) and inserts
// the rows of each table element into the table its "TblName" names, updating by the fields marked as
// keys the rows that are already there. Sub-table rows follow their parent row. "Exec_oper_" elements
// before and after the tables run their batch operations.
//
// Transaction unit: one document. Every statement runs under a savepoint of its own, so a row that
// fails is reported and the others stay; the rows written are committed also when the import is cut
// short by the stop request or ends on a failure, except a received document whose row the database
// did not answer for (busy, a lock's time-out, the connection gone), which is rolled back whole. The
// operations run before the transaction begins and after its commit, and every report raised while it
// is open is made after it ends.
//
// A received document is outside input. It writes only the tables its definition names (the user
// table and its sub-tables), never a protected one (users, rights, batch operations, definitions,
// settings), and without a definition that names a table it is refused whole. Its table must exist and
// every field element must name one of the table's columns, else the row is written by neither
// statement and reported. An operation element runs only an operation the installation had before
// the document was read, and only when each parameter is a number or a quoted text (a double quote
// first) that names no folder, since the batch steps put them into their SQL; another is logged and
// not run. Every row passes the guard of received rows (core/orders/received_requests.h): a row it
// refuses, or an existing row it keeps as it stands, is logged and not written.

#include <QString>
#include <QStringList>
#include <functional>

// Error-log code of an insert that failed for another reason than a key already there.
inline constexpr int kXmlInsertFailedCode = 9876541;

// One imported field of a row: the element name, its "TypeId" and its text.
struct Txml_node {
    QString fld_name;
    int Fld_type = 0;
    QString Fld_Value;
};

// Imports the file (empty: the definition's FILE_NAME). update: a row whose insert fails is updated by
// its key fields. True when the document was read to its end (also a document of another kind, which
// is reported and deleted); false when the stop request cut it short, it failed, or the definition
// (0, missing, or without a table) gives it no table to write.
bool Import_Xml_Def(int defId, const QString& fileName, bool update);

// A document received from outside the installation (the plants' exchange with the head office and
// with each other), imported as above with the update flag. kept: the tables of the receiver's own state,
// upper-cased, which a received document never writes whatever the definition names; a row of one is
// refused, naming it. A document nested deeper than the exchange's documents, or with a row of more
// fields than the widest table of its definition has columns, is refused whole before it is parsed.
// refused: why the document was refused, wholly (the result is false) or in some of its rows (the
// others are written); empty when it was not. When the database did not answer for a row (or for the
// document's transaction) nothing of the document is written and that DbError is thrown: the file
// should wait for the database.
bool Import_Received_Xml(int defId, const QString& fileName, const QStringList& kept, QString& refused);

// Called after each row an import has handled, with the rows it wrote so far; nullptr for none. Lets a
// caller watch a long import, as the tests do to stop one part-way.
void Set_Xml_Import_Row_Hook(std::function<void(int rowsWritten)> hook);
