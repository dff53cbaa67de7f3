#pragma once
// Modification books applied to a batch card: each operation of the book's version in force adds a
// percentage or a quantity to a raw material or to a modification group, for items whose code
// matches its mask, and may set the change off against another raw material or group. No line's
// base plus modification goes below 0.

#include <QString>

class CardModel;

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
