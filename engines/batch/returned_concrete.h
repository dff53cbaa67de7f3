#pragma once
// Returned concrete in a new load: the raw materials that the concrete brought back on the truck
// holds (the returned docket's material use, per unit, for the quantity taken), corrected by the
// batch book's modification book for the concrete's age, are deducted line by line from the new
// load; after the new docket exists they are posted as its material use. The returned card is a
// temporary card freed in every case; a returned docket without quantity deducts nothing.

#include <QString>

class CardModel;

// Sets the lines' returned quantities from the card's returned docket (no totals pass: the caller runs it).
void Calc_Returned_Qnt(CardModel& card);
// Writes one material-use row of the docket for each line that holds returned material.
void save_Returned_qnt(CardModel& card, int Plant, int Shd_Number);
// The totals of a returned card: relative lines dosed on their group, every line for the load.
void calc_total_qnt_on_ret(CardModel& card);
// Applies an age-band book to a returned card: 0, or 99 when the book has no version in force.
int Modify_book_on_ret(CardModel& card, int modif_book_No, double oper_factor, bool Add_non_exist_Rm);
// One operation of such a book; the sum of the modifications it set.
double Do_Modif_oper_on_ret(CardModel& card, bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                            int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                            double Oper_factor, const QString& item_mask);
