#pragma once
// The raw-material quantities of a docket (XQ_SHD_PQNT), as rebuilt from its batch card after the
// fact: whether a docket has any, and one row per card line.

#include <QString>

bool Docket_Has_Raw_Qnt(int plant, int number);

struct DocketRawQnt {
    int rawMat = 0;
    int silo = 0;
    double qnt = 0; // both the requested and the base quantity
};
// Inserts one line with nothing weighed yet (real and target quantities, moisture and source 0).
// A database error reaches the caller.
void Insert_Docket_Raw_Qnt(int plant, int number, const DocketRawQnt& line);

// The quantity really weighed for the docket, over all its rows.
double Docket_Real_Qnt_Total(int plant, int number);
// Deletes the docket's rows of material really weighed.
void Delete_Docket_Weighed_Raw_Qnt(int plant, int number);
// Gives the docket's rows to another docket (a load moved whole to another order).
void Move_Docket_Raw_Qnt(int plant, int number, int toPlant, int toNumber);

// The docket's use of the raw materials with codes lowMat..highMat: each row's real quantity when
// above 0, else its requested quantity.
double Get_Shd_Raw_Mat_Qnt(int plant, int docketNumber, int lowMat, int highMat);
