#pragma once
// Inserts rows of the same columns into one table: the statement is built and its columns looked up
// in the catalogue once, then each row's values are checked as Insert_Sql_Row checks them and bound.
// For writers of many rows (a document's lines) and of wide rows. Names are program text, values are
// bound; database errors reach the caller.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Sql_Row_Inserter {
public:
    // keptOnServer: the statements are kept prepared on PostgreSQL too (kept_statements.h), for a
    // writer that runs again and again.
    Sql_Row_Inserter(const QString& table, const QStringList& columns, bool keptOnServer = false);
    ~Sql_Row_Inserter();
    Sql_Row_Inserter(const Sql_Row_Inserter&) = delete;
    Sql_Row_Inserter& operator=(const Sql_Row_Inserter&) = delete;

    // One row, its values in the order of the columns.
    void insert(const QVariantList& values);
    // Many rows in as few statements as the database takes: every row is checked before any is
    // written.
    void insertRows(const QList<QVariantList>& rows);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
