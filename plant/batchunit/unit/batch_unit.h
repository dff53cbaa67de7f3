#pragma once
// A batch unit's whole state, apart from its widgets: its settings from XQ_BATCH_UNITS and its trailer
// record, the current load request and its batch card, the weighing channels and the silo lines of the
// load, and the stage (bu_Status, plant/batchunit/base/unit_status.h). What the tab shows is decided here
// (counts, positions, heights, texts, gauge values); the tab (plant/forms/batch_unit_tab.h) only
// applies it to its controls, so tests drive a unit without a window.
//
// Channels and silo lines are kept in 1-based places, as the controllers and the link code count them:
// Channels[1..10], Silos[1..30]; an empty place is null.

#include "core/types/datetime.h"
#include "engines/batch/batch_card.h"
#include "plant/batchunit/base/link_state.h"
#include "plant/batchunit/base/unit_status.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class BatchUnit;
struct KeptLoad;
class QObject;
class TQZRZQQuery;
class TFrm_Tiris_chk;
struct TruckChoice;

inline constexpr int kMaxChannels = 10;
inline constexpr int kMaxSiloLines = 30;
inline constexpr int kMaxBatches = 20;
// The channel value table of a unit that names none.
inline constexpr int kDefaultChannelTable = 3570;

// Per-batch values, 1-based (entry 0 unused).
using BatchReals = std::array<double, kMaxBatches + 1>;
using BatchInts = std::array<int, kMaxBatches + 1>;

// The gauge's maximum: a full bar.
inline constexpr int kGaugeMax = 100;

// One silo line of the current load.
class TSilo_Obj {
public:
    int silo_Num = 0;
    QString silo_desc;
    int Phis_silo_num = 0;
    int Silo_Serial = 0;
    int Silo_chn_serail = 0;
    int S_Channel_num = 0;
    int S_Channel_Serial = 0;
    int S_BU_Num = 0, S_Bu_Serial = 0;
    int S_Bu_Logical_Num = 0;
    int Raw_MAt = 0;
    QChar Raw_MAt_type;
    int W_order = 0;
    int D_method = 0;
    int Percent = 0;
    bool Humidity_check = false;
    int Humidity_percent = 0; // hundredths of a percent
    double Qnt_Req = 0, Qnt_Base_req = 0, Qnt_Actual = 0, Qnt_Total = 0;
    double Qnt_Target = 0, Qnt_Target_total = 0, Qnt_Total_req = 0, Qnt_on_fly = 0;
    qint64 Stock_Mult = 1, Stock_div = 1;
    qint64 S_Mult = 1, S_Div = 1;
    BatchReals S_Batch_req{}, s_Batch_Target{}, s_Batch_qnt{}, s_Batch_Moisture{};
    bool S_silo_active = false;
    BatchUnit* S_Batch_unit_owner = nullptr;

    // What the line shows: its caption (the raw material) and description panel, the texts of its
    // edits and total label, the gauge (0..kGaugeMax; above the maximum when more than requested was
    // weighed), and its place inside the channel's box.
    QString Caption, Desc_Text;
    QString Req_Unit_Text, Req_Text, Actual_Text = QStringLiteral("*"), Diff_Text = QStringLiteral("#"),
                                     Moisture_Text, Total_Text;
    int Gauge = 0;
    int Top = 0, Height = 0;
    // After a forced end the operator may correct the requested quantity per unit.
    bool Req_Unit_Editable = false;
    // Once a batch is weighing, the requested quantity is no longer the operator's to change.
    bool Req_Read_Only = false;
    // In manual weighing the operator types what each silo delivered.
    bool Actual_Editable = false;

    // The exit handlers of the line's edits: each takes what the operator typed.
    void edt_actual_onexit(const QString& typed);
    void edt_qnt_req_onexit(const QString& typed);
    void edt_req_unit_onexit(const QString& typed);
    void edt_moisture_onexit(const QString& typed);
    // Shows what the controller reported weighed in the batches counted since the last one weighed by
    // hand, against the request, with the moisture it reported last.
    void Show_Weighed(double moisture);

private:
    double prodQnt() const;
    void setGaugeByRequest(int whenNoRequest);
};

