#pragma once
// The load request form ("Temp Ship Docket"): one truck load of an order for a plant, a batch
// terminal or another dispatcher, with its truck, driver, quantities, returned concrete, water,
// times and three kinds of additions. Opened for a new load of an active order by Open_Shd_Temp, or
// by the board for a stored request in update mode. While it is open the board's periodic refresh
// waits; its closing asks the board for a refresh at once.
//
// Presets (class name TFrm_SHD_TEMP): IS_LOCAL, Local_Plant_frm, Local_dispatcher_frm,
// Regional_dispatcher_frm, SDT_DISPATCHER, SDT_Date, Update_Mode; Lst_Plants, Lst_Batch_Terminals
// and Sons_Dispatchers (DestinationList*, owned by the opener, valid while the form is open); for a
// new request Order_Plant, Order_Number, Truck_Id, Requested_Plant and the requested, leave-plant and
// arrival times (day numbers, 0 = none).

#include "core/dispatch/dispatchers.h"
#include "core/forms/start_form.h"
#include "orders/requests/load_request_entry.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_SHD_TEMP;
}

// The entry row and state of one addition grid.
struct AdditionTab;

class TFrm_SHD_TEMP : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool IS_LOCAL MEMBER IS_LOCAL)
    Q_PROPERTY(int Local_Plant_frm MEMBER Local_Plant_frm)
    Q_PROPERTY(int Local_dispatcher_frm MEMBER Local_dispatcher_frm)
    Q_PROPERTY(int Regional_dispatcher_frm MEMBER Regional_dispatcher_frm)
    Q_PROPERTY(int SDT_DISPATCHER READ dispatcher WRITE setDispatcher)
    Q_PROPERTY(int SDT_Date READ requestNumber WRITE setRequestNumber)
    Q_PROPERTY(bool Update_Mode MEMBER Update_Mode)
    Q_PROPERTY(int Order_Plant MEMBER Order_Plant)
    Q_PROPERTY(int Order_Number MEMBER Order_Number)
    Q_PROPERTY(int Truck_Id MEMBER Truck_Id)
    Q_PROPERTY(int Requested_Plant MEMBER Requested_Plant)
    Q_PROPERTY(double Requested_Time MEMBER Requested_Time)
    Q_PROPERTY(double Leave_Time MEMBER Leave_Time)
    Q_PROPERTY(double Arrive_Time MEMBER Arrive_Time)
