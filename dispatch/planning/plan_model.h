#pragma once
// The planning model's parts: the keyed lists, one load (a truck trip of an order), one truck of a
// plan, one time frame, and one plant of a plan (element 0 of a plan stands for all its plants).
// Plain data rebuilt on every refresh; no widgets: a view keeps its tab and grids per element by the
// element's index.
//
// Times are day numbers. The three per-minute arrays cover the 24 hours from the plan start: minute m
// (1..1440) begins m - 1 minutes after it; entry 0 is unused.
//
// Ownership: an owning keyed list holds its entries by unique_ptr and frees them when cleared; a list
// of references (a frame's loads, an element's orders) points into owners that outlive one refresh.

#include "core/types/datetime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class TXq_Order_Obj;

// An ordered list of entries (text key, owned object), found by key.
template <class T> class OwnedKeyedList {
public:
    int size() const { return int(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    T* at(int i) const { return m_entries[size_t(i)].second.get(); }
    const QString& key(int i) const { return m_entries[size_t(i)].first; }
    // The position of the first entry under the key, or -1.
    int indexOf(const QString& key) const { return m_index.value(key, -1); }
    T* find(const QString& key) const {
        const int i = indexOf(key);
        return i < 0 ? nullptr : at(i);
    }
    T* append(const QString& key, std::unique_ptr<T> item) {
        m_index.insert(key, m_index.value(key, size()));
        m_entries.emplace_back(key, std::move(item));
        return m_entries.back().second.get();
    }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }
    // Takes entry i out of the list and hands it over.
    std::unique_ptr<T> take(int i) {
        std::unique_ptr<T> item = std::move(m_entries[size_t(i)].second);
        m_entries.erase(m_entries.begin() + i);
        m_index.clear();
        for (int k = 0; k < size(); ++k)
            if (!m_index.contains(key(k)))
                m_index.insert(key(k), k);
        return item;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> m_entries;
    QHash<QString, int> m_index;
};

// An ordered list of entries (text key, object owned elsewhere).
template <class T> class KeyedRefs {
public:
    int size() const { return int(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    T* at(int i) const { return m_entries[size_t(i)].second; }
    const QString& key(int i) const { return m_entries[size_t(i)].first; }
    int indexOf(const T* item) const {
        for (int i = 0; i < size(); ++i)
            if (at(i) == item)
                return i;
        return -1;
    }
    void append(const QString& key, T* item) { m_entries.emplace_back(key, item); }
    void clear() { m_entries.clear(); }
    // Orders the entries by key as text; entries of one key keep their order.
    void sortByKey() {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

private:
    std::vector<std::pair<QString, T*>> m_entries;
};

// Per-minute counts of the plan day, indexed 1..1440.
inline constexpr int kPlanMinutes = 1440;
using MinuteCounts = std::array<int, kPlanMinutes + 1>;

// A time as the plan's lists key it: Round(time x 100000) as text.
QString Plan_Time_Key(DateTime t);

// One load (a truck trip) of an order. A new one has every field 0, false or empty.
class TXq_Load_List_Obj {
public:
    DateTime Req_load_DateTime;
    DateTime Req_arrive_datetime;
    DateTime Return_DateTime;
    double Qnt_before_load = 0, Qnt = 0, Remain_Qnt = 0, Total_qnt = 0;
    DateTime L_sort_datetime_time_frame_load_list;
    int L_Load_num = 0;
    int l_Req_plant = 0;
    // -2 a truck already on the road, 0 read from the schedule table, else the plant's time-frame
    // definition; only loads of 0 or more are stored.
    int l_req_plant_period_id = 0;
    int l_ORDER_Plant = 0, l_order_Number = 0, l_Walkin_Branch = 0, l_Cust_Code = 0, l_Site = 0,
        l_destination = 0, L_Dispathcer = 0;
    bool l_do_supply = false;
    bool L_modified = false;
    int L_spacing_to_next = 0, L_spacing_from_prev = 0;
    bool L_keep_spacing_forward = false, L_keep_spacing_backwards = false;
    bool L_save_to_db = false;
    bool L_read_from_schdl = false;
    bool L_active_truck = false;
    int L_Truck_Schedule_number = 0;
    int L_Display_Row_number_plant = 0, L_Display_Row_number_total = 0;
    int order_inx_in_Planned_load_list = 0;
    int order_inx_in_order_list = 0;
    TXq_Order_Obj* Owner_order_object = nullptr;
    QString L_Sort_string;
};

// One truck of a plan, or one extra truck the plan needs. A new one has every field 0, false or empty.
class Txq_schdl_truck_obj {
public:
    int ST_truck_Id = 0;
    int ST_Date_integer = 0;
    QString ST_Truck_Lnum;
    int ST_Driver_code = 0;
    QString ST_Driver_name;
    int ST_def_Plant = 0, ST_Plant = 0;
    QString ST_Plant_desc;
    int ST_disaptcher = 0, ST_Def_Dispatcher = 0;
    int st_transporter = 0;
    int st_truck_ststue = 0;
    QString st_truck_status_desc;
    quint32 ST_truck_Status_color = 0;
    // 0 no work-plan row, 10 a planned row, 20 the truck's current row.
    int ST_Prev_status = 0, ST_Status = 0;
    DateTime ST_start, St_End;
    int St_First_minute = 0, St_Last_minute = 0;
    bool ST_Modified = false;
    int ST_index_in_list = 0;
};

// One time frame of an element. Its load list refers to loads its orders own.
class TXq_Time_Frame_Obj {
public:
    DateTime Start_Date_Time, End_Date_Time;
    int First_minute = 0, Last_minute = 0;
    double Total_Qnt = 0, Total_Qnt_commited = 0;
    int Total_Trucks = 0, Total_Trucks_commited = 0;
    int Avg_Trucks = 0, Avg_trucks_commited = 0; // counts of loads, despite the names
    KeyedRefs<TXq_Load_List_Obj> Load_List_time_frame;
    QStringList Available_trucks_list;
    int max_trucks_avail_time_frame = 0;

    void resetTotals();
};

// One plant of the plan, or all plants for element 0 ("Main").
class TXq_Main_Obj {
public:
    int index = 0; // position in the plan's Main_List; the view's tab carries it
    QString caption;
    int Plant_Number_main_obj = 0;
    int Dispatcher_main_obj = 0;
    int Zone_main_obj = 0;
    KeyedRefs<TXq_Order_Obj> Orders_List_main_obj;
    OwnedKeyedList<TXq_Time_Frame_Obj> Time_frames_List_Loads;
    OwnedKeyedList<TXq_Time_Frame_Obj> Time_frames_List_Truck_loads;
    DateTime start_datetime_main_obj, end_datetime_main_obj;
    double time_frame_length_main_obj = 0;
    int time_frame_length_main_obj_mins = 0;
    int Hours_main_obj = 0;
    int number_of_time_frames_main_obj = 0;
    int Qnt_pre_hour = 0;
    int Qnt_Per_Period_main_obj = 0;
    bool work_plan_exists = false;
    int Max_trucks_used = 0, Max_trucks_avail = 0;
    MinuteCounts Trucks_usage_by_minute{};
    MinuteCounts Trucks_Commited_usage_by_minute{};
    MinuteCounts Trucks_availability_by_minute{};
    quint32 Avail_color = 0, over_booked_color = 0, will_call_color = 0, Used_color = 0,
            over_booked_will_call_color = 0;

    // Frees both frame lists and makes them again from the period: frame i starts i frame lengths
    // after the start and ends 0.00001 day before the next one starts; both lists get the same frames,
    // keyed by their first minute.
    void Build_Time_frame_objects();
    // The plant's production per hour: the sum over its batch units, a unit of 0 or less counting
    // 100, and 100 for a plant without units. Kept in Qnt_pre_hour.
    int Get_Qnt_Per_Hour();
    // Empties the orders list and frees the frames.
    void do_clear_main_obj();
    // 1 when a frame's quantity exceeds the capacity per frame, plus 2 when a minute needs more
    // committed trucks than are available; the counts of such frames and minutes come back.
    int is_overbooked(int& overbooked_loads, int& overbooked_trucks) const;
};
