/*
 * Both dialogs follow one pattern: queries are members opened on the first show, models feed them
 * to the grids, and flags decide what the buttons do. In the entry dialog the two New flags switch
 * the same fields between adding and updating. In the other, picked() turns the state of the grid
 * into the contract list for Go, Index and Restore, and report() shows the outcome.
 */
#pragma once
// The price modification screens: the entry of modification sets and their lines, and the screen that
// applies a set or the price indices to picked contracts into new versions, or restores them.

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

struct ContractRunResult;

class TFrm_Price_Modif_Entry : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Price_Modif_Entry(QWidget* parent = nullptr);

    bool In_Show = false;
    // On while the fields hold a set that is not saved yet; a successful save or an undo turns it
    // off. New_Det does the same for lines.
    bool New_Modif_Price = false;
    bool New_Det = false;
    // These defaults don't last: the constructor overwrites both numbers from the settings.
    int Price_Modif_View_Tbl = 700;
    int Price_Modif_Det_View_tbl = 710;
    TQZRZQQuery Qry_List;
    // Holds the lines of the set that is current in Qry_List, and stays closed until the lines tab
    // is first entered.
    TQZRZQQuery Qry_Det;
    QTabWidget* PageControl1;
    QTableView* Dbg_List;
    QTableView* Dbg_detailes;
    QLineEdit* Edt_Id;
    TSlctAdo* Select_Group;
    QLineEdit* Edt_Description;
    QDateEdit* Dtp_Date;
    QTimeEdit* Dtp_Time;
    QPushButton* Bt_New;
    QPushButton* Bt_Add_Upd;
    QPushButton* Bt_Del_Undo;
    QLineEdit* Edt_Item_Id;
    QLabel* Edt_Item;
    TSlctAdo* Select_Plant;
    QComboBox* Rdg_Modif_Type;
    QLineEdit* Edt_Round_to;
    QLineEdit* Edt_Modif;
    QPushButton* Bt_Det_New;
    QPushButton* Bt_Det_Add_Upd;
    QPushButton* Bt_Det_Del_Undo;
    QStatusBar* StatusBar1;

    void SetNew();
    void SetSave();
    void SetDeleteOrUndo();
    void LineNew();
    void LineSave();
    void LineDeleteOrUndo();
    void ItemPick();
    void ItemExit();
    // "Invalid Float Number" for a text that gives no number (or -1); the text stays.
    void NumberExit(QLineEdit* edit);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLinesTab(QWidget* lines);
    void connectHandlers();
    void openSets(int id);
    void openLines(const QString& item, int plant);
    void showSet();
    void showLine();
    int currentSet();
    QueryTableModel* m_setModel = nullptr;
    QueryTableModel* m_lineModel = nullptr;
};

class Tfrm_Price_Modif : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_Price_Modif(QWidget* parent = nullptr);

    bool In_Show = false;
    // Set by SelectAll and taken back by a click in the contract grid; it leaves m_marked alone.
    bool All_Selected = false;
    int Contracts_View_Tbl = 75000;
    int Price_List_View_Tbl = 75010;
    TQZRZQQuery Qry_Contracts;
    TQZRZQQuery Qry_Price_List;
    QTableView* Dbg_Cont_List;
    QTableView* Dbg_Price_List;
    TSlctAdo* Select_Batch_Modif;
    QPushButton* Btn_Select_All;
    QPushButton* Bt_Batch_Modif;
    QPushButton* Btn_Index;
    QPushButton* Btn_Restore;
    TXQQBF* XQQBF1;
    Txqprint* xqprint1;
    QLabel* Lbl_Progress;
    QStatusBar* StatusBar1;

    void SelectAll();
    void Go();
    void Index();
    void Restore();
    // The contracts the next run visits.
    QList<int> picked();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openContracts(int contract);
    void openPrices();
    void report(const ContractRunResult& r);
    // Contract numbers in the order of marking. The grid's selection handler keeps the list, and
    // openContracts empties it.
    QList<int> m_marked;
    QueryTableModel* m_contractModel = nullptr;
    QueryTableModel* m_priceModel = nullptr;
};
