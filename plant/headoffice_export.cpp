/*
 * Writes the records that wait for the head office as XML files into the outgoing folder, where
 * the transfer picks them up. Do_Import_Export does the imports first and then, when the plant is
 * online, runs one Pass, whose blocks each handle one kind of record. A block either marks a
 * record before its export and restores the mark on failure, or exports first and marks
 * afterwards; in both cases a record without its file stays waiting. The first failing block sets
 * ok to false, the blocks after it are skipped, and Do_Import_Export asks for a restart.
 */
#include "plant/headoffice_export.h"

#include "billing/rows/xmt_marks.h"
#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/orders/order_rows.h"
#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "customers/rows/xmt_marks.h"
#include "dockets/xmt_marks.h"
#include "links/xmt_marks.h"
#include "orders/lifecycle/xmt_marks.h"
#include "plant/comm_requests.h"
#include "plant/plant_context.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"
#include "production/xmt_marks.h"
#include "reports/exchange/xml_export.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kOpenDocketAge = 0.04; // days (57.6 minutes)
constexpr int kOpenDocketCode = 1024;
constexpr int kDispatchersTable = 3208;
// A request with this target gets no file; it only goes through Request_Left_Plant.
constexpr int kDropTarget = -999999;
// Upper limit handed to Mark_Oldest_Sensor_Samples_Sent, so a larger backlog is marked over
// several passes.
constexpr int kSensorRowsPerPass = 100;
constexpr int kNoFileCode = 1100;
// A fixed number used in file names in place of the time counter. Xmt_File_Counter stays below
// 2000000000, so the numbers of the silo files do not meet those of the other records.
constexpr qint64 kSiloWeightFile = 2000000000;
// The request table as the log lines name it.
QString requestTableText() {
    return Load_Request_Row_Shape().table() + QStringLiteral(": ");
}

void trace(const QString& text) {
    Write_Log(QStringLiteral("In Timer XML IMPORT EXPORT - ") + text, QStringLiteral("ZOLTT"));
}

int intOf(TQZRZQQuery& q, const char* field) {
    return int(q.FieldByName(QLatin1String(field)).AsInteger());
}

// Opens a block's rows with the trace lines around it.
std::unique_ptr<TQZRZQQuery> openBlock(const QString& before, const QString& after, const QString& sql,
                                       SqlParams params = {}) {
    // A "Before" line in the log without its "After" line shows which query did not come back.
    trace(QStringLiteral("Before OPEN ") + before);
    auto q = Open_Sql(sql, params);
    trace(QStringLiteral("After OPEN ") + after + QLatin1Char(':') + QString::number(q->RecordCount()));
    return q;
}

// The same for a block read by its owner's reader.
template <class F> auto readBlock(const QString& before, const QString& after, F&& read) {
    trace(QStringLiteral("Before OPEN ") + before);
    auto rows = read();
    trace(QStringLiteral("After OPEN ") + after + QLatin1Char(':') + QString::number(rows.size()));
    return rows;
}

// Holds what one run shares: the folder, the time and the file number. An object is meant for a
// single run, since ok is never set back to true.
class Pass {
public:
    explicit Pass(ExchangeHost& host) : m_host(host), m_s(Plant().settings) {
        m_folder = Local_Path(m_s.LCLDIR + QStringLiteral("\\XMT\\"));
        // File names are appended to the folder without a separator, so it has to end with a
        // slash.
        if (!m_folder.endsWith(QLatin1Char('/')))
            m_folder += QLatin1Char('/');
        QDir().mkpath(m_folder);
    }

