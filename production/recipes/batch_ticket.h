#pragma once
// What the mix recipe editor decides, apart from its widgets: the deviations it proposes for a
// quantity, the checks of a line and of a save, and the mix's properties computed by a batch card fed
// with the lines on screen. The save itself is Save_Mix_Version (recipe_store.h), one transaction.
//
// Invariants:
//  - a version holds a raw material at most once and a modification book at most once; a raw
//    material and a modification book may share a code;
//  - the properties card lives under a negative key of its own, so its stored rows never meet a real
//    load's; its rows go when the card is closed.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class BatchCard;

enum class TicketLineKind { RawMaterial, ModifBook };

// One line of the editor's grid as it stands.
struct TicketLine {
    TicketLineKind kind = TicketLineKind::RawMaterial;
    int code = 0;
    QString quantity; // the quantity (raw material) or the factor (modification book)
    QString maxDiffUp, maxDiffDown;
};

// The line controls as typed.
struct TicketLinePanel {
    TicketLineKind kind = TicketLineKind::RawMaterial;
    QString rawMaterial, modifBook, quantity, maxDiffUp, maxDiffDown;
};

// The deviations up and down proposed for a raw material's quantity: the book's source percentages of
// it (15 % each without a source), truncated. Nothing for a quantity that is not a whole number above
// 0 or a raw material code not above 0.
std::optional<std::pair<int, int>> Propose_Deviations(int book, int rawMaterial, const QString& quantity);

// The refusal of a line about to be added (selected -1) or to replace the selected row, checked in the
// editor's order; empty when it may be written.
QString Ticket_Line_Refusal(const QList<TicketLine>& lines, const TicketLinePanel& panel, int selected);

// The refusal of a save's header and lines; empty when it may be written.
QString Ticket_Save_Refusal(const QString& dischargeType, const QString& gradingSpec, int lineCount);

// The four property texts: total weight, volume, fineness modulus and water/cement ratio.
struct MixProperties {
    QString weight, volume, fineness, waterCement;
};
// Computes the properties on the card (its book, customer and site set by the caller): the base
// item's recipe in force when one is named, then the lines. "Error" in all four when the base item
// has no recipe in force, "No Data" without lines. The card is left holding the lines.
MixProperties Mix_Properties(BatchCard& card, const QString& item, const QString& baseItem,
                             const QList<TicketLine>& lines);

// A negative key for a screen's temporary batch card, drawn from the clock.
int Temporary_Card_Key();
