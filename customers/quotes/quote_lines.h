#pragma once
// The price lines of a quote: one per plant and item, a fixed price (reduction type 0) or a reduction
// from a general price list. The checks of a line with their messages, the item look-up, and the
// add, update and delete of a line. The key of a saved line (plant and item) is never changed.

#include <QString>

inline constexpr int kReductionTypes = 108;

// A line as the tab holds it: texts as typed, the reduction type as the list's position.
struct QuoteLine {
    QString branch, item;
    int reductionType = 0;
    QString itemPrice, reduction, baseContract, payTerms;
    // Levels have no editor on the screen; a new line gets 0 in them.
    QString level1, level2, itemPrice1, reduction1, itemPrice2, reduction2;
};

enum class QuoteLineField { None, Branch, Item, BaseContract, Levels, Amounts };

struct QuoteLineCheck {
    QString message;                             // empty when the line may be saved
    QuoteLineField field = QuoteLineField::None; // where the focus goes
    bool clearItem = false;                      // a duplicate empties the item code
    bool ok() const { return message.isEmpty(); }
};

// The checks of Add/Update in their order; a new line must not repeat the quote's plant and item.
QuoteLineCheck Check_Quote_Line(int quote, const QuoteLine& line, bool newLine);

// The item code typed into the line, looked up without regard to case.
struct QuoteItemCheck {
    bool found = false;
    bool noUnit = false; // found, but without a unit: "Unit Code Not Defined !"
    QString code, description;
};
QuoteItemCheck Check_Quote_Item(const QString& code);

// Inserts a new line, or updates the line of (quote, selectedBranch, item). The line must have
// passed Check_Quote_Line.
void Save_Quote_Line(int quote, const QuoteLine& line, bool newLine, int selectedBranch);
void Delete_Quote_Line(int quote, int branch, const QString& item);
