#pragma once
// The items list of one item group (or of every item with a unit, "View All") and the new-item
// dialog. Both work on the items data module their opener hands down; opened through the registry
// without one, the list makes its own.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TDM_ITEMS;

class TFRM_ITEMS : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString GROUP_CODE MEMBER GROUP_CODE)
    Q_PROPERTY(bool called_from_main MEMBER called_from_main)
    Q_PROPERTY(int LEN_Count MEMBER LEN_Count)
public:
    explicit TFRM_ITEMS(QWidget* parent = nullptr);

    QString GROUP_CODE; // empty: every item with a unit, and no New
    bool called_from_main = false;
    int LEN_Count = 0; // characters of the group's code path
    TDM_ITEMS* Dm_Items = nullptr;
    bool* Father_Enabled = nullptr;
    int Item_Table = 0;
    bool Child_Enabled = true;

    QTableView* Grd_Items;
    QPushButton* Btn_New;
    QPushButton* Btn_Update;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Accounts;
    QPushButton* Btn_Exit;
    QStatusBar* StatusBar1; // the date and the time, kept current

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void newItem();
    void updateItem();
    void deleteItem();
    void accounts();
    QString currentCode() const;

    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};

class TFRM_NEW_ITEM : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_NEW_ITEM(QWidget* parent = nullptr);

    QString GROUP_CODE;
    int Item_Table = 0;
    TDM_ITEMS* Dm_Items = nullptr;
    int LEN_count = 0;
    bool* Father_Enabled = nullptr;
    int LOCAL_CODE_LEN = 0;
    QString Item_created; // the code made, empty when none

    QLineEdit* Edt_Code;
    QListWidget* Lst_Codes;
    QLineEdit* Edt_Description;
    QLineEdit* Edt_Short_Description;
    QLineEdit* Edt_Description_Eng;
    QLineEdit* Edt_Short_Description_Eng;
    QComboBox* Cmb_Unit;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;
    QStatusBar* StatusBar1; // the date and the time, kept current

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void codeListLeft();
    void codeEditLeft();
    void proposeDescription(const QString& text);
    void ok();

    QString m_groupDescription;
    QString m_proposedDescription; // the description the code gave, until the user types another
    bool m_descriptionClickedIn = false;
    bool m_shown = false;
};
