#pragma once
// "Stock Entry (Single)": one delivery of one raw material into a plant. Opened new from the menu
// (entry type 1, with or without a laboratory sample), filled from a weighbridge file, or in update
// mode from the entry docket view. The save's checks and writes are production/stock/entry_save.h;
// the form asks the capacity question, shows the refusals, and after the commit confirms, prints,
// opens the sample entry and, for a weighbridge file, logs it and moves it to the backup folder.

#include "core/forms/start_form.h"
#include "production/stock/entry_records.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class QFrame;

class TFrm_StockEnt_Single : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Entry_Type MEMBER Entry_Type)
    Q_PROPERTY(bool Allow_sample_entry MEMBER Allow_sample_entry)
    Q_PROPERTY(bool Update_Mode MEMBER Update_Mode)
    Q_PROPERTY(int SPD_DOCKET_TYPE MEMBER SPD_DOCKET_TYPE)
    Q_PROPERTY(int Spd_branch_no MEMBER Spd_branch_no)
    Q_PROPERTY(int Spd_docket_No MEMBER Spd_docket_No)
    Q_PROPERTY(bool bImportFromFile MEMBER bImportFromFile)
    Q_PROPERTY(QString ImportFileName MEMBER ImportFileName)
    Q_PROPERTY(QString sDate MEMBER sDate)
    Q_PROPERTY(QString spakCode MEMBER spakCode)
    Q_PROPERTY(QString siteCode MEMBER siteCode)
    Q_PROPERTY(QString materialCode MEMBER materialCode)
    Q_PROPERTY(QString netoWeight MEMBER netoWeight)
    Q_PROPERTY(QString companycode MEMBER companycode)
    Q_PROPERTY(QString truckNum MEMBER truckNum)
public:
    explicit TFrm_StockEnt_Single(QWidget* parent = nullptr);

    // Set by openers
    int Entry_Type = EntryType::Supplier;
    bool Allow_sample_entry = false;
    bool Update_Mode = false;
    int SPD_DOCKET_TYPE = 0;
    int Spd_branch_no = 0;
    int Spd_docket_No = 0;
    bool bImportFromFile = false;
    QString ImportFileName;
    QString sDate, spakCode, siteCode, materialCode, netoWeight, companycode, truckNum;

    // Internal state
    int Local_Plant = 0;
    int Supp_code = 0, Supp_plant_code = 0, Rm_code = 0, Group_Num = 0;
    int Rm_entry_uom = 0, rm_inventory_uom = 0, Item_Uom = 0;
    QString Raw_mat_item_code, Raw_mat_conv_item_code, Raw_Mat_Item_desc;
    double Item_qty = 0, RM_qty = 0, Conversion_ratio = 1;
    qint64 Factor_M = 0, Factor_D = 0;
    int spd_last_status = 0;
    bool TransportIncludedLocked = false;
    bool New_Item = false;

    TSlctAdo* Select_Plant;
    QDateEdit* Dtp_Entry_Date;
    QTimeEdit* Dtp_Entry_Time;
    QFrame* Pnl_Supplier;
    TSlctAdo* Select_Supplier;
    TSlctAdo* Select_Supp_Plant;
    QLineEdit* Edt_Supp_Dock_No;
    QLineEdit* Edt_Cost;
    QDateEdit* Dtp_Docket_Date;
    QTimeEdit* Dtp_Docket_Time;
    TSlctAdo* Select_Transporter;
    QFrame* Pnl_Transporter;
    TSlctAdo* Select_Truck;
    QLineEdit* Edt_Trailer;
    QLineEdit* Edt_Tran_Dock_No;
    QLineEdit* Edt_Tran_Cost;
    QCheckBox* Chk_Transport_Included;
    TSlctAdo* Select_Group;
    TSlctAdo* Select_Raw_Mat;
    QFrame* Pnl_Silo;
    TSlctAdo* Select_Silo;
    QLineEdit* Edt_Quantity;
    QLabel* Lbl_Entry_Uom;
    QFrame* Pnl_Alias;
    QLabel* Lbl_Alias_Item;
    QLabel* Lbl_Rm_Qty;
    QLabel* Lbl_Real_Uom;
    TSlctAdo* Select_Quality;
    QCheckBox* Chk_Sample;
    QLineEdit* Edt_Info1;
    QLineEdit* Edt_Info2;
    QCheckBox* Chk_Print;
    QPushButton* Btn_OK;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1;

    void New_Docket();
    void Extract_Docket_Detailes_Update();
    void ImportFromFile();
    int Get_Silos_Num(int rawMat) const;
    int Get_Truck_No(const QString& truckNo) const;

    void PlantExit();
    void SupplierExit();
    void SuppPlantExit();
    void GroupExit();
    void RawMatExit();
    void SiloExit();
    void QuantityExit();
    void CostExit(QLineEdit* edit);
    void TransporterExit();
    void TruckExit();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildSupplierPanel();
    void buildTransporterPanel();
    void layOutFields();
    void connectHandlers();
    void Apply_Item_Alias();
    void limitLists();
    void limitSilos();
    void showRmQty();
    void afterSave(const SuppDockKey& key);
    void openSample(const SuppDockKey& key);
    void Backup_Import_File();
    bool m_shown = false;
    bool m_loading = false;
    ItemAlias m_alias;
};
