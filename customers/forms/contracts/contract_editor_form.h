#pragma once
// The contract editor: the header, the price lines of the version it shows and the automatic
// additions of one contract or general price list, edited in memory and written by Save. The opener
// sets the mode (Tag: 0 new, 1 change, 2 from a quote), fills the header controls, names the source
// of the lines (Sql_Upd_Text, Sql_add_upd_text or Qt_Id), shows it modally and reads
// Last_New_Contract, the number of the contract it created (0 none).

#include "core/forms/start_form.h"
#include "customers/contracts/contract_editor.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class QFormLayout;

class TFrm_Xq_Contracts_Update : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(QString Sql_Upd_Text MEMBER Sql_Upd_Text)
    Q_PROPERTY(QString Sql_add_upd_text MEMBER Sql_add_upd_text)
    Q_PROPERTY(int Qt_Id MEMBER Qt_Id)
    Q_PROPERTY(int Last_New_Contract MEMBER Last_New_Contract)
public:
    explicit TFrm_Xq_Contracts_Update(QWidget* parent = nullptr);

    int Tag = ContractEditorMode::New;
    QString Sql_Upd_Text;
    QString Sql_add_upd_text;
    int Qt_Id = 0;
    int Last_New_Contract = 0;

    // Working state.
    bool Changes = false;
    int Counter_plant_def = -1;
    qint64 New_Contract_Num = 0;
    QList<T_Price_Rec_Obj> lines;
    QList<ContractAddition> additions;

    // Header.
    QLineEdit* edt_number;
    TSlctAdo* edt_customer;
    QLabel* lbl_customer;
    TSlctAdo* edt_branch;
    QLabel* lbl_branch;
    QLineEdit* edt_description;
    QLineEdit* edt_description_eng;
    QDateEdit* dtp_version_date;
    QTimeEdit* dtp_version_time;
    QLineEdit* edt_version;
    QTabWidget* PageControl1;
    // General.
    TSlctAdo* edt_status;
    QLabel* lbl_status;
    TSlctAdo* edt_type;
    QLabel* lbl_type;
    QDateEdit* dtp_created_on;
    QDateEdit* dtp_last_modify;
    TSlctAdo* edt_item_group;
    QLabel* lbl_item_group;
    QPushButton* btn_generate;
    QDateEdit* dtp_contract_date;
    QDateEdit* dtp_from;
    QDateEdit* dtp_to;
    // Financial.
    TSlctAdo* edt_index;
    QLabel* lbl_index;
    TSlctAdo* edt_currency;
    QLabel* lbl_currency;
    QLineEdit* edt_index_percent;
    QComboBox* rg_auto_index;
    TSlctAdo* edt_base_contract;
    QLabel* lbl_base_contract;
    TSlctAdo* edt_payment_terms;
    QLabel* lbl_payment_terms;
    QCheckBox* cb_allow_no_price;
    QCheckBox* cb_include_vat;
    QLineEdit* edt_min_daily_qnt;
    TSlctAdo* edt_trans_contract;
    QLabel* lbl_trans_contract;
    QPushButton* btn_trans_contract;
    // Prices.
    QTableWidget* Stg_Prices;
    TSlctAdo* edt_item;
    QLabel* lbl_item;
    TSlctAdo* edt_line_branch;
    QLabel* lbl_line_branch;
    TSlctAdo* edt_pay_terms;
    QLabel* lbl_pay_terms;
    QComboBox* cmb_disc_type;
    TSlctAdo* edt_line_base;
    QLabel* lbl_line_base;
    QLineEdit* edt_item_price;
    QLineEdit* edt_discount;
    TSlctAdo* edt_line_index;
    QLabel* lbl_line_index;
    QLineEdit* edt_line_index_percent;
    QLineEdit* edt_ext_base;
    QLineEdit* edt_ext_cost;
    QLineEdit* edt_ext_discount;
    QCheckBox* cb_qnt_progressive;
    QLineEdit* edt_search;
    QPushButton* btn_line_new;
    QPushButton* btn_line_add;
    QPushButton* btn_line_delete;
    // Additions.
    QWidget* tab_additions;
    QTableWidget* stg_additions;
    TSlctAdo* edt_addition_code;
    QLabel* lbl_addition_desc;
    QLineEdit* edt_remark;
    QPushButton* btn_add_new;
    QPushButton* btn_add_add;
    QPushButton* btn_add_delete;
    // Bottom.
    QPushButton* btn_save;
    QPushButton* btn_exit;
    QPushButton* btn_cancel;
    QStatusBar* StatusBar1;

    bool additionsVisible() const;
    void setAdditionsVisible(bool visible);

    void Save();
    void Exit();
    void CancelEdit();
    void NewLine(bool silent = false);
    void AddLine();
    void DeleteLine();
    void SelectLine(int row);
    void DiscTypeChanged();
    void Search();
    void NewAddition();
    void AddAddition();
    void DeleteAddition();
    void SelectAddition(int row);
    void GeneratePriceList();
    void BaseContractLeft();
    void NumberLeft();
    void MarkChanged();
    // Customer's double click: the account picker, started on the current customer.
    void PickCustomer();
    // Item's double click: the item picker; a code still "0" on return is no choice.
    void PickItem();
    // Status's double click: the status-change dialog when the status has a follower, else the list.
    void PickStatus();
    // "Contract": the cartage contract's screen, modeless, when one is chosen.
    void OpenTransContract();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opened by the job sites' "Create" as a new walk-in contract: the opener's fields (New_Walkin_Contract,
    // Caption, Customer, Contract_Number, Branch, Active_Date, End_Date) prepare the header.
    void prepareWalkinContract();
    // Opened by the quotes screen in mode 2: the same fields and Currency, Payment_Terms and
    // Trans_Contract; the number is left to the user or the counter.
    void prepareQuoteContract();
    void presetNewHeader();
    void buildPricesTab();
    void fillGrids();
    // Every code field, and those of the header and of a line; their descriptions follow the codes.
    QList<TSlctAdo*> codeFields() const;
    QList<TSlctAdo*> headerCodes() const;
    QList<TSlctAdo*> lineCodes() const;
    static void describe(const QList<TSlctAdo*>& codes);
    // The field's own pick list; a code chosen that differs marks a change.
    void pickFromList(TSlctAdo* code);
    void showLines();
    void showAdditions();
    T_Price_Rec_Obj lineFromFields() const;
    QList<PriceLineEntry> lineEntries() const;
    // The progressive box on a line's quantity discounts; a line without them gets them when ticked.
    void takeProgressive(T_Price_Rec_Obj& line) const;
    QLineEdit* lineField(PriceLineField field) const;
    bool mayModify(bool silent);
    // The save procedure: asks, writes, and leaves the mode as the result says. False when a save was
    // refused: the changes stay, and Save with them.
    bool saveProcedure(bool fromSaveButton);
    ContractSave collect(bool fromSaveButton) const;
    // Shows or hides a line field of one discount type with its caption; its place stays taken either
    // way, so the fields around it do not move.
    void showLineField(QWidget* field, bool shown);
    QFormLayout* m_lineFields = nullptr;
    bool m_shown = false;
    bool m_lineAddState = true;
    bool m_additionAddState = true;
    bool m_additionsVisible = true;
};
