/*
 * Builds the fixed-width direct-debit file of one charge order from what the database holds.
 * Write_To_Charge sums the order's receipts and loads the company's settings, then puts one
 * header, one debit record per receipt and one total together in memory and writes them in a
 * single call. The record builders only join fields, so the 128 characters hold because the
 * Charge_ helpers return exactly the width asked for. The order's receipts must be stored before
 * the file is written, since they are read back by the order number they carry as reference.
 */
#include "billing/collection/charge_file.h"

#include "billing/rows/invoice_codes.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/rounding.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/value_readers.h"
#include "platform/codepage.h"

#include <QFile>

namespace {

// Alef to tav: Windows Hebrew 224 to 250.
constexpr char16_t kAlef = 0x05D0;
constexpr char16_t kTav = 0x05EA;

// The range is the 27 consecutive code points from alef to tav, final letters included; vowel
// points lie below it and do not count.
bool isHebrewLetter(QChar c) {
    return c.unicode() >= kAlef && c.unicode() <= kTav;
}

// A trailer of no branch, record 0: the company settings are kept once per company and record type.
constexpr int kSettingsBranch = 0;
constexpr int kSettingsRecord = 0;

// 7 March 2024 gives "240307". The date must be valid: Qt formats an invalid one as an empty text,
// which would shift every field after it.
QString yymmdd(DateTime d) {
    return d.toDate().toString(QStringLiteral("yyMMdd"));
}

QString yymm(DateTime d) {
    return d.toDate().toString(QStringLiteral("yyMM"));
}

QString filler(char c, int n) {
    return QString(n, QLatin1Char(c));
}

// The trailer object the company's settings hang on: a company's under the companies' view, a branch's
// under the branches' view.
int settingsObjectType(int company) {
    // A company is a branch that is its own company; any other number takes its object type from
    // the branches' view. An unreadable table definition gives type 0.
    const bool isCompany = company > 0 && Get_Branch_Company(company) == company;
    const int table = isCompany ? ini::general::companiesViewTbl() : ini::general::branchsViewTbl();
    TblDef def;
    return Read_Tbl_Def(table, def) ? def.OBJECTTYPE : 0;
}

struct ChargeReceipt {
    int number = 0;
    int account = 0;
    double amount = 0;
    DateTime date;
};

// Receipts are found by their own branch and the order number, while chargeTotal goes by the
// reference branch. Both must hold the company for the debit records to agree with the count and
// sum of the total record.
QList<ChargeReceipt> chargeReceipts(int company, int chargeOrder) {
    auto q = Open_Sql(QStringLiteral("select RCT_NO, RCT_ACCOUNT_NO, RCT_AMOUNT, RCT_DATE from XQ_RECEIPTS "
                                     "where RCT_TYPE = 1 and RCT_STATUS < 3 and RCT_BRANCH_NO = :CO and "
                                     "RCT_REFERENCE_TYPE_1 = :RT and RCT_REFERENCE_NO_1 = :NO "
                                     "order by RCT_TYPE, RCT_BRANCH_NO, RCT_NO"),
                      {{"CO", company}, {"RT", ReceiptReference::DirectDebit}, {"NO", chargeOrder}});
    QList<ChargeReceipt> list;
    for (q->First(); !q->Eof(); q->Next())
        list << ChargeReceipt{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                              q->Fields(2).AsFloat(), q->Fields(3).AsDateTime()};
    return list;
}

struct ChargeTotal {
    double amount = 0;
    int count = 0;
};

ChargeTotal chargeTotal(int company, int chargeOrder) {
    auto q =
        Open_Sql(QStringLiteral("select coalesce(sum(RCT_AMOUNT), 0), count(*) from XQ_RECEIPTS "
                                "where RCT_TYPE = 1 and RCT_STATUS < 3 and RCT_REFERENCE_TYPE_1 = :RT and "
                                "RCT_REFERENCE_BRANCH_1 = :CO and RCT_REFERENCE_NO_1 = :NO"),
                 {{"RT", ReceiptReference::DirectDebit}, {"CO", company}, {"NO", chargeOrder}});
    // An aggregate without grouping returns one row even when no receipt matches, so the fields
    // are read without an end check and an empty order gives 0 and 0. Rounding removes the binary
    // residue of summing amounts held as doubles.
    return {Round_By(QStringLiteral("R"), q->Fields(0).AsFloat(), 0.01), int(q->Fields(1).AsInteger())};
}

// The account number of a debit record: the numeric account, else the digits of the text one.
qint64 bankAccountNumber(const AccountRow& a) {
    if (a.bankAccount != 0)
        return a.bankAccount;
    // "12-345/67" becomes 1234567, and a text without digits becomes 0. Eighteen digits still fit
    // a qint64, whereas a longer run could overflow and convert to 0.
    QString digits;
    for (QChar c : a.bankAccountNo)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    // More digits than a number holds keep the leading ones; the field keeps only nine anyway.
    return digits.left(18).toLongLong();
}

QString headerRecord(const ChargeDetails& d, DateTime chargeDate) {
    // The widths add up to 128: 1+8+2+6+1+4+6+5+6+30+56+3. A change to one field has to be made
    // good in another, usually the blank filler. The first date is the charge date, the second the
    // day the file is written.
    return QStringLiteral("K") + Charge_Number(d.inst1No, 8) + QStringLiteral("00") + yymmdd(chargeDate) +
           QStringLiteral("0") + QStringLiteral("0010") + yymmdd(Now()) + Charge_Number(d.inst2No, 5) +
           QStringLiteral("000000") + Charge_Name(d.inst1Name, 30) + filler(' ', 56) + QStringLiteral("KOT");
}

QString debitRecord(const ChargeDetails& d, int company, const ChargeReceipt& r) {
    // A missing account is reported but does not drop the record: the receipt is already in the
    // total's sum and count, and leaving its line out would make the file disagree with itself.
    std::optional<AccountRow> account = Read_Account(r.account);
    if (!account) {
        appContext().sink().message(Translate_Word(QStringLiteral("Customer Bank Details Not Found")));
        account = AccountRow{};
    }
    const AccountRow& a = *account;
    const ChargePeriod period = Find_Invoices_Dates(company, r.number, r.date);
    // Again 128 characters: 26 up to the bank fields' end, 48 through account, ID, name and
    // amount, 20 for the customer number, 8 for the two months and 26 of constants and filler.
    return QStringLiteral("1") + Charge_Number(d.inst1No, 8) + QStringLiteral("00000000") +
           Charge_Number(a.bank, 2) + Charge_Number(a.bankBranch, 3) + QStringLiteral("0000") +
           Charge_Number(bankAccountNumber(a), 9) + QStringLiteral("0") + Charge_Number(a.idPc, 9) +
           Charge_Name(a.name, 16) + Charge_Amount(r.amount, 11, 2) + Charge_Number(r.account, 20) +
           yymm(period.start) + yymm(period.end) + QStringLiteral("000") + QStringLiteral("504") +
           filler('0', 18) + filler(' ', 2);
}

QString totalRecord(const ChargeDetails& d, DateTime chargeDate, const ChargeTotal& total) {
    return QStringLiteral("5") + Charge_Number(d.inst1No, 8) + QStringLiteral("00") + yymmdd(chargeDate) +
           QStringLiteral("0") + QStringLiteral("001") + filler('0', 15) +
           Charge_Amount(total.amount, 13, 2) + QStringLiteral("0000000") + Charge_Number(total.count, 7) +
           filler(' ', 63);
}

} // namespace

