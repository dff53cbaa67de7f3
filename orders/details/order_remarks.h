#pragma once
// The remarks and short messages of customer orders (XQ_CUS_ORDER_REMARKS) held in memory while a
// form edits or reads them. Records are never removed while the manager lives: a deleted or replaced
// remark stays in the list with active "F" and its grid row is hidden, so grid row r always shows
// list record r - 1 (row 0 holds the titles). The host form passes grid row numbers.
//
// Saving replaces only the active rows this manager loaded: remarks another program or user added
// to the order while it was open stay in the table. Contact-person rows ("C") are never touched.

#include "core/types/datetime.h"

#include <QString>
#include <memory>
#include <vector>

struct TOrder_Remark {
    int plant_num = 0;
    int order_num = 0;
    DateTime datetime; // creation of this version; with plant and order the row's key
    int entered_by = 0;
    DateTime last_modif;
    int last_modif_user = 0;
    QString active;         // "T" active, "F" deleted or replaced
    int type_rem = 0;       // line of value table 3221
    int sender_rem = 0;     // SenderDirection, line of value table 3222; 1 is this program
    int receiver_rem = 0;   // RecieverDirection
    int sendStatus_rem = 0; // line of value table 3223: 1 incoming unread, 2 read, 11 outgoing new
    QString senderName_rem;
    QString remark;
    bool read_from_db = false;
};

// The host's string grid as the manager fills it: 14 columns (0 empty, 1 plant, 2 order, 3/4 sender
// direction and its description, 5/6 receiver direction and description, 7/8 status and
// description, 9/10 type and description, 11 remark, 12 creation time, 13 sender name).
class RemarksGrid {
public:
    virtual ~RemarksGrid() = default;
    // Rows including the title row; the title row is fixed when there are data rows.
    virtual void setRowCount(int rows, bool fixedTitleRow) = 0;
    virtual void setCell(int column, int row, const QString& text) = 0;
    virtual void setRowHidden(int row, bool hidden) = 0;
};

namespace RemarkMode {
inline constexpr int Outgoing = -1; // every active remark this program sent, of the plant
inline constexpr int Incoming = -2; // every active remark sent to this program, of the plant
} // namespace RemarkMode

namespace RemarkStatus {
inline constexpr int IncomingUnread = 1;
inline constexpr int IncomingRead = 2;
inline constexpr int OutgoingNew = 11;
} // namespace RemarkStatus

inline constexpr int kRemarkTypes = 3221;
inline constexpr int kRemarkDirections = 3222;
inline constexpr int kRemarkStatuses = 3223;
inline constexpr int kRemarksGridColumns = 14;
inline constexpr int kThisProgramDirection = 1;

class TRemarks_grid_manager {
public:
    int plantNum = 0;
    int orderNum = 0; // the order, or a RemarkMode
    bool initialized = false;
    std::vector<std::unique_ptr<TOrder_Remark>> grid_descriptor;
    RemarksGrid* grid_object = nullptr; // the host's, not owned

    // Loads the set once; later calls keep what is in memory, unsaved changes included.
    void Initialize(int plant_num, int order_num, RemarksGrid* grid);
    void InvalidateGrid();
    void AddRecord(int type_rem, int receiver_rem, const QString& remark);
    // Replaces the remark of grid row numOfRecord by a new version shown in the next row.
    void UpdateRecord(int type_rem, int receiver_rem, const QString& remark, int numOfRecord);
    void DeleteRecord(int numOfRecord);
    // Marks the message of grid row numOfRecord as read (status 2) in the table and in memory; a
    // failing statement leaves both as they were. iStatus is not used: read is the only mark.
    void UpdateStatus(int iStatus, int numOfRecord);
    // Writes the set for an order inside the caller's transaction: the loaded active rows are
    // replaced by the list (every row as sent by this program, status 11); a remark added and
    // deleted again before the save is not written.
    void SaveToDB(int plant_num, int order_num);

    int Count() const { return int(grid_descriptor.size()); }
    // The record of grid row numOfRecord (1 .. Count()).
    const TOrder_Remark& Record(int numOfRecord) const { return *grid_descriptor.at(numOfRecord - 1); }

private:
    std::unique_ptr<TOrder_Remark> newVersion(int type_rem, int receiver_rem, const QString& remark) const;
    void deactivate(TOrder_Remark& r) const;
};

// Sends a message about an order from this office (a reply in the mailbox): a new outgoing remark
// signed with the user's identification. Database errors reach the caller with nothing written.
void Send_Order_Message(int plant, int order, int type, int receiver, const QString& remark);
