#pragma once
// Manual docket entry ("Manual Ship Dock Entry"): the user collects entries for deliveries that no
// plant computer recorded in a private staging list ("List"), typing each on "Details", and "Save"
// turns the listed entries into closed, priced dockets. Not modal; several may be open. Opened from
// the menu it lists every entry of the user; opened for an order (COR_PLANT and COR_NUMBER set) only
// the entries of that order, each new one filled from the order. The staging entries outlive the
// form: the same user finds them again on the next opening.
//
// Presets (class name TFrm_Man_Shd_Entry): COR_PLANT, COR_NUMBER.

#include "core/forms/start_form.h"
#include "dockets/manual_entry.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class AdditionGridEditor;

inline const QString kManShdEntryForm = QStringLiteral("TFrm_Man_Shd_Entry");

class TFrm_Man_Shd_Entry : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int COR_PLANT MEMBER COR_PLANT)
    Q_PROPERTY(int COR_NUMBER MEMBER COR_NUMBER)
public:
    explicit TFrm_Man_Shd_Entry(QWidget* parent = nullptr);
    ~TFrm_Man_Shd_Entry() override;

    int COR_PLANT = 0;
    int COR_NUMBER = 0;

    // The settings did not hold whole numbers: the form shows the error and does not open.
    bool Created_Ok() const { return m_createdOk; }
    void setVisible(bool visible) override;

    // The entry being typed, the user's staging number and the dispatcher the dockets get.
    ManualEntry entry;
    int SDT_DISPATCHER = 0;
    int Local_Dispatcher = 0;
    int Local_Plant = 0;
    int SHD_TEMP_VIEW_TBL = 0;
    bool New_Mode = false;
    bool New_Mode_First_Time = true;
    DateTime createdOn;

    QTabWidget* Pc_Main = nullptr;
    QWidget* Ts_List = nullptr;
    QWidget* Ts_Details = nullptr;
    QWidget* Pn_List = nullptr;
    QWidget* Pn_List_Bottom = nullptr;
    QTableView* Dbg_List = nullptr;
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Delete = nullptr;
    QPushButton* Btn_Clear = nullptr;
    QPushButton* Btn_Save = nullptr;
    QCheckBox* Cb_Print_Tickets = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QWidget* Pn_Customer = nullptr;
    QWidget* Pn_Item = nullptr;
    QRadioButton* Rb_Regular = nullptr;
    QRadioButton* Rb_Walkin = nullptr;
    QLineEdit* Edt_Walkin_Branch = nullptr;
    TSlctAdo* Select_Customer = nullptr;
    QLineEdit* Edt_Cust_Name = nullptr;
    TSlctAdo* Select_Site = nullptr;
    TSlctAdo* Select_Contract = nullptr;
    TSlctAdo* Select_Item = nullptr;
    TSlctAdo* Select_Plant = nullptr;
    QLineEdit* Edt_Shd_Num = nullptr;
    QCheckBox* Cb_Manual = nullptr;
    QDateEdit* De_Shd_Date = nullptr;
    QTimeEdit* Te_Shd_Time = nullptr;
    QDateEdit* De_Arrive = nullptr;
    QTimeEdit* Te_Arrive = nullptr;
    QDateEdit* De_Leave = nullptr;
    QTimeEdit* Te_Leave = nullptr;
    TSlctAdo* Select_Truck = nullptr;
    QLineEdit* Edt_Truck_No = nullptr;
    TSlctAdo* Select_Driver = nullptr;
    QLineEdit* Edt_Driver_Name = nullptr;
    TSlctAdo* Select_Transporter = nullptr;
    QLineEdit* Edt_Qnt = nullptr;
    QLineEdit* Edt_Qnt_Prod = nullptr;
    QLineEdit* Edt_Ret_Qnt = nullptr;
    QWidget* Pn_Qnt_Ret = nullptr;
    QCheckBox* Cb_External = nullptr;
    QWidget* Pn_External = nullptr;
    TSlctAdo* Select_Ext_Supp = nullptr;
    QGroupBox* Gb_Ret_Plant = nullptr;
    QGroupBox* Gb_Ret_Shd = nullptr;
    TSlctAdo* Select_Ret_Plant = nullptr;
    QLineEdit* Edt_Ret_Shd_No = nullptr;
    QLineEdit* Edt_Remark = nullptr;
    QPushButton* Btn_Insert = nullptr;
    QPushButton* Btn_Update = nullptr;
    QTabWidget* Pc_Additions = nullptr;
    AdditionGridEditor* Customer_Additions = nullptr;
    AdditionGridEditor* Carrier_Additions = nullptr;

    // The list's operations and the details' buttons.
    void NewClick();
    void DeleteClick();
    void ClearClick();
    void SaveClick();
    void InsertClick();
    void UpdateClick();
    void ShowDetails();
    void Reopen_List();
    int listedRows() const;
    // Puts the list's cursor on an entry; false when it is not listed.
    bool Locate_Entry(int key);

    // The exit rules of the boxes.
    void CustTypeClick();
    void CustomerExit();
    void SiteExit();
    void ContractExit();
    void ItemExit();
    void PlantExit();
    void TruckExit();
    void DriverExit();
    void TransporterExit();
    void QntExit();
    void QntProdExit();
    void RetQntExit();
    void ExternalClick();
    void ExtSuppExit();
    void DocketTimeExit();
    void ShdNumExit();
    void RemarkExit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildList();
    void buildDetails();
    void wirePickers();
    void newEntryDefaults();
    void loadEditedEntry();
    void fillBoxes();
    void fillAdditions();
    void recalcArrival();
    void readDateBoxes();
    void setPlantFilter(int plant);
    bool storeChecked(bool update);
    bool isWalkIn() const;
    void showWalkinBranch(bool shown);

    std::unique_ptr<TQZRZQQuery> Qry_List;
    QueryTableModel* m_model = nullptr;
    QTimer* m_clock = nullptr;
    bool m_createdOk = false;
    bool m_shown = false;
};
