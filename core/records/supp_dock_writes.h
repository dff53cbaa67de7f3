#pragma once
// The header rows of the raw-material entry dockets (XQ_SUPP_DOCK): the row, its shape and its
// writers. Values are bound; database errors reach the caller, which holds the transaction.

#include "core/db/typed_rows.h"

#include <QString>
#include <optional>

struct SuppDockKey {
    int type = 0, branch = 0, number = 0;
};

struct SuppDockRow {
    int type = 0, branch = 0, number = 0;
    bool internal = false;
    DateTime date; // the date and time printed on the supplier's ticket
    int account = 0, site = 0;
    int rawMat = 0; // 0 on a docket of several lines
    double rmQnt = 0;
    int contract = 0;
    int plant = 0;
    QString truckNo, trailerNo;
    int transporter = 0;
    int suppDockNo = 0;
    QString suppTranDockNo;
    double cost = 0, tranCost = 0; // currency units
    DateTime createdOn;
    int status = 0;
    int invBranch = 0, invNumber = 0;
    QString info1, info2;
    int transportIncluded = 0;

    SuppDockKey key() const { return {type, branch, number}; }
};

const RowShape<SuppDockRow>& Supp_Dock_Row_Shape();

void Insert_Supp_Dock(const SuppDockRow& row);
// Rewrites what an edit may change: everything but the key, SPD_INTERNAL, SPD_CREATED_ON and the
// invoice keys. withErpLink also sets SPD_ERP_LINK to 0 (the docket goes to the outside link again).
void Update_Supp_Dock(const SuppDockRow& row, bool withErpLink);

// The docket's status; the rows changed.
int Set_Supp_Dock_Status(const SuppDockKey& key, int status);
// The docket's status moved from one value to another; 0 rows when it no longer holds `from`.
int Move_Supp_Dock_Status(const SuppDockKey& key, int from, int to);
// Cancels the docket of that branch and number, whatever its type: status 9 and the invoice keys
// given. The rows changed.
int Cancel_Supp_Dock_Row(int branch, int number, int invBranch, int invNumber);

// What the pricing run writes into a supplier docket (type 1): the marks of a docket not invoiced yet
// (the company and hauler's invoice account negated, and the transport cost), and with cost pricing
// the contract and material cost. Nothing given writes nothing.
struct SuppDockPricing {
    int branch = 0, number = 0;
    struct Marks {
        int invBranch = 0, invNumber = 0;
        double tranCost = 0;
    };
    std::optional<Marks> marks;
    struct Cost {
        int contract = 0;
        double cost = 0;
    };
    std::optional<Cost> cost;
};
// The rows changed.
int Write_Supp_Dock_Pricing(const SuppDockPricing& pricing);
