/*
 * Schedules the file exchange with the head office, watches it and shows its outcome. The
 * one-second tick either counts towards the next transfer or, while one is active, counts the
 * watchdog; Start_Ftp_Transfer then sets up a thread, and Ftp_Transfer_Ended takes its results on
 * the main thread and frees the slot. The two sides share Plant().Ftp_Active and the watchdog
 * counter. Failures that need a new process set flags through requestRestart rather than ending
 * anything here. The free functions at the end handle the separate line status read from a file.
 */
#include "plant/head_office_link.h"

#include "core/dispatch/dispatchers.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "links/headoffice/get_put_thread.h"
#include "plant/plant_context.h"
#include "plant/truck_routines.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"
#include "platform/process_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <stdexcept>

namespace {
const QString kTag = QStringLiteral("ZOLT_FTP");
// The comparison is "greater than", so the 31st bad transfer in a row is the first to beep.
constexpr int kBeepAfterFailures = 30;
// Counted in one-second ticks while the beep is switched off: the 601st switches it on again.
// Ticks during a transfer do not count, as the timer returns before reaching this.
constexpr int kStopBeepIdleTicks = 600;
// How long the link's end waits for a running transfer to see the stop.
constexpr unsigned long kEndWaitMs = 3000;

void ftpLog(const QString& text) {
    Write_Log(text, kTag);
}

// Kill_Server also keeps StartGetPutTimer from starting another transfer while the program is
// closing.
void requestRestart() {
    Service_Flags().Kill_Server = true;
    Plant().Restart_after_destroy = true;
}
} // namespace

THead_Office_Link::THead_Office_Link(HeadOfficeView& view, QObject* parent) : QObject(parent), m_view(view) {
    // The signal is emitted on the transfer's thread. The queued connection carries the text to
    // the link's own thread, where the label may be touched.
    connect(
        this, &THead_Office_Link::bytesMoved, this, [this](const QString& text) { m_view.showBytes(text); },
        Qt::QueuedConnection);
}

THead_Office_Link::~THead_Office_Link() {
    if (!ftp_thread)
        return;
    // Keeps the end handler from being called on a link that is being destroyed.
    ftp_thread->disconnect(this);
    // When the wait succeeds, the thread object is still a child of the link and is deleted with
    // it.
    if (ftp_thread->isRunning() && !ftp_thread->wait(kEndWaitMs)) {
        // Destroying a running thread would end the process at once; it ends with the process instead.
        ftp_thread->setParent(nullptr);
        connect(ftp_thread, &QThread::finished, ftp_thread, &QObject::deleteLater);
        ftp_thread = nullptr;
    }
}

void THead_Office_Link::StartGetPutTimer() {
    PlantContext& p = Plant();
    PlantSettings& s = p.settings;
    try {
        if (p.Ftp_Active) {
            // With a time-out of 60 and no progress, 61 ticks raise the counter from 0 to 61 and
            // the 62nd barks. FtpgetputWork sets it back to 0 whenever bytes move.
            if (p.ftp_wdog_counter > s.ftp_wdog_time_out)
                bark();
            else
                ++p.ftp_wdog_counter;
            return;
        }
        if (Service_Flags().Kill_Server) {
            p.Ftp_Active = false;
            return;
        }
        if (m_view.stopBeep() && ++Beep_activate_counter > kStopBeepIdleTicks) {
            Beep_activate_counter = 0;
            m_view.setStopBeep(false);
        }
        // With an interval of 60, 61 ticks raise the counter from 0 to 61 and the 62nd starts the
        // transfer.
        if (s.ftp_comm_counter > s.Comm_Interval) {
            s.ftp_comm_counter = 0;
            p.ftp_wdog_counter = 0;
            p.Ftp_Active = true;
            Start_Ftp_Transfer();
        } else {
            ++s.ftp_comm_counter;
        }
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("StartGetPutTimer, error = ") + QString::fromUtf8(e.what()), 3);
    }
}

