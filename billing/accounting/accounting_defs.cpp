/*
 * Turns the typed entries of a cash or special account into a row and stores it. Both saves run
 * the same way: the entries are parsed in turn, the first bad one shows its message and ends the
 * save, and only after that is the row inserted or updated. An empty result means that nothing was
 * written.
 */
#include "billing/accounting/accounting_defs.h"

#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

namespace {

// Blanks around the number are ignored, but empty text, a fraction such as 12.5 or a value outside
// the int range fails and shows the message.
std::optional<int> wholeNumber(const QString& text, const char* wrong) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    Show_Msg(Translate_Word(QLatin1String(wrong)));
    return std::nullopt;
}

} // namespace

std::optional<CashAccountRow> Save_Cash_Account(bool newMode, int branch, const CashAccountEdit& edit,
                                                const std::optional<CashAccountRow>& current) {
    const auto type = wholeNumber(edit.incomeType, "Incorrect Income Type");
    if (!type)
        return std::nullopt;
    const auto currency = wholeNumber(edit.currency, "Incorrect Currency_code");
    if (!currency)
        return std::nullopt;
    const auto account = wholeNumber(edit.account, "Incorrect Account No");
    if (!account)
        return std::nullopt;
    if (newMode) {
        // The lookup is for this exact branch, so a default kept under branch 0 does not stop a
        // branch from getting its own row.
        if (Read_Cash_Account(*type, *currency, branch)) {
            Show_Msg(Translate_Word(QStringLiteral("Account Exist")));
            return std::nullopt;
        }
        const CashAccountRow row{*type, *currency, branch, *account};
        Insert_Cash_Account(row);
        return row;
    }
    if (!current)
        return std::nullopt;
    // The type and currency come from the row being edited, because they are part of its key. What
    // was typed for them has to be a number but does not move the row; only the account changes.
    const CashAccountRow row{current->incomeType, current->currency, branch, *account};
    Update_Cash_Account(row);
    return row;
}

std::optional<SpecialAccountRow> Save_Special_Account(bool newMode, int branch,
                                                      const SpecialAccountEdit& edit,
                                                      const std::optional<SpecialAccountRow>& current) {
    const auto type = wholeNumber(edit.accType, "Incorrect Account Type");
    if (!type)
        return std::nullopt;
    const auto credit = wholeNumber(edit.credit, "Incorrect Credit Account");
    if (!credit)
        return std::nullopt;
    const auto debit = wholeNumber(edit.debit, "Incorrect Debit Account");
    if (!debit)
        return std::nullopt;
    if (newMode) {
        if (Read_Special_Account(*type, branch)) {
            Show_Msg(Translate_Word(QStringLiteral("Account Exist")));
            return std::nullopt;
        }
        const SpecialAccountRow row{*type, branch, *credit, *debit};
        Insert_Special_Account(row);
        return row;
    }
    if (!current)
        return std::nullopt;
    const SpecialAccountRow row{current->accType, branch, *credit, *debit};
    Update_Special_Account(row);
    return row;
}
