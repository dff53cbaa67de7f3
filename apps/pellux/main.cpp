// Pellux: the plant's unattended server. One instance per installation; its main form initialises the
// plant and runs the main cycle until a stop (its close, a signal, a restart request). With
// CONCRETE/OPERATOR_STATION set it is the plant's operator station instead: one more instance beside the
// server, whose unit tabs have the operator buttons and whose messages are boxes for the operator.

#include "billing/invoices/settlement.h"
#include "core/app/crash_report.h"
#include "core/db/database_file.h"
#include "core/forms/box_sink.h"
#include "core/forms/form_registry.h"
#include "core/forms/startup.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/service_sink.h"
#include "core/runtime/version.h"
#include "core/services/report_service.h"
#include "customers/contracts/contract_store.h"
#include "engines/services/engines_services.h"
#include "plant/dispatcher_step.h"
#include "plant/forms/frm_xjt_zolt_main.h"
#include "plant/forms/head_office_view.h"
#include "plant/forms/second_instance.h"
#include "plant/plant_context.h"
#include "plant/plant_startup.h"
#include "plant/silent_steps.h"
#include "plant/truck_client.h"
#include "plant/zolt_log.h"
#include "platform/single_instance.h"
#include "platform/stop_signals.h"
#include "reports/forms/report_printer_host.h"
#include "screens/forms/startup/screen_engine_install.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <unistd.h>

namespace {

// A station's operator may also press its buttons by lines on the program's standard input ("press"
// and a button's name), for a scripted run: a press does what a click does, and nothing on a button
// the operator could not click either. Each line is answered on standard output.
class OperatorInput : public QObject {
public:
    explicit OperatorInput(QWidget& form) : m_form(form), m_notifier(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

private:
    void readInput() {
        char chunk[512];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            m_notifier.setEnabled(false); // the input has ended
            return;
        }
        m_pending.append(chunk, got);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            answer(line);
        }
    }
    void answer(const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2 || words[0] != QLatin1String("press")) {
            reply(QStringLiteral("unknown ") + line);
            return;
        }
        auto* button = m_form.findChild<QAbstractButton*>(words[1]);
        if (!button || !button->isEnabled()) {
            reply(QStringLiteral("refused ") + words[1]);
            return;
        }
        reply(QStringLiteral("pressed ") + words[1]);
        button->click();
    }
    static void reply(const QString& text) {
        const QByteArray bytes = text.toUtf8() + '\n';
        if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) < 0)
            Write_Log(QStringLiteral("Operator input: no answer sent: ") + text);
    }

    QWidget& m_form;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char** argv) {
    // Before the first line of output: a restarted instance writes to the console of the first one,
    // which may have been closed since.
    Survive_Closed_Console();
    // A server runs without a screen as well.
    if (!Display_Available(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Pellux;
    Set_Create_Missing_Database(false);
    appContext().title = QStringLiteral("Kastell");
    QApplication::setApplicationName(appContext().title);
    Plant().arguments = QCoreApplication::arguments().mid(1);
    // The first ini read works out where the ini file is.
    const bool station = Operator_Station();
    // The server is unattended; at a station the operator answers.
    appContext().serviceMode = !station;
    if (station)
        appContext().setSink(std::make_shared<BoxSink>());
    else
        appContext().setSink(std::make_shared<ServiceSink>());

    // A second server on one installation would build every docket twice; a restarted or silent
    // instance (last argument "1" or "2") starts while the old one may still hold the lock. A station
    // locks apart from the server. On a platform without a screen nobody could answer the refusal's box.
    SingleInstanceLock instance(Runtime_Lock_File(Instance_Lock_Name(station)));
    if (!instance.tryLock() && !Skips_Instance_Guard(Plant().arguments))
        return Refuse_Second_Instance(Screen_Available());
    // A restarted instance takes the lock once the one before it has let it go, so that a server
    // started by hand meanwhile is refused as beside any running one. The silent calculator runs beside
    // the server and never takes it.
    QTimer lockRetry;
    if (!instance.held() && Launch_Mode(Plant().arguments) == LaunchMode::Restarted) {
        lockRetry.setInterval(500);
        QObject::connect(&lockRetry, &QTimer::timeout, [&instance, &lockRetry] {
            if (instance.tryLock()) {
                lockRetry.stop();
                Log_Zolt(QStringLiteral("Instance lock taken after the restart"), 0);
            }
        });
        lockRetry.start();
    }

    // The screen engine as Dravik has it: its host form comes with the main data module's connections.
    Install_Screen_Engine();
    // The restart after an out-of-memory condition, and the pricing services this build offers.
    appContext().exitService = Exit_Service;
    Install_Engines_Services();
    Install_Report_Service();
    // Head-office requests delete contracts through the customers' contract service.
    Install_Contract_Service();
    // Invoice-receipt settlement and balances for the folders built before billing, as in the office.
    Install_Settlement_Service();
    if (!station) {
        // The truck-tracking server link, started by the main form when tracking mode is 2.
        Install_Truck_Link_Steps();
        // The dispatcher's step (finished orders, due orders and trucks, automatic dispatch), the work
        // plan's history and the daily close of old planned rows.
        Install_Dispatcher_Steps();
        // The cycle's batch-operations step starts its operation as the menu does (no login: no
        // progress).
        Plant().steps.Start_Exec_Batch_Operation = [](int operation) {
            Report_Service().Start_Exec_Batch_Operation(operation);
        };
        // The silent instance's mail: the plant's recipients, the mail server, the usage calculation.
        Install_Alarm_Steps();
    }

    // The first log line is also the first ini read, which works out where the ini file is.
    Write_Log(QStringLiteral("Start ") + Version_Text());
    Write_Log(QStringLiteral("Ini file ") + Ini_File_Name());
    // A crash from here on leaves its line in the error log.
    Log_Crashes();

    int status = 0;
    {
        auto form = std::make_unique<TFrm_Xjt_Zolt_Main>();
        // The FTP exchange with the head office, its link status and the latency monitor.
        if (!station)
            Install_Head_Office_Link(*form);
        // The hidden report printing form, as in Dravik: dockets and documents print from here too.
        std::unique_ptr<QWidget> reportPrinting(Create_Form(QStringLiteral("Tfrm_Prepare_Rep_qry"), {}));
        StopSignals stopSignals;
        QObject::connect(&stopSignals, &StopSignals::stopRequested, form.get(), [&form](int number) {
            Write_Log(QStringLiteral("Stop requested by signal %1").arg(number));
            form->Stop_Request();
        });
        std::unique_ptr<OperatorInput> operatorInput;
        if (station) {
            operatorInput = std::make_unique<OperatorInput>(*form);
            form->show();
        } else {
            form->showMinimized();
        }
        status = app.exec();
    } // the form's destruction starts a new instance when a restart was asked for
    Write_Log(QStringLiteral("End"));
    return status;
}
