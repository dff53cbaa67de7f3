#pragma once
// The order form's timing-notes tab. It owns its grid and editors. Timing notes are written at once,
// one transaction each, so they exist for stored orders only.
#include "orders/details/order_timing.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

class CusOrderState;
class QTableWidget;
namespace Ui {
class CusOrderTimingTab;
}

class CusOrderTimingTab : public QWidget {
    Q_OBJECT
public:
    explicit CusOrderTimingTab(QWidget* parent = nullptr);
    ~CusOrderTimingTab() override;
    // The grid and the wiring; called once by the form's constructor.
    void setup(const CusOrderState& state);
    // The buttons work for a stored order only: a new one has no number to keep notes under yet.
    void setButtonsEnabled(bool enabled);
    // What the user typed in the tab's editors, for the form's unsaved changes; the grid is a list the
    // tab loads and writes on its own, no part of them.
    QStringList editorValues() const;

    void LoadOrderTimingToGrid();
    void DisplayOrderTimingRow(int row);
    void StringGrid1SelectCell(int row);
    void btn_timing_newClick();
    void btn_timing_SaveClick();
    void btn_timing_deleteClick();

private:
    int currentTimingId() const;
    OrderTimingNote timingNoteFromEdits() const;
    std::unique_ptr<Ui::CusOrderTimingTab> ui;
    const CusOrderState* f = nullptr;
    QList<OrderTimingNote> m_timingNotes; // the rows of the timing grid, row r is note r - 1
};
