#pragma once
// The run-time designer: a working copy of a table's screen (its grid over the kind's columns, then
// its detail panel and pages) whose controls the user drags, sizes and snaps to a grid of steps.
// Confirming stages the layout in the definition module (DM_TABLES) and writes it in one
// transaction; cancelling or leaving writes nothing. Opened modally by the host form's Ctrl+D for
// members of the table's design group; one at a time. Main thread only.

#include "core/forms/start_form.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QueryTableModel;
class TQZRZQQuery;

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
    QTableView* DesignGrid = nullptr;
    QPushButton *BtDesign, *BtDesignValues, *BtConfirmGrIDDesign, *BtCancelGrIDDesign, *BtDesignDetails,
        *BtConfirmDetailsDesign, *BtCancelDesignUpdate, *BtDragResize, *Bt_Allign, *BTN_EXIT;
    QSpinBox *UD_V_Grid, *UD_H_GRID;
    QLabel *Lb_V_Grid, *lb_H_Grid;

    void BtDesignClick();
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

private:
    void gridButtons(bool designing);
    void detailsButtons(bool designing);
    void endDetailsDesign();
    void clearGridDesign();
    // Stages with the writers, then writes in one transaction; false (with the message) on failure.
    bool writeDesign(const std::function<void()>& stageAll);

    std::unique_ptr<TQZRZQQuery> m_query;
    QueryTableModel* m_source = nullptr;
    int m_gridKind = -1, m_detailKind = 0;
    bool m_details = false;
    bool m_dragMode = true;
};

// Installs the designer as the host form's Ctrl+D target: it makes the definition module, shows the
// designer modally and frees both.
void Install_Designer();
