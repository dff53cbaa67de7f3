#pragma once
// The accounting definitions: per branch (branch 0 for the defaults of every branch without rows of
// its own) the cash account of each income type and currency, and the debit and credit account of
// each special account type. Each of the two panels browses the row under its grid's cursor (the type
// fields locked; "New", "Update", "Delete") or, after "New", takes a new row ("New", "Add", "Undo").

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>
#include <memory>

inline const QString kAccountingDefForm = QStringLiteral("Tfrm_Accounting_Def");

class Tfrm_Accounting_Def : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit Tfrm_Accounting_Def(QWidget* parent = nullptr);
    ~Tfrm_Accounting_Def() override;

    // One of the two account panels: its grid over the branch's rows, three code edits (the first
    // the row's type; for cash the second, the currency, too) and three buttons.
    struct Panel {
        QWidget* page = nullptr;
        QLabel* branchLabel = nullptr;
        QTableView* grid = nullptr;
        QueryTableModel* model = nullptr;
        std::unique_ptr<TQZRZQQuery> query;
        TSlctAdo* edits[3] = {};
        QPushButton* buttons[3] = {}; // "New"; "Add"/"Update"; "Undo"/"Delete"
        bool newMode = false;
    };

    QTabWidget* PageControl1;
    QTableView* Dbg_Branches;
    std::unique_ptr<TQZRZQQuery> Qry_Branches;
    Panel Cash, Special;
    QPushButton* Btn_Default;
    QPushButton* Btn_Exit;
    int Current_Branch = 0;

    void Set_Branch(int branch, const QString& name);
    void New_Row(Panel& p);
    void Browse_Row(Panel& p);
    void Save(Panel& p);
    void Delete_Or_Undo(Panel& p);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildPanel(Panel& p, bool cash);
    void reopen(Panel& p);
    bool isCash(const Panel& p) const { return &p == &Cash; }
    QueryTableModel* m_branchModel = nullptr;
};