// One weighing channel of the unit.
class TBu_Channel {
public:
    int Channel_Number = 0; // LINEID of the channel's value line
    QString Caption;        // LINEID, a blank and the line's description
    int Chn_Serial = 0;
    int Configured_silos = 0; // XQ_BU_SILOS rows of the channel
    int Num_of_silos_on_chn = 0;
    int C_Bu_Num = 0, C_Bu_Serial = 0;
    double chn_total_req = 0, chn_on_fly_qnt = 0;
    BatchInts Channel_Tare_start{}, Channel_Tare_end{}, Channel_Actual_qnt{};
    int Progress = 0; // the channel's bar: the live flow the controller reports for the whole channel
    int Box_Height = 0;
};

// One line of a receive template of the file exchange.
struct TSilo_Template_Obj {
    QString Key_Str;
    int silo_Num = 0;
};

// The link timer of a link type: its interval, whether the build starts it, and whether the type has
// a handler at all.
struct LinkTimerSetup {
    int interval = 1000;
    bool enabled = false;
    bool hasHandler = false;
};
LinkTimerSetup Link_Timer_Setup(int linkType);

// The number as the program writes numbers on screen.
QString Unit_Num_Text(double value);

class BatchUnit {
public:
    BatchUnit();
    virtual ~BatchUnit();
    BatchUnit(const BatchUnit&) = delete;
    BatchUnit& operator=(const BatchUnit&) = delete;

    // Set by the creator before the build.
    bool Start_First_Time = true;
    int Wdog_Timer = -1;
    int heartbeat_timer = -1;
    int Bu_Plant = 0;
    int Bu_Type = 0;
    int Bu_Num = 0;
    int Bu_terminal = 0;
    double Bu_Batch_size = 0;
    int Bu_Serial = 0;
    int Bu_Modif_Book = 0;
    bool Check_truck_automatic = false;
    bool Check_truck_manual = false;
    bool SilentMode = false;

    bool in_timer_operation = false;
    QString BU_desc;
    QString BU_plant_desc;
    bool Bu_Virtual_production = false;
    bool Loaded_fromSrvr = false;

    // The stage: batch counter x 10 + stage digit (plant/batchunit/base/unit_status.h).
    int bu_Status = 0;
    int Bu_status_before_stop = 0;
    int PhYsical_status = 0;
    int last_batch_started = 0;
    int last_batch_started_manualy = 0;

    // The current load request (Shd_Temp_No 0: none), its docket and its card.
    int Shd_Temp_Disp = 0;
    int Shd_Temp_No = 0;
    double Shd_expected_total_trip_time = 0;
    int bu_shd_plant = 0, Bu_Shd_number = 0;
    bool bu_Manual = false;
    std::unique_ptr<BatchCard> Ticket;
    BatchInts Batch_id{};
    int Bu_wdog_counter = 0;

    // Errors.
    int error_code = 0;
    int Controller_error_code = -1;
    QString error_desc;
    // The status line's colour while an error shows, as the error table writes colours (0x00BBGGRR).
    int Error_color = BuColor::Yellow;
    int Error_tbl = 0;
    int Channel_tbl = kDefaultChannelTable;

    // Link settings from the unit's trailer record; found false when the unit has none.
    bool Link_Settings_Found = false;
    bool Enable_Batchs = false, Scale_info = false, Allow_manual_additions = false;
    int Send_tbl = -1;
    QString Comm_dir, Send_Template, Send_FName, RCV_Template, RCV_FName, W_END_FNAME;
    int RCV_FILE_TYPE = -1;
    int Internal_id = -1;
    QString bu_IP_Address;
    int bu_IP_Port = -1, bu_Local_IP_Port = -1;
    int bu_read_time_out = -1;
    QString UL_ID;
    // Each link type's own state (plant/batchunit/base/link_state.h).
    IpLinkState Ip;
    UlLinkState Ul;
    UdpLinkState Udp;
    FileLinkState Files;
    // When the UDP link can no longer tell whether the controller took the last load once, the unit
    // names the request to the operator.
    virtual void Show_Load_Doubt(const QString& text) { Udp.Load_Doubt_Text = text; }
    // What the unit last kept in the database of its load under way (plant/batchunit/base/kept_load.h).
    std::unique_ptr<KeptLoad> Kept_Load;
    // A report is kept before the controller hears it acknowledged: the load as it stands (stage, batch
    // counters, counted batches, every batch's weighing of every silo) goes to the database, only what
    // changed since the last keeping, so that a program started again after a stop of any kind goes on
    // with the load where this one left it. Nothing while the unit has no load under way; database
    // errors reach the caller, and the unit then still remembers the keeping before.
    void Keep_Load_Progress();
    // The load kept for the current request back on the silo lines, which show it as the reports did,
    // with the stage, the batch counters and the counted batches; false when nothing was kept for it.
    bool Restore_Load_Progress();
    // Set by the program's build on a unit that takes its loads itself: until the cycle has looked for
    // a load started on it before (Take_Back_Started_Load), the controller's reports wait unhandled and
    // unacknowledged, so that none reaches a unit that does not know its load.
    bool Reports_Wait_For_Take_Back = false;
    QString last_rcvd_msg_for_display;
    DateTime last_rcv_msg_datetime;
    // The tag reader of a unit whose ini section TIRIS + unit number names a port.
    std::unique_ptr<TFrm_Tiris_chk> Frm_Tiris;