    void run() {
        // Time and counter are taken once, so the record files of one pass carry the same number
        // and ages are measured against the same moment.
        m_now = Now().days();
        m_counter = Xmt_File_Counter(m_now);
        Plant().file_xmt_counter = m_counter;
        commRequests();
        // The order matters for receipts and invoices: receipts() may forbid the export of
        // invoices, and invoices() has to see that in the same pass.
        const std::function<void(Pass*)> blocks[] = {&Pass::supplierDockets, &Pass::requestsForOtherPlants,
                                                     &Pass::dockets,         &Pass::receipts,
                                                     &Pass::invoices,        &Pass::customers,
                                                     &Pass::sites,           &Pass::contracts,
                                                     &Pass::complaints,      &Pass::samples,
                                                     &Pass::workPlan,        &Pass::orders};
        for (const auto& block : blocks)
            if (ok)
                block(this);
        // Runs even when a block has failed, unlike the two silo steps after it.
        Delete_Closed_Active_Orders();
        if (ok)
            siloWeights();
        if (ok)
            siloSensors();
    }

    // Cleared by the first block whose export fails; read by Do_Import_Export after the run. It
    // stays true when the pass was never run.
    bool ok = true;

private:
    // Letter, keys and number make the name unique: letter D, keys 1, 2 and 345 and number
    // 1612325000 give D1_2_345#1612325000.XML.
    QString name(const QString& letter, const QStringList& keys, qint64 number) const {
        return letter + keys.join(QLatin1Char('_')) + QLatin1Char('#') + QString::number(number) +
               QStringLiteral(".XML");
    }
    QString name(const QString& letter, const QStringList& keys) const {
        return name(letter, keys, m_counter);
    }

    // The text must end with an opening bracket, which is closed here after the number: "Export
    // XML (" with definition 12 starts the line as "Export XML (12):".
    QString consoleLine(const QString& text, int definition, const QString& file) const {
        return text + QString::number(definition) + QStringLiteral("):") + m_s.LCLDIR +
               QStringLiteral("\\XMT\\") + file;
    }

    // One record file; the console line before or after the export (none with an empty text).
    bool send(int definition, const QVariantList& values, const QString& file, const QString& text,
              bool consoleBefore, int consoleDefinition = -1) {
        // consoleDefinition replaces only the number shown on the console; the export itself uses
        // definition.
        const QString line = consoleLine(text, consoleDefinition < 0 ? definition : consoleDefinition, file);
        if (!text.isEmpty() && consoleBefore)
            m_host.console(line);
        const bool written = m_host.exportXml(definition, values, m_folder, file);
        if (!text.isEmpty() && !consoleBefore)
            m_host.console(line);
        return written;
    }

    void commRequests() {
        if (m_s.comm_req_xml_e >= 1) {
            trace(QStringLiteral("Before OPEN COMM_REQ"));
            const QList<CommReqRow> rows = Load_Comm_Reqs();
            int count = 0;
            // Only codes from 1000 up get a file, so the trace line counts those rather than the
            // rows read.
            for (const CommReqRow& r : rows)
                count += r.opCode >= 1000 ? 1 : 0;
            trace(QStringLiteral("After OPEN COMM_REQ:") + QString::number(count));
            // Day number and hundred-thousandths of the day: 45000.5 gives 45000_50000.
            const QString stamp = QString::number(std::floor(m_now), 'f', 0) + QLatin1Char('_') +
                                  QString::number(qint64((m_now - std::floor(m_now)) * 100000));
            // The result of send is not looked at, so a request without its file does not stop the
            // pass.
            for (const CommReqRow& r : rows)
                if (r.opCode >= 1000)
                    send(m_s.comm_req_xml_e, {QString::number(r.number)},
                         name(QStringLiteral("R"), {QString::number(r.number), stamp}), QString(), false);
        }
        trace(QStringLiteral("Before execute COMM_REQ"));
        // Done whether or not request files are switched on, with the number of this pass.
        Exec_Comm_Req(m_counter, m_s.LCLDIR);
        trace(QStringLiteral("After execute COMM_REQ"));
    }

