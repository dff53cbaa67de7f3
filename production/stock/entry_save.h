#pragma once
// Saving a raw-material entry docket, without widgets: the checks of the single-material and the
// multiple-line form in their order, then the write. A docket is one transaction: an edit's undo,
// the header, the lines, the stock rows, the silo increments and (single form) the price run; its
// number is drawn before it, so a failed save leaves a gap in the numbers. Nothing here shows a
// message: refusals come back to the form, and the capacity question is asked before any write.
//
// Undoing an edited docket gives each stock row's quantity back to the silo the row names (or, when
// it names none, the first silo of the plant holding the material) and an accepted line of a material
// that is not stock-managed gives its increment back to that first silo; no other silo changes.

#include "core/types/datetime.h"
#include "production/stock/entry_records.h"

#include <QList>
#include <QStringList>
#include <functional>

struct EntrySaveResult {
    QStringList refusals;       // what stopped the save, in order; empty when saved or cancelled
    bool focusQuantity = false; // the refusal is about the quantity
    bool saved = false;
    SuppDockKey key;
    bool accepted = true;
    int targetSilo = 0;
};

// The single-material form's fields as typed (code fields hold their codes).
struct SingleEntry {
    int entryType = EntryType::Supplier;
    bool updateMode = false;
    SuppDockKey edited;
    int lastStatus = 0; // SPD_STATUS of the edited docket
    int branch = 0;     // the numbering branch
    QString plant, supplier, supplierPlant, transporter;
    QString ticket, tranTicket;
    QString truckNo, trailer;
    QString cost, tranCost;
    QString group, rawMat, silo, quantity; // quantity: on the supplier's ticket
    bool siloPanelEnabled = true;
    QString qualityStatus;
    QString info1, info2;
    bool transportIncluded = false;
    DateTime entryAt, docketAt;
};

// Checks and writes. confirmOverCapacity is asked (outside any transaction) when the delivery would
// fill the silo past its capacity; false stops the save without a refusal.
EntrySaveResult Save_Single_Entry(const SingleEntry& e, const std::function<bool()>& confirmOverCapacity);

// One line of the multiple-line form: the codes its cells carry and the texts as typed.
struct MultiEntryLine {
    int group = 0, rawMat = 0, silo = 0; // silo 0: left empty
    QString quantity, cost, tranCost;
};

struct MultiEntry {
    int entryType = EntryType::Supplier;
    bool updateMode = false;
    SuppDockKey edited;
    int lastStatus = 0;
    int branch = 0;
    QString plant, supplier, supplierPlant, ticket, tranTicket, truckNo, trailer, transporter;
    DateTime entryAt;
    QList<MultiEntryLine> lines;
};

// The checks of "Add" for one line, in the form's order; empty when the line may go into the grid.
QString Multi_Line_Refusal(const QString& group, const QString& rawMat, const QString& quantity,
                           const QString& silo, bool siloPanelEnabled, bool& focusQuantity);

EntrySaveResult Save_Multi_Entry(const MultiEntry& e);

// Takes back what the stored docket added to its silos, then deletes its stock rows and its lines.
void Undo_Entry_Docket(const SuppDockRow& docket);

// The stored docket as the forms show it for an edit: the header, line 1 (single) or every line
// (multiple), the silo and the entry moment of each line's stock row (the docket's moment without
// one). Costs come back in currency units with two decimals; quantities as stored.
struct LoadedSingleEntry {
    SingleEntry entry;
    int sampleNum = 0;
};
std::optional<LoadedSingleEntry> Load_Single_Entry(const SuppDockKey& key);
std::optional<MultiEntry> Load_Multi_Entry(const SuppDockKey& key);
