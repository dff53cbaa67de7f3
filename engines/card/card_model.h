#pragma once
// The batch card's data: one load's header and its raw-material lines, with the operations that work
// on the lines in memory only (look-ups, copies, the log of the card). The steps that read and write
// the database (mix loading, modification books, totals, storing, grading and cost) work on this
// model from their own files; BatchCard (batch_card.h) puts them together.
//
// Invariants:
//  - The card owns its lines through Card_List; every line's Owner is the card. A line's key is the
//    decimal text of its Raw_mat_code (a silo part adds "_" and the batch-unit silo).
//  - Card_List_By_Grading orders the same lines again and owns none; it exists only after grading
//    or the weighing-order step.
//  - A non-relative line (Related_Rm_Grp below 1) has Real_qnt = Base_Qnt + Modif after a totals pass.
//  - Every sieve index is below kGrades; a 14th sieve is an error, never a write past the arrays.

#include "core/db/db_statements.h"
#include "core/services/engine_services.h"
#include "core/types/datetime.h"

#include <QChar>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class CardModel;
struct HeldCardRows;
class TQZRZQQuery;

inline constexpr int kGrades = 13;
using GradeReals = std::array<double, kGrades>;
using GradeInts = std::array<int, kGrades>;

// Throws std::out_of_range when a sieve index does not fit the card's 13 places.
void Check_Grade_Index(int index, const QString& where);

// One row of XQ_RAW_MAT, as the card's lines take it.
struct RawMatRow {
    int code = 0;
    QString description;
    int linkedCode = 0;
    int mixUnit = 0;
    int usageUnit = 0;
    int stockUnit = 0;
    double usageFactorM = 0;
    double usageFactorD = 0;
    int group = 0;
    int relativeGroup = 0;
    int relativeMatGroup = 0;
    double relativeM = 0;
    double relativeD = 0;
    int replace = 0;
    int modifGroup = 0;
    bool exitWeigh = false; // RM_EXIT_WEIGH; read by Read_Raw_Mat only
};

// The current row of a query over XQ_RAW_MAT (or a join that holds its columns).
RawMatRow Raw_Mat_From_Row(TQZRZQQuery& q);
// The raw material of that code; nullopt when it does not exist.
std::optional<RawMatRow> Read_Raw_Mat(int code);

class TBatch_card_item {
public:
    int Raw_mat_code = 0;
    QString Raw_Mat_desc;
    int Raw_Mat_Batched_RM_code = 0;
    int Raw_mat_mix_unit_code = 0;
    QString raw_mat_mix_unit_desc;
    int Raw_mat_usage_unit_code = 0;
    QString raw_mat_usage_unit_desc;
    bool Raw_Mat_added_Manualy = false;
    bool RM_Is_Volumetric = false;
    int Phis_Silo_num = 0;
    int Bu_Silo_num = 0;
    int Bu_Silo_percent = 100;
    double bus_adjustment_factor = 0;
    QChar bus_adjustment_method;
    int Batch_Book_item = 0;
    int Mdo_No = 0;
    int Mdo_Ver = 0;
    QString Mdo_modif_Mask;
    double Base_Qnt = 0;
    double Base_qnt_total = 0;
    double Modif = 0;
    double Modif_Percent = 0;
    bool Modif_Type = false; // true: Modif is a percentage ("T")
    double Real_qnt = 0;
    int Rm_Relativity_Group = 0;
    int Rm_Modif_grp = 0;
    int Phis_Silo_modif_grp = 0;
    int Active_modif_grp = 0;
    int Rm_Replace = 0;
    int Related_Rm_Grp = 0;
    QString Related_rm_codes_list;
    int factor_mult = 0;
    int factor_div = 0;
    int W_Order = 0;
    int D_Method = 0;
    double returned_qnt_base = 0;
    double returned_qnt = 0;
    double returned_qnt_real = 0;
    double Total_qnt = 0;
    double Accumulated_qnt = 0;
    int Max_diff_up = 0;
    int Max_diff_down = 0;
    double Hum_per = 0;
    double Density = 0;
    double Rm_Volume_Factor = 0;
    double RM_weigh_factor = 0;
    int RM_Density_volume_unit = 0;
    int RM_Density_weigh_unit = 0;
    int Count_Of_Grades = 0;
    GradeReals Impact_on_screen_Up{};
    GradeReals Impact_on_Screen_Down{};
    GradeReals GRD_PASS{};
    GradeReals GRD_REMAIN{};
    int itm_Screens_tbl = 0;
    int itm_gradation_type = 0;
    int SUPP = 0;
    int SUPP_PLANT = 0;
    double Def_unit_price = 0;
    double Unit_price = 0;
    double COST = 0;
    double Itm_Total_Pass = 0;
    double Itm_Fineness_modulus = 0;
    double Aggregate_Contibution_to_Diff = 0;
    double Aggregate_Diff_Percent = 0;
    int Active_Screen = 0;
    int Grd_Pos = 0;
    QChar RM_TYPE;
    int Screen_Size = 0;
    CardModel* Owner = nullptr;
    bool Total_calculated = false;
    double Relative_qnt = 0;