// The value must not be negative, because the minus sign would count as a character and end up
// behind the filling zeros: -1 in width 5 gives "000-1".
QString Charge_Number(qint64 value, int width) {
    const QString digits = QString::number(value);
    if (digits.size() > width) {
        Show_Debug_Msg(QStringLiteral("Too Many Digits ") + digits);
        return digits.left(width);
    }
    return digits.rightJustified(width, QLatin1Char('0'));
}

QString Charge_Amount(double amount, int before, int after) {
    // With 11 and 2, 1234.5 becomes "1234.50", then "123450" and finally "0000000123450". Fixing
    // two decimals first keeps the value at whole cents whatever number of decimals is asked for.
    const double twoDecimals =
        QString::number(Round_By(QStringLiteral("R"), amount, 0.01), 'f', 2).toDouble();
    QString text = QString::number(twoDecimals, 'f', after);
    text.remove(QLatin1Char('.'));
    const int width = before + after;
    if (text.size() > width) {
        Show_Debug_Msg(QStringLiteral("Too Many Digits ") + text);
        return text.left(width);
    }
    return text.rightJustified(width, QLatin1Char('0'));
}

QString Charge_Name(const QString& text, int width) {
    // Trimming comes first so that a leading blank cannot hide the Hebrew letter that decides on
    // the reversal. Only the first character is tested, and the whole text is turned.
    QString name = text.trimmed();
    if (!name.isEmpty() && isHebrewLetter(name.front()))
        std::reverse(name.begin(), name.end());
    if (name.size() > width) {
        Show_Debug_Msg(QStringLiteral("Too Many Letters ") + name);
        name.truncate(width);
    }
    return name.rightJustified(width, QLatin1Char(' '));
}

// Each letter is replaced by one character, so a finished record keeps its width: alef gives 96
// and tav, 26 places on, gives 122.
QString Charge_Hebrew_To_7bit(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (isHebrewLetter(c))
            c = QChar(char16_t(96 + (c.unicode() - kAlef)));
    return out;
}