    void supplierDockets() {
        // A definition below 1 switches the block off; the later blocks follow the same rule.
        if (m_s.SUP_SD_XML_E < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("SUPP_DOCK"), QStringLiteral("SUPP_DOCK"),
                      QStringLiteral("select SPD_DOCKET_TYPE, SPD_BRANCH_NO, SPD_DOCKET_NO, SPD_STATUS "
                                     "from XQ_SUPP_DOCK where SPD_DOCKET_TYPE = 1 and SPD_BRANCH_NO = :P "
                                     "and SPD_STATUS < 10 order by SPD_DOCKET_TYPE, SPD_BRANCH_NO, "
                                     "SPD_DOCKET_NO"),
                      {{"P", m_s.Local_Plant}});
        for (; !q->Eof(); q->Next()) {
            const int type = intOf(*q, "SPD_DOCKET_TYPE"), branch = intOf(*q, "SPD_BRANCH_NO"),
                      number = intOf(*q, "SPD_DOCKET_NO"), status = intOf(*q, "SPD_STATUS");
            // Marked before the export, with the status that was read. If the file then fails, the
            // same status is put back below and the docket waits again.
            if (!Mark_Supp_Docket_Sent(type, branch, number, status))
                continue; // changed since it was read: the next pass sends it as it is then
            const QStringList keys{QString::number(type), QString::number(branch), QString::number(number)};
            if (!send(m_s.SUP_SD_XML_E, {keys[0], keys[1], keys[2]}, name(QStringLiteral("D"), keys),
                      QStringLiteral("Export XML ("), true)) {
                Restore_Supp_Docket_Mark(type, branch, number, status);
                ok = false;
                return;
            }
        }
    }

    void requestsForOtherPlants() {
        if (m_s.SDT_XML_E < 1)
            return;
        const std::vector<LoadRequestRow> requests =
            readBlock(QStringLiteral("SHD_TEMP"), QStringLiteral("SHD_TEMP"),
                      [&] { return Read_Requests_For_Other_Plants(m_s.Local_Plant); });
        for (const LoadRequestRow& r : requests) {
            const int dispatcher = r.dispatcher, number = r.number;
            const int physical = r.physicalNum, walkin = r.walkinBranch;
            int target = r.reqPlant;
            if (target < 0 && target != kDropTarget) {
                const int line = -target;
                target = 0;
                Get_Val_Fld_Int(kDispatchersTable, line, QStringLiteral("PLANT"), target);
            }
            // The request turned out to belong here, so it is taken over and no file is written.
            if (target == m_s.Local_Plant) {
                Take_Over_Request(dispatcher, number, m_s.Local_Plant);
                continue;
            }
            if (target != kDropTarget) {
                const QStringList keys{QString::number(dispatcher), QString::number(number)};
                ok = send(m_s.SDT_XML_E, {keys[0], keys[1]}, name(QStringLiteral("P"), keys),
                          QStringLiteral("Export SHDT XML ("), true);
                // The walk-in customer's file follows only when the request's own file was
                // written.
                if (ok && m_s.Walkin_Xml_e >= 1 && walkin >= 1)
                    ok = send(m_s.Walkin_Xml_e, {QString::number(walkin)},
                              name(QStringLiteral("K"), {QString::number(walkin)}),
                              QStringLiteral("Export WalkIn XML ("), true);
                if (!ok)
                    return;
            }
            // Reached only after the files were written, or for a dropped request. A failure
            // returns before this, so the request is still there for a later pass.
            Request_Left_Plant(dispatcher, number, physical);
            if (physical == 0)
                Write_Log(QStringLiteral("Do_Import_Export: Delete from ") + requestTableText() +
                              QString::number(r.docketPlant) + QLatin1Char('/') +
                              QString::number(r.docketNumber),
                          QStringLiteral("ZOLT"));
        }
    }

