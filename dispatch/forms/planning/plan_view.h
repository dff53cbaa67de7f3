#pragma once
// The plan on its owner's page control: one tab per element of the plan (element i on tab i), each
// with the trucks grid on top, the plant grid below it and the figures grid at the bottom, one column
// per time frame after the label column. The texts come from Build_Graph_Cells; the cells are drawn
// by their code letter in the element's colours.
//
// The view keeps only widgets; the plan stays the model's. A double click on a frame column says
// which element, which grid and which frame; the owner opens the frame's loads list.

#include "screens/forms/controls/forms_fwd.h"

#include <QObject>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <vector>

class QEvent;
class TXQ_Plan_obj;
class TXq_Main_Obj;

// Draws a cell of a trucks or plant grid: the colour of its code, and the text after the code.
class TPlan_Cell_Delegate : public QStyledItemDelegate {
public:
    TPlan_Cell_Delegate(const TXq_Main_Obj* element, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const TXq_Main_Obj* m_element;
};

// The colour of a cell code in the element's colours; white for any other code.
QColor Plan_Code_Color(const TXq_Main_Obj& element, const QString& cellText);

// The legend edits of the plan screens: five read-only edits whose background is a cell kind's colour,
// kept as the installation stores colours (blue in the high byte, red in the low). A click asks for a
// new colour and stores it in CONCRETE/"SCHEDULE_FRM_COLOR_" + the edit's name; a stored colour of 0
// or more replaces the designed one when the screen is made.
QLineEdit* Make_Legend_Edit(QWidget* parent, const char* name, quint32 designed);
quint32 Legend_Color(const QLineEdit* edit);
void Set_Legend_Color(QLineEdit* edit, quint32 color);
void Pick_Legend_Color(QLineEdit* edit, QWidget* parent);

// The five legend edits of a plan screen.
struct PlanLegend {
    QLineEdit *used, *available, *over, *willCall, *willCallOver;
};
// A press or double click on one of the legend's edits asks for its colour; true when it was one.
bool Legend_Clicked(const PlanLegend& legend, QObject* watched, QEvent* event, QWidget* parent);
// Adds the legend's edits to the row, each after its caption and watched by filter, into the screen's
// members in PlanLegend's order; the two will-call kinds are captioned as the screen words them.
void Add_Plan_Legend(QWidget* parent, QHBoxLayout* row, QObject* filter, const char* willCaption,
                     const char* willOverCaption, std::array<QLineEdit**, 5> edits);

class TPlan_View : public QObject {
    Q_OBJECT
public:
    struct Tab {
        QWidget* Plant_Tab_sheet = nullptr;
        QTableWidget* Trucks_stringGrid = nullptr;
        QTableWidget* Plant_StringGrid = nullptr;
        QTableWidget* Fix_StringGrid = nullptr;
    };

    TPlan_View(TXQ_Plan_obj& plan, QTabWidget* pages, QObject* parent = nullptr);

    // After the plan's build_object: one tab per element.
    void build_object();
    // After the plan's build_screen: the frame columns and the frame starts.
    void build_screen();
    // After Recalc_objects: every tab's cells.
    void Build_graph();
    // Fits the grids of a tab to it; runs whenever the tab is shown or resized.
    void resize_tab_sheet(int index);

    int tabCount() const { return int(m_tabs.size()); }
    const Tab& tab(int index) const { return m_tabs[size_t(index)]; }

signals:
    // A double click on frame `frame` (from 0) of element `index`: on the trucks grid the frame of the
    // trucks list, else the frame of the loads list.
    void frameDoubleClicked(int index, bool trucksGrid, int frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* makeGrid(QWidget* parent, int index, bool coded);
    void setColumns(const Tab& t, int columns);

    TXQ_Plan_obj& m_plan;
    QTabWidget* m_pages;
    std::vector<Tab> m_tabs;
};

// Gives the plan the legend's colours and builds it, then its view on the pages; a double click on a
// frame runs onFrame guarded.
TPlan_View* Build_Plan_View(TXQ_Plan_obj& plan, const PlanLegend& legend, QTabWidget* pages, QObject* owner,
                            std::function<void(int index, bool trucksGrid, int frame)> onFrame);
