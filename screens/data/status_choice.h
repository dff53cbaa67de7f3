#pragma once
// The statuses a status held in a value table may move to: each status line carries the integer
// fields "Next_status_1" to "Next_status_3" (the lines that may follow) and "COLOR". The change-status
// dialog offers these three; a field that cannot be read stands for status 0.

#include <QString>
#include <array>

struct StatusOption {
    int status = 0;
    int colour = 0;
    QString caption; // the translated description of the status line
};

// The translated DESCRIPTION of line status of the table; empty when there is no such line.
QString Get_Stat_Description(int tableId, int status);

// The three statuses offered after the given one, with their colours and captions.
std::array<StatusOption, 3> Next_Status_Options(int tableId, int status);

// Whether the code dialog accepts a code: any text when strCode, else a whole number other than -1.
bool Is_Acceptable_Code(const QString& code, bool strCode);