    void dockets() {
        if (m_s.SD_XML_E < 1)
            return;
        {
            const std::vector<DocketRow> dockets =
                readBlock(QStringLiteral("SHIP_DOCK"), QStringLiteral("SHIP_DOCK"),
                          [] { return Read_Dockets_Of_Status(0, 1000); });
            for (const DocketRow& d : dockets) {
                const int plant = d.plant, number = d.number;
                const int status = d.status;
                // Status 0 is an open docket and is not sent. One older than the limit is logged
                // and released: at 45000.50 that means dated before 45000.46. A younger one is
                // left alone.
                if (status == 0) {
                    if (d.date.days() < m_now - kOpenDocketAge) {
                        Log_Err(QStringLiteral("Ticket With status 0 found by ZOLT:") +
                                    QString::number(number),
                                kOpenDocketCode);
                        Release_Open_Docket(plant, number);
                    }
                    continue;
                }
                const int dispatcher = d.dispatcher;
                int dispatcherPlant = 0;
                // Larger dispatcher numbers, positive or negative, are not looked up; the plant
                // then stays 0.
                if (std::abs(dispatcher) < 10000000)
                    Get_Val_Fld_Int(kDispatchersTable, dispatcher, QStringLiteral("PLANT"), dispatcherPlant);
                // When the docket's physical plant is also the dispatcher's plant, it goes out
                // under the letter Q with the local definition, otherwise under S with the general
                // one. The console shows the general definition in both cases.
                const bool local = d.physPlant == dispatcherPlant;
                const QStringList keys{QString::number(number)};
                ok = send(local ? m_s.SD_XML_E_LOCAL_D : m_s.SD_XML_E,
                          {QString::number(plant), QString::number(number)},
                          name(local ? QStringLiteral("Q") : QStringLiteral("S"), keys),
                          QStringLiteral("Export SHD XML ("), false, m_s.SD_XML_E);
                const int walkin = d.walkinBranch;
                if (m_s.Walkin_Xml_e >= 1 && walkin >= 1) {
                    const QString file = name(QStringLiteral("K"), {QString::number(walkin)});
                    m_host.console(
                        consoleLine(QStringLiteral("Export WalkIn XML ("), m_s.Walkin_Xml_e, file));
                    // Skipped when the docket's file failed, although the console line above has
                    // already been written.
                    if (ok)
                        ok = m_host.exportXml(m_s.Walkin_Xml_e, {QString::number(walkin)}, m_folder, file);
                }
                // Must come before the mark: if either file failed, the docket stays unmarked and
                // both files are made again in a later pass.
                if (!ok)
                    return;
                Mark_Docket_Sent(plant, number, status);
                const bool localUnit = Is_Local_BU(d.prodUnit);
                // The request is cleared for local and other units alike, with the difference
                // passed as a flag; the log names only those of units that are not local.
                if (Clear_Docket_Request(plant, number, !localUnit) && !localUnit)
                    Write_Log(QStringLiteral("Import-Export Delete ") + requestTableText() +
                                  QString::number(plant) + QLatin1Char('/') + QString::number(number),
                              QStringLiteral("ZOLT"));
            }
        }
        // Dockets with a negative status go out again, under the letter H and with the general
        // definition.
        const std::vector<DocketRow> again =
            readBlock(QStringLiteral("SHIP_DOCK (1)"), QStringLiteral("SHIP_DOCK(1)"),
                      [] { return Read_Dockets_Of_Status(std::numeric_limits<int>::min(), 0); });
        for (const DocketRow& d : again) {
            const int plant = d.plant, number = d.number;
            ok = send(m_s.SD_XML_E, {QString::number(plant), QString::number(number)},
                      name(QStringLiteral("H"), {QString::number(number)}),
                      QStringLiteral("Export SHD with -, XML ("), true);
            if (!ok)
                return;
            // The status that was read is passed along, as the resent mark depends on the docket
            // and not just on its number.
            Mark_Docket_Resent(plant, number, d.status);
        }
    }