    bool isRelative() const { return Related_Rm_Grp >= 1; }
    // Copies this line into another; with Including_Modif the pending modification becomes base.
    void Assign_To_Item(TBatch_card_item& Dest, bool Including_Modif) const;
    // Takes the raw material's description, units, group attributes and relative dosing; throws
    // std::out_of_range when the group's TYPE in value table 3401 is empty.
    void Take_Raw_Mat(const RawMatRow& rm);
};

struct CardEntry {
    QString key;
    std::unique_ptr<TBatch_card_item> item;
};

struct GradingEntry {
    QString key;
    TBatch_card_item* item = nullptr;
};

class CardModel : public TBatch_card {
public:
    CardModel() = default;
    CardModel(const CardModel&) = delete;
    CardModel& operator=(const CardModel&) = delete;

    double Trim_water_per_unit = 0;
    QString item_desc;
    int Item_Unit_Code = 0;
    QString Item_unit_code_desc;
    int Item_def_weigh_unit = 0;
    QString Item_def_weigh_Unit_desc;
    bool ITM_WEIGH_ON_EXIT = false;
    QString Truck_No;
    int Truck_id = 0;
    int Transporter = 0;
    int Driver_id = 0;
    QString Truck_badge;
    QString Driver_name;
    double Truck_max_qnt = 0;
    int Order_plant = 0;
    int Order_num = 0;
    int Prod_Batch_unit = 0;
    int Job_site_code = 0;
    int W_order_code = 0;
    int D_Method_code = 0;
    int Screens_tbl = 0;
    int gradation_type = 0;
    QChar Design_type;
    int C_Ver = 0;
    double Returned_Shd_Qnt = 0;
    double Returned_shd_total_qnt = 0;
    int Returned_From_shd_No = 0;
    int Returned_From_shd_Plant = 0;
    int Grd_Calc_Back = 0;
    std::vector<CardEntry> Card_List;
    std::optional<std::vector<GradingEntry>> Card_List_By_Grading;
    int Count_Of_Grades = 0;
    int No_Of_Aggregates = 0;
    GradeReals GRD_PASS_card{};
    std::array<QString, kGrades + 1> Grd_Desc;
    GradeReals OPT_diff{};
    GradeReals OPT_diff_Accept{};
    GradeReals Max_Grd{};
    GradeReals Min_Grd{};
    GradeReals Opt_Grd{};
    GradeReals Grd_Value{};
    GradeInts Grd_Raw_Mat_Below{};
    GradeInts Grd_Raw_Mat_Above{};
    double Total_Diff_From_Opt = 0;
    double Total_Cost = 0;
    double Total_Pass = 0;
    double Fineness_modulus = 0;
    double water_cement_ratio = 0;
    double Total_Agregate_qnt = 0;
    double Total_Volume = 0;
    int Itm_unit_code = 0;
    double Total_Kg = 0;
    int Weigh_unit_code = 0;
    bool SilentMode = false;
    // While above 0, a store of the card's rows is kept in Held_Rows instead of written (see
    // Hold_Card_Row_Saves in stored_card.h).
    int Row_Saves_Held = 0;
    std::shared_ptr<HeldCardRows> Held_Rows;

    int lineCount() const { return int(Card_List.size()); }
    TBatch_card_item& line(int index) { return *Card_List[size_t(index)].item; }
    // Adds a line owned by the card under the key (by default the decimal text of its code).
    TBatch_card_item& addLine(std::unique_ptr<TBatch_card_item> item, const QString& key = QString());
    // Frees one line (leaving the grading order too).
    void removeLine(int index);
    // Frees every line and empties both lists (the grading list stops existing).
    void clearLines();
    // The card's date for every date-dependent look-up; now when it was not set.
    DateTime calcDate();
    // Adds a line of the raw material, as a mix component or an added raw material is: base quantity
    // and the mask of the item that brought it, no silo, no modification, no price; a non-relative line
    // gets its quantities at once.
    TBatch_card_item& addRawMatLine(const RawMatRow& rm, double base, const QString& mask);
    // Opens a query over a mix-version table whose text names the card's six mix keys as Mix_Version_Keys
    // writes them, for the item code given.
    std::unique_ptr<TQZRZQQuery> openMixQuery(const QString& sql, const QString& itemCode,
                                              SqlParams extra = {}) const;
    // The item's unit and its weigh unit, with their abbreviations (value table 301).
    void takeItemUnit(int unit);

    int get_index_of_RM_code(int rm_code_prm) const;
    int get_index_of_batched_RM(int rm_code_prm) const;
    void Assign_to_Card(CardModel& Another_Card, bool Including_Modif, bool Rebuild) const;
    void log_mix(const QString& msg_prm) const;
    int Get_modif() const { return 0; }
    void show_ticket() const {}
};

// The key of a line in the grading order: the integer part of its total pass plus 10000000, then its
// own key, so the list sorts by pass.
QString Grading_Key(const TBatch_card_item& item, const QString& ownKey);
// "BBM_BOOK_NO = :B and BBM_CUST_CODE = :C ... and BBM_BATCH_UNIT = :U": the six keys of a mix version
// in the table whose columns have the prefix.
QString Mix_Version_Keys(const QString& prefix);
// Numbers as the card's log lines write them.
QString Log_Num(double value);