    // Channels and silo lines.
    std::array<std::unique_ptr<TBu_Channel>, kMaxChannels + 1> Channels;
    int No_Of_Channels = 0;
    std::array<std::unique_ptr<TSilo_Obj>, kMaxSiloLines + 1> Silos;
    int No_Of_Silos = 0;
    int Silo_Height = 0;

    // --- the build, in the steps the tab runs it

    // Resets the stage and request, takes the description, channel and error tables from the unit's
    // row, and creates the batch card.
    void Start_Build(TQZRZQQuery& Qry_Batch_Unit);
    // The last received message changed: the tab shows it.
    virtual void Show_Last_Rcvd() {}
    // Counts the configured silos and reads the channels; false (with the message) when the unit has no
    // silos, false when its channel table has no lines. tabHeight sizes the lines and boxes.
    bool Build_Channels(int tabHeight);

    int Count_Silos_In_Bu(int Plant_No, int Bu_No) const;
    // Why a unit has no silo to show: no silo on a weighing channel, or no silo.
    QString No_Silos_Reason() const;
    // What the unit lacks to be served, a line each for its program's main tab and log: its link
    // settings, or its weighing channels (no silo line shows).
    QStringList Lacks() const;
    int Count_Silos_In_channel(int Channel_No) const;
    // The 1-based silo line of the silo number, or (silo number 0) of the channel and logical number;
    // 0 when none matches.
    int get_silo_Inx(int silo_num_prm, int channel_num, int logical_silo) const;

    // --- the silo lines of the load

    // The top panel's texts of the load from the card.
    QString Item_Desc_Text() const;
    QString Driver_Truck_Text() const;
    QString Qnt_Text() const;
    // Builds the lines' state from the silo table and the card (the lines are not yet re-laid); false
    // when the unit has no silo rows, or no channel to put them in.
    bool Build_Silo_Lines();
    // Sizes the lines to the tab's height: the line height, each line's top and each box's height.
    void Relayout_Silo_Lines(int tabHeight);
    // The end of every load of the lines: batch counters to 0, and the log line.
    void Finish_Silo_Lines();
    // The three together; what Load_silos returns.
    bool Load_Silo_State(int tabHeight);
    // Frees every line.
    void Clear_Silo_State();

    // Sums every line's per-batch arrays into its totals and texts.
    void Save_Qnt_To_Current_Batch();
    // A weighed quantity that belongs to no docket, keyed by the moment of weighing; a failed insert
    // is logged and skipped.
    void Write_Qnt(int param_silo_num, int Target_qnt, int Actual_qnt);

    // The show handler's work: in stage 0, the current request is marked taken by the plant; true when
    // the return button is to be enabled.
    bool On_Show();

    // --- the silo lines as the tab shows them; the tab builds and frees their controls too