int Charge_Exp_Type(int chargeType) {
    const int table = ini::general::chargeTblView();
    int expType = 0;
    // The explicit 0 makes a failed read independent of what the reader left in the variable.
    if (!Get_Val_Fld_Int(table, chargeType, QStringLiteral("Exp_Type"), expType))
        return 0;
    return expType;
}

QString Get_FileName(int chargeType, int company) {
    QString name;
    Get_Trlr_Str(company, settingsObjectType(company), Charge_Exp_Type(chargeType), name,
                 QStringLiteral("File_Name"), kSettingsBranch, kSettingsRecord);
    return name;
}

ChargeDetails Get_Detailes(int chargeType, int company) {
    const int objectType = settingsObjectType(company);
    const int recordType = Charge_Exp_Type(chargeType);
    ChargeDetails d;
    Get_Trlr_Int(company, objectType, recordType, d.inst1No, QStringLiteral("Inst1_No"), kSettingsBranch,
                 kSettingsRecord);
    Get_Trlr_Int(company, objectType, recordType, d.inst2No, QStringLiteral("Inst2_No"), kSettingsBranch,
                 kSettingsRecord);
    Get_Trlr_Str(company, objectType, recordType, d.inst1Name, QStringLiteral("Inst1_Name"), kSettingsBranch,
                 kSettingsRecord);
    Get_Trlr_Str(company, objectType, recordType, d.inst2Name, QStringLiteral("Inst2_Name"), kSettingsBranch,
                 kSettingsRecord);
    // A missing number reads as -1, which the bank would take for a malformed field: it is written as 0
    // (the reader has reported it).
    d.inst1No = std::max(d.inst1No, 0);
    d.inst2No = std::max(d.inst2No, 0);
    return d;
}

ChargePeriod Find_Invoices_Dates(int receiptBranch, int receiptNumber, DateTime receiptDate) {
    const QDate day = receiptDate.toDate();
    // Stepping a month on and a day back finds the last day for any month length: a receipt of 15
    // February 2024 gives 1 to 29 February.
    const QDate first(day.year(), day.month(), 1);
    ChargePeriod p{DateTime::fromDate(first), DateTime::fromDate(first.addMonths(1).addDays(-1))};
    auto q =
        Open_Sql(QStringLiteral("select I.PERIOD_START, I.PERIOD_END from XQ_INV_RCT_LINK L, XQ_INVOICES I "
                                "where L.LNK_RCT_TYPE = 1 and L.LNK_RCT_BRANCH_NO = :B and L.LNK_RCT_NO = :N "
                                "and I.INV_TYPE = L.LNK_INV_TYPE and I.INV_BRANCH_NO = L.LNK_INV_BRANCH_NO "
                                "and I.INVOICE_NO = L.LNK_INVOICE_NO "
                                "order by L.LNK_INV_TYPE, L.LNK_INV_BRANCH_NO, L.LNK_INVOICE_NO"),
                 {{"B", receiptBranch}, {"N", receiptNumber}});
    // Only the first row in key order counts, even when the receipt covers several invoices. Each
    // end is judged by itself, so an invoice with just a start date keeps the month's last day as
    // its end.
    if (!q->Eof()) {
        // A serial up to 10000 (May 1927) is no real date: an unset period.
        constexpr double kRealDate = 10000;
        const DateTime start = q->Fields(0).AsDateTime();
        const DateTime end = q->Fields(1).AsDateTime();
        if (start.days() > kRealDate)
            p.start = start;
        if (end.days() > kRealDate)
            p.end = end;
    }
    return p;
}

bool Write_To_Charge(int chargeType, int company, int chargeOrder, DateTime chargeDate, const QString& path) {
    // Both reads come before the file is opened, since opening truncates a file already there.
    const ChargeTotal total = chargeTotal(company, chargeOrder);
    const ChargeDetails details = Get_Detailes(chargeType, company);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        appContext().sink().message(Translate_Word(QStringLiteral("Can Not Open ")) + path);
        return false;
    }
    // Hebrew is converted per finished record, after reversal and padding, because those steps
    // recognise letters by their Unicode values.
    QStringList lines;
    lines << Charge_Hebrew_To_7bit(headerRecord(details, chargeDate));
    for (const ChargeReceipt& r : chargeReceipts(company, chargeOrder))
        lines << Charge_Hebrew_To_7bit(debitRecord(details, company, r));
    lines << Charge_Hebrew_To_7bit(totalRecord(details, chargeDate, total));
    lines << filler('9', kChargeRecordWidth);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Encode_Code_Page(line) + "\r\n";
    // A short write or a failed flush counts as failure too, with the same message as a failed
    // open; the earlier content is gone by then.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        appContext().sink().message(Translate_Word(QStringLiteral("Can Not Open ")) + path);
        return false;
    }
    return true;
}
