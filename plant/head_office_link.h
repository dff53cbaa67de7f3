#pragma once
// The plant's side of the head-office exchange: the one-second scheduler and watchdog of the FTP
// transfer, its start and end on the main thread, and the link status it shows (two coloured panels,
// the counters of bad transfers and the beep) and stamps into the plant row.
//
// At most one transfer runs (Plant().Ftp_Active is set before its thread starts and cleared by the end
// handler). The thread resets the watchdog counter on every completed file and every byte that moves;
// a transfer that makes no progress for longer than XJT_FTP/WDOG_TIME_OUT ticks makes the program
// restart, leaving the hung thread alone. The window is reached only through HeadOfficeView.

#include <QObject>
#include <QStringList>
#include <functional>

class Tget_put_thread;
enum class FtpWorkMode;

class HeadOfficeView {
public:
    enum class Colour { Green, Red };
    virtual ~HeadOfficeView() = default;
    // The panels "Communication Status" (pnl_xmt_status) and "Remote Application server Status"
    // (pnl_Hsrv_status), drawn in their own colour.
    virtual void setXmtStatus(Colour colour, const QString& text) = 0;
    virtual void setHsrvStatus(Colour colour, const QString& text) = 0;
    // "Xmt Stack": the file-list box of the outgoing folder, and the names to send or sent.
    virtual void refreshLocalFiles() = 0;
    virtual QStringList xmtdFiles() const = 0;
    virtual void setXmtdFiles(const QStringList& names) = 0;
    // "Rcv Stack": the names received, and the names found remotely.
    virtual void setRcvdFiles(const QStringList& names) = 0;
    virtual void setRemoteList(const QStringList& names) = 0;
    virtual void showBytes(const QString& text) = 0;
    virtual bool monitorHeartbeat() const = 0;
    virtual bool stopBeep() const = 0;
    virtual void setStopBeep(bool on) = 0;
    virtual void console(const QString& text) = 0;
    virtual void repaint() = 0;
    virtual void beep() = 0;
    // Restores the window when the application is not the active one.
    virtual void bringUp() = 0;
    // A transfer succeeded: the export of invoices may go on.
    virtual void allowInvoiceExport() = 0;
};

class THead_Office_Link : public QObject {
    Q_OBJECT
public:
    explicit THead_Office_Link(HeadOfficeView& view, QObject* parent = nullptr);
    // Waits a moment for a running transfer (the program's stop ends it); a hung one is left to end
    // with the process.
    ~THead_Office_Link() override;

    // The tick of the StartGetPut timer, every second.
    void StartGetPutTimer();
    void Start_Ftp_Transfer();
    void Refresh_Xmt_Stack();
    // Progress of the running upload or download; on the transfer's thread.
    void FtpgetputWork(FtpWorkMode mode, qint64 bytes);
    // On the main thread once the transfer's thread has finished.
    void Ftp_Transfer_Ended(Tget_put_thread* thread);

    int Hsrv_FTP_Not_Active_counter = 0;
    int Hsrv_Not_Active_counter = 0;
    int Beep_activate_counter = 0;
    // The running (or last) transfer; it frees itself after its end handler ran.
    Tget_put_thread* ftp_thread = nullptr;
    // Called with the transfer's thread just before it starts; tests reach its client through it.
    std::function<void(Tget_put_thread&)> beforeStart;

signals:
    void bytesMoved(const QString& text);

private:
    void bark();
    void showTransferStatus(const Tget_put_thread& thread);
    HeadOfficeView& m_view;
};

// The line view of the head office: reads the comm status file (first line exactly "OK": up) into
// state, leaving it as it was when the file cannot be read, and stamps the plant row with it.
void Refresh_Comm_Status(bool& state);
// The cycle's link-status step: Refresh_Comm_Status once the initialisation has completed.
void Do_Comm_Status(bool allreadyAfterCreate, bool& Local_Comm_Status);