    virtual bool Load_silos();
    virtual void Clear_silos();
    // Clears the error state; the tab shows it.
    void clear_error_status();
    virtual void Refresh_Lbl_Status() {}
    // The status line shows a text of its own in a colour (0x00BBGGRR) until the next refresh.
    QString Status_Text;
    int Status_Color = BuColor::Yellow;
    virtual void Show_Status_Text(const QString& text, int color) {
        Status_Text = text;
        Status_Color = color;
    }
    // The silo lines' state changed: the tab shows it.
    virtual void Show_Silo_Lines() {}
    // The error state was cleared: the tab shows the status line in its plain colour.
    virtual void Error_Cleared() {}
    // The docket number shown on the top panel.
    virtual void Show_Shd_Num(const QString&) {}
    // The operator buttons a step enables or disables (none in server mode).
    enum class Button { Start, Whgt, Load, Force_end, End_Prod, Return_to_wait, Manual };
    virtual void Enable_Buttons(std::initializer_list<Button>, bool) {}
    // Whether the button exists and is enabled.
    virtual bool Button_Enabled(Button) const { return false; }
    // The button itself, as a handler's sender; none in server mode.
    virtual QObject* Button_Object(Button) const { return nullptr; }
    // The main form shows its first page.
    virtual void Show_First_Page() {}
    // Opens the modifications dialog over the card without blocking (operator mode); its close calls
    // done with whether the operator continued. A unit without a window has nobody to ask: not accepted.
    virtual void Show_Modifications(int modifType, std::function<void(bool accepted)> done);
    // Lets the operator confirm or choose the load's truck without blocking; done runs with the choice
    // when the dialog closes, its Truck_selected_ok the verdict. Without an operator nobody confirms:
    // the choice comes back refused at once, and the load holds with the reason on its status line and
    // in the log until its request names a truck.
    virtual void Check_Truck_Dialog(const TruckChoice& choice, std::function<void(const TruckChoice&)> done);
    // Asks the operator for the materials added by hand (operator mode, without blocking); done runs when
    // the dialog closes. Without an operator nothing is entered, the log says so, and done runs at once.
    virtual void Show_Manual_Weighing(std::function<void()> done);
    // Starts and stops the unit's link timer (the file exchange follows its files from the hand-off on);
    // a handler does nothing while it is stopped.
    virtual void Enable_Link_Timer() { link_timer_on = true; }
    virtual void Disable_Link_Timer() { link_timer_on = false; }
    virtual bool Link_Timer_Enabled() const { return link_timer_on; }
    // Asks the operator, without blocking, whether to go on with a silo that has a flow problem (option
    // 0) or to take the rest from another (options 1 and on); its close calls done with whether the
    // operator confirmed a valid option and which. Without a window nobody confirms.
    virtual void Show_Change_Silo(const QString& label, const QStringList& options,
                                  std::function<void(bool confirmed, int option)> done);
    // The channel's bar shows its Progress.
    virtual void Show_Channel_Flow(int channelIndex) { (void)channelIndex; }
    // The unit tells it is idle where the last received message shows.
    QString Idle_Text;
    virtual void Show_Idle_Text(const QString& text) { Idle_Text = text; }
    // Asked before each hand-over of a load to the controller: whether this program still drives the unit.
    // The program that installs it leaves the unit and says why when it does not. Unset: it does.
    std::function<bool()> Still_Driven;
    bool Driven_Here() const { return !Still_Driven || Still_Driven(); }
    // A start waits for the operator's dialog; a further start does nothing meanwhile.
    bool Waiting_For_Operator = false;
    // The tab's height, which sizes the silo lines.
    virtual int Tab_Height() const { return 0; }

    // --- the database interface of a unit, once per main cycle

    // A unit of an operator's station linked by messages or files takes its loads itself: at rest and
    // without a request it takes the next one released to its plant and terminal that no unit holds. A
    // database-linked unit's controller writes its own number instead.
    bool Takes_Own_Requests() const { return !Loaded_fromSrvr && Bu_Type != 11; }
    // Requests (dispatcher, number) this unit takes only when no other load of its terminal waits: those
    // its operator handed back, and one another program started meanwhile.
    QList<std::pair<int, int>> Passed_Over;
    // Each cycle's work on the unit's requests: plant/batchunit/unit/unit_requests.h.

    void Configure() {}

    // The load an end stored before it failed, its docket not ended (its request and docket keys): an end
    // tried again stores it no second time and ends its docket, also once the plant's cycle has let the
    // request go (plant/batchunit/unit/load_end.h).
    struct EndStored {
        int dispatcher = 0, request = 0, docketPlant = 0, docketNumber = 0;
    } End_Stored;

private:
    bool link_timer_on = false;
};

// Stops the unit's link timer while a step runs that the timer's own ticks must not enter (the discharge
// step a controller's report starts), and starts it again however the step ends, an exception included:
// a unit whose timer stayed stopped would hear its controller no more. A step whose success ends the
// timer's work says so (Keep_Stopped).
class LinkTimerPause {
public:
    explicit LinkTimerPause(BatchUnit& unit) : m_unit(unit) { unit.Disable_Link_Timer(); }
    ~LinkTimerPause() {
        if (!m_keepStopped)
            m_unit.Enable_Link_Timer();
    }
    LinkTimerPause(const LinkTimerPause&) = delete;
    LinkTimerPause& operator=(const LinkTimerPause&) = delete;
    void Keep_Stopped() { m_keepStopped = true; }

private:
    BatchUnit& m_unit;
    bool m_keepStopped = false;
};
