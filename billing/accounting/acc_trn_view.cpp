#include "billing/accounting/acc_trn_view.h"

#include "billing/accounting/accounting_rows.h"
#include "billing/accounting/ledger_build.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"

namespace {

const QString kSection = QStringLiteral("Accounting");

// A linked definition: 0, logged, when it is not a number.
int linkedDefinition(const char* key) {
    const QString text = Get_INI(kSection, QLatin1String(key));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        Write_Log(QStringLiteral("Wrong integer definition on :[%1]%2").arg(kSection, QLatin1String(key)));
    return ok ? value : 0;
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

AccTrnViewSettings Read_Acc_Trn_View_Settings() {
    AccTrnViewSettings s;
    s.listTbl = Get_INI_Int(kSection, QStringLiteral("Acc_Trn_Tbl"), 0, false);
    s.listTblTo = Get_INI_Int(kSection, QStringLiteral("Acc_Trn_Tbl_to"), s.listTbl, true);
    s.linesTbl = Get_INI_Int(kSection, QStringLiteral("Acc_Trn_Lines_Tbl"), 0, false);
    s.linkedInvoices = linkedDefinition("LINKED_INVOICES_TBL");
    s.linkedReceipts = linkedDefinition("LINKED_RECEIPTS_TBL");
    s.linkedDeposits = linkedDefinition("LINKED_DEPOSITS_TBL");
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
    const std::optional<int> c = wholeNumber(company);
    if (!c) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid Company")));
        return std::nullopt;
    }
    AccTrnRange r;
    r.company = *c;
    if (from.trimmed().isEmpty() && to.trimmed().isEmpty())
        return r;
    const std::optional<int> f = wholeNumber(from), t = wholeNumber(to);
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
    if (trn->refNo > 0) {
        Show_Msg(QStringLiteral("Tranzaction Is Allready Linked"));
        return false;
    }
    const int operation = Get_INI_Int(QStringLiteral("ACCOUNTING"), QStringLiteral("EXP_TYPE"), 0, false);
    if (operation <= 0)
        return false;
    Report_Service().ExecOperation(operation, {QString::number(company), QString::number(trnNo)});
    return true;
}
