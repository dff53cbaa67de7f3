#pragma once
// The run-time designer: a working copy of a table's screen (its grid over the kind's columns or, for
// a control grid, one row of controls; then its detail panel and pages), or of a value list's grid
// and line details, whose controls the user drags, sizes and snaps to a grid of steps.
// Confirming stages the layout in the definition module (DM_TABLES) and writes it in one
// transaction; cancelling or leaving writes nothing. Opened modally by the host form's Ctrl+D for
// members of the table's design group; one at a time. Main thread only.

#include "core/forms/start_form.h"
#include "core/values/definitions.h"
#include "core/values/packed_record.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class QSpinBox;

class TFrmDesignScreen : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrmDesignScreen(QWidget* parent = nullptr);
    ~TFrmDesignScreen() override;

    int TheTABLEID = 0;
    int Db_Id = 0;
    QString Sql_text_for_design;
    int Horizontal_Grid = 0, Vertical_Grid = 0;

    QWidget *Pn1, *Pn2, *Pn3;
    QTabWidget* MyPage;
    QWidget* MyCtrlGrid_To_Design; // stands for a control grid while it is designed
    QTableView* DesignGrid = nullptr;
    QPushButton *BtDesign, *BtDesignValues, *BtConfirmGrIDDesign, *BtCancelGrIDDesign, *BtDesignDetails,
        *BtConfirmDetailsDesign, *BtCancelDesignUpdate, *BtDragResize, *Bt_Allign, *BTN_EXIT;
    QSpinBox *UD_V_Grid, *UD_H_GRID;
    QLabel *Lb_V_Grid, *lb_H_Grid;
    TXQQBF* Qbf_design; // query by form over the design query of an SQL table

    void BtDesignClick();
    void BtDesignValuesClick();
    void BtConfirmGrIDDesignClick();
    void BtCancelGrIDDesignClick();
    void BtDesignDetailsClick();
    void BtConfirmDetailsDesignClick();
    void BtCancelDesignUpdateClick();
    void BtDragResizeClick();
    void Bt_AllignClick();

    // The containers whose controls are designed now.
    QList<QWidget*> Designed_Boxes() const;

protected:
    void showEvent(QShowEvent* e) override;
    // Each activation re-reads the table's row and shows it in the query debug view.
    bool event(QEvent* e) override;

private:
    // Re-reads the table's row; the design commands its type allows.
    void readTableType();
    void gridButtons(bool designing);
    // The design grid's handlers, drag mode and panels, once its columns are built.
    void designGridReady(QWidget* box);
    void openDesignQuery();
    void detailsButtons(bool designing);
    void endDetailsDesign();
    void clearGridDesign();
    // Gives the control-grid panel back to the form, hidden and without controls.
    void releaseCtrlGrid();
    // Stages with the writers, then writes in one transaction; false (with the message) on failure.
    bool writeDesign(const std::function<void()>& stageAll);

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_source = nullptr;
    int m_gridKind = -1, m_detailKind = 0;
    bool m_details = false;
    bool m_ctrlGrid = false;
    bool m_values = false; // the table is designed as a value list
    TableType m_type = TableType::Unknown;
    TInfoList m_code, m_data; // the entries of the value line whose details are designed
    bool m_dragMode = true;
};

// Installs the designer as the host form's Ctrl+D target: it makes the definition module, shows the
// designer modally and frees both.
void Install_Designer();
