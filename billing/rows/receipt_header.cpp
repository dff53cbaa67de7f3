/*
 * Looks up the customer behind a receipt header and prepares the field maps for the payment-lines
 * and open-invoice forms. The lookups return nothing when the row is missing or does not fit the
 * choice. The Continue step checks date, customer and branch in that order and stops at the first
 * failure, so the user sees one refusal at a time. Both map builders resolve a walk-in to its
 * collecting account through the same function, so the two forms agree on it.
 */
#include "billing/rows/receipt_header.h"

#include "core/accounts/account_rows.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "customers/accounts/walkin.h"

namespace {

void say(const char* text) {
    appContext().sink().message(Translate_Word(QString::fromLatin1(text)));
}

} // namespace

std::optional<ReceiptCustomer> Receipt_Account(int account) {
    const std::optional<AccountRow> row = Read_Account(account);
    // An account that exists but is not a customer is treated like a missing one.
    if (!row || !row->isCustomer)
        return std::nullopt;
    return ReceiptCustomer{row->name, row->currency};
}

std::optional<ReceiptCustomer> Receipt_Walkin(int walkinBranch, int number) {
    const std::optional<WalkinRecord> row = Load_Walkin(number);
    // The record is loaded by number alone, so the branch must be compared here; otherwise a
    // walk-in of another branch would be accepted.
    if (!row || row->branch != walkinBranch)
        return std::nullopt;
    return ReceiptCustomer{row->name, 0};
}

int Walkin_Collecting_Account(int walkinBranch) {
    const std::optional<PlantRow> row = Read_Plant(walkinBranch);
    return row ? row->walkinCustomer : 0;
}

std::optional<QVariantMap> Receipt_Lines_Presets(const ReceiptHeaderChoice& c, DateTime today,
                                                 Trecordlist* invoices) {
    if (c.date.dayNumber() > today.dayNumber()) {
        say("The Receipt Can Not be Created in the Future");
        return std::nullopt;
    }
    // toInt() gives 0 for blank or non-numeric text, so one test refuses both.
    const int number = c.number.trimmed().toInt();
    if (number == 0) {
        say("Customer Not Selected");
        return std::nullopt;
    }
    if (c.branch <= 0) {
        appContext().sink().message(No_Installation_Branch_Text());
        return std::nullopt;
    }
    const std::optional<PlantRow> branch = Read_Plant(c.branch);
    // A branch without a row and one with no deposit branch set both give 0, which is passed on in
    // Cash_Close_Branch.
    const int cashClose = branch ? branch->cashCloseBranch : 0;
    // Said on every receipt until it is set: the message says where.
    if (cashClose == 0)
        appContext().sink().message(
            Translate_Word(QStringLiteral("Deposit Branch is Not Defined")) + QStringLiteral(": ") +
            Translate_Word(QStringLiteral("enter the branch's \"Deposit branch\" in the System Tree (File > "
                                          "System Tree). Until then the money is received at the branch "
                                          "GENERAL/Cash_Closing_BRANCH of the ini file names, else at this "
                                          "branch.")));
    // Invoice_List holds the caller's pointer, not a copy, so the list must live as long as this
    // map is used.
    QVariantMap p{{QStringLiteral("BRANCH_NO"), c.branch},
                  {QStringLiteral("Is_Walkin"), c.walkin ? QStringLiteral("T") : QStringLiteral("F")},
                  {QStringLiteral("Curr_No"), c.currency.trimmed().toInt()},
                  {QStringLiteral("Cash_Close_Branch"), cashClose},
                  {QStringLiteral("Date_of"), QVariant::fromValue(c.date.datePart())},
                  {QStringLiteral("Total_Amount"), c.total},
                  {QStringLiteral("Invoice_List"), QVariant::fromValue(invoices)}};
    if (!c.walkin) {
        p.insert(QStringLiteral("Account_No"), number);
        p.insert(QStringLiteral("Account_NAME"), c.name);
        p.insert(QStringLiteral("Walkin_BRANCH"), 0);
        p.insert(QStringLiteral("Walkin_Name"), QString());
    } else {
        // For a walk-in the typed number is the customer's and goes to Walkin_BRANCH, while
        // Account_No takes the collecting account. Without one, the account is 0, its name is
        // empty and no account is read.
        const int account = Walkin_Collecting_Account(c.walkinBranch);
        const std::optional<AccountRow> collecting = account != 0 ? Read_Account(account) : std::nullopt;
        p.insert(QStringLiteral("Account_No"), account);
        p.insert(QStringLiteral("Account_NAME"), collecting ? collecting->name : QString());
        p.insert(QStringLiteral("Walkin_BRANCH"), number);
        p.insert(QStringLiteral("Walkin_Name"), c.name);
    }
    return p;
}

std::optional<QVariantMap> Select_Invoice_Presets(bool walkin, const QString& number, int walkinBranch,
                                                  double limit, Trecordlist* invoices) {
    if (number.trimmed().isEmpty())
        return std::nullopt;
    const int code = number.trimmed().toInt();
    // A typed 901 gives a walk-in Walkin_BRANCH 901 with the collecting account; otherwise it
    // gives Walkin_BRANCH 0 and Account_No 901.
    return QVariantMap{
        {QStringLiteral("Walkin_BRANCH"), walkin ? code : 0},
        {QStringLiteral("Account_No"), walkin ? Walkin_Collecting_Account(walkinBranch) : code},
        {QStringLiteral("Invoice_TYPE"), 0},
        {QStringLiteral("Invoice_Selected"), QVariant::fromValue(invoices)},
        {QStringLiteral("Total_Selected"), 0.0},
        {QStringLiteral("Receipt_Total"), limit}};
}
