#pragma once
// "Sample Entry": registers laboratory samples of an item at a plant and batch unit, with their
// references, customer and site, remarks and the tests to run; Save writes them (sample_entry.h) and,
// when the item has a test to enter at once, opens the test entry form on it.
//
// Openers: docket management (No_Data_Entry: the docket's fields are taken as set and locked, only the
// manual identifier, tests and remarks change), the single raw-material entry (its receipt's fields,
// then reads SMP_NUMBER), or a sample order (SMO_NUMBER, Called_From_Sample_Order: closes after a
// save).

#include "core/forms/start_form.h"
#include "production/lab/sample_entry.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Tfrm_Sample_entry : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool No_Data_Entry MEMBER No_Data_Entry)
    Q_PROPERTY(bool Called_From_Sample_Order MEMBER Called_From_Sample_Order)
    Q_PROPERTY(int SMO_NUMBER MEMBER SMO_NUMBER)
    Q_PROPERTY(QString SMO_ITEM_CODE MEMBER SMO_ITEM_CODE)
    Q_PROPERTY(int SMP_NUMBER MEMBER SMP_NUMBER)
public:
    explicit Tfrm_Sample_entry(QWidget* parent = nullptr);
    ~Tfrm_Sample_entry() override;

    // Set by openers
    bool No_Data_Entry = false;
    bool Called_From_Sample_Order = false;
    int SMO_NUMBER = 0;
    QString SMO_ITEM_CODE;
    // Read by openers: the last sample saved
    int SMP_NUMBER = 0;

    // Internal state
    int Sample_freq = 0;
    int smpl_export_tbl = 0;
    int SMO_SOURCE = 0;
    int OLD_SMO_NUMBER = 0; // the order number when its field was entered
    bool Ok_Flag = true;
    bool From_Order = false;
    bool changes = false, changes_rem = false, First_Remark_Exists = false, New_Remark = false;

    QTabWidget* PageControl1;
    QWidget* Ts_Sample;
    QWidget* Ts_Remarks;
    QWidget* Pnl_Sample;
    TSlctAdo* Select_Plant;
    TSlctAdo* Select_Batch_Unit;
    QLineEdit* Edt_Item;
    QLabel* Lbl_Item_Desc;
    TSlctAdo* Select_Sample_Type;
    QDateEdit* Dtp_Date;
    QTimeEdit* Dtp_Time;
    QLineEdit* Edt_Order_Number;
    TSlctAdo* Select_Int_Ref;
    QLineEdit* Edt_Ext_Ref;
    TSlctAdo* Select_Truck;
    QLineEdit* Edt_Batch_Num;
    QLineEdit* Edt_Lot_Num;
    QLineEdit* Edt_Man_Id;
    QLabel* Lbl_No_Of_Samples;
    QLineEdit* Edt_No_Of_Samples;
    QWidget* Pnl_Customer;
    QRadioButton* Rb_Regular;
    QRadioButton* Rb_Walkin;
    TSlctAdo* Select_Walkin_Branch;
    QLineEdit* Edt_Cust_Code;
    QPushButton* Btn_Cust_Search;
    QLineEdit* Edt_Cust_Name;
    QWidget* Pnl_Site;
    TSlctAdo* Select_Site;
    QLineEdit* Edt_Site_Name;
    QListWidget* Clb_Compulsory;
    QListWidget* Clb_Available;

    QDateEdit* Dtp_Rem_Date;
    QTimeEdit* Dtp_Rem_Time;
    TSlctAdo* Select_Rem_Type;
    QLineEdit* Edt_Remark;
    QTableWidget* Grd_Remarks;
    QPushButton* Btn_Add_Remark;
    QPushButton* Btn_New_Remark;
    QPushButton* Btn_Delete_Remark;

    QPushButton* Btn_Save;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Exit;

    // Exit handlers of the fields, as openers and tests run them.
    void PlantExit();
    void ItemExit();
    void SampleTypeExit();
    void DateExit();
    void IntRefExit();
    void OrderNumberEnter();
    void OrderNumberExit();
    void CustCodeExit();
    void CustNameExit();
    void SiteExit();
    void RegularClick();
    void WalkinClick();

    void AddRemarkClick();
    void NewRemarkClick();
    void DeleteRemarkClick();
    void RemarkGridClick(int row);

    void SaveClick();
    void ClearClick();
    void ExitClick();

    // Opens the test entry form on the test of the current sample; repeats for the next test it names.
    void Do_Execute_Test(int testId, int subCount);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TXQTest_Item_Obj> m_compulsory, m_available;
    std::optional<SampleOrder> m_order; // the sample order loaded by its number
    void presetFromOrderSample(const OrderSample& last);
    int m_remarkRows = 0;

    void buildSampleTab();
    void buildCustomerPanel();
    // What the fields, the remarks and the chosen tests ask the save to store.
    SampleSaveInput saveInput() const;
    void connectSampleFields();
    void buildRemarksTab();
    void Do_clear(bool full);
    void Refresh_Clb_Tests();
    void setDocketList();
    void applyTypeRules(const SampleTypeRules& r);
    void Do_Write_Customer_Detailes(int walkin, int customer, bool empty, int site);
    void setSiteList(int walkin, int customer);
    void lockCustomer(bool locked);
    void resetRemarkEditors();
    void sizeTestLists();
    bool customerLocked() const;
};
