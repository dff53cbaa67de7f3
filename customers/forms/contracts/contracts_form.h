/*
 * Declares a window that holds four queries beside four grids, with its commands as public methods
 * that other code can call directly as well as through the buttons. The inputs are also Qt
 * properties, so code that knows the form merely as a QObject can set them by name. The private
 * part keeps the list model, the column titles and the flags that the methods share between calls.
 */
#pragma once
// The contracts list: customer contracts (From_cust..To_cust above 0) or general price lists (0..0),
// their details, the newest version's price lines with a cost price, older versions, additions, and
// the commands that create, change, delete, restore, raise and print a contract.

#include "core/db/db_query.h"
#include "core/db/grid_sort.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QFormLayout;
class QSpinBox;
class QVBoxLayout;
class TFrm_Xq_Contracts_Update;

class TFrm_Xq_Contracts : public StartedForm<QWidget> {
    Q_OBJECT
    Q_PROPERTY(int From_cust MEMBER From_cust)
    Q_PROPERTY(int To_cust MEMBER To_cust)
    Q_PROPERTY(bool Auto_new MEMBER Auto_new)
    Q_PROPERTY(bool As_Been_Set MEMBER As_Been_Set)
public:
    explicit TFrm_Xq_Contracts(QWidget* parent = nullptr);
    ~TFrm_Xq_Contracts() override;

    // These four are tied to the Q_PROPERTY lines by name. A caller using setProperty passes the
    // name as a string, so renaming one compiles but the old name no longer reaches the member.
    int From_cust = 0;
    int To_cust = 0;
    bool Auto_new = false;
    bool As_Been_Set = false;
    // Not a Qt property, unlike the four above, so it can be set only through a typed pointer.
    bool bLocking = false;

    // The editor the commands open, before it is shown (tests drive it here).
    std::function<void(TFrm_Xq_Contracts_Update*)> beforeEditorShown;

    // The queries are held by value. They are destroyed after the destructor body but before the
    // QWidget base deletes the child grids, so a grid can outlive its query for a moment.
    TQZRZQQuery Qry_List;
    TQZRZQQuery Qry_Prices;
    TQZRZQQuery Qry_History;
    TQZRZQQuery Qry_Additions;

    // The widget pointers have no initialiser and must be assigned before any method reads them.
    QPushButton* bbtnnew;
    QPushButton* btn_create_like;
    QPushButton* btn_delete;
    QPushButton* btn_update;
    QPushButton* btn_restore;
    QPushButton* btn_raise;
    QPushButton* btn_plants_relation;
    QPushButton* btn_print;
    QPushButton* btn_exit;
    QTabWidget* PageControl1;
    QWidget* tab_list;
    QWidget* tab_details;
    QWidget* tab_prices;
    QWidget* tab_history;
    QWidget* tab_additions;
    QTableView* DBGrid1;
    QTableView* grid_prices;
    QTableView* grid_history;
    QTableView* grid_additions;
    QLineEdit* edt_find_number;
    QLineEdit* edt_find_name;
    QLineEdit* edt_find_customer;
    QPushButton* btn_sites;
    QLabel* lbl_status;
    QLabel* lbl_type;
    QLabel* lbl_auto_index;
    QLabel* lbl_index_percent;
    QLabel* lbl_base_contract;
    QLabel* lbl_active_version;
    QLabel* lbl_valid_price_list;
    QLabel* lbl_line_disc_type;
    QLabel* lbl_ext_cost;
    QLabel* lbl_ext_discount;
    QLineEdit* edt_cost_plant;
    QLabel* lbl_cost_price;
    QSpinBox* ud_version;
    QLabel* lbl_history_date;
    // The history line's details.
    QLabel* lbl_hist_disc_type;
    QLabel* lbl_hist_item;
    QCheckBox* chk_hist_progresive;
    QLabel* lbl_hist_plant;
    QLabel* lbl_hist_payment_terms;
    QLabel* lbl_hist_base_contract;
    QLabel* lbl_hist_ext_base;
    QLabel* lbl_hist_ext_cost;
    QLabel* lbl_hist_ext_discount;
    QStatusBar* StatusBar1;

    void OpenList();
    // A call without an argument counts as a scroll.
    void ContractChanged(bool scrolled = true);
    void PriceLineChanged();
    void LoadHistory(int version);
    void HistoryLineChanged();
    void SortBy(int column);
    void FindNumber();
    void FindName();
    void FindCustomer();
    void New(bool createLike = false);
    void Update();
    void Delete();
    void Restore();
    void SimpleRaise();
    void PlantsRelation();
    void Sites();
    void Print();

    bool isEmpty() const;
    int currentContract() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHistoryPanel(QVBoxLayout* tab);
    void setTabShown(QWidget* tab, bool shown);
    bool tabShown(QWidget* tab) const;
    bool statusAllows(const char* groupField, const char* refusal);
    void prepareEditor(TFrm_Xq_Contracts_Update& editor, bool generalLists, bool oneAccount);
    void reopenOn(int contract);
    // Null until set, unlike the public widget pointers, so these two can be tested.
    QueryTableModel* m_listModel = nullptr;
    QFormLayout* m_historyPanel = nullptr;
    QList<Grid_Column_Title> m_titles;
    bool m_shown = false;
    bool m_additionsTable = true;
};
