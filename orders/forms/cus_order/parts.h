#pragma once
// What the customer order form shares with its parts: the order's state (CusOrderState) and small
// helpers: the pick lists, the list tabs' grid filling and a field's editability.

#include "core/types/datetime.h"
#include "orders/details/order_additions.h"
#include "orders/details/order_operations.h"
#include "orders/entry/order_masters.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QTableWidget;
class QWidget;
class TRemarks_grid_manager;
class TSlctAdo;

// The value tables the order form's parts read.
namespace CusOrderValues {
inline constexpr int kCustomerStatuses = 102, kOrderStatuses = 3220, kOrderUsages = 3206, kDispatchers = 3208;
} // namespace CusOrderValues

// check_cust_data results.
namespace CustCheck {
inline constexpr int Ok = 0;
inline constexpr int CreditExceeded = 1;
inline constexpr int StatusNotOk = 9;
inline constexpr int NotFound = 10;
} // namespace CustCheck

// The order's state as the form holds it between handlers. It holds values only: a part that needs
// another part's step says so by a signal the form connects, and never calls back into the form.
// The form derives from it, so openers and tests read and set these fields on the form; the tab
// pages are handed it once, by their setup().
class CusOrderState {
public:
    CusOrderState();
    virtual ~CusOrderState();
    CusOrderState(const CusOrderState&) = delete;
    CusOrderState& operator=(const CusOrderState&) = delete;

    // Set by the opener.
    int COR_PLANT = 0;
    int COR_NUMBER = 0;         // 0: a new order
    int create_like_option = 0; // 1: copy the shown order; 2: copy what is not yet supplied
    bool is_local = false;
    int Local_Dispatcher = 0;
    int Local_Plant = 0;
    int Regional_Dispatcher = 0;
    QVariant Dispatchers_Lst; // the opener's lists, handed on to the plan
    QVariant Plants_Lst;
    bool Update_Permission = false;
    bool Disp_Update_Permission = false;
    bool Qnt_Not_Supplied = false;
    bool The_Same_Plant = false;
    bool From_Plan = false;
    bool From_Cus_Order = false;
    bool From_Orders_Msg = false;
    bool allow_create_load = true;
    bool create_load = false;
    bool FORCE_CHANGE_STATUS = false;
    QString Wait_and_Update_ItemID;
    bool edt_item_alias_modified = false;

    // The form's state, shared by the handlers of its tabs.
    int COR_CUST_CODE = 0;
    int COR_WALKIN_BRANCH = 0;
    int COR_SITE_number = 0;
    int COR_DEST_NUMBER = 0;
    int COR_CONTRACT = 0;
    int COR_site_contract = 0;
    int COR_CALC_CONTRACT = 0;
    int Cor_Customer_Contract = 0;
    bool Flag_Force_Contract_Change = false;
    int Customer_Status = 0;
    int def_Order_Status = 0;
    int Def_site_type = 0;
    int def_site_status = 0;
    QString Cust_allowed_plants;
    bool walkin_found = false;
    bool site_found = false;
    bool dest_found = false;
    bool site_active = false;
    bool site_distance_exists = false;
    int site_default_dist_code = 0;
    double cor_dest_max_size = 0;
    double cor_site_max_size = 0;
    int order_status = 0;
    int prev_order_status = 0;
    bool Prev_active = false;
    int Original_Dispatcher = 0;
    DateTime Req_DateTime;
    bool Time_Changed = false;
    QString prod_item_code;
    QString Prev_item_code;
    int itm_production_code = 0;
    double prod_ratio = 1;
    double prod_Trim_water_ratio = 0;
    double cor_Supp_qty = 0;
    bool item_alias_found = false;
    bool must_enter_ref = false;
    QString Old_Customer;
    bool New_Order = true;
    bool New_ORDER_Oper = false;
    bool New_Order_Add = false;
    bool new_order_trans_add = false;
    bool new_order_tect_add = false;
    std::unique_ptr<TRemarks_grid_manager> rem_grid_manager;
    bool In_Show = false;
    int slct_exp_lvl_tbl = 0;
    int BLOCK_MODIFY_CONTRACT = 0;
    int CST_MODIFY_CONTRACT = 0;
    int cor_contact_person_code = -1; // -1 none loaded, 0 typed, 1 the site's default, else chosen
    QString Active_site_status_sql;
    int city_def_mirror_site = 0;
    QStringList slct_mirror_site_sel_sql; // the mirror-site pick list as designed
    int Site_change_group = 0;
    int new_remark_mode = 0;
    int ORDER_REMARK_DIRECTION = 3224;
    QString prev_req_plant; // the required plant last accepted, put back for a dispatcher not found
    QString prod_unit;      // the production unit's abbreviation, shown beside the production quantity

    // The order's operations and three kinds of additions, edited in memory and written by the save.
    OrderOperationList Order_Operations;
    OrderAdditionList Order_Additions{OrderAdditionKind::Item};
    OrderAdditionList Order_Trans_Additions{OrderAdditionKind::Transport};
    OrderAdditionList Order_Tech_Additions{OrderAdditionKind::Technical};
};

// A typed number, or the fallback when the text is not one.
int intOr(const QString& text, int fallback);

// The number as text, or empty for 0 (an edit left blank).
QString numberOrEmpty(int value);

// Points a picker at its list query and the locate clause its typed code is checked by.
void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc);

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account);
// The pick list of an account's sites (a walk-in's sites are kept under its branch).
QString sitePickSql(int walkinBranch, int account);

// Sets a picker's code and shows its description.
void setTranslated(TSlctAdo* edit, const QString& text);

// A value table line's description, empty when there is none.
QString valueDesc(int table, int line);
// A list tab's grid carries the titles in row 0; its data rows start below.
inline constexpr int kListFirstRow = 1;
// Fills a list tab's grid: titles in row 0, the rows numbered in column 0, the current row (an index
// into rows, or -1) selected. Column 0 is 50 pixels wide, the others take their shares of the rest.
void fillListGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
                  const QList<QStringList>& rows, int current);
// A field the user may type in (and tab to), or one that only shows its value.
void setEditable(QWidget* edit, bool editable);
