#pragma once
// One production unit's tab on the plant server's main form. The tab is the unit: its state and the
// decisions about it are the logic's (plant/batchunit/unit/batch_unit.h); the tab builds the controls and
// shows what the logic decided. The plant server builds its tabs in server mode, without operator
// buttons and without a show handler, and opens no dialog; an operator's station builds them in
// operator mode.

#include "plant/batchunit/unit/batch_unit.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class TBatch_Unit;

// The work of the operator buttons and of the link timers, installed by name ("Start", "Whgt", ...,
// "TimerBUTimer_03") by the routines that do it; a name nobody installed does nothing.
using UnitHandler = std::function<void(TBatch_Unit& unit, QObject* sender)>;
QHash<QString, UnitHandler>& Batch_Unit_Handlers();

// Font sizes of the unit tabs, module-wide; 0 is the default font, which is what the plant program
// uses.
struct BatchUnitFonts {
    int channel = 0;
    int status = 0;
    int button = 0;
};
BatchUnitFonts& Batch_Unit_Fonts();

// The controls of one weighing channel.
struct ChannelControls {
    QGroupBox* Grp_box = nullptr;
    QLabel* CH_Lbl_Total = nullptr;
    QProgressBar* ch_Progress = nullptr;
};

// The controls of one silo line.
struct SiloLineControls {
    QWidget* Grp_box = nullptr;
    QWidget *S_pnl_L = nullptr, *S_Pnl_R = nullptr, *Pnl_Silo_Desc = nullptr, *Pnl_Total = nullptr,
            *Pnl_Actual = nullptr;
    QProgressBar* Progress = nullptr;
    QLineEdit *Edt_Req = nullptr, *Edt_Req_Unit = nullptr, *Edt_Actual = nullptr, *Edt_Diff = nullptr,
              *edt_moisture = nullptr;
    QLabel *Lbl_Total = nullptr, *Lbl_total_Header = nullptr;
};

class TBatch_Unit : public QWidget, public BatchUnit {
    Q_OBJECT
public:
    explicit TBatch_Unit(QWidget* parent = nullptr);
    ~TBatch_Unit() override;

    // Builds the tab for the current row of Qry_Batch_Unit (XQ_BATCH_UNITS); the creator has set the
    // unit's settings first. True when the unit has silos and channels.
    bool Build(QObject* The_Owner, TQZRZQQuery& Qry_Batch_Unit, bool From_srvr);
    // Builds the silo lines of the current load; false when the unit has no silo rows.
    bool Load_silos() override;
    // Frees every silo line; the channels stay.
    void Clear_silos() override;
    // The show handler of operator mode.
    void do_on_show();
    // Shows a silo line's state on its controls.
    void Show_Silo_Line(int index);

    // Shows the batch, the stage and the pending error on the status line, in the error colour.
    void Refresh_Lbl_Status() override;
    void Error_Cleared() override;
    void Show_Shd_Num(const QString& text) override;
    void Enable_Buttons(std::initializer_list<Button> buttons, bool enabled) override;
    void Show_First_Page() override;
    void Show_Silo_Lines() override;
    void Show_Last_Rcvd() override;
    int Tab_Height() const override { return height(); }
    QObject* Button_Object(Button b) const override;
    void Enable_Link_Timer() override;
    void Disable_Link_Timer() override;
    bool Link_Timer_Enabled() const override;
    bool Button_Enabled(Button b) const override;
    void Show_Status_Text(const QString& text, int color) override;
    void Show_Load_Doubt(const QString& text) override;
    void Show_Change_Silo(const QString& label, const QStringList& options,
                          std::function<void(bool confirmed, int option)> done) override;
    void Show_Channel_Flow(int channelIndex) override;
    void Show_Idle_Text(const QString& text) override;
    void Show_Modifications(int modifType, std::function<void(bool accepted)> done) override;
    void Show_Manual_Weighing(std::function<void()> done) override;
    void Check_Truck_Dialog(const TruckChoice& choice, std::function<void(const TruckChoice&)> done) override;

    QWidget* top_pnl = nullptr;
    QLabel* Bu_Pnl = nullptr;
    QLabel* Lbl_Pnl = nullptr; // the status line
    // Below it, in red while the controller may hold the last load twice or not at all.
    QLabel* lbl_load_doubt = nullptr;
    QLabel *lbl_req = nullptr, *lbl_req_unit = nullptr, *lbl_actual = nullptr, *lbl_moist = nullptr,
           *lbl_diff = nullptr, *lbl_item_desc = nullptr, *lbl_driver_truck = nullptr, *Lbl_Qnt = nullptr,
           *lbl_shd_num = nullptr;
    // Operator buttons; null in server mode.
    TXQ_PIC_BTN *Btn_Start = nullptr, *Btn_Whgt = nullptr, *Btn_Load = nullptr, *Btn_Force_end = nullptr,
                *Btn_End_Prod = nullptr, *Btn_Return_to_wait = nullptr, *Btn_Manual = nullptr,
                *Btn_Stop = nullptr, *Btn_continue = nullptr, *Btn_Reset = nullptr;
    QTimer* Bu_timer = nullptr;
    // The modifications dialog of a start while it is open.
    QPointer<QDialog> Modifications_Dialog;
    // The change-silo dialog of a flow problem while it is open.
    QPointer<QDialog> Change_Silo_Dialog;
    QLabel* lbl_last_rcvd = nullptr;
    // The show handler; set in operator mode only.
    std::function<void()> OnShow;

    std::array<ChannelControls, kMaxChannels + 1> Channel_Controls{};
    std::array<SiloLineControls, kMaxSiloLines + 1> Silo_Controls{};

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildButtons();
    void buildChannelBox(int index, QObject* owner);
    void buildSiloLine(int index);
    void placeSiloLines();
    // Each channel box takes the height its lines need.
    void fitChannelBoxes();
    void runHandler(const QString& name, QObject* sender);

    QWidget* m_channelArea = nullptr;
};
