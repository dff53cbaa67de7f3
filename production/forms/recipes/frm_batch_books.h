#pragma once
// "Batch Books" (menu 710): the books with their panel (New, Add/Update, Delete/Undo, Copy), the items
// of the selected book's general scope with their search, new items and their recipes, the older
// versions of an item, and the page of the book's raw-material sources; and "New Batch Book Item",
// which asks a new item's code (and, for production mixes, its plant and batch unit).
//
// Writes go through production/recipes (batch_books.h, recipe_store.h, raw_sources.h); a book, its
// items, recipes and sources change only for the group in the book panel.

#include "core/db/grid_sort.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <array>
#include <functional>

class TFrm_New_Batch_Book_Item : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int BBI_BOOK_NO MEMBER BBI_BOOK_NO)
    Q_PROPERTY(QString New_Item_Code MEMBER New_Item_Code)
    Q_PROPERTY(bool Get_Prod_Plant MEMBER Get_Prod_Plant)
    Q_PROPERTY(QString Item_Code_d MEMBER Item_Code_d)
    Q_PROPERTY(int Prod_Plant_d MEMBER Prod_Plant_d)
    Q_PROPERTY(int Prod_Batch_Unit_d MEMBER Prod_Batch_Unit_d)
    Q_PROPERTY(int New_Prod_Plant MEMBER New_Prod_Plant)
    Q_PROPERTY(int New_Prod_Batch_Unit MEMBER New_Prod_Batch_Unit)
    Q_PROPERTY(bool Do_Duplicate MEMBER Do_Duplicate)
public:
    explicit TFrm_New_Batch_Book_Item(QWidget* parent = nullptr);

    int BBI_BOOK_NO = 0;
    QString New_Item_Code;
    bool Get_Prod_Plant = false;
    QString Item_Code_d;
    int Prod_Plant_d = 0;
    int Prod_Batch_Unit_d = 0;
    int New_Prod_Plant = 0;
    int New_Prod_Batch_Unit = 0;
    bool Do_Duplicate = false;

    QLineEdit* Edt_Item_Code;
    QLineEdit* Edt_Item_Desc;
    QGroupBox* Grp_Location;
    TSlctAdo* Select_Plant;
    TSlctAdo* Select_Batch_Unit;
    QGroupBox* Grp_Duplicate;
    QLineEdit* Edt_Dup_Code;
    QLineEdit* Edt_Dup_Desc;
    QLabel* Lbl_Dup_Location;
    QCheckBox* Chk_Duplicate;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void Item_Code_Exit();
    void Item_Code_DblClick();
    void Plant_Exit();
    void Btn_OkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

