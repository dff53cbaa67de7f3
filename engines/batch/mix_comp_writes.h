#pragma once
// The writes of the recipe versions' lines (XQ_BBK_MIX_COMP), and the key that holds a scope's
// versions in core's writers of their headers and sources. Values are bound; database errors reach the
// caller, which holds the transaction.

#include "core/books/mix_book_writes.h"
#include "engines/batch/mix_loading.h"

inline MixBookKey Mix_Book_Key(const MixScope& s) {
    return {s.book, s.customer, s.site, s.item, s.plant, s.batchUnit};
}

// A line of a version: a raw material (modification book 0) or a modification book (raw material 0),
// with its quantity and the allowed deviations.
struct MixCompRow {
    int rawMat = 0;
    int modifBook = 0;
    double quantity = 0;
    double maxDiffUp = 0, maxDiffDown = 0;
};
void Insert_Mix_Comp_Row(const MixScope& scope, int version, const MixCompRow& row);
// Deletes the lines of the scope's versions numbered from the version on; the rows changed.
int Delete_Mix_Comps_From(const MixScope& scope, int version);
// Copies the lines of the scope's version into another book as version 0; the rows copied.
int Copy_Mix_Comps(const MixScope& scope, int version, int toBook);
// Deletes every line of the book; the rows changed.
int Delete_Book_Mix_Comps(int book);
