/*
 * Turns ini settings and typed entries into checked numbers, and hands a single transaction to the
 * configured batch operation. A typed range passes through Acc_Trn_Range and ends as the SQL text
 * of condition(). Entries that cannot be used are answered with a message and an empty result,
 * while an export without a transaction row or operation number just returns false.
 */
#include "billing/accounting/acc_trn_view.h"

#include "billing/accounting/accounting_rows.h"
#include "billing/accounting/ledger_build.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"

namespace {

// A linked definition: 0, logged, when it is not a number.
int linkedDefinition(const IniInt& setting) {
    bool ok = false;
    const int value = setting.text().trimmed().toInt(&ok);
    if (!ok)
        Write_Log(QStringLiteral("Wrong integer definition on :[%1]%2")
                      .arg(QLatin1String(setting.section), QLatin1String(setting.key)));
    return ok ? value : 0;
}

} // namespace

AccTrnViewSettings Read_Acc_Trn_View_Settings() {
    AccTrnViewSettings s;
    s.listTbl = ini::accounting::accTrnTbl.reported();
    // The fallback needs listTbl already read; without its own setting the range of view types
    // shrinks to that one number.
    s.listTblTo = ini::accounting::accTrnTblTo.valueOr(s.listTbl);
    s.linesTbl = ini::accounting::accTrnLinesTbl.reported();
    s.linkedInvoices = linkedDefinition(ini::accounting::linkedInvoicesTbl);
    s.linkedReceipts = linkedDefinition(ini::accounting::linkedReceiptsTbl);
    s.linkedDeposits = linkedDefinition(ini::accounting::linkedDepositsTbl);
    // All or nothing: 12, 0 and 14 become 0, 0 and 0, so no caller sees a half-linked set.
    if (!s.linkedValid())
        s.linkedInvoices = s.linkedReceipts = s.linkedDeposits = 0;
    return s;
}

QString AccTrnRange::condition() const {
    return QStringLiteral(" AT_COMPANY_CODE=%1 And AT_TRN_NO>=%2 and AT_TRN_NO<=%3")
        .arg(company)
        .arg(from)
        .arg(to);
}

std::optional<AccTrnRange> Acc_Trn_Range(const QString& company, const QString& from, const QString& to) {
    const std::optional<int> c = parseIntText(company);
    if (!c) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid Company")));
        return std::nullopt;
    }
    AccTrnRange r;
    r.company = *c;
    // Only when both are empty do the defaults 1 to 999999 stay; with one filled in, both must
    // parse.
    if (from.trimmed().isEmpty() && to.trimmed().isEmpty())
        return r;
    const std::optional<int> f = parseIntText(from), t = parseIntText(to);
    if (!f || !t) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid Tranzaction No")));
        return std::nullopt;
    }
    r.from = *f;
    r.to = *t;
    return r;
}

bool Export_Acc_Tran(int company, int trnNo) {
    const std::optional<AccTranRow> trn = Read_Acc_Tran(company, trnNo);
    if (!trn)
        return false;
    // A reference number above 0 marks the transaction as taken over, so this check has to come
    // before the operation runs.
    if (trn->refNo > 0) {
        Show_Msg(QStringLiteral("Tranzaction Is Allready Linked"));
        return false;
    }
    const int operation = ini::accounting::expType.reported();
    if (operation <= 0)
        return false;
    Report_Service().ExecOperation(operation, {QString::number(company), QString::number(trnNo)});
    return true;
}
