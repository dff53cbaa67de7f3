#pragma once
// The recipe tables: batch books, their items, and each item's numbered recipe versions (a header and
// its lines). The batch card of both programs reads them for every load, so:
//  - a save, a book copy and a book delete each commit as one transaction: a plant never reads a
//    header without its lines, nor half a book;
//  - the version in force at a moment is the highest number that became active strictly before it
//    (Mix_Version_In_Force, shared with the card); a scope never falls back to the general recipe;
//  - a book, its items and recipes change only for members of the book's responsible group.

#include "core/types/datetime.h"
#include "engines/batch/batch_book_rows.h"
#include "engines/batch/mix_loading.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class TQZRZQQuery;

// The header of one recipe version.
struct RecipeHeader {
    MixScope scope;
    int version = 0;
    QString baseItem;
    int weighOrder = 0;
    int dischargeType = 0;
    int gradingSpec = 0;
    int maxTimeToReturn = 0;
    DateTime activeDate;
    DateTime modifDate;
    int employee = 0;
    QString explain;
};
// The header of the version on the statement's current row of XQ_BBK_MIX_TICKETS.
RecipeHeader Recipe_Header_Of(TQZRZQQuery& q);

// One line of a version: a raw material with its quantity per unit of the item, or a modification
// book with the factor it is applied with. Exactly one of the two codes is above 0.
struct RecipeLine {
    int rawMaterial = 0;
    int modifBook = 0;
    double quantity = 0;
    double maxDiffUp = 0;
    double maxDiffDown = 0;
};

struct RecipeVersion {
    RecipeHeader header;
    QList<RecipeLine> lines;
};

// A version as the recipe editor hands it over. The weighing order, the return time and the
// deviations come as typed: one that is not a number is stored as 0.
struct RecipeDraftLine {
    int rawMaterial = 0;
    int modifBook = 0;
    double quantity = 0;
    QString maxDiffUp, maxDiffDown;
};
struct RecipeDraft {
    MixScope scope;
    // A new mix is always saved as version 0, replacing whatever the scope held; an edit of the
    // version the editor holds is saved as the next number.
    bool newMix = false;
    int currentVersion = 0;
    QString baseItem;
    QString weighOrder;
    int dischargeType = 0;
    int gradingSpec = 0;
    QString maxTimeToReturn;
    DateTime activeDate;
    QString explain;
    QList<RecipeDraftLine> lines;
};

// Whether the logged-in user may change the book, its items, recipes and sources: a member of its
// responsible group (group 0 admits everybody). A book that does not exist admits only when nobody
// is logged in.
bool May_Change_Batch_Book(int book);

// The highest version number of the scope; 0 when it has none.
int Newest_Mix_Version(const MixScope& scope);
// Whether the scope holds any version.
bool Scope_Has_Recipe(const MixScope& scope);
// The header and lines of one version, lines in the order they were saved; nullopt without a header.
std::optional<RecipeVersion> Load_Mix_Version(const MixScope& scope, int version);

enum class RecipeWrite { Done, NoRight };
struct RecipeSaveResult {
    RecipeWrite outcome = RecipeWrite::Done;
    int version = -1; // the number written
};
// Writes the draft as a new version in one transaction: deletes the scope's headers and lines from
// the new number up, then the header (saved now, by the logged-in user) and the lines in their order.
// Database errors reach the caller with nothing written.
RecipeSaveResult Save_Mix_Version(const RecipeDraft& draft);

// Records a saved version on the item row (newest version, status, changed now); a missing item row
// is inserted, as for a new mix.
RecipeWrite Record_Mix_Version(const MixScope& scope, int version, int status);

// The older versions of an item's general recipe (plant 0, batch unit 0): headers below the item
// row's newest version, newest active date first. Empty without an item row.
QList<RecipeHeader> Mix_History(int book, int customer, int site, const QString& item);

enum class BookCopy { Copied, BookExists };
// Makes the book newBook.number from the panel's values and copies into it the source book's
// raw-material sources, its items (whose item still exists) at version 0, and each item's newest
// version as version 0 active from now. One transaction; older versions, replacement sources and
// prices stay behind.
BookCopy Copy_Batch_Book(int fromBook, const BatchBookRow& newBook);

// Deletes the book with its items, versions, lines and raw-material sources in one transaction; its
// replacement sources stay.
RecipeWrite Delete_Batch_Book(int book);
