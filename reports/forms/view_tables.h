#pragma once
// The list of the user tables the logged-in user may open (those on the user's own menu or on a menu
// of one of the user's groups), searched by number or description, each opened in its own table
// window or, for a statement table, run. Dravik's menu opens it (all tables, or only SQL tables).

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>
#include <memory>

class TFrm_View_Tbl;

class TFrm_View_Tables : public StartedForm<QWidget> {
    Q_OBJECT
    Q_PROPERTY(bool Only_Sql_Tables MEMBER Only_Sql_Tables)
public:
    explicit TFrm_View_Tables(QWidget* parent = nullptr);
    ~TFrm_View_Tables() override;

    bool Only_Sql_Tables = false;

    std::unique_ptr<TQZRZQQuery> Qry_Users_Tables;
    QLineEdit* edt_name;
    QCheckBox* Cb_Case_Sensitive;
    QPushButton *Bt_View, *bt_Close;
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    // The permitted-tables statement, with the SQL-table condition when set.
    QString List_Sql() const;
    // Opens the list in description order.
    void Open_List();
    // The search of the edit's text (on leaving it).
    void Filter_Tables();
    // Opens the current row's table; the window opened, or nullptr (a statement table, no row).
    TFrm_View_Tbl* Bt_ViewClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openWith(const QString& extra, const QString& pattern = QString(), bool bindPattern = false);
    void Qry_Users_TablesAfterOpen();

    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};

// Registers the list under its class name (Dravik only).
void Register_View_Tables_Form();
