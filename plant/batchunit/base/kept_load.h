#pragma once
// The rows of the load under way on a batch unit whose controller reports over the message link, as
// the unit last kept it (XQ_BU_LOAD, one row per unit, and XQ_BU_LOAD_WEIGHING, one row per batch and
// silo of that load): what the controller's reports made of the load, read back by a program started
// again after a stop of any kind (BatchUnit::Keep_Load_Progress, Restore_Load_Progress).
//
// Invariants: the rows hold the unit's current load only (the first writing of a load drops what an
// earlier one left). In the transaction that stores the load's end its weighings go and its row stays at
// stage 0, the mark of the load the unit ended last, until the unit's next load is kept; when the load is
// given back its rows go.

#include "core/db/typed_rows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

// The unit's row of its load (XQ_BU_LOAD).
struct KeptLoadRow {
    int plant = 0, unit = 0;
    int dispatcher = 0, request = 0;
    int status = 0, lastBatch = 0, lastBatchManual = 0;
    QString batches; // the counted batch places: "1,2,3"
};
const RowShape<KeptLoadRow>& Kept_Load_Row_Shape();

// One batch's weighing of one silo of that load (XQ_BU_LOAD_WEIGHING).
struct KeptWeighingRow {
    int plant = 0, unit = 0;
    int dispatcher = 0, request = 0;
    int batch = 0, silo = 0;
    double req = 0, target = 0, actual = 0, moisture = 0;
};
const RowShape<KeptWeighingRow>& Kept_Weighing_Row_Shape();

struct KeptLoad {
    int dispatcher = 0, request = 0;
    int status = 0, lastBatch = 0, lastBatchManual = 0;
    QList<int> batches; // the counted batch places
    struct Weighing {
        double req = 0, target = 0, actual = 0, moisture = 0;
        bool operator==(const Weighing&) const = default;
    };
    // By batch and silo number.
    QMap<std::pair<int, int>, Weighing> weighings;
    bool operator==(const KeptLoad&) const = default;
};

// Writes the unit's load as it is now: only what changed since `before` (what was last written, for
// the same request), or, without it, the whole load in place of any rows the unit had. Database
// errors reach the caller.
void Write_Kept_Load(int plant, int unit, const KeptLoad* before, const KeptLoad& now);

// The load kept for the unit's request; none when nothing was kept for it.
std::optional<KeptLoad> Read_Kept_Load(int plant, int unit, int dispatcher, int request);

// Drops the unit's rows.
void Forget_Kept_Load(int plant, int unit);

// The unit's load ended, its end stored: its weighings go, and its row, where it kept one, becomes the
// mark of the load the unit ended last (Read_Ended_Load).
void End_Kept_Load(int plant, int unit, int dispatcher, int request);

// The load (dispatcher, request) the unit ended last, while it has kept no load since; none otherwise.
std::optional<std::pair<int, int>> Read_Ended_Load(int plant, int unit);
