#pragma once
// The writes of the batch books' recipe versions (XQ_BBK_MIX_TICKETS), their raw-material sources
// (XQ_BBK_RAW_SRC) and the replacement sources (XQ_BBK_RAW_REPLACE_SRC), and the deletion of a book's
// items (XQ_BATCH_BOOK_ITEMS). Values are bound; database
// errors reach the caller, which holds the transaction when it writes more than one row.

#include "core/types/datetime.h"

class TQZRZQQuery;

#include <QString>
#include <optional>

// The six keys of one item's recipe versions in a book: 0 in the customer, site, plant or unit marks
// the book's general recipe.
struct MixBookKey {
    int book = 0;
    int customer = 0;
    int site = 0;
    QString item;
    int plant = 0;
    int unit = 0;
};

// A version's header.
struct MixTicketRow {
    MixBookKey key;
    int version = 0;
    QString baseItem;
    int weighOrder = 0;
    int dischargeType = 0;
    int gradingSpec = 0;
    std::optional<int> maxTimeToReturn; // left empty when not given
    DateTime activeDate;
    DateTime modifDate;
    int employee = 0;
    QString explain;
};
void Insert_Mix_Ticket_Row(const MixTicketRow& row);
// Deletes the key's versions numbered from the version on; the rows changed.
int Delete_Mix_Tickets_From(const MixBookKey& key, int version);
// Copies the key's version into another book as version 0, active and modified at the moment given;
// the rows copied (0 or 1).
int Copy_Mix_Ticket(const MixBookKey& key, int version, int toBook, DateTime at);
// Deletes every version of the book; the rows changed.
int Delete_Book_Mix_Tickets(int book);

// Deletes every item row of the book; the rows changed.
int Delete_Batch_Book_Items(int book);
// Sets the key's item row to the version and status, changed at the moment given; the rows changed.
int Update_Batch_Book_Item(const MixBookKey& key, int version, int status, DateTime at);
// As Update_Batch_Book_Item, making the row when the key has none.
void Record_Batch_Book_Item(const MixBookKey& key, int version, int status, DateTime at);
// The status of the key's item row, changed on the day given; the rows changed.
int Set_Batch_Book_Item_Status(const MixBookKey& key, int status, DateTime day);
// Copies the current row of a query over XQ_BATCH_BOOK_ITEMS ("select *") into another book, at
// version 0.
void Copy_Batch_Book_Item(TQZRZQQuery& row, int toBook);

// One row of XQ_PLANT_BOOKS: the batch book a plant produces from since the period's start.
struct PlantBookRow {
    int plant = 0;
    DateTime periodStart;
    int batchBook = 0;
    int modifBook = 0;
    DateTime dateOfModif;
    int modifiedBy = 0;
    QString description;
};
void Insert_Plant_Book_Row(const PlantBookRow& row);

// A raw material's source in a book: a supplier and its site (a plant negated and its batch unit for a
// unit's own hot bins), its default price and the allowed deviations, left empty when not given.
struct BookRawSource {
    int book = 0;
    int rawMat = 0;
    int supplier = 0;
    int site = 0;
    double defaultPrice = 0;
    std::optional<double> maxDiffUp, maxDiffDown;
};
void Insert_Raw_Source_Row(const BookRawSource& row);
// Writes supplier, site, price and deviations into the book's source of the raw material among the
// suppliers (supplier code above 0); the rows changed.
int Update_Supplier_Raw_Source(const BookRawSource& row);
// Deletes the source of that whole key; the rows changed.
int Delete_Raw_Source_Row(int book, int rawMat, int supplier, int site);
// Deletes every source of the book from that supplier and site; the rows changed.
int Delete_Raw_Sources_Of(int book, int supplier, int site);
// Copies every source of a book into another; the rows copied.
int Copy_Book_Raw_Sources(int fromBook, int toBook);
// Deletes every source of the book; the rows changed.
int Delete_Book_Raw_Sources(int book);

// A replacement source of a raw material, inserted active with status 0 and no remark of inactivation.
struct RawReplacementSourceRow {
    int book = 0;
    int rawMat = 0;
    int supplier = 0;
    int site = 0;
    DateTime activationDate;
    QString remarkActivate;
};
void Insert_Raw_Replacement_Source(const RawReplacementSourceRow& row);
// Marks the active replacement source of that key inactive with the remark; the rows changed.
int Inactivate_Raw_Replacement_Source(int book, int rawMat, int supplier, int site, const QString& remark);
