/*
 * Turns the recalculated frames of one plan element into three text grids. Build_Graph_Cells sizes
 * the grids once for the whole period, then goes through the frames from left to right, writing
 * the figures, the level codes and finally the truck numbers. Codes are assigned and numbers
 * appended, so within a frame each cell needs its code first. Quantities come from the element's
 * load frames and truck counts from its truck-load frames. The left-to-right order matters when
 * serving trucks are shown, because rows chosen in one frame are stored on the loads and read
 * again in later ones.
 */
#include "dispatch/planning/plan_display.h"

#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "dispatch/planning/plan.h"

#include <QSet>
#include <algorithm>
#include <cmath>

// Compares strictly, so a level counts as soon as the quantity passes its lower edge. With
// capacity 50, 30 booked, 15 of it committed and steps of 9, thresholds 0 and 9 give "U", 18 and
// 27 give "W", 36 and 45 give "A".
QString Plant_Level_Code(int qntPerPeriod, double threshold, double totalQnt, double totalQntCommitted) {
    const bool booked = totalQnt > threshold;
    const bool committed = totalQntCommitted > threshold;
    if (qntPerPeriod > threshold)
        return !booked ? QStringLiteral("A") : committed ? QStringLiteral("U") : QStringLiteral("W");
    return !booked ? QStringLiteral("*") : committed ? QStringLiteral("O") : QStringLiteral("B");
}

// Levels are whole trucks counted from 1, hence "<" here where the plant code uses ">" on a
// threshold. With 5 trucks available, 7 needed and 6 of them committed, level 5 is "U", level 6
// "O", level 7 "B" and level 8 "+".
QString Truck_Level_Code(int trucksAvailable, int level, int totalTrucks, int totalTrucksCommitted) {
    if (trucksAvailable < level) {
        if (totalTrucks < level)
            return QStringLiteral("+");
        return totalTrucksCommitted < level ? QStringLiteral("B") : QStringLiteral("O");
    }
    if (totalTrucks < level)
        return QStringLiteral("A");
    return totalTrucksCommitted < level ? QStringLiteral("W") : QStringLiteral("U");
}

// Takes 30 off for the label column and divides in whole numbers, so a remainder stays unused:
// width 830, 9 columns and a line of 1 give 800 / 8 - 1 = 99. Fewer than two columns means there
// is no frame to share the width.
int Plan_Frame_Column_Width(int plantGridWidth, int columnCount, int gridLineWidth) {
    if (columnCount < 2)
        return 0;
    return std::max(0, (plantGridWidth - 30) / (columnCount - 1) - gridLineWidth);
}

QString Plan_Frame_Start_Text(DateTime start) {
    return formatDateTime(QStringLiteral("hh:nn"), start);
}

namespace {

QVector<QStringList> emptyGrid(int rows, int columns) {
    return QVector<QStringList>(rows, QStringList(QVector<QString>(columns)));
}

// Trucks serving loads: each truck keeps the row it took in an earlier frame; a load without one takes
// the lowest row that still shows only its code. Levels are remembered (1 = bottom row).
void placeServingTrucks(TXq_Main_Obj& e, QVector<QStringList>& grid, int column,
                        const std::vector<TXq_Main_Obj*>& sources) {
    const int rows = grid.size();
    const bool main = e.index == 0;
    std::vector<TXq_Load_List_Obj*> unplaced;
    QSet<const TXq_Load_List_Obj*> shown;
    auto show = [&](TXq_Load_List_Obj* load, int level) {
        grid[rows - level][column] += QString::number(load->L_Truck_Schedule_number);
        shown.insert(load);
    };
    // Loads with a remembered row are written during this pass and the others only collected, so a
    // newcomer cannot take a row that a truck from an earlier frame still holds.
    for (TXq_Main_Obj* source : sources) {
        if (column - 1 >= source->Time_frames_List_Truck_loads.size())
            continue;
        const auto& loads = source->Time_frames_List_Truck_loads.at(column - 1)->Load_List_time_frame;
        for (int l = 0; l < loads.size(); ++l) {
            TXq_Load_List_Obj* load = loads.at(l);
            // Loads without a truck number have nothing to show, and the set keeps a load reached
            // twice from being written twice.
            if (load->L_Truck_Schedule_number <= 0 || shown.contains(load))
                continue;
            // "Main" and the plant tab remember their rows in separate fields, since the same load
            // can sit at different heights in the two.
            const int level = main ? load->L_Display_Row_number_total : load->L_Display_Row_number_plant;
            if (level >= 1 && level <= rows)
                show(load, level);
            else if (level < 1 && std::find(unplaced.begin(), unplaced.end(), load) == unplaced.end())
                unplaced.push_back(load);
        }
    }
    std::stable_sort(unplaced.begin(), unplaced.end(),
                     [](const auto* a, const auto* b) { return a->L_Sort_string < b->L_Sort_string; });
    for (TXq_Load_List_Obj* load : unplaced) {
        for (int level = 1; level <= rows; ++level) {
            // More than one character means a number already follows the one-letter code, so the
            // row is taken.
            if (grid[rows - level][column].size() > 1)
                continue;
            show(load, level);
            (main ? load->L_Display_Row_number_total : load->L_Display_Row_number_plant) = level;
            // When no row is free the loop ends without storing a level, and the load is tried
            // again in the next frame that holds it.
            break;
        }
    }
}

// Available trucks, from the bottom row up; those beyond the top row are not shown.
void placeAvailableTrucks(QVector<QStringList>& grid, int column, const std::vector<TXq_Main_Obj*>& sources) {
    const int rows = grid.size();
    int level = 1;
    for (TXq_Main_Obj* source : sources) {
        if (column - 1 >= source->Time_frames_List_Truck_loads.size())
            continue;
        for (const QString& text :
             source->Time_frames_List_Truck_loads.at(column - 1)->Available_trucks_list) {
            if (level > rows)
                return;
            // The first character of the list text is dropped and the rest follows the cell's
            // code.
            grid[rows - level][column] += text.mid(1);
            ++level;
        }
    }
}

} // namespace

