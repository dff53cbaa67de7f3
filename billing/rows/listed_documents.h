#pragma once
// The documents of a view's list that "Link To Acc." hands on to the accounting link.

#include <QList>

class TQZRZQQuery;
class Trecordlist;

// The columns a view's list names a document by.
struct ListedDocumentColumns {
    const char* accountingTransaction; // 0 while not linked
    const char* type;
    const char* branch;
    const char* number;
};

// The selected rows (record numbers from 1), or every row when none is selected, keeping those not yet
// linked; the list keeps its current row. Returns how many.
int Listed_Documents_To_Link(TQZRZQQuery& list, const QList<int>& selected,
                             const ListedDocumentColumns& columns, Trecordlist& out);
