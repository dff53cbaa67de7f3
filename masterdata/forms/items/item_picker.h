#pragma once
// The item picker every screen that takes an item code opens modally: a walk down the item-group
// tree, items ordered by code or by name, searches by code, name or the customer site's own
// descriptions, and the items of the client's price list. The chosen code and its group reach the
// opener only on OK; Cancel leaves the opener's preset ("0" for most) as it was.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>

class TFRM_SELECT_ITEM : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString ITEM_CODE MEMBER ITEM_CODE)
    Q_PROPERTY(QString GROUP_CODE MEMBER GROUP_CODE)
    Q_PROPERTY(int Unit_Code MEMBER Unit_Code)
    Q_PROPERTY(int cust_code MEMBER cust_code)
    Q_PROPERTY(int site_code MEMBER site_code)
    Q_PROPERTY(QString cust_name MEMBER cust_name)
    Q_PROPERTY(QString site_desc MEMBER site_desc)
public:
    explicit TFRM_SELECT_ITEM(QWidget* parent = nullptr);
    ~TFRM_SELECT_ITEM() override;

    // Results, written on OK only.
    QString ITEM_CODE;
    QString GROUP_CODE;
    int Unit_Code = 0; // 0 any item, 1 only items without a unit, 2 only items with one
    int cust_code = 0;
    int site_code = 0;
    QString cust_name;
    QString site_desc;
    bool Search_by_item_code = false;
    QString Order_by_items = QStringLiteral("ITEM_CODE");
    QString order_by_groups = QStringLiteral("GROUP_CODE");
    QStringList Father_Stack;

    TQZRZQQuery* Qry_Local_Item;
    TQZRZQQuery* Qry_Father_Item;
    TQZRZQQuery* Qry_Items;

    QTableView* Grd_Groups;
    QTableView* Grd_Items;
    QPushButton* Btn_Zoom_In;
    QPushButton* Btn_Zoom_Out;
    QPushButton* Btn_By_Code;
    QPushButton* Btn_By_Name;
    QPushButton* Btn_Manage_Items;
    QPushButton* Btn_By_Client;
    QLineEdit* Edt_Search;
    QCheckBox* Chk_Case_Sensitive;
    QCheckBox* Chk_By_Alias;
    QWidget* Pnl_Customer;
    QLabel* Lbl_Customer;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    bool itemsShowing() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setGroupLevel();
    void zoomIn();
    void zoomOut();
    void orderBy(bool byCode);
    void searchTyped(const QString& text);
    void searchLeft();
    void aliasClicked();
    void byClient();
    void manageItems();
    void ok();
    void showItems(bool items);
    void openItems(const QString& sql);
    void addAliasColumn();
    QString currentGroup(const char* field) const;

    QueryTableModel* m_groups;
    QueryTableModel* m_items;
    bool m_shown = false;
};