    void receipts() {
        if (m_s.Rcpt_xml_e < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("RECEIPTS"), QStringLiteral("RECEIPTS"),
                      QStringLiteral("select RCT_TYPE, RCT_BRANCH_NO, RCT_NO, RCT_ACC_TRAN from "
                                     "XQ_RECEIPTS where RCT_ACC_TRAN >= -2 and RCT_ACC_TRAN < 0 order by "
                                     "RCT_TYPE, RCT_BRANCH_NO, RCT_NO"));
        // Waiting receipts hold back the invoices. The flag is set again when a transfer succeeds,
        // so invoices are exported only after a transfer has had the chance to carry the receipts.
        if (!q->Eof())
            Plant().Can_export_invoices = false;
        for (; !q->Eof(); q->Next()) {
            const int type = intOf(*q, "RCT_TYPE"), branch = intOf(*q, "RCT_BRANCH_NO"),
                      number = intOf(*q, "RCT_NO");
            const int mark = intOf(*q, "RCT_ACC_TRAN");
            if (!Mark_Receipt_Sent(type, branch, number, mark))
                continue;
            // The query lets through only -2 and -1: -1 asks for the full export, -2 for the short
            // one.
            const bool full = mark == -1;
            const QStringList keys{QString::number(type), QString::number(m_s.Local_Branch),
                                   QString::number(number)};
            if (!send(full ? m_s.Rcpt_xml_e : m_s.rcpt_xml_e_short, {keys[0], keys[1], keys[2]},
                      name(QStringLiteral("T"), keys),
                      full ? QStringLiteral("Export RCPT XML (") : QStringLiteral("Export RCPT SHRT XML ("),
                      false)) {
                Restore_Receipt_Mark(type, branch, number, mark);
                ok = false;
                return;
            }
        }
    }

    void invoices() {
        // Besides the definition, the flag must allow it; receipts(), earlier in the same pass,
        // may just have cleared it.
        if (m_s.invoice_xml_e < 1 || !Plant().Can_export_invoices)
            return;
        const auto q =
            openBlock(QStringLiteral("INVOICES"), QStringLiteral("INVOICES"),
                      QStringLiteral("select INV_TYPE, INV_BRANCH_NO, INVOICE_NO from XQ_INVOICES where "
                                     "INV_ACC_TRAN = -1 order by INV_TYPE, INV_BRANCH_NO, INVOICE_NO"));
        for (; !q->Eof(); q->Next()) {
            const int type = intOf(*q, "INV_TYPE"), branch = intOf(*q, "INV_BRANCH_NO"),
                      number = intOf(*q, "INVOICE_NO");
            if (!Mark_Invoice_Sent(type, branch, number, -1))
                continue;
            const QStringList keys{QString::number(type), QString::number(m_s.Local_Branch),
                                   QString::number(number)};
            if (!send(m_s.invoice_xml_e, {keys[0], keys[1], keys[2]}, name(QStringLiteral("I"), keys),
                      QStringLiteral("Export INVOICE XML ("), true)) {
                Restore_Invoice_Mark(type, branch, number, -1);
                ok = false;
                return;
            }
        }
    }

    void customers() {
        if (m_s.Cust_XML_E < 1)
            return;
        trace(QStringLiteral("Before OPEN SUP_CUS"));
        const QList<int> marked = Read_Account_Codes_To_Send(m_s.Local_Branch);
        trace(QStringLiteral("After OPEN SUP_CUS:") + QString::number(marked.size()));
        QList<int> sent;
        for (const int code : marked) {
            if (!send(m_s.Cust_XML_E, {QString::number(code)},
                      name(QStringLiteral("C"), {QString::number(code)}), QStringLiteral("Export CUST XML ("),
                      false)) {
                ok = false;
                // Leaves before the marking, so the customers already exported in this pass stay
                // waiting too. If the third of three fails, the first two get a new file next
                // time.
                return;
            }
            sent.append(code);
        }
        // One call for the whole list, reached only when each file was written.
        Mark_Customers_Sent(sent, m_s.Local_Branch);
    }

