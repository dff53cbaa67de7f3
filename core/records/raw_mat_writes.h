#pragma once
// The writes of the raw material master (XQ_RAW_MAT). Values are bound; database errors reach the
// caller, which checks a code first and writes after in its transaction.

#include <QString>

// A raw material's row. The factors are stored as given; flags are stored "T"/"F".
struct RawMatRow {
    int code = 0;
    int group = 0;
    QString description, descriptionEng;
    int entryUnit = 0, stockUnit = 0, usageUnit = 0, mixUnit = 0;
    double entryFactorM = 0, entryFactorD = 0;
    double usageFactorM = 0, usageFactorD = 0;
    bool inSilo = false;
    double maxEntry = 0;
    bool weighed = false, exitWeigh = false;
    double relativeM = 0, relativeD = 0;
    QString itemCode;
    int modifGroup = 0, relativeGroup = 0, relativeMatGroup = 0;
    int replace = 0, linkedCode = 0;
};

// Inserts the row; a code already stored throws DbError.
void Insert_Raw_Mat_Row(const RawMatRow& row);
// Rewrites every column but the code and the group in the row of the code; the rows changed.
int Update_Raw_Mat_Row(const RawMatRow& row);
// Deletes the raw material's row; the rows changed.
int Delete_Raw_Mat_Row(int code);
