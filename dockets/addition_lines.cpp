/*
 * Keeps the addition lines of a docket screen in memory and applies the rules its AdditionGridKind
 * switches on. Docket_Lines or Order_Lines builds the lines and load takes them over together with
 * the starting selection. The current line and the new-line flag are the state shared by the rest:
 * select, startNew and undo set them, and addOrUpdate reads them to append or overwrite once
 * refusal has passed the editor. codeExit and quantityExit answer for single fields and change no
 * line. At the end rows turns the lines into docket addition rows for the caller.
 */
#include "dockets/addition_lines.h"

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/orders/order_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/text_clean.h"
#include "core/values/value_readers.h"
#include "orders/requests/load_request_entry.h"

namespace {

constexpr int kCustomerAdditions = 3203;
constexpr int kCarrierAdditions = 3604;

QString codeDescription(int table, int code) {
    QString text;
    Get_Val_Desc(table, code, text);
    return text;
}

QString itemDescription(const QString& item) {
    QString text;
    Get_Item_Desc(item, text);
    return text;
}

// The number a typed quantity holds, either decimal separator; false for anything else.
bool readNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

// Any table but the carriers' counts as a customer grid, so the credit and change-of-destination
// grids use the customer rules too.
AdditionGrid orderGridOf(const AdditionGridKind& k) {
    return k.valueTable == kCarrierAdditions ? AdditionGrid::Transporter : AdditionGrid::Customer;
}

// The manual entry's own first rules: a code not below 0, a customer's quantity above 0.
QString manualRefusal(const AdditionGridKind& k, const AdditionEditor& e) {
    bool isNumber = false;
    const int code = e.code.trimmed().toInt(&isNumber);
    // An empty code fails toInt and is refused like a negative one; code 0 passes.
    if (!isNumber || code < 0)
        return QStringLiteral("Addition Code Is Missing");
    if (orderGridOf(k) == AdditionGrid::Customer && Str_To_Float_Def(e.qnt, 0) <= 0)
        return QStringLiteral("Qty Must be Higher then 0");
    return {};
}

} // namespace

const AdditionGridKind& Close_Customer_Additions() {
    // The kind must outlive the grids: AdditionLines stores a reference to it, not a copy. The
    // static gives it that lifetime, here and in the three functions below.
    static const AdditionGridKind k{
        kCustomerAdditions, true, false, false, false, {0.05, 0.15, 0.25, 0.15, 0.35}};
    return k;
}
const AdditionGridKind& Close_Carrier_Additions() {
    static const AdditionGridKind k{
        kCarrierAdditions, true, true, false, false, {0.05, 0.15, 0.25, 0.15, 0.35}};
    return k;
}
const AdditionGridKind& Credit_Additions() {
    static const AdditionGridKind k{kCustomerAdditions,          false, false, false, true,
                                    {25, 0.15, 0.25, 0.10, 0.45}};
    return k;
}
const AdditionGridKind& Change_Dest_Additions() {
    static const AdditionGridKind k{kCustomerAdditions,          false, false, true, true,
                                    {25, 0.15, 0.25, 0.10, 0.45}};
    return k;
}

namespace {

// The grid's lines of a docket's or an order's additions, each with its code's and item's descriptions.
template <class Rows> QList<AdditionGridLine> gridLines(const Rows& rows, int valueTable) {
    QList<AdditionGridLine> lines;
    for (const auto& a : rows) {
        AdditionGridLine l;
        l.code = a.code;
        l.codeDesc = codeDescription(valueTable, l.code);
        l.item = a.item.trimmed();
        l.itemDesc = itemDescription(l.item);
        l.qnt = QString::number(a.qnt);
        l.explain = a.explain;
        lines << l;
    }
    return lines;
}

} // namespace

QList<AdditionGridLine> AdditionLines::Docket_Lines(int plant, int number, QChar type, int valueTable) {
    return gridLines(Read_Docket_Additions(plant, number, QString(type)), valueTable);
}

QList<AdditionGridLine> AdditionLines::Order_Lines(int plant, int number, int valueTable) {
    return gridLines(Read_Order_Additions(plant, number), valueTable);
}

// An empty list leaves no current line and opens new-line mode, so the first entry is appended.
// The changed flag is not touched here; a caller that reloads resets it through setChanged.
void AdditionLines::load(const QList<AdditionGridLine>& lines) {
    m_lines = lines;
    if (m_lines.isEmpty()) {
        m_current = 0;
        m_newLine = true;
        return;
    }
    m_current = m_kind.selectLastOnLoad ? int(m_lines.size()) : 1;
    m_newLine = false;
}

// A line outside 1 to the line count, such as the header's 0, keeps the former selection. New-line
// mode is not left by selecting.
void AdditionLines::select(int line) {
    if (line >= 1 && line <= m_lines.size())
        m_current = line;
}