    void sites() {
        if (m_s.Site_Xml_E < 1)
            return;
        trace(QStringLiteral("Before OPEN SITES"));
        const std::vector<SiteSendMark> marked = Read_Sites_To_Send();
        trace(QStringLiteral("After OPEN SITES:") + QString::number(marked.size()));
        QList<SiteXmtKey> sent;
        for (const SiteSendMark& m : marked) {
            // The status that was read travels with the key, so Mark_Sites_Sent knows in which
            // state the site was exported.
            const SiteXmtKey k{m.key.branch, m.key.account, m.key.number, m.status};
            const QStringList keys{QString::number(k.branch), QString::number(k.account),
                                   QString::number(k.site)};
            if (!send(m_s.Site_Xml_E, {keys[0], keys[1], keys[2]}, name(QStringLiteral("E"), keys),
                      QStringLiteral("Export SITE XML ("), false)) {
                ok = false;
                return;
            }
            sent.append(k);
        }
        Mark_Sites_Sent(sent);
    }

    void contracts() {
        if (m_s.CONTRACT_XML_E < 1)
            return;
        const QList<ContractXmtKey> marked =
            readBlock(QStringLiteral("CONTRACTS"), QStringLiteral("CONTRACTS"),
                      [&] { return Read_Contracts_To_Send(m_s.Local_Branch); });
        QList<ContractXmtKey> sent;
        for (const ContractXmtKey& k : marked) {
            if (!send(m_s.CONTRACT_XML_E, {QString::number(k.number)},
                      name(QStringLiteral("L"), {QString::number(k.number)}),
                      QStringLiteral("Export contract XML ("), false)) {
                ok = false;
                return;
            }
            sent.append(k);
        }
        // As with customers, the marks are set together at the end, and a failure leaves the whole
        // list waiting.
        Mark_Contracts_Sent(sent);
    }

    void complaints() {
        if (m_s.complaint_exp_tbl < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("CUST_COMPLAINTS"), QStringLiteral("CUST_COMPLAINTS"),
                      QStringLiteral("select CMP_BRANCH, CMP_ID, CMP_ACTIVE from XQ_CUST_COMPLAINTS where "
                                     "CMP_ACTIVE in ('t', 'f') order by CMP_ID"));
        for (; !q->Eof(); q->Next()) {
            const int branch = intOf(*q, "CMP_BRANCH"), id = intOf(*q, "CMP_ID");
            // Lower-case t and f are the waiting values. The letter is kept because a failed
            // export has to restore the same one.
            const QString active = q->FieldByName(QStringLiteral("CMP_ACTIVE")).AsString();
            if (!Mark_Complaint_Sent(branch, id, active))
                continue;
            const QStringList keys{QString::number(branch), QString::number(id)};
            if (!send(m_s.complaint_exp_tbl, {keys[0], keys[1]}, name(QStringLiteral("N"), keys),
                      QStringLiteral("Export comlaint XML ("), false)) {
                Restore_Complaint_Mark(branch, id, active);
                ok = false;
                return;
            }
        }
    }

    void samples() {
        if (m_s.Samples_exp_tbl < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("SAMPLE"), QStringLiteral("SAMPLES"),
                      QStringLiteral("select SMP_NUMBER, SMP_STATUS from XQ_SAMPLES where SMP_STATUS < 0 "
                                     "order by SMP_NUMBER"));
        for (; !q->Eof(); q->Next()) {
            const int number = intOf(*q, "SMP_NUMBER"), status = intOf(*q, "SMP_STATUS");
            // A negative status marks a waiting sample. The value is kept for the restore, and a
            // sample that can't be marked is passed over.
            if (!Mark_Sample_Sent(number, status))
                continue;
            // The empty text means that samples leave no line on the console.
            if (!send(m_s.Samples_exp_tbl, {QString::number(number)},
                      name(QStringLiteral("M"), {QString::number(number)}), QString(), false)) {
                Restore_Sample_Mark(number, status);
                ok = false;
                return;
            }
        }
    }

