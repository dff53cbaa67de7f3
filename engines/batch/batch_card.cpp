/*
 * Gives the card model its batch operations by passing each call, with the card itself, to a free
 * function of the engine. No state is kept here: the functions read and change the card's own
 * header and lines, so a later call works on what the earlier ones left. Calc_qnt therefore comes
 * first, since it clears the lines and loads the mix that modification, grading and saving work
 * on.
 */
#include "engines/batch/batch_card.h"

#include "engines/batch/mix_loading.h"
#include "engines/batch/modif_book.h"
#include "engines/batch/returned_concrete.h"
#include "engines/batch/silo_split.h"
#include "engines/card/card_totals.h"
#include "engines/card/grading.h"
#include "engines/card/stored_card.h"

int BatchCard::Calc_qnt() {
    return Calc_Card_Qnt(*this);
}

// The result is always true and the argument does not influence the calculation; the signature is
// the one CardModel declares.
bool BatchCard::Calc_Cost(bool) {
    Calc_Card_Cost(*this);
    return true;
}

bool BatchCard::Save_batch_card(bool With_RM0, bool Per_Cube) {
    Save_Batch_Card_Rows(*this, With_RM0, Per_Cube);
    return true;
}

// The leading :: is needed here and in the like-named methods below: inside the class the plain
// name finds the member, not the free function. True does not prove that a line was added, as an
// unknown raw material also gives true and leaves the card unchanged.
bool BatchCard::Add_RM_2_mix(int Rm_code_prm, double Rm_Qty_prm, const QString& Item_code_param) {
    return ::Add_RM_2_mix(*this, Rm_code_prm, Rm_Qty_prm, Item_code_param);
}

void BatchCard::calc_total_qnt(bool remove_zero_qnt, bool add_modif_to_base) {
    ::calc_total_qnt(*this, remove_zero_qnt, add_modif_to_base);
}

// Gives 99, before any line is changed, when the modification book does not exist, otherwise 0
// with the totals recalculated.
int BatchCard::Modify_book(int modif_book_No, double oper_factor, bool Add_non_exist_Rm, bool save_modif) {
    return ::Modify_book(*this, modif_book_No, oper_factor, Add_non_exist_Rm, save_modif);
}

// Modif_oper_type decides how Modif_RM_grp is read: true takes it as a raw material code, false as
// a modification group. Modif_type_p true makes Modif_qnt a percentage of the base quantity. The
// result is the change applied, summed over the lines.
double BatchCard::Do_Modif_oper(bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                                bool Save_modif, int Modif_book_no, int Ver_no, int Modif_RM_grp,
                                double Modif_qnt, double Oper_factor, const QString& item_mask) {
    return ::Do_Modif_oper(*this, Modif_oper_type, Modif_type_p, Add_non_exist_Rm, Save_modif, Modif_book_no,
                           Ver_no, Modif_RM_grp, Modif_qnt, Oper_factor, item_mask);
}

void BatchCard::Save_Modif_Oper(int Card_Item_Indx) {
    ::Save_Modif_Oper(*this, Card_Item_Indx);
}

int BatchCard::Load_batch_card(bool With_RM0) {
    return ::Load_batch_card(*this, With_RM0);
}

void BatchCard::close(bool Clear_mix) {
    Close_Batch_Card(*this, Clear_mix);
}

void BatchCard::Save_batch_card_for_mat_use(int mat_use_id) {
    ::Save_batch_card_for_mat_use(*this, mat_use_id);
}

int BatchCard::Get_Count_Of_Grades() {
    return ::Get_Count_Of_Grades(*this);
}

void BatchCard::Get_Max_Min_Opt_Grd() {
    ::Get_Max_Min_Opt_Grd(*this);
}

int BatchCard::calc_grading(bool Get_Grd) {
    return ::calc_grading(*this, Get_Grd);
}

void BatchCard::calc_W_Order() {
    ::calc_W_Order(*this);
}

int BatchCard::build_for_bu(int plant, int batch_unit, QString& reply_msg) {
    return ::build_for_bu(*this, plant, batch_unit, reply_msg);
}

int BatchCard::send_to_bu(int plant, int batch_unit) {
    return ::send_to_bu(*this, plant, batch_unit);
}

void BatchCard::Calc_Returned_Qnt() {
    ::Calc_Returned_Qnt(*this);
}

void BatchCard::save_Returned_qnt(int Plant, int Shd_Number) {
    ::save_Returned_qnt(*this, Plant, Shd_Number);
}

void BatchCard::calc_total_qnt_on_ret(bool) {
    ::calc_total_qnt_on_ret(*this);
}

int BatchCard::Modify_book_on_ret(int modif_book_No, double oper_factor, bool Add_non_exist_Rm) {
    return ::Modify_book_on_ret(*this, modif_book_No, oper_factor, Add_non_exist_Rm);
}

double BatchCard::Do_Modif_oper_on_ret(bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                                       int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                                       double Oper_factor, const QString& item_mask) {
    return ::Do_Modif_oper_on_ret(*this, Modif_oper_type, Modif_type_p, Add_non_exist_Rm, Modif_book_no,
                                  Ver_no, Modif_RM_grp, Modif_qnt, Oper_factor, item_mask);
}
