#pragma once
// The batch books (XQ_BATCH_BOOKS): the book of an item's recipes, its grading type, its responsible
// group and the modification books of returned concrete by age. The batch card reads a book for every
// load; the batch books screen adds, updates, copies and deletes them through these writers, inside
// the caller's transaction.

#include "core/types/datetime.h"

#include <QString>
#include <array>
#include <optional>

// One row of XQ_BATCH_BOOKS.
struct BatchBookRow {
    int number = 0;
    QString description;
    int status = 0;
    int gradeType = 0;
    int responsibleGroup = 0;
    DateTime lastModification;
    // Books for returned concrete aged 0-10, 10-20, 20-30, 30-45, 45-60 and over 60 minutes; 0 none.
    std::array<int, 6> returnedModif{};
};

std::optional<BatchBookRow> Read_Batch_Book(int book);
// The pick list of the books above 0: CODE and NAME (the description); a code edit locates a book by
// appending " and BBK_NO=" and the code.
QString Batch_Book_List_Sql();

// Writes the row as a new book, or over the stored book of its number: the description cut to its 80
// characters, no cement addition book.
void Insert_Batch_Book(const BatchBookRow& row);
void Update_Batch_Book(const BatchBookRow& row);
void Delete_Batch_Book_Row(int book);
