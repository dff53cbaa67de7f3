#pragma once
// What the docket management screen decides, apart from its widgets: which operations an opener
// allows, which dispatcher may act on a docket, reading the identification fields, the presets of
// the fresh-concrete sample, and rebuilding the raw-material quantities of a produced docket.

#include <QString>
#include <QVariantMap>
#include <optional>

struct DocketRow;

// The screen's opening operation, as its openers set it.
namespace ShdOperation {
inline constexpr int Identify = 0;
inline constexpr int Close = 1;
inline constexpr int Void = 2;
inline constexpr int ChangeDest = 3;
inline constexpr int Credit = 4;
inline constexpr int Sample = 5;
inline constexpr int Print = 6;
} // namespace ShdOperation

// The identification-page buttons an opening operation leaves enabled; the others stay enabled.
struct ShdManagButtons {
    bool close = true;
    bool voidDocket = true;
    bool changeDest = true;
};
ShdManagButtons Buttons_For_Operation(int openingOperation);

// May the acting dispatcher act on a docket of shdDispatcher: the same dispatcher always; a local
// dispatcher never on another's docket; otherwise only the master dispatcher of the docket's
// dispatcher (value table 3208).
bool Dispatcher_Can_Cancel(int dispatcher, int shdDispatcher, bool localDisp);
// The docket the acting dispatcher may cancel or send elsewhere; nothing, with the refusal in message,
// when it is missing or another dispatcher's that this one may not act on.
std::optional<DocketRow> Read_Docket_For_Dispatcher(int plant, int number, int dispatcher, bool localDisp,
                                                    QString& message);

struct DocketId {
    int plant = 0;
    int number = 0;
};
// Reads plant and number as typed on the identification page: empty on success, otherwise the
// message to show ("Invalid Plant", or numberMessage for the number).
QString Parse_Docket_Id(const QString& plantText, const QString& numberText, DocketId& id,
                        const QString& numberMessage = QStringLiteral("Invalid Ship Dock Nr"));

// The class name of the sample entry form and the presets it is opened with for a docket: empty when
// plant or number is not above 0 or the docket does not exist. Day numbers: Dtp_Date the date and
// Dtp_time the time of day of the docket; Select_Truck_No the truck's id (0 when the truck is not
// known) and Truck_No_Text the docket's truck number for its label.
inline const QString kSampleEntryForm = QStringLiteral("Tfrm_Sample_entry");
QVariantMap Sample_Presets(int plant, int number);

// Rebuilds XQ_SHD_PQNT of a produced docket from its batch card: the item's mix for the produced
// quantity, the operation books of its customer additions, split over the producing unit's silos.
// The rows (and, at a plant station, the status without the sent mark) are written in one
// transaction; a row the database refuses is skipped and logged. Returns the message to show, empty
// when done.
QString Build_Batch_Qty(int plant, int number);
