#pragma once
// The time frames of the period definitions (night, Saturday, winter, ...) and the automatic
// additions (night or winter surcharges): which frame of a definition a moment falls in, and how much
// of an addition a load of a plant carries. TDm_additions answers both; its frames, plants, periods
// and addition rules are read once, on first use, and searched in memory under a lock, so worker
// threads may ask too. Every answer first checks the database connection with a statement and reads
// the rows again after a lost connection; a failed read is tried again at the next call.

#include "core/types/datetime.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

// A pass over many orders on this thread (see TripReadCache): the additions check the database once,
// at the first call of the pass, instead of at every call. Begin is false when a pass is already on.
bool Begin_Additions_Pass();
void End_Additions_Pass();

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
    // The quantity of automatic addition Addition_code_prm for a load of the plant at the moment: 0
    // when the addition has no rule, the plant or zone is outside the rule's bounds, or the rule's
    // period has no frame at that moment; -1 when the module is not usable. A zone below 0 is
    // replaced by the plant's zone.
    double get_addition_qnt(int Plant_prm, int& Zone_prm, DateTime ticket_date_prm, int Addition_code_prm);

    // Checks the connection with a statement while the rows are good; after a failed check (or a read
    // that failed) reads the rows again. Every operation calls it first.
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
    struct Addition {
        int code = 0, fromPlant = 0, toPlant = 0, fromZone = 0, toZone = 0, periodId = 0;
        double quantity = 0;
    };
    struct Period {
        int id = 0;
        QString description;
    };
    void load(); // throws DbError
    void checkConnection();
    void reload();
    int timeFrame(int periodId, DateTime date) const;
    const Plant* plant(int number) const;

    QMutex m_mutex;
    std::vector<Frame> m_frames;
    std::vector<Plant> m_plants;
    std::vector<Addition> m_additions;
    std::vector<Period> m_periods;
};

// The program's one module, created on first use.
TDm_additions* Dm_additions();
// Forgets the module, so the next use reads the tables again; for tests.
void Reset_Dm_additions();
