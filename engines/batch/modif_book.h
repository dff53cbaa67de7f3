#pragma once
// Modification books applied to a batch card: each operation of the book's version in force adds a
// percentage or a quantity to a raw material or to a modification group, for items whose code
// matches its mask, and may set the change off against another raw material or group. No line's
// base plus modification goes below 0.

#include <QString>
#include <functional>
#include <optional>

class CardModel;

// One step of a book version: a percentage or a quantity for a raw material or a modification group,
// for the items whose code matches the mask.
struct ModifStep {
    bool percent = false;
    bool addMissing = false;
    int group = 0;
    double quantity = 0;
    double factor = 1;
    QString mask;
};

// What an operation's set-off group receives once the operation changed the card by `applied`: the
// change, scaled by mul/div when both are given. None when the operation names no set-off group
// (0 or less) or changed nothing.
std::optional<double> Set_Off_Quantity(int setOffGroup, double applied, double mul, double div);

// Runs the operations of a book version in their order (mask, then group) for an item: each whose
// mask matches goes to `apply`, which returns the change it made; where the operation names a
// set-off group, that change goes on to `apply` once more, as a plain quantity for that group with
// factor 1 and no added lines.
void Run_Modif_Operations(int book, int version, const QString& itemCode, double factor, bool addMissing,
                          const std::function<double(const ModifStep&)>& apply);

// Applies the book with a factor and runs the totals pass: 0, or 99 (card unchanged) when the book
// does not exist.
int Modify_book(CardModel& card, int modif_book_No, double oper_factor, bool Add_non_exist_Rm,
                bool save_modif);
// One operation; the sum of the modifications it set.
double Do_Modif_oper(CardModel& card, bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                     bool Save_modif, int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                     double Oper_factor, const QString& item_mask);
// Keeps a line's modification as the operation of its book version for the card's item.
void Save_Modif_Oper(CardModel& card, int Card_Item_Indx);