void THead_Office_Link::bark() {
    PlantContext& p = Plant();
    m_view.setXmtStatus(
        HeadOfficeView::Colour::Red,
        Translate_Word(QStringLiteral("No Communication With Head Office - Check Network Connection")));
    m_view.setHsrvStatus(HeadOfficeView::Colour::Red, QString());
    const QString barking = QStringLiteral("FTP WDOG IS BARKING");
    ftpLog(barking);
    Log_Zolt(barking, 9994);
    // Both values are reset before the thread count, which may throw.
    p.ftp_wdog_counter = 0;
    p.Ftp_Active = false;
    try {
        const int threads = Count_Process_Threads(QCoreApplication::applicationPid());
        Log_Zolt(QStringLiteral("BEFORE Killing ZOLT, Num of threads = ") + QString::number(threads), 9994);
        requestRestart();
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("FTP WDOG exception:") + QString::fromUtf8(e.what()), 10002);
    }
}

void THead_Office_Link::Refresh_Xmt_Stack() {
    m_view.refreshLocalFiles();
    QString names;
    Get_Settled_Files(Local_Path(Plant().settings.LCLDIR + QStringLiteral("\\XMT\\")), QString(), names);
    // The names arrive as one comma-separated text, so a name must not contain a comma. Skipping
    // empty parts makes an empty folder an empty list instead of one empty name.
    QStringList list = names.split(u',', Qt::SkipEmptyParts);
    list.sort();
    m_view.setXmtdFiles(list);
}

void THead_Office_Link::Start_Ftp_Transfer() {
    PlantContext& p = Plant();
    const PlantSettings& s = p.settings;
    // The shortest form that still reads back as the same double, so the stored start time loses
    // nothing.
    ini::ftp::lastComm.store(QString::number(Now().days(), 'g', QLocale::FloatingPointShortest));
    ftpLog(QStringLiteral("FTP start"));
    Refresh_Xmt_Stack();
    m_view.repaint();
    Tget_put_thread* t = nullptr;
    try {
        const QString temp = Local_Path(s.LCLDIR + QStringLiteral("\\Rcv\\QZR_ftp.tmp"));
        // A temporary file that cannot be removed goes to the handler below while t is still null,
        // so no thread has to be cleaned up there.
        if (QFile::exists(temp) && !QFile::remove(temp))
            throw std::runtime_error(("Cannot delete " + temp).toStdString());
        t = new Tget_put_thread(this);
        t->ftp_timeout_thrd = s.Ftp_timeout;
        t->Put_files_list = m_view.xmtdFiles();
        // The thread writes to the plant's own counter through this pointer, so its progress is
        // seen directly by the tick.
        t->Wdog_counter = &p.ftp_wdog_counter;
        m_view.setRcvdFiles({});
        // The link is the context object, so the handler runs on the link's thread. The transfer
        // is freed only afterwards, because the handler still reads its lists and messages.
        connect(t, &QThread::finished, this, [this, t] {
            Ftp_Transfer_Ended(t);
            t->deleteLater();
        });
        t->Lcldir = s.LCLDIR;
        t->RmtDirRcv = s.RmtDirRcv;
        t->RmtDirXmt = s.RmtDirXmt;
        t->Ftp_client = std::make_unique<TFtp_Client>();
        TFtp_Client& c = *t->Ftp_client;
        c.Username = s.FtpGetPut_Username;
        c.Password = s.FtpGetPut_Password;
        c.Passive = s.Ftp_Passive_mode;
        c.Host = s.FtpGetPut_Host;
        // Without a positive port the client keeps its own default.
        if (s.FtpGetPut_Port > 0)
            c.Port = s.FtpGetPut_Port;
        c.ReadTimeout = s.Ftp_timeout;
        c.OnWork = [this](FtpWorkMode mode, qint64 bytes) { FtpgetputWork(mode, bytes); };
        // Set here as well as in the tick, since this method can be called without the timer.
        p.Ftp_Active = true;
        if (m_view.monitorHeartbeat())
            m_view.console(QStringLiteral("FTP Data Transfer Started"));
        ftpLog(QStringLiteral("FTP Data Transfer Started"));
        ftp_thread = t;
        if (beforeStart)
            beforeStart(*t);
        t->start();
    } catch (const std::exception&) {
        // A thread that never started will not emit finished, so it is deleted here directly.
        if (t && !t->isRunning()) {
            delete t;
            ftp_thread = nullptr;
        }
        Log_Err(QStringLiteral("ZOLT will restart after error"), 10002);
        ftpLog(QStringLiteral("ZOLT stopped due to QZR_TMP error"));
        requestRestart();
        m_view.beep();
        p.ftp_wdog_counter = 1;
    }
}