class Tfrm_Batch_Books : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_Batch_Books(QWidget* parent = nullptr);
    ~Tfrm_Batch_Books() override;

    bool New_Batch_Book = false;
    bool New_Batch_book_Item = false;
    bool New_Rm_Source = false;
    int BBI_BOOK_NO = -1;
    bool after_show = false;
    int batch_book_view_tbl = 0;
    // The row-change handler the screen engine installed on the books query, called after the form's.
    std::function<void(TQZRZQQuery&)> qry_batch_book_after_scrol_prev;

    QTabWidget* PageControl1;
    QWidget* Ts_Books;
    QWidget* Ts_Items;
    QWidget* Ts_Raw_Src;
    // Books
    QTableView* Grd_Books;
    TQZRZQQuery* Qry_Batch_Book;
    QLineEdit* Edt_Code;
    QLineEdit* Edt_Description;
    TSlctAdo* Select_Status;
    TSlctAdo* Select_Group;
    TSlctAdo* Select_Grade_Type;
    std::array<TSlctAdo*, 6> Select_Ret_Modif;
    QPushButton* Btn_New;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Copy;
    QPushButton* Btn_Raw_Prices;
    TXQQBF* Btn_Qbf;
    Txqprint* Btn_Reports;
    QWidget* Pnl_Books_Grid;
    QWidget* Pnl_Books_Bottom;
    // Items
    QLabel* Lbl_Items_Book;
    QTabWidget* PageControl2;
    QWidget* Ts_Items_List;
    QWidget* Ts_History;
    QTableView* Grd_Items;
    TQZRZQQuery* Qry_Items;
    QLineEdit* Edt_Search_Desc;
    QLineEdit* Edt_Search_Code;
    QPushButton* Btn_Search;
    QLineEdit* Edt_Last_Ver;
    QLineEdit* Edt_Last_Modif;
    TSlctAdo* Select_Item_Status;
    QCheckBox* Chk_Base_Only;
    QPushButton* Btn_Item_New;
    QPushButton* Btn_Item_Update;
    QPushButton* Btn_Mix_Recipe;
    QPushButton* Btn_Design;
    QPushButton* Btn_Production;
    QLabel* Lbl_History_Item;
    QTableView* Grd_History;
    TQZRZQQuery* Qry_History;
    QPlainTextEdit* Mem_Explain;
    QPushButton* Btn_Hist_Recipe;
    // Raw-material sources
    QLabel* Lbl_Src_Book;
    QWidget* Pnl_Sources;
    QTableView* Grd_Sources;
    TQZRZQQuery* Qry_Sources;
    QWidget* Pnl_Src_Keys;
    TSlctAdo* Select_Src_Raw_Mat;
    QLineEdit* Edt_Src_Supplier;
    QPushButton* Btn_Supp_Search;
    QLineEdit* Edt_Src_Supp_Name;
    TSlctAdo* Select_Src_Plant;
    QLineEdit* Edt_Default_Price;
    QLineEdit* Edt_Src_Up;
    QLineEdit* Edt_Src_Down;
    QPushButton* Btn_Src_New;
    QPushButton* Btn_Src_Add;
    QPushButton* Btn_Src_Delete;
    QPushButton* Btn_Replacements;
    QStatusBar* StatusBar1;

    // Books
    void Open_Books(int select);
    void Btn_NewClick();
    void Btn_AddClick();
    void Btn_DeleteClick();
    void Btn_CopyClick();
    void Btn_Raw_PricesClick();
    // Items
    void Items_Page_Show();
    void Items_List_Show(bool force);
    void Btn_SearchClick();
    void Btn_Item_NewClick();
    void Btn_Item_UpdateClick();
    void Btn_Mix_RecipeClick();
    void Btn_DesignClick();
    void Btn_ProductionClick();
    void History_Show();
    void Btn_Hist_RecipeClick();
    // Sources
    void Sources_Show();
    void Supplier_Exit();
    void Btn_Supp_SearchClick();
    void Btn_Src_NewClick();
    void Btn_Src_AddClick();
    void Btn_Src_DeleteClick();
    void Btn_ReplacementsClick();
    // Re-sorts a grid's query by its column, as a click on the title does.
    void Sort_Grid(QTableView* grid, int column);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildBooksTab();
    void buildItemsTab();
    void buildHistoryPage();
    void buildSourcesTab();
    void buildSourceKeys();
    void connectHandlers();
    // The columns each grid shows and the sorting by a click on a title.
    void setGridTitles();
    struct GridInfo {
        TQZRZQQuery* query;
        QueryTableModel* model;
        QList<Grid_Column_Title> titles;
    };
    void bookMoved();
    // Builds the books grid from its screen definition; false when it could not.
    bool buildDefinedGrid();
    void itemMoved();
    void historyMoved();
    void sourceMoved();
    void setSourceKeysEnabled(bool enabled);
    void showPanelBook();
    void arrange(QTableView* grid, const QList<Grid_Column_Title>& titles);
    void openItems(const QString& sql, const QString& select = {});
    bool groupCheck(bool strict) const;
    int selectedBook() const;
    QString selectedItem() const;
    int itemInt(const char* field) const;
    struct EditorResult {
        bool saved = false;
        int version = 0;
    };
    EditorResult openRecipe(int customer, int site, const QString& item, int plant, int unit, int version,
                            bool permission);

    QueryTableModel* m_books;
    QueryTableModel* m_items;
    QueryTableModel* m_history;
    QueryTableModel* m_sources;
    QHash<QTableView*, GridInfo> m_grids;
    int m_listedBook = -2;
    bool m_shown = false;
};
