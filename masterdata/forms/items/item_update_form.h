#pragma once
// The item details dialog: an item's descriptions, unit, tax and flags, its sale and purchase settings
// with their calculation options and satellite items, its property values and its aliases per
// customer site. The item row is written by Ok; the specifications and aliases only when their page
// was shown, each after the row.

#include "core/forms/start_form.h"
#include "masterdata/items/item_update.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_UPDATE_ITEM : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString ITEM_CODE MEMBER ITEM_CODE)
    Q_PROPERTY(int LEN_Count MEMBER LEN_Count)
    Q_PROPERTY(bool called_from_main MEMBER called_from_main)
public:
    explicit TFRM_UPDATE_ITEM(QWidget* parent = nullptr);

    QString ITEM_CODE;
    int LEN_Count = 0;
    bool called_from_main = false;
    bool SpecGridShown = false;
    bool AliasGridShown = false;
    QString old_customer;

    // Header
    QLineEdit* Edt_Item_Code;
    QLineEdit* Edt_Description;
    QLineEdit* Edt_Description_Eng;
    QLineEdit* Edt_Short_Description;
    QLineEdit* Edt_Short_Description_Eng;
    QComboBox* Cmb_Unit_Code;
    QCheckBox* Chk_Un_Taxed;
    QLineEdit* Edt_Base_Factor;
    QComboBox* Cmb_Tax_Code;

    QTabWidget* Pgc_Item;
    QWidget* Tbs_Sell;
    QWidget* Tbs_Purchase;
    QWidget* Tbs_Specification;
    QWidget* Tbs_Alias;

    // Sell and Purchase
    QLineEdit* Edt_Max_Qnt;
    QLineEdit* Edt_Min_Qnt;
    QLineEdit* Edt_PMax_Qnt;
    QLineEdit* Edt_PMin_Qnt;
    TSlctAdo* Slct_Sell_Unit;
    QLineEdit* Edt_Sell_Pkg_Size;
    TSlctAdo* Slct_Trns_Grp_C;
    QCheckBox* Chk_Weigh_On_Exit;
    QCheckBox* Chk_Weigh_On_Entry;
    TSlctAdo* Slct_Production_Code;
    TSlctAdo* Slct_Purchase_Unit;
    QLineEdit* Edt_Purchase_Pkg_Size;
    TSlctAdo* Slct_Trns_Grp_T;
    QPushButton* Btn_Default_Pricing;
    QTabWidget* Pgc_Sell_Calc;
    QTabWidget* Pgc_Purchase_Calc;

    // The four calculation option groups: sale price, sale inventory, purchase price, purchase
    // inventory.
    struct CalcGroup {
        QButtonGroup* options = nullptr;
        QWidget* basePanel = nullptr;
        QLineEdit* baseItem = nullptr;
        QLabel* baseItemDesc = nullptr;
        QLineEdit* baseQuantity = nullptr;
        QWidget* gridPanel = nullptr;
    };
    std::array<CalcGroup, Item_Base_Quantity_Count> Calc;

    // The six satellite grids: included, assembled and replacement items of each side.
    struct Satellite {
        ItemSatellite kind = ItemSatellite::Include;
        QString side;
        QTableWidget* grid = nullptr;
        QPushButton* newRow = nullptr;
        QPushButton* pick = nullptr;
        QPushButton* post = nullptr;
        QPushButton* remove = nullptr;
        QStringList stored; // the item each row had when read; empty for a new row
    };
    std::array<Satellite, 6> Satellites;

    // Property values page
    QTableWidget* Grd_Spec;
    QLineEdit* Edt_Spec_Value;
    QLineEdit* Edt_Spec_Remark;
    QPushButton* Btn_Spec_Update;

    // Alias
    QTableWidget* Grd_Alias;
    QLineEdit* Edt_Alias_Cust;
    QPushButton* Btn_Alias_Search;
    QLabel* Lbl_Alias_Cust_Name;
    TSlctAdo* Slct_Alias_Site;
    QLineEdit* Edt_Alias_Item;
    QLabel* Lbl_Alias_Item_Desc;
    QLineEdit* Edt_Alias_Remark;
    QPushButton* Btn_Alias_New;
    QPushButton* Btn_Alias_Update;
    QPushButton* Btn_Alias_Delete;

    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildHeader();
    QWidget* buildSide(bool sale);
    QWidget* buildCalcPage(int group, const QStringList& options, int satellite);
    QWidget* buildSatellite(int index, ItemSatellite kind, const QString& side, bool withQuantity);
    QWidget* buildSpecification();
    QWidget* buildAlias();

    void load();
    void showCalcPanels(int group);
    void loadSatellite(int index);
    void newSatelliteRow(int index);
    void pickSatelliteItem(int index);
    void postSatellite(int index);
    void deleteSatellite(int index);
    void defaultPricing();
    void pageShown();
    void loadSpecifications();
    void loadAliases();
    void aliasCustomerLeft();
    void aliasRowSelected();
    void aliasUpdate();
    void ok();

    ItemDetails m_item;
    bool m_shown = false;
};
