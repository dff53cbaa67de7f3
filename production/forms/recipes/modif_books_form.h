#pragma once
// "Modification Books" (menu 720): the books with their panel, New (a book exists only once the rules
// editor stored its first version), Update, the rules editor, Copy and the versions' history; and the
// "New Modif Book" dialog that asks a new book's number, description and kind.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_New_Modif_Book : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString New_Code MEMBER New_Code)
    Q_PROPERTY(QString New_Description MEMBER New_Description)
    Q_PROPERTY(bool Group_Book MEMBER Group_Book)
public:
    explicit TFrm_New_Modif_Book(QWidget* parent = nullptr);

    QString New_Code;
    QString New_Description;
    bool Group_Book = true; // " Operation Type ": "Raw Material Group"; false "Raw Material"

    QLineEdit* Edt_Code;
    QLineEdit* Edt_Description;
    QComboBox* Rg_Oper_Type;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void Btn_OkClick();
};

class TFrm_Modif_Books : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Modif_Books(QWidget* parent = nullptr);
    ~TFrm_Modif_Books() override;

    QTabWidget* PageControl1;
    QWidget* Ts_Books;
    QWidget* Ts_History;
    QTableView* Grd_Books;
    TQZRZQQuery* Qry_Books;
    QLineEdit* Edt_Book_No;
    QLineEdit* Edt_Description;
    QLineEdit* Edt_Creation_Date;
    QLineEdit* Edt_Last_Modif_Date;
    QLineEdit* Edt_Last_Ver;
    TSlctAdo* Select_Group;
    QComboBox* Rg_Oper_Type;
    QPushButton* Btn_New;
    QPushButton* Btn_Update;
    QPushButton* Btn_Modif_Rules;
    QPushButton* Btn_Copy;

    QTableView* Grd_History;
    TQZRZQQuery* Qry_History;
    QLineEdit* Edt_Hist_Book;
    QLineEdit* Edt_Hist_Version;
    QLineEdit* Edt_Hist_Creation;
    QLineEdit* Edt_Hist_Active;
    QLabel* Lbl_Hist_Employee;
    QLineEdit* Edt_Hist_Explain;
    QPushButton* Btn_Hist_Rules;
    QStatusBar* StatusBar1;

    void Btn_NewClick();
    void Btn_UpdateClick();
    void Btn_Modif_RulesClick();
    void Btn_CopyClick();
    void Btn_Hist_RulesClick();
    // Reloads the list and selects the book (the first when it is not there).
    void List_Books(int select);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildBooksTab();
    void buildHistoryTab();
    void connectHandlers();
    struct EditorResult {
        bool saved = false;
        int lastVersion = 0;
    };
    EditorResult openEditor(int book, int version, bool groupBook, bool permission);
    void bookMoved();
    void historyShown();
    void historyMoved();
    int selectedBook() const;
    bool panelGroupBook() const;

    QueryTableModel* m_books;
    QueryTableModel* m_history;
    bool m_shown = false;
};