void THead_Office_Link::FtpgetputWork(FtpWorkMode mode, qint64 bytes) {
    // Runs on the transfer's thread: it may reset the counter and emit the signal, but must not
    // call the view.
    Plant().ftp_wdog_counter = 0;
    emit bytesMoved((mode == FtpWorkMode::Write ? QStringLiteral("Xmt:") : QStringLiteral("Rcv:")) +
                    QString::number(bytes));
}

void THead_Office_Link::showTransferStatus(const Tget_put_thread& t) {
    using Colour = HeadOfficeView::Colour;
    if (t.Ftp_success) {
        m_view.setXmtStatus(Colour::Green, Translate_Word(QStringLiteral(" Comm. Status OK")));
        Hsrv_FTP_Not_Active_counter = 0;
        if (t.Hsrv_active) {
            m_view.setHsrvStatus(Colour::Green, Translate_Word(QStringLiteral("Hollin Responding")));
            Hsrv_Not_Active_counter = 0;
        } else {
            m_view.setHsrvStatus(Colour::Red,
                                 Translate_Word(QStringLiteral(
                                     "Hollin not Responding - Check Application Server in Head Office")));
            ++Hsrv_Not_Active_counter;
        }
        m_view.allowInvoiceExport();
    } else {
        // A failed connection says nothing about the server behind it, so Hsrv_Not_Active_counter
        // keeps its value.
        ++Hsrv_FTP_Not_Active_counter;
        m_view.setXmtStatus(
            Colour::Red,
            Translate_Word(QStringLiteral("Connection With Head Office Failed- Check Network Connection")));
        m_view.setHsrvStatus(Colour::Red, QString());
    }
    if (!m_view.stopBeep() &&
        (Hsrv_FTP_Not_Active_counter > kBeepAfterFailures || Hsrv_Not_Active_counter > kBeepAfterFailures)) {
        m_view.beep();
        m_view.bringUp();
    }
}

void THead_Office_Link::Ftp_Transfer_Ended(Tget_put_thread* t) {
    showTransferStatus(*t);
    m_view.setXmtdFiles(t->XMTD_files_list);
    m_view.setRcvdFiles(t->RCVD_files_list);
    m_view.setRemoteList(t->Get_files_list);
    Plant().Ftp_Active = false;
    ftpLog(QStringLiteral("FTP Data Transfer Ended"));
    QString suffix;
    if (!t->FTP_exception_Error_msg.isEmpty()) {
        // Only this kind of exception asks for a restart; after other errors the next interval
        // simply tries again. The filled suffix serves as the flag for it further down.
        if (t->FTP_exception_Error_msg.contains(QLatin1String("Cannot create file")))
            suffix = QStringLiteral(", The process will RESTART !");
        const QString text =
            QStringLiteral("Exception on FTP Data Transfer:") + t->FTP_exception_Error_msg + suffix;
        Log_Err(text, 10001);
        ftpLog(text);
    }
    if (!t->ftp_err_msg.isEmpty()) {
        const QString text = QStringLiteral("Error on FTP Data Transfer:") + t->ftp_err_msg;
        Log_Err(text, 10001);
        ftpLog(text);
    }
    if (!suffix.isEmpty())
        requestRestart();
    if (m_view.monitorHeartbeat())
        m_view.console(QStringLiteral("FTP Data Transfer Ended"));
    if (ftp_thread == t)
        ftp_thread = nullptr;
}

void Refresh_Comm_Status(bool& state) {
    const PlantSettings& s = Plant().settings;
    // Read into a copy, so that a failed read cannot change the caller's state.
    bool up = state;
    if (Read_OK_File(Local_Path(s.LCLDIR + QStringLiteral("\\") + s.Comm_Stat_File), up))
        state = up;
    // Without the head-office exchange this plant writes the office's own database: whatever the line
    // does, its data is there and nothing is left to collect.
    Update_Last_Daily_Proc(s.Local_Plant, state || s.Comm_Interval < 1);
}

void Do_Comm_Status(bool allreadyAfterCreate, bool& Local_Comm_Status) {
    if (allreadyAfterCreate)
        Refresh_Comm_Status(Local_Comm_Status);
}
