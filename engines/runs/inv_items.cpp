/*
 * Turns the prices stored on a docket into invoice lines. Shd_To_Inv_Items takes the item,
 * waiting, transport, short load and additions in turn and passes each to Add_Item_To_Inv_List,
 * which adds to the line with the same key or appends a new one, so lines keep the order in which
 * they first appeared. Amounts are held in hundredths, while the returned totals are in whole
 * units. The docket itself is then noted in the TMyTranList.
 */
#include "engines/runs/inv_items.h"

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/values/value_readers.h"

namespace {

constexpr int kTransportItems = 311;

// The group's item of value table 311 in the field; false when the row or the field is missing.
bool groupItem(int group, const char* field, QString& item) {
    // A row whose field is empty may still count as found, so callers test for empty text
    // themselves.
    const bool found = Get_Val_Fld_Str(kTransportItems, group, QString::fromLatin1(field), item);
    item = item.trimmed();
    return found;
}

} // namespace

// Use the pointer before the next add, since appending may move the lines.
TMyItem* TMyItemLines::find(const QString& key) {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_lines[*it];
}

void TMyItemLines::add(const QString& key, const TMyItem& line) {
    // Takes the size before the append, which is the new line's position. The key must be new, or
    // the older line can no longer be found.
    m_index.insert(key, int(m_lines.size()));
    m_keys.append(key);
    m_lines.append(line);
}

void TMyItemLines::clear() {
    m_keys.clear();
    m_lines.clear();
    m_index.clear();
}

bool TMyTranList::add(const TMyTran& tran) {
    const QString key = QStringLiteral("%1_%2").arg(tran.Plant_No).arg(tran.Tran_No);
    if (m_keys.contains(key))
        return false;
    m_keys.append(key);
    m_trans.append(tran);
    return true;
}

void TMyTranList::clear() {
    m_keys.clear();
    m_trans.clear();
}

double Add_Item_To_Inv_List(TMyItemLines& lines, int customer, int contract, bool perDocket, bool untaxed,
                            int taxGroup, const QString& itemCode, double quantity, qint64 base,
                            qint64 amount, int docketNumber, int plant, int kind) {
    // A negative tax group asks for the item's own; it replaces untaxed too, and an unknown item
    // gets group 0 and counts as taxed.
    if (taxGroup < 0) {
        const auto item = Lookup_Item_Code(itemCode);
        taxGroup = item ? item->taxCode : 0;
        untaxed = item && item->unTaxed;
    }
    // Kind, tax group and unit price are not part of the key: amounts that differ only in these
    // share a line, which keeps the first kind and tax group and the last unit price.
    QString key = QStringLiteral("%1&%2&%3&%4").arg(customer).arg(contract).arg(plant).arg(itemCode);
    if (perDocket)
        key += QStringLiteral("&%1&%2").arg(plant).arg(docketNumber);
    if (TMyItem* line = lines.find(key)) {
        line->Quantity += quantity;
        line->Amount_Net += amount;
        line->Unit_price_base = base;
        return amount / 100.0;
    }
    TMyItem line;
    line.Ref_BRANCH = customer;
    line.Ref_Code_I = contract;
    line.Item_untaxed = untaxed;
    // Only a new line turns 0 into 1. Transport billed on the docket's own item comes with 0: it
    // leaves the quantity of an existing line alone, but a line it starts shows 1.
    line.Quantity = quantity == 0 ? 1 : quantity;
    line.Amount_Net = amount;
    line.Unit_price_base = base;
    line.Branch_No = plant;
    line.ITEM_CODE_I = itemCode;
    line.Item_taxation_grp = taxGroup;
    line.ref_type_2 = kind;
    line.ref_branch_2 = perDocket ? plant : 0;
    line.ref_code_2 = perDocket ? docketNumber : 0;
    lines.add(key, line);
    return amount / 100.0;
}

double Shd_To_Inv_Items(TMyTranList& trans, TMyItemLines& lines, const DocketRow& d, const ItemRow& own,
                        bool includeZero, bool perDocket) {
    const int customer = d.customer;
    const int contract = d.contract;
    const int plant = d.plant;
    const int number = d.number;
    const QString& item = d.item;
    const int group = own.transportGroupC;
    const auto add = [&](bool ownItem, const QString& code, double quantity, qint64 base, qint64 amount,
                         int kind) {
        return Add_Item_To_Inv_List(lines, customer, contract, perDocket, ownItem && own.unTaxed,
                                    ownItem ? own.taxCode : -1, code, quantity, base, amount, number, plant,
                                    kind);
    };
    double total = 0;
    if (d.itemPrice != 0 || includeZero)
        total += add(true, item, d.qnt, d.itemPriceBase, d.itemPrice, 1);
    QString other;
    if (d.waitPrice != 0 && groupItem(group, "ITEM_WAIT", other) && !other.isEmpty())
        total += add(false, other, d.custWaitTime / 60.0, d.waitPriceBase, d.waitPrice, 2);
    if (d.transPrice != 0 && groupItem(group, "ITEM_CODE", other)) {
        // "*" or nothing: the transport is billed on the docket's own item and joins its line.
        const bool ownLine = other.isEmpty() || other == QLatin1String("*");
        // A separate transport item counts 1 per docket, so five dockets merged into one line show
        // quantity 5.
        total += add(ownLine, ownLine ? item : other, ownLine ? 0 : 1, d.transPriceBase, d.transPrice, 3);
    }
    if (d.extraPrice != 0 && groupItem(group, "ITEM_PART", other) && !other.isEmpty())
        total += add(false, other, d.partialTranCust, d.extraPriceBase, d.extraPrice, 4);
    if (d.additionalsPrice != 0) {
        // The docket's additions total only decides whether to look; the amounts come from the
        // rows. The join supplies each item's tax fields without a further look-up, and an
        // addition without an item row yields no line.
        auto q = Open_Sql(QStringLiteral(" select %1, %2 from %3 A, %4 I where A.SDA_ITEM = "
                                         "I.ITEM_CODE and A.SDA_PLANT = :P and A.SDA_NUMBER = :N and "
                                         "A.SDA_TYPE = 'C' order by A.SDA_CODE")
                              .arg(Docket_Addition_Row_Shape().columnList(QStringLiteral("A")),
                                   Item_Row_Shape().columnList(QStringLiteral("I")),
                                   Docket_Addition_Row_Shape().table(), Item_Row_Shape().table()),
                          {{"P", plant}, {"N", number}});
        const RowBuilder<DocketAdditionRow> additionRows(Docket_Addition_Row_Shape(), *q,
                                                         QStringLiteral("A"));
        const RowBuilder<ItemRow> items(Item_Row_Shape(), *q, QStringLiteral("I"));
        for (; !q->Eof(); q->Next()) {
            const DocketAdditionRow line = additionRows.build();
            const double quantity = line.calcQnt;
            const ItemRow addition = items.build();
            // Here 0 becomes 1 before the call, so such an addition also counts when it joins an
            // existing line.
            total += Add_Item_To_Inv_List(lines, customer, contract, perDocket, addition.unTaxed,
                                          addition.taxCode, line.item, quantity == 0 ? 1 : quantity,
                                          line.amountBase, line.amount, number, plant, 5);
        }
    }
    // Call once per docket: trans drops a repeated docket, but its amounts would already have been
    // added to the lines again.
    if (includeZero || total != 0)
        trans.add(TMyTran{plant, number, d.status, d.status % 1000 == 9, item});
    return total;
}
