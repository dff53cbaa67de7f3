#pragma once
// The transport contracts screen: the list with its finder, sort and print, and the details of one
// contract: header, calculation mode and distance bands, and the cost lines of a version with their
// band rates or fixed-range prices. OK rewrites the active version; New Version numbers the lines on
// screen as the next version from a later start; Restore drops the active version.
//
// The lines grid shows `lines`, one row each; the range grid shows `ranges`, the range list of the
// line being edited until the line's Add / Update takes it.

#include "core/db/db_query.h"
#include "core/db/grid_sort.h"
#include "core/forms/start_form.h"
#include "customers/contracts/trans_contract.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class QSpinBox;

class TFrm_Trans_Contract : public StartedForm<QWidget> {
    Q_OBJECT
    Q_PROPERTY(int Contract_num MEMBER Contract_num)
public:
    explicit TFrm_Trans_Contract(QWidget* parent = nullptr);
    ~TFrm_Trans_Contract() override;

    int Contract_num = 0; // 0: every contract
    int Trans_contract_print_tbl = 0;
    bool After_Show = false;
    bool New_Line = false;
    bool New_Range = false;
    bool New_create_like = false;
    int Trans_contrat_to_display = 0;

    QList<TransLine> lines;
    QList<TRange_Obj> ranges;

    TQZRZQQuery Qry_List;

    QTabWidget* PageControl1;
    QWidget* tab_list;
    QWidget* tab_details;
    QTableView* DBGrid1;
    QPushButton* btn_new;
    QPushButton* btn_print;
    QPushButton* btn_create_like;
    QLineEdit* edt_find_number;
    QLineEdit* edt_find_name;
    TSlctAdo* Select_Cust;
    QLabel* lbl_find_cust;

    QLineEdit* edt_code;
    QLineEdit* edt_description;
    TSlctAdo* Select_Account;
    QLabel* lbl_account;
    QDateEdit* dtp_contract_date;
    QLabel* lbl_last_modif;
    QLineEdit* edt_active_ver;
    QDateTimeEdit* dtp_active_date;
    TSlctAdo* Select_Index_Type;
    QLabel* lbl_index_type;
    QLineEdit* edt_index_percent;
    QComboBox* cmb_mode;
    QCheckBox* chk_calc_cost;
    QCheckBox* chk_wait_override;
    QWidget* pnl_distances;
    QLineEdit* edt_dist[3];
    QTabWidget* pgc_costs;
    QWidget* tab_costs;
    QWidget* tab_ranges;
    QTableWidget* tbl_bands;
    QTableWidget* grid_ranges;
    TSlctAdo* Select_Range;
    QLabel* lbl_range;
    QLineEdit* edt_fixed_cost;
    QLineEdit* edt_unit_cost;
    QPushButton* btn_range_new;
    QPushButton* btn_range_add;
    QPushButton* btn_range_delete;
    QTableWidget* grid_lines;
    TSlctAdo* Select_Plant_1;
    QLabel* lbl_plant;
    TSlctAdo* Select_Truck_1;
    QLabel* lbl_truck;
    TSlctAdo* Select_Trans_Group_Code;
    QLabel* lbl_group;
    QLineEdit* edt_wait_base;
    QLineEdit* edt_wait_unit;
    QLineEdit* edt_wait_cost;
    QLineEdit* edt_min_qty;
    QCheckBox* chk_calc_partial;
    QWidget* pnl_partial;
    QLineEdit* edt_partial;
    QPushButton* btn_line_new;
    QPushButton* btn_line_add;
    QPushButton* btn_line_delete;
    QPushButton* btn_ok;
    QPushButton* btn_new_version;
    QPushButton* btn_restore;
    QSpinBox* ud_version;
    QPushButton* btn_exit;
    QStatusBar* StatusBar1;

    void OpenList();
    void DetailsEntered();
    void Show_Contract_Details(int contract);
    void Show_Version_Lines(int version);
    void ModeChanged();
    void VersionChanged();
    void SelectLine(int row);
    void LineNew();
    void LineAdd();
    void LineDelete();
    void SelectRange(int row);
    void RangeNew();
    void RangeAdd();
    void RangeDelete();
    void Ok();
    void NewVersion();
    void Restore();
    void New(bool createLike = false);
    void Print();
    void SortBy(int column);
    void FindNumber();
    void FindName();
    void FindCustomer();

    int currentContract() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reopenOn(int contract);
    void showLine(int row);
    void fillLineRow(int row);
    void fillRangeGrid(int selected);
    void setLineCaptions(bool newEntry);
    void setRangeCaptions(bool newEntry);
    void clearFinder();
    void foundShown();
    void setDistancesFromList();
    QueryTableModel* m_listModel = nullptr;
    QList<Grid_Column_Title> m_titles;
    bool m_shown = false;
    bool m_loading = false; // the version field is set by the screen, not the user
};
