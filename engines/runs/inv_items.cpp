#include "engines/runs/inv_items.h"

#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/records/docket_rows.h"
#include "core/records/item_rows.h"
#include "core/values/value_readers.h"

namespace {

constexpr int kTransportItems = 311;

// The group's item of value table 311 in the field; false when the row or the field is missing.
bool groupItem(int group, const char* field, QString& item) {
    const bool found = Get_Val_Fld_Str(kTransportItems, group, QString::fromLatin1(field), item);
    item = item.trimmed();
    return found;
}

} // namespace

TMyItem* TMyItemLines::find(const QString& key) {
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_lines[*it];
}

void TMyItemLines::add(const QString& key, const TMyItem& line) {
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
    if (taxGroup < 0) {
        const auto item = Lookup_Item_Code(itemCode);
        taxGroup = item ? item->taxCode : 0;
        untaxed = item && item->unTaxed;
    }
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

double Shd_To_Inv_Items(TMyTranList& trans, TMyItemLines& lines, TQZRZQQuery& d, bool includeZero,
                        bool perDocket) {
    const int customer = int(d.FieldByName(QStringLiteral("SHD_CUST_CODE")).AsInteger());
    const int contract = int(d.FieldByName(QStringLiteral("SHD_CONTRACT")).AsInteger());
    const int plant = int(d.FieldByName(QStringLiteral("SHD_PLANT")).AsInteger());
    const int number = int(d.FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger());
    const QString item = d.FieldByName(QStringLiteral("SHD_ITEM")).AsString();
    const int taxGroup = int(d.FieldByName(QStringLiteral("ITM_TAX_CODE")).AsInteger());
    const bool untaxed = d.FieldByName(QStringLiteral("UN_TAXED")).AsString() == QLatin1String("T");
    const int group = int(d.FieldByName(QStringLiteral("ITM_TRNS_GRP_C")).AsInteger());
    const auto add = [&](bool ownItem, const QString& code, double quantity, qint64 base, qint64 amount,
                         int kind) {
        return Add_Item_To_Inv_List(lines, customer, contract, perDocket, ownItem && untaxed,
                                    ownItem ? taxGroup : -1, code, quantity, base, amount, number, plant,
                                    kind);
    };
    double total = 0;
    const qint64 itemPrice = bigintOf(d, QStringLiteral("SHD_ITEM_PRICE"));
    if (itemPrice != 0 || includeZero)
        total += add(true, item, d.FieldByName(QStringLiteral("SHD_QNT")).AsFloat(),
                     bigintOf(d, QStringLiteral("SHD_ITEM_PRICE_BASE")), itemPrice, 1);
    QString other;
    const qint64 wait = bigintOf(d, QStringLiteral("SHD_WAIT_PRICE"));
    if (wait != 0 && groupItem(group, "ITEM_WAIT", other) && !other.isEmpty())
        total += add(false, other, d.FieldByName(QStringLiteral("SHD_CUST_WAIT_TIME")).AsFloat() / 60,
                     bigintOf(d, QStringLiteral("SHD_WAIT_PRICE_BASE")), wait, 2);
    const qint64 transport = bigintOf(d, QStringLiteral("SHD_TRANS_PRICE"));
    if (transport != 0 && groupItem(group, "ITEM_CODE", other)) {
        // "*" or nothing: the transport is billed on the docket's own item and joins its line.
        const bool own = other.isEmpty() || other == QLatin1String("*");
        total += add(own, own ? item : other, own ? 0 : 1,
                     bigintOf(d, QStringLiteral("SHD_TRANS_PRICE_BASE")), transport, 3);
    }
    const qint64 shortLoad = bigintOf(d, QStringLiteral("SHD_EXTRA_PRICE"));
    if (shortLoad != 0 && groupItem(group, "ITEM_PART", other) && !other.isEmpty())
        total += add(false, other, d.FieldByName(QStringLiteral("SHD_PARTIAL_TRAN_CUST")).AsFloat(),
                     bigintOf(d, QStringLiteral("SHD_EXTRA_PRICE_BASE")), shortLoad, 4);
    if (bigintOf(d, QStringLiteral("SHD_ADDITIONALS_PRICE")) != 0) {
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
            total += Add_Item_To_Inv_List(lines, customer, contract, perDocket, addition.unTaxed,
                                          addition.taxCode, line.item, quantity == 0 ? 1 : quantity,
                                          line.amountBase, line.amount, number, plant, 5);
        }
    }
    if (includeZero || total != 0) {
        const int status = int(d.FieldByName(QStringLiteral("SHD_STATUS")).AsInteger());
        trans.add(TMyTran{plant, number, status, status % 1000 == 9, item});
    }
    return total;
}