void AdditionLines::startNew() {
    m_newLine = true;
}

void AdditionLines::undo() {
    m_newLine = false;
}

// The manual entry's rules come first, then either the close page's shared order check or the
// plain check of the other grids.
QString AdditionLines::refusal(const AdditionEditor& e) const {
    if (m_kind.manualEntry) {
        const QString message = manualRefusal(m_kind, e);
        if (!message.isEmpty())
            return message;
    }
    if (m_kind.closePage) {
        QList<int> codes;
        for (const AdditionGridLine& l : m_lines)
            codes << l.code;
        return Addition_Refusal(orderGridOf(m_kind), e.code, Str_To_Float_Def(e.qnt, 0), codes,
                                m_newLine ? -1 : m_current - 1);
    }
    if (e.code.trimmed().isEmpty())
        return QStringLiteral("Additional Code Is Missing");
    // Only a new line is compared with the codes present; on an update the current line would
    // match its own code.
    if (m_newLine) {
        const int code = e.code.trimmed().toInt();
        for (const AdditionGridLine& l : m_lines)
            if (l.code == code)
                return QStringLiteral("Additional Code EXIST ");
    }
    return {};
}

// Needs a current line between 1 and the line count; addOrUpdate appends an empty line first when
// a new one is stored.
void AdditionLines::store(const AdditionEditor& e) {
    AdditionGridLine& l = m_lines[m_current - 1];
    l.code = e.code.trimmed().toInt();
    l.codeDesc = codeDescription(m_kind.valueTable, l.code);
    l.item = e.item.trimmed();
    l.itemDesc = itemDescription(l.item);
    // A close-page quantity is rewritten from its parsed number, while the manual customer entry
    // and the other grids keep the typed text.
    const bool asTyped = m_kind.manualEntry && orderGridOf(m_kind) == AdditionGrid::Customer;
    l.qnt = m_kind.closePage && !asTyped ? QString::number(Str_To_Float_Def(e.qnt, 0)) : e.qnt;
    l.explain = e.explain;
}

QString AdditionLines::addOrUpdate(const AdditionEditor& e) {
    const QString message = refusal(e);
    if (!message.isEmpty())
        return message;
    if (m_newLine) {
        m_lines.append(AdditionGridLine{});
        m_current = int(m_lines.size());
    } else if (m_current < 1) {
        return {};
    }
    store(e);
    m_newLine = false;
    if (m_kind.closePage)
        m_changed = true;
    return {};
}

bool AdditionLines::removeCurrent() {
    if (m_current < 1 || m_current > m_lines.size())
        return false;
    m_lines.removeAt(m_current - 1);
    if (m_lines.isEmpty()) {
        m_current = 0;
        m_newLine = true;
    } else if (m_current > m_lines.size()) {
        m_current = int(m_lines.size());
    }
    if (m_kind.closePage)
        m_changed = true;
    return true;
}

CodeExit AdditionLines::codeExit(const QString& codeText) const {
    CodeExit x;
    bool isNumber = false;
    const int code = codeText.trimmed().toInt(&isNumber);
    x.found = isNumber && Get_Val_Desc(m_kind.valueTable, code, x.codeDesc);
    QString item;
    // The item is looked up only for a code the value table knows. A code that brings an item
    // locks the item field; otherwise the field stays open, except in grids where the item may
    // come only from the code.
    const bool hasItem = x.found && Addition_Item(orderGridOf(m_kind), code, item);
    if (hasItem) {
        x.item = item;
        x.itemLocked = true;
    } else if (m_kind.itemFromCodeOnly) {
        // The description found above is overwritten and found is taken back, so the caller treats
        // a known code without an item as no code.
        x.found = false;
        x.cleared = true;
        x.codeDesc = QStringLiteral("(Empty)");
        x.itemLocked = true;
    }
    return x;
}

// A grid that demands a number accepts an empty field and holds the focus on unreadable text. The
// other grids only warn about a zero quantity and let the focus go; a negative one passes.
QString AdditionLines::quantityExit(const QString& qnt, bool& keepFocus) const {
    keepFocus = false;
    if (m_kind.quantityMustBeNumber) {
        double value = 0;
        if (!qnt.trimmed().isEmpty() && !readNumber(qnt, value)) {
            keepFocus = true;
            return QStringLiteral("Invalid Float Number");
        }
        return {};
    }
    if (Str_To_Float_Def(qnt, 0) == 0)
        return QStringLiteral("Qty must be different then 0");
    return {};
}

QList<DocketAdditionLine> AdditionLines::rows() const {
    QList<DocketAdditionLine> out;
    for (const AdditionGridLine& l : m_lines)
        out << DocketAdditionLine{l.code, l.item, Str_To_Float_Def(l.qnt, 0), l.explain};
    return out;
}
