#pragma once
// The lines of the raw-material entry dockets (XQ_SUPP_DOCK_LINES): the row, its shape and its
// writers. Lines carry no docket type: branch and number name them. Money is in hundredths. Values
// are bound; database errors reach the caller, which holds the transaction.

#include "core/db/typed_rows.h"

#include <QString>

struct SuppDockLineRow {
    int branch = 0, number = 0, line = 0;
    DateTime date;
    QString itemCode;
    double qnt = 0;
    qint64 cost = 0, tranCost = 0; // hundredths
    int failOnEntry = 0;
    int sampleNum = 0;
    int invBranch = 0, invNumber = 0;
};

const RowShape<SuppDockLineRow>& Supp_Dock_Line_Row_Shape();

void Insert_Supp_Dock_Line(const SuppDockLineRow& row);
// Deletes every line of the docket; the rows changed.
int Delete_Supp_Dock_Lines(int branch, int number);
// The laboratory sample taken of the line; the rows changed.
int Set_Supp_Dock_Line_Sample(int branch, int number, int line, int sampleNumber);
// The invoice keys of every line of the docket; the rows changed.
int Set_Supp_Dock_Lines_Invoice(int branch, int number, int invBranch, int invNumber);
// The line's cost (hundredths) and invoice keys as the pricing run writes them; the rows changed.
int Set_Supp_Dock_Line_Cost(int branch, int number, int line, qint64 cost, int invBranch, int invNumber);
