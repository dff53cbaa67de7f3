#pragma once
// What the plan's tabs show, without widgets: for one element of a plan, the texts of its trucks grid,
// its plant grid and its figures grid, frame by frame. A cell of the trucks and plant grids starts with
// a one-letter code (its colour) and may carry truck numbers after it; the view draws them.
//
// Codes: "A" available, "U" booked by supplying orders, "W" booked only by orders that do not supply
// yet, "O" booked beyond capacity or trucks, "B" the same by orders that do not supply yet; "*" and "+"
// mean nothing there.
//
// Loads beyond the top row of the plant grid are not shown, and neither are available trucks beyond
// the top row of the trucks grid: both grids are as high as the busiest frame needs.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TXQ_Plan_obj;
class TXq_Main_Obj;

// The plant grid's code of a level whose quantity threshold is t, against the capacity per frame.
QString Plant_Level_Code(int qntPerPeriod, double threshold, double totalQnt, double totalQntCommitted);
// The trucks grid's code of truck level `level` (1 = the bottom row).
QString Truck_Level_Code(int trucksAvailable, int level, int totalTrucks, int totalTrucksCommitted);

// The texts of one tab. Rows run from the top; column 0 is the label column, column c shows frame c-1.
struct PlanGraphCells {
    QVector<QStringList> trucks; // rows = the day's highest truck need or availability
    QVector<QStringList> plant;  // rows = Ceil(max(highest booked, capacity per frame) / truck size)
    QVector<QStringList> fix;    // 4 rows: frame starts, booked/used, free, per cent ("%" in column 0)
};

// Fills the texts of element `index` after Recalc_objects. With the plan's Display_mode not 0 it
// remembers on each load the trucks-grid row its truck took, so a truck keeps its row from frame to
// frame.
PlanGraphCells Build_Graph_Cells(TXQ_Plan_obj& plan, int index, double averageTruckSize);

// The width of a frame column: the plant grid's width less the label column, shared by the frames.
int Plan_Frame_Column_Width(int plantGridWidth, int columnCount, int gridLineWidth);
// A frame start as the figures grid shows it.
QString Plan_Frame_Start_Text(DateTime start);
