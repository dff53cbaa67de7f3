#pragma once
// The batch card of this subsystem: one load's mix computation, as both programs and the core
// services (through Engine_Services().Create_Batch_card()) use it. The usual order: set the header
// (Item_Code, Prod_qnt, Batch_book, Cust_code, Job_site_code, Mix_Plant, Mix_Batch_Unit, Plant_no,
// Date_time, Calc_datetime, ...), Calc_qnt, then any follow-up operation, and close at the end.

#include "engines/card/card_model.h"

class BatchCard final : public CardModel {
public:
    BatchCard() = default;

    int Calc_qnt() override;
    bool Calc_Cost(bool Get_Cost) override;
    bool Save_batch_card(bool With_RM0, bool Per_Cube) override;

    bool Add_RM_2_mix(int Rm_code_prm, double Rm_Qty_prm, const QString& Item_code_param);
    void calc_total_qnt(bool remove_zero_qnt, bool add_modif_to_base);

    int Modify_book(int modif_book_No, double oper_factor, bool Add_non_exist_Rm, bool save_modif);
    double Do_Modif_oper(bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm, bool Save_modif,
                         int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                         double Oper_factor, const QString& item_mask);
    void Save_Modif_Oper(int Card_Item_Indx);

    int Load_batch_card(bool With_RM0);
    void close(bool Clear_mix) override;
    void Save_batch_card_for_mat_use(int mat_use_id);

    int Get_Count_Of_Grades();
    void Get_Max_Min_Opt_Grd();
    int calc_grading(bool Get_Grd);

    void calc_W_Order();
    int build_for_bu(int plant, int batch_unit, QString& reply_msg);
    int send_to_bu(int plant, int batch_unit);

    void Calc_Returned_Qnt();
    void save_Returned_qnt(int Plant, int Shd_Number);
    void calc_total_qnt_on_ret(bool remove_zero_qnt);
    int Modify_book_on_ret(int modif_book_No, double oper_factor, bool Add_non_exist_Rm);
    double Do_Modif_oper_on_ret(bool Modif_oper_type, bool Modif_type_p, bool Add_non_exist_Rm,
                                int Modif_book_no, int Ver_no, int Modif_RM_grp, double Modif_qnt,
                                double Oper_factor, const QString& item_mask);
};
