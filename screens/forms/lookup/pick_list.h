#pragma once
// The pick lists of the code-lookup edits: a grid over the edit's candidates, a locate edit that finds
// the first row whose description begins with what the user types, and an OK button. The edit fills
// the public fields, shows the dialog modally and reads the chosen code and description back.
// TFrmDbSelectForm is the data-aware edit's variant: untranslated titles, no width of its own, and a
// locate that always ignores case.

#include "core/forms/start_form.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QTableView;
class QueryTableModel;
struct Code_Lookup;
class TQZRZQQuery;
class TXQ_PIC_BTN;

class TFrmSelectFormADO : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSelectFormADO(QWidget* parent = nullptr);
    ~TFrmSelectFormADO() override;

    QTableView* DbQrySelect;
    QWidget* Panel1;
    QLineEdit* EdLocate;
    TXQ_PIC_BTN* BtOk;

    // The candidates; made when the dialog is shown, freed when it closes.
    TQZRZQQuery* QrySelect = nullptr;

    QStringList Sel_Sql;
    QString Loc_Sql, Sel_Code_FNAME, Sel_Desc_FNAME, Sel_Order_By, Sel_DATABaseNAME;
    int sel_databasenumber = -1;
    bool Sel_Str_Code = false;
    int Sel_Code_WIDth = 0, Sel_Desc_WIDth = 0, Sel_width = 0;
    QString Sel_Result_Code;        // in: the edit's text; out: the chosen code
    QString Sel_Result_DESCRIPTION; // out: the chosen description

    // Takes the SQL, the locate clause, the columns and the database of an edit's lookup.
    void setLookup(const Code_Lookup& lookup);

protected:
    // The data-aware variant's differences.
    bool m_dataAware = false;

    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void openCandidates();
    void fitWidth();
    void findCurrentCode();
    void applyColumnWidths();
    void locate(const QString& text);
    void takeCurrentRow();
    void freeQuery();

    QueryTableModel* m_model = nullptr;
    bool m_opened = false;
};

class TFrmDbSelectForm : public TFrmSelectFormADO {
    Q_OBJECT
public:
    explicit TFrmDbSelectForm(QWidget* parent = nullptr);
};
