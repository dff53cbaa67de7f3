#pragma once
// The time frames of the period definitions (night, Saturday, winter, ...): which frame of a
// definition a moment falls in. TDm_additions is the module that answers it; its frames and plants
// are read once, on first use, and searched in memory for the life of the process. (The automatic
// additions, the other half of the module, belong to pricing.)

#include "core/types/datetime.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

class TDm_additions {
public:
    // Reads the frames and plants; on a database error the module is not usable (created_OK false)
    // and "Failed to create DM additions:" is logged with code 9995.
    TDm_additions();

    // The code + 1 of the first frame of the definition (by TFD_ID) that holds the moment; 0 when
    // none does; -1 when the module is not usable.
    int get_time_frame(int period_id_prm, DateTime date_prm);
    // The same for the plant's period definition; -1 when the plant has none (or is missing).
    int get_time_frame_for_plant(int Plant_prm, DateTime date_prm);

    // Rows that could not be read are read again here; every operation calls it first.
    void fix_connection();

    bool created_OK = false;
    bool db_connection_ok = false;

private:
    struct Frame {
        int id = 0, periodDef = 0, periodCode = 0;
        int startMonth = 0, endMonth = 0, startDay = 0, endDay = 0;
        double startMinute = 0, endMinute = 0;
        double startPeriod = 0, endPeriod = 0;
        bool weekday[7] = {}; // Monday first, as QDate::dayOfWeek counts from 1
    };
    struct Plant {
        int number = 0, periodDef = 0, zone = 0;
    };
    void load(); // throws DbError
    int timeFrame(int periodId, DateTime date) const;

    QMutex m_mutex;
    std::vector<Frame> m_frames;
    std::vector<Plant> m_plants;
};

// The program's one module, created on first use.
TDm_additions* Dm_additions();
// Forgets the module, so the next use reads the tables again; for tests.
void Reset_Dm_additions();
