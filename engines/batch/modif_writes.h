#pragma once
// The writes of the modification books (XQ_MODIF_BOOKS), their versions (XQ_MODIF_TICKETS) and their
// operations (XQ_MODIF_OPERATIONS), and of the technical additions of a plant's periods (XQ_TECH_ADD). Values
// are bound; database errors reach the caller, which holds the transaction when it writes more than one row.

#include "core/types/datetime.h"

#include <QString>
#include <optional>

// One row of XQ_MODIF_BOOKS.
struct ModifBookRow {
    int number = 0;
    QString description;
    DateTime createdOn;
    DateTime lastModifOn;
    int lastVersion = 0;
    bool groupBook = true; // MBK_OPER_TYPE "T": the lines name modification groups; "F": raw materials
    int responsibleGroup = 0;
};
void Insert_Modif_Book_Row(const ModifBookRow& row);
// The book's description, kind and responsible group; dates and versions stay. The rows changed.
int Update_Modif_Book_Header(int book, const QString& description, bool groupBook, int responsibleGroup);
// The book's last version, changed at the moment given; the rows changed.
int Record_Modif_Book_Last_Version(int book, int lastVersion, DateTime at);

// A technical addition of a plant's period from its start date: an addition type's quantity added per
// production period to a batch unit's loads, for one customer and site or (-1, -1) for every one.
struct TechAdditionRow {
    int plant = 0;
    DateTime start;
    int unit = 0;
    int type = 0;
    double quantity = 0;
    int period = 0;
    double fromQuantity = 0, toQuantity = 0;
    QString explain;
    int customer = -1, site = -1;
};
void Insert_Tech_Addition_Row(const TechAdditionRow& row);

// A version of a book.
struct ModifTicketRow {
    int book = 0;
    int version = 0;
    DateTime activeDate;
    DateTime createDate;
    int employee = 0;
    QString explain;
};
void Insert_Modif_Ticket_Row(const ModifTicketRow& row);

// An operation of a version on the items of a mask and a modification group or raw material: a
// percentage ("T") or a quantity ("F"). The set-off columns are written only when given.
struct ModifOperationRow {
    int book = 0;
    int version = 0;
    QString itemMask;
    int rawMatGroup = 0;
    bool percentage = false;
    double modif = 0;
    std::optional<int> setOffGroup;
    std::optional<double> setOffRatioMul, setOffRatioDiv;
};
void Insert_Modif_Operation_Row(const ModifOperationRow& row);

// Deletes the operation of that key; the rows changed.
int Delete_Modif_Operation_Row(int book, int version, const QString& itemMask, int rawMatGroup);

// Deletes the book's versions numbered from the version on, with their operations.
void Delete_Modif_Versions_From(int book, int version);
