#pragma once
// One production unit's tab on the plant server's main form: the unit's settings as the start-up
// gives them. The unit's build, silo lines and links come with the batch-unit routines.

#include <QColor>
#include <QWidget>

class QLabel;

class TBatch_Unit : public QWidget {
    Q_OBJECT
public:
    explicit TBatch_Unit(QWidget* parent = nullptr);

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

    // The stage: batch counter x 10 + stage digit (plant/batchunit/unit_status.h).
    int bu_Status = 0;
    int last_batch_started_manualy = 0;
    int Shd_Temp_Disp = 0;
    int Shd_Temp_No = 0;
    int error_code = 0;
    int Controller_error_code = -1;
    QString error_desc;
    QColor Error_color = Qt::yellow;
    // The status line at the bottom of the tab.
    QLabel* Lbl_Pnl = nullptr;

    // The unit's database interface for one cycle; the text of what it did, empty when nothing.
    QString Kelvane_Interface();
    // Shows the batch, the stage and the pending error on the status line, in the error colour.
    void Refresh_Lbl_Status();
    // Clears the error state and shows it.
    void clear_error_status();
};
