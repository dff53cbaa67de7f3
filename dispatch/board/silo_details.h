#pragma once
// What the silo details show of one silo of a batch unit: its sensor's readings in a period (only
// those that moved the weight by more than 1 kg from the reading before them, at any time; the very
// first reading of a silo has none before it and is never kept), the silo with its physical silo,
// material, unit and plant, and the material drawn from the physical silo by the period's dockets.
// Weights are stored in kilograms and shown in tonnes. Periods include their start, not their end.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <optional>

struct SiloKey {
    int plant = 0, unit = 0, silo = 0;
};

struct SiloReading {
    DateTime at;
    int materialCode = 0;
    QString materialDesc;
    double weightKg = 0, maxKg = 0;
    double tonnes() const;
    double maxTonnes() const;
    // 100 x weight / maximum, cut to one decimal; 0 without a maximum.
    double percent() const;
};

// The kept readings of the period, newest first.
QList<SiloReading> Silo_Readings(const SiloKey& key, DateTime from, DateTime to);
// The whole part of the highest weight (tonnes) read in the period; none without readings.
std::optional<int> Silo_Max_Tonnes(const SiloKey& key, DateTime from, DateTime to);
// "0.00" with fewer than two readings; else the newest weight less the oldest, in tonnes.
QString Silo_Weight_Variation(const QList<SiloReading>& newestFirst);

struct SiloRow {
    QString plantName, unitName, homer, materialName, siloDescription, phsDescription;
    int physSilo = 0;
    double capacityKg = 0, weightKg = 0;
    DateTime weightDate;
    bool active = false;
};
std::optional<SiloRow> Read_Silo_Row(const SiloKey& key);

// The weight the form shows and when it was measured: the newest kept reading when the silo's own
// weight is older than it (with two readings or more), else the silo's own.
struct SiloWeightShown {
    double tonnes = 0;
    DateTime at;
};
SiloWeightShown Silo_Weight_Shown(const SiloRow& silo, const QList<SiloReading>& newestFirst);

// The gauge: the whole part of weight x 100 / capacity; 0 without a capacity.
int Silo_Gauge_Percent(double weightKg, double capacityKg);

struct SiloUsageLine {
    int docket = 0;
    DateTime at;
    int materialCode = 0;
    QString materialDesc;
    double usedTonnes = 0;
};
// The physical silo's lines of the plant's dockets in the period that drew material, void dockets
// (status ending in 99) left out, highest docket first; and their total in tonnes.
QList<SiloUsageLine> Silo_Usage(int plant, int physSilo, DateTime from, DateTime to);
double Silo_Usage_Total(int plant, int physSilo, DateTime from, DateTime to);

// A number with two decimals ("0.00").
QString Tonnes_Text(double tonnes);

// ---- The board's silo strip

// A silo of the plant with a capacity, as its frame on the board shows it.
struct SiloStripRow {
    int unitNumber = 0, silo = 0;
    QString unit, siloDescription;
    double weightKg = 0, capacityKg = 0;
};
// The plant's silos with a capacity, by batch unit and silo number descending. Throws on a database
// error.
QList<SiloStripRow> Board_Silo_Rows(int plant);
// The unit, the silo and the weight in tonnes ("12.34T"), with a blank line between them.
QString Silo_Strip_Caption(const SiloStripRow& row);

// Where each frame of the strip stands: from the right edge leftwards, each new batch unit opening a
// gap; the frames grow with the panel up to twice their size.
struct SiloFramePlace {
    int left = 0, width = 0, height = 0, gaugeWidth = 0;
};
QList<SiloFramePlace> Silo_Strip_Places(const QList<int>& unitOfFrame, int panelWidth, int panelHeight);

// The plant's newest down-tons alarm later than the one last shown (by more than 0.001 day) and
// younger than 0.05 day; none when there is none. Throws on a database error.
struct DownTonsAlarm {
    DateTime at;
    QString message; // trimmed, each "<br>" a line break
};
std::optional<DownTonsAlarm> Newest_Down_Tons_Alarm(int plant, double lastShown, DateTime now);
