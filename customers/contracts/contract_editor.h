#pragma once
// What the contract editor decides and writes: its price lines and additions in memory, the checks
// of a line and of the base contract, the number a new contract takes, and the save of a contract's
// header, the shown version's lines and its additions.
//
// A save runs in one transaction: a refused line or a database error leaves the contract, its lines
// and its additions as they were. A number drawn from the contract counter is drawn before that
// transaction and is not given back. A version's lines are replaced whole: the shown version and
// every later one are deleted before the grid's lines are written.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The editor's modes (the form's tag).
namespace ContractEditorMode {
inline constexpr int New = 0;       // a new contract, seeded from a template when there is one
inline constexpr int Change = 1;    // an existing contract
inline constexpr int FromQuote = 2; // a new contract from a quote's lines
} // namespace ContractEditorMode

// The quantity-discount columns of a line read from the contract itself; template and quote lines
// have none, and a line without them is written without them.
struct PriceLineQuantities {
    double forDiscount = 0, discPrice = 0, forDiscount1 = 0, discPrice1 = 0, minSellQnt = 0;
    int discountType = 0, discountType1 = 0;
    QString progressive; // "T" or "F"
};

// One line of the price grid.
struct T_Price_Rec_Obj {
    QString Item_Val;
    int Branch_Val = 0;
    int Base_Cont_Val = 0;
    int Payment_Terms_Val = 0;
    double Item_Price_Val = 0;
    int Item_Discount_Type_Val = 0;
    double Item_Discount_Val = 0;
    int Ext_Base = 0;
    double Ext_Cost = 0;
    double Ext_Discount = 0;
    int Indx = 0;
    double Indx_Percent = 0; // percent; the table holds hundredths
    bool un_changed_from_tamplate = false;
    std::optional<PriceLineQuantities> quantities;
};

struct ContractAddition {
    int code = 0;
    QString description; // the catalogue's
    QString remark;
};

// The lines of a query returning XQ_PRICE_LIST rows. Template lines are marked untouched and lose
// their quantity discounts; a contract's own lines keep them. Payment terms are the line's own.
QList<T_Price_Rec_Obj> Load_Price_Lines(const QString& sql, bool asTemplate);
// The lines of a quote.
QList<T_Price_Rec_Obj> Load_Quote_Lines(int quoteId);
// The additions of a query returning CAD_ADDITION_CODE, CAD_ADDITION_DESC and AAD_ADDITION_DESC.
QList<ContractAddition> Load_Contract_Additions(const QString& sql);

// The SQL of a contract's additions joined with the catalogue.
QString Contract_Additions_Sql(int contract);

// An addition's remark as stored: its first 80 characters.
QString Addition_Remark(const QString& text);

// Why a line may not be added (or replace row `currentRow`, -1 when added): empty when it may.
QString Price_Line_Error(const QList<T_Price_Rec_Obj>& lines, const T_Price_Rec_Obj& line,
                         bool branchIsNumber, int currentRow);

// A line field as typed, with the caption the user reads beside it.
enum class PriceLineField {
    Item,
    Branch,
    PayTerms,
    BaseContract,
    Price,
    Discount,
    Index,
    IndexPercent,
    ExtBase,
    ExtCost,
    ExtDiscount
};
struct PriceLineEntry {
    PriceLineField field;
    QString caption;
    QString text;
};
struct PriceLineRefusal {
    PriceLineField field;
    QString message;
};
// The first entry a line cannot hold, named by its caption: an item code longer than the line holds,
// a plant, payment terms, base contract or index that is not on record (0 or an empty field stands for
// every plant, the contract's terms, no base and no index), a fraction in a whole-number field, a text
// that is no number in a number field (an empty one is 0). An item not on record is accepted. Nothing
// when every entry fits.
std::optional<PriceLineRefusal> Price_Line_Entry_Refusal(const QList<PriceLineEntry>& entries);
// A number field of a line as the line keeps it: "." or "," as the decimal separator, 0 when empty.
double Price_Line_Number(const QString& text);

// A typed base contract checked on leaving its field.
enum class BaseContractCheck {
    Ok,
    Empty,            // 0, not a number or not a contract: the field is emptied
    RefersToContract, // the chain of base contracts returns to this contract within 20 steps
};
BaseContractCheck Check_Base_Contract(int contract, const QString& baseText);

// The number mode 3 shows for a new contract: the counter of GENERAL/COMPANY plus one, or -1 when
// that counter does not exist.
qint64 Preview_Contract_Number();

// The highest contract number plus one (1 for the first).
int Next_Free_Contract_Number();

// Whether a contract of that number exists.
bool Contract_Exists(int number);

// The header fields as the editor holds them (texts are converted as the save writes them).
struct ContractHeader {
    DateTime contractDate, startDate, endDate;
    QString branch, customer, description, descriptionEng, minDailyQnt;
    QString baseContract, currency, status, type, paymentTerms, indexType, indexPercent;
    QString version;
    DateTime versionDate; // the date picker's date plus the time picker's time
    bool priceIncludeVat = false, allowSupNoPrice = false;
    int autoIndex = -1; // position in "FTUD"; -1 none chosen
    QString transContract;
};

struct ContractSave {
    int mode = ContractEditorMode::New;
    QString numberText;
    int counterPlantDef = -1; // GENERAL/COUNTER_PLANT_DEF
    qint64 previewNumber = 0; // the number shown in numbering mode 3; 0 none
    ContractHeader header;
    QList<T_Price_Rec_Obj> lines;
    QList<ContractAddition> additions;
    bool additionsVisible = false;
    // The Save button makes an empty number of a new contract the highest + 1; Exit saves without.
    bool fillEmptyNumber = true;
};

struct ContractSaveResult {
    bool saved = false;
    int number = 0; // the contract written
    bool created = false;
    QString message; // why nothing was written
};

// The number a new contract takes under numbering mode counterPlantDef, drawing from the counter
// where the mode says so; typed is the Number field's value (0 when not a number).
qint64 New_Contract_Number(int counterPlantDef, qint64 typed, qint64 previewNumber,
                           const QString& headerBranch);

// The Save button after its questions were answered Yes: an empty or 0 number in a new mode becomes
// the highest + 1; "0 is an Illegal contract ID" in change mode; "No Contract Number To Save" when a
// new contract has no number to take; "TYPE invalID" for a line of an unknown discount type, with
// nothing written. Database errors reach the caller with nothing written.
ContractSaveResult Save_Contract(const ContractSave& save);

// Inserts a line at plant 0 for every item of the group with a unit that the version lacks at plant
// 0, dated `date`. Returns the number of lines written.
int Generate_Price_Lines(int contract, int version, const QString& groupCode, DateTime date);
// The same lines for a contract not saved yet, which has no rows to add them to: one at plant 0 with
// an own price of 0 for every item of the group with a unit that `lines` lacks at plant 0. They join
// the grid, so Save writes them with the rest and none can collide with a template's line.
QList<T_Price_Rec_Obj> Generated_Price_Lines(const QList<T_Price_Rec_Obj>& lines, const QString& groupCode);