public:
    explicit TFrm_SHD_TEMP(QWidget* parent = nullptr);
    ~TFrm_SHD_TEMP() override;

    // Presets.
    bool IS_LOCAL = false;
    int Local_Plant_frm = 0;
    int Local_dispatcher_frm = 0;
    int Regional_dispatcher_frm = 0;
    bool Update_Mode = false;
    int Order_Plant = 0;
    int Order_Number = 0;
    int Truck_Id = 0;
    int Requested_Plant = 0;
    double Requested_Time = 0;
    double Leave_Time = 0;
    double Arrive_Time = 0;
    DestinationList* Lst_Plants = nullptr;
    DestinationList* Lst_Batch_Terminals = nullptr;
    DestinationList* Sons_Dispatchers = nullptr;

    // The request's values as the fields keep them.
    LoadRequestValues v;
    double Qty_not_supp_from_order = 0;
    double Max_load_size_from_order = 0;
    int order_freq = 0;
    bool bCOR_INCLUDE_TRANS = false;
    QString ITM_WEIGH_ON_EXIT;
    QString ITM_WEIGH_ON_ENTRY;
    int max_minutes_for_ret_concrete = 90;
    bool In_Show = false;
    bool Time_changed = false;
    double Qnt_Begin = 0;
    DateTime The_Batch_book_date;
    double TRUCK_QNT = 0;
    double truck_def_qnt = 0;
    QString SDT_PROD_ITEM_BASE;
    // Whether the order could be opened for a new request (false: the form closes at once).
    bool Order_Opened = false;

    int dispatcher() const { return v.SDT_DISPATCHER; }
    void setDispatcher(int d) { v.SDT_DISPATCHER = d; }
    int requestNumber() const { return v.SDT_Date; }
    void setRequestNumber(int n) { v.SDT_Date = n; }

    // The handlers, callable by tests as the controls call them.
    void Select_TruckExit();
    void edt_truck_noExit();
    void Select_DriverExit();
    void Edt_Driver_NameExit();
    void slct_transporterExit();
    void Edt_QntExit();
    void edt_prod_qntExit();
    void Edt_REt_QntExit();
    void waterExit(QObject* box);
    void timeExit();
    void btn_start_nowClick();
    void rdg_destinationExit();
    void rdg_select_optionClick();
    void Select_Batch_BookExit();
    void select_prod_itemExit();
    void Enable_Disable_External(bool fromShow, bool changed);
    void Select_Ext_SupplierExit();
    void Select_Ret_Shd_PlantExit();
    void Edt_REt_shd_NoExit();
    void edt_remarkExit();
    bool Item_Prod(const QString& item) const;
    // Checks and writes the request; closes the form once it is saved.
    void Btn_OkClick();
    // "Delete" for the program's own request, "Return" for another dispatcher's.
    void Btn_DeleteClick();

    // Addition grids: the grid's lines and its entry row.
    void additionRowClicked(AdditionGrid grid, int row);
    void additionNew(AdditionGrid grid);
    void additionAdd(AdditionGrid grid);
    void additionDelete(AdditionGrid grid);
    void additionCodeExit(AdditionGrid grid);
    void additionItemExit(AdditionGrid grid);
    void additionItemPick(AdditionGrid grid);
    void additionQntExit(AdditionGrid grid);
    void tabShown(int index);
    // The lines of a grid as they stand.
    QList<AdditionLine> additionLines(AdditionGrid grid) const;
    // Whether a customer line still waits for its confirmation.
    bool additionsToConfirm() const;

    // The destination entries in the order "Destination" lists them, and the chosen one.
    const DestinationList& destinationEntries() const { return m_destinations; }
    int destinationIndex() const;
    const DestinationList& returnPlantEntries() const { return m_returnPlants; }
    int returnPlantIndex() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    bool applyOpening();
    void setupLookups();
    void wireControls();
    void fillSchedulePickers();
    void fillDestinations();
    void fillReturnPlants();
    void showStoredRequest();
    void truckDetails();
    void clearTruck();
    void showQuantities();
    void Refresh_ORDER_ADD_Grid();
    void showLine(AdditionGrid grid, int row);
    void setAdditionButtons(AdditionGrid grid, bool newLine);
    AdditionTab& tab(AdditionGrid grid) const;
    int effectivePlant(int plant) const;
    void showPageOne();
    void updateStatusClock();

    std::unique_ptr<Ui::TFrm_SHD_TEMP> ui;
    std::unique_ptr<AdditionTab> m_tabs[3];
    QButtonGroup* m_optionGroup = nullptr;
    QButtonGroup* m_destinationGroup = nullptr;
    QButtonGroup* m_returnGroup = nullptr;
    QTimer* Timer1 = nullptr;
    DestinationList m_destinations;
    DestinationList m_returnPlants;
    int m_lastDestinationPlant = -1;
    bool m_closed = false;
    bool m_suspended = false;
};

// Shows the form modally for a new load of the order and frees it. A regional dispatcher of 0 is the
// program's dispatcher's master, a requested plant of 0 the order's; a requested time of 0 takes the
// order's next supply. An order that does not supply opens nothing and says so.
void Open_Shd_Temp(int orderPlant, int orderNumber, int truckId, int localPlant, int localDispatcher,
                   int regionalDispatcher, int requestedPlant, bool isLocal, DateTime requestedTime,
                   DateTime leaveTime, DateTime arriveTime, DestinationList* dispatchers,
                   DestinationList* plants, DestinationList* terminals);