    void workPlan() {
        if (m_s.truck_work_plan_exp_tbl < 1)
            return;
        const auto q = openBlock(QStringLiteral("TRC_WORK_PLAN"), QStringLiteral("TRC_WORK_PLAN"),
                                 QStringLiteral("select TWP_TRUCK_ID, TWP_SERIAL from XQ_TRC_WORK_PLAN where "
                                                "TWP_XMT_STATUS >= 0 order by TWP_TRUCK_ID, TWP_SERIAL"));
        for (; !q->Eof(); q->Next()) {
            const int truck = intOf(*q, "TWP_TRUCK_ID"), serial = intOf(*q, "TWP_SERIAL");
            const QStringList keys{QString::number(truck), QString::number(serial)};
            if (!send(m_s.truck_work_plan_exp_tbl, {keys[0], keys[1]}, name(QStringLiteral("W"), keys),
                      QStringLiteral("Export Truck Schdl XML ("), false)) {
                ok = false;
                return;
            }
            // Marked one by one after each file, so a later failure leaves only the failed row and
            // those after it waiting.
            Mark_Work_Plan_Row_Sent(truck, serial);
        }
    }

    void orders() {
        if (m_s.Order_Xml_E < 1)
            return;
        const QList<OrderKey> marked = readBlock(QStringLiteral("ORDERS"), QStringLiteral("ORDERS"),
                                                 [] { return Read_Order_Keys_To_Send(); });
        QList<OrderXmtKey> sent;
        for (const auto& [plant, number] : marked) {
            const OrderXmtKey k{plant, number};
            const QStringList keys{QString::number(k.plant), QString::number(k.number)};
            if (!send(m_s.Order_Xml_E, {keys[0], keys[1]}, name(QStringLiteral("O"), keys),
                      QStringLiteral("Export order XML ("), false)) {
                ok = false;
                return;
            }
            sent.append(k);
        }
        // The marks for the exported orders are set in one step; a failure above returns first and
        // leaves them all waiting.
        Mark_Orders_Sent(sent);
    }

    void siloWeights() {
        // Read from the ini in each pass, not from the loaded settings. A missing or non-numeric
        // entry becomes 0 and switches the step off.
        const int definition =
            Read_INI_Fresh(QStringLiteral("Concrete"), QStringLiteral("SILOSVIEW_XML_E")).toInt();
        if (definition < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("BU_SILO_WEIGHT"), QStringLiteral("BU_SILO_WEIGHT"),
                      QStringLiteral("select BUSW_PLANT, BUSW_BU_NUMBER, BUSW_NUM, BUSW_WEIGHT_DATE from "
                                     "XQ_BU_SILO_WEIGHT where BUSW_SENT = 0 order by BUSW_PLANT, "
                                     "BUSW_BU_NUMBER, BUSW_NUM, BUSW_WEIGHT_DATE"));
        if (q->Eof())
            return;
        // The fixed number gives the same name in each pass, for plant 3 WSILOW_3#2000000000.XML.
        const QString file =
            name(QStringLiteral("WSILOW_"), {QString::number(m_s.Local_Plant)}, kSiloWeightFile);
        // One file stands for all waiting rows, so no key values are passed. The query above only
        // decides whether there is something to send and which rows to mark.
        if (!send(definition, {}, file, QStringLiteral("Export Silos View XML ("), false)) {
            ok = false;
            return;
        }
        // The rows that went; a row written since waits for the next file.
        for (; !q->Eof(); q->Next())
            Exec_Sql(QStringLiteral(
                         "update XQ_BU_SILO_WEIGHT set BUSW_SENT = 1 where BUSW_PLANT = :P and "
                         "BUSW_BU_NUMBER = :U and BUSW_NUM = :N and BUSW_WEIGHT_DATE = :D and BUSW_SENT = 0"),
                     {{"P", intOf(*q, "BUSW_PLANT")},
                      {"U", intOf(*q, "BUSW_BU_NUMBER")},
                      {"N", intOf(*q, "BUSW_NUM")},
                      {"D", q->FieldByName(QStringLiteral("BUSW_WEIGHT_DATE")).AsFloat()}});
    }

