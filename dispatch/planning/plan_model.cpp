/*
 * Divides a plant's plan period into equal time frames, sums its hourly production and tests
 * frames and minutes for overbooking. The start, hours, frame count and both frame lengths must be
 * set before the frames are built. New frames start with zero totals, so the overbooking test
 * means something only after the frame totals and per-minute truck counts have been filled.
 */
#include "dispatch/planning/plan_model.h"

#include "core/db/db_statements.h"
#include "core/types/rounding.h"

QString Plan_Time_Key(DateTime t) {
    // One unit is 0.00001 day, about 0.86 seconds: day 45000.5 becomes "4500050000". Times within
    // the same unit share a key.
    return QString::number(Delphi_Round(t.days() * 100000.0));
}

void TXq_Time_Frame_Obj::resetTotals() {
    Load_List_time_frame.clear();
    Total_Qnt = Total_Qnt_commited = 0;
    Total_Trucks = Total_Trucks_commited = 0;
    Avg_Trucks = Avg_trucks_commited = 0;
}

void TXq_Main_Obj::Build_Time_frame_objects() {
    Time_frames_List_Loads.clear();
    Time_frames_List_Truck_loads.clear();
    end_datetime_main_obj = start_datetime_main_obj.addDays(Hours_main_obj / 24.0);
    for (int i = 0; i < number_of_time_frames_main_obj; ++i) {
        for (auto* list : {&Time_frames_List_Loads, &Time_frames_List_Truck_loads}) {
            auto frame = std::make_unique<TXq_Time_Frame_Obj>();
            frame->Start_Date_Time = start_datetime_main_obj.addDays(i * time_frame_length_main_obj);
            frame->End_Date_Time =
                start_datetime_main_obj.addDays((i + 1) * time_frame_length_main_obj - 0.00001);
            // Minutes count from 1 and frames do not overlap: with 30-minute frames, frame 0
            // covers 1 to 30 and frame 1 covers 31 to 60.
            frame->First_minute = i * time_frame_length_main_obj_mins + 1;
            frame->Last_minute = (i + 1) * time_frame_length_main_obj_mins;
            const QString key = QString::number(frame->First_minute);
            list->append(key, std::move(frame));
        }
    }
}

int TXq_Main_Obj::Get_Qnt_Per_Hour() {
    const auto q = Open_Sql(
        QStringLiteral(
            "select BTU_PROD_QNT_PER_HOUR from XQ_BATCH_UNITS where BTU_PLANT = :P order by BTU_NUMBER"),
        {{"P", Plant_Number_main_obj}});
    double total = 0;
    for (; !q->Eof(); q->Next()) {
        const double perHour = q->Fields(0).AsFloat();
        // Units producing 60 and 0 give 160.
        total += perHour > 0 ? perHour : 100;
    }
    Qnt_pre_hour = total == 0 ? 100 : int(Delphi_Round(total));
    return Qnt_pre_hour;
}

void TXq_Main_Obj::do_clear_main_obj() {
    Orders_List_main_obj.clear();
    Time_frames_List_Loads.clear();
    Time_frames_List_Truck_loads.clear();
}

int TXq_Main_Obj::is_overbooked(int& overbooked_loads, int& overbooked_trucks) const {
    overbooked_loads = 0;
    overbooked_trucks = 0;
    for (int i = 0; i < Time_frames_List_Loads.size(); ++i)
        if (Time_frames_List_Loads.at(i)->Total_Qnt > Qnt_Per_Period_main_obj)
            ++overbooked_loads;
    for (int m = 1; m <= kPlanMinutes; ++m)
        if (Trucks_Commited_usage_by_minute[m] > Trucks_availability_by_minute[m])
            ++overbooked_trucks;
    // The two parts add without clashing, so 3 means both kinds of overbooking.
    return (overbooked_loads > 0 ? 1 : 0) + (overbooked_trucks > 0 ? 2 : 0);
}