PlanGraphCells Build_Graph_Cells(TXQ_Plan_obj& plan, int index, double avg) {
    PlanGraphCells cells;
    if (index < 0 || index >= int(plan.Main_List.size()))
        return cells;
    TXq_Main_Obj& e = *plan.Main_List[size_t(index)];
    if (avg <= 0)
        avg = 9;
    // The shorter list sets the frame count, because each column reads both lists at the same
    // position.
    const int frames = std::min(e.Time_frames_List_Loads.size(), e.Time_frames_List_Truck_loads.size());
    const int columns = frames + 1;
    const int qpp = e.Qnt_Per_Period_main_obj;

    double highest = 0;
    for (int k = 0; k < e.Time_frames_List_Loads.size(); ++k)
        highest = std::max(highest, e.Time_frames_List_Loads.at(k)->Total_Qnt);
    const int truckRows = std::max(e.Max_trucks_used, e.Max_trucks_avail);
    // Rounding up gives a partly filled truck its own row: capacity 50 at 9 per truck makes 6
    // rows, the top one labelled 54.
    const int plantRows = int(std::ceil(std::max(highest, double(qpp)) / avg));

    cells.trucks = emptyGrid(truckRows, columns);
    cells.plant = emptyGrid(plantRows, columns);
    cells.fix = emptyGrid(4, columns);
    for (int r = 0; r < truckRows; ++r)
        cells.trucks[r][0] = QString::number(truckRows - r);
    for (int r = 0; r < plantRows; ++r)
        cells.plant[r][0] = QString::number(qint64(std::trunc((plantRows - r) * avg)));
    cells.fix[3][0] = QStringLiteral("%");

    // Trucks in the trucks grid: a plant tab shows its own, "Main" those of every plant.
    std::vector<TXq_Main_Obj*> sources;
    if (index == 0)
        for (size_t i = 1; i < plan.Main_List.size(); ++i)
            sources.push_back(plan.Main_List[i].get());
    else
        sources.push_back(&e);

    for (int c = 1; c <= frames; ++c) {
        const TXq_Time_Frame_Obj& F = *e.Time_frames_List_Loads.at(c - 1);
        const TXq_Time_Frame_Obj& T = *e.Time_frames_List_Truck_loads.at(c - 1);
        cells.fix[0][c] = Plan_Frame_Start_Text(F.Start_Date_Time);
        cells.fix[1][c] = QString::number(Delphi_Round(F.Total_Qnt)) + u'/' + QString::number(T.Total_Trucks);
        // Free capacity and free trucks go negative when the frame is overbooked.
        cells.fix[2][c] = QString::number(Delphi_Round(qpp - F.Total_Qnt)) + u'/' +
                          QString::number(T.max_trucks_avail_time_frame - T.Total_Trucks);
        // Both values are divisors; if either is zero the per cent cell stays empty. Percentages
        // round up, so 1 truck of 3 shows 34.
        if (T.max_trucks_avail_time_frame > 0 && qpp > 0)
            cells.fix[3][c] =
                QString::number(qint64(std::ceil(F.Total_Qnt * 100 / qpp))) + u'/' +
                QString::number(qint64(std::ceil(T.Total_Trucks * 100.0 / T.max_trucks_avail_time_frame)));

        for (int r = 0; r < plantRows; ++r) {
            const int level = plantRows - r;
            // The threshold is the level's lower edge, so the bottom row has 0 and is booked by a
            // quantity above zero.
            cells.plant[r][c] = Plant_Level_Code(qpp, (level - 1) * avg, F.Total_Qnt, F.Total_Qnt_commited);
        }
        // The frame's loads by their time, stacked from the bottom row up.
        KeyedRefs<TXq_Load_List_Obj> loads = F.Load_List_time_frame;
        loads.sortByKey();
        // The row follows the load's position, so a load without a truck number still uses up its
        // row and leaves only the code there.
        for (int l = 0; l < loads.size() && l < plantRows; ++l)
            if (loads.at(l)->L_Truck_Schedule_number > 0)
                cells.plant[plantRows - 1 - l][c] += QString::number(loads.at(l)->L_Truck_Schedule_number);

        for (int r = 0; r < truckRows; ++r)
            cells.trucks[r][c] = Truck_Level_Code(T.max_trucks_avail_time_frame, truckRows - r,
                                                  T.Total_Trucks, T.Total_Trucks_commited);
        if (plan.Display_mode != 0)
            placeServingTrucks(e, cells.trucks, c, sources);
        else
            placeAvailableTrucks(cells.trucks, c, sources);
    }
    return cells;
}