    void siloSensors() {
        const int definition =
            Read_INI_Fresh(QStringLiteral("Concrete"), QStringLiteral("SILO_SENSORS_XML_E")).toInt();
        if (definition < 1)
            return;
        const auto q =
            openBlock(QStringLiteral("XQ_BU_SILO_SENSORS"), QStringLiteral("XQ_BU_SILO_SENSORS"),
                      QStringLiteral("select count(*) as N from XQ_BU_SILO_SENSORS where BUSS_SENT = 0 or "
                                     "BUSS_SENT is null"));
        // A count always returns one row, so it is the value 0 that says nothing is waiting.
        if (q->Eof() || intOf(*q, "N") == 0)
            return;
        PlantContext& p = Plant();
        // The numbers rotate: with five files the counter runs from 0 to 4 and the names end in
        // 2000000001 to 2000000005 before starting again.
        const QString file = name(QStringLiteral("WSILOSS_"), {QString::number(m_s.Local_Plant)},
                                  kSiloWeightFile + 1 + p.file_xmt_counter_silo);
        if (!send(definition, {}, file, QStringLiteral("Export Silos View XML ("), false)) {
            ok = false;
            return;
        }
        // Moved on only after a successful export, so a failed file is tried again under the same
        // number. With a setting of 1 or less the counter stays at 0.
        p.file_xmt_counter_silo =
            p.file_xmt_counter_silo < m_s.number_of_silo_sensors_files - 1 ? p.file_xmt_counter_silo + 1 : 0;
        Mark_Oldest_Sensor_Samples_Sent(kSensorRowsPerPass);
    }

    ExchangeHost& m_host;
    const PlantSettings& m_s;
    QString m_folder;
    double m_now = 0;
    qint64 m_counter = 0;
};

} // namespace

bool ExchangeHost::exportXml(int definition, const QVariantList& values, const QString& folder,
                             const QString& name) {
    // False from here makes the calling block keep its record waiting and, in most blocks, ends
    // the pass.
    if (!Export_Xml_Def(definition, values, folder, name))
        return false;
    // The engine answers true also when the definition names no table; a record without its file
    // stays waiting rather than being marked as sent.
    if (QFileInfo::exists(folder + name))
        return true;
    Log_Zolt(QStringLiteral("No file made by definition ") + QString::number(definition) +
                 QStringLiteral(" for ") + name + QStringLiteral(", the record stays waiting"),
             kNoFileCode);
    return false;
}

qint64 Xmt_File_Counter(double now) {
    const double whole = std::floor(now);
    // Four digits of the day keep the result at ten digits: 46123.25 gives day 6123, then
    // 612325000 and finally 1612325000. One step is 0.864 seconds, and the numbers repeat after
    // 10000 days.
    const qint64 day = qint64(whole) % 10000;
    return 1000000000 + qint64((double(day) + (now - whole)) * 100000);
}

// The result tells only what Do_Import returned and is false when the plant is offline. A failed
// export is reported through the restart flags instead.
bool Do_Import_Export(ExchangeHost& host) {
    // Done whether the plant is online or not.
    ImportXmlAppOrders(host);
    const PlantSettings& s = Plant().settings;
    bool result = false;
    // Building the pass already creates the outgoing folder, even when it is not run afterwards.
    Pass pass(host);
    if (s.Online) {
        trace(QStringLiteral("Before Import"));
        result = Do_Import(host);
        trace(QStringLiteral("After Import"));
        pass.run();
    } else {
        trace(QStringLiteral("Before OPEN SHD_TEMP (1)"));
        // Offline nothing is exported; only requests meant for dispatchers are dropped and
        // counted.
        const int dropped = Drop_Requests_For_Dispatchers();
        trace(QStringLiteral("After OPEN SHD_TEMP (1):") + QString::number(dropped));
    }
    // A failed export asks for a new start of the program, and the records left waiting are found
    // again by the next instance.
    if (!pass.ok) {
        Service_Flags().Kill_Server = true;
        Plant().Restart_after_destroy = true;
        Plant().ftp_wdog_counter = 1;
        host.beep();
    }
    return result;
}
