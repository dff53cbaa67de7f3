#pragma once
// What a string grid keeps behind one cell: the value the text shows, as a number, a text or a moment,
// so a screen reads the cell back without parsing what it displayed.

#include <QString>

struct TCell_Obj {
    bool Is_Int = false;
    int Int_Val = 0;
    QString Str_Val;
    double cell_Date_time = 0;
};
