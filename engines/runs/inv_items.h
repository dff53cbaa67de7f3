#pragma once
// Invoice lines from priced dockets: each docket's item, waiting, transport, short-load and addition
// money becomes lines of TMyItem, equal lines of several dockets merged under one key (customer,
// contract, plant, item, and the docket when lines are kept per docket), and the docket is recorded
// as a TMyTran. Money stays in hundredths on the lines; totals come back in currency units.

#include "engines/pricing/my_item.h"

#include <QHash>
#include <QList>
#include <QString>

struct DocketRow;
struct ItemRow;

// One docket taken into an invoice.
struct TMyTran {
    int Plant_No = 0;
    int Tran_No = 0;
    int Tran_status = 0;
    bool Tran_OK = false; // the docket is closed: its status modulo 1000 is 9
    QString ITEM_CODE_T;
};

// Invoice lines in the order first added, found by key.
class TMyItemLines {
public:
    int Count() const { return int(m_lines.size()); }
    const TMyItem& line(int index) const { return m_lines.at(index); }
    const QString& key(int index) const { return m_keys.at(index); }
    // The line under the key, or nullptr.
    TMyItem* find(const QString& key);
    void add(const QString& key, const TMyItem& line);
    void clear();

private:
    QList<QString> m_keys;
    QList<TMyItem> m_lines;
    QHash<QString, int> m_index;
};

// The dockets of an invoice, keyed plant "_" docket number, in the order added.
class TMyTranList {
public:
    int Count() const { return int(m_trans.size()); }
    const TMyTran& tran(int index) const { return m_trans.at(index); }
    const QString& key(int index) const { return m_keys.at(index); }
    // False (nothing added) when the docket is already in the list.
    bool add(const TMyTran& tran);
    void clear();

private:
    QList<QString> m_keys;
    QList<TMyTran> m_trans;
};

// Adds the lines of the priced docket, billed on its item, to the lines and, when anything was added or
// includeZero is set, the docket to the list. Returns the docket's invoiced total.
double Shd_To_Inv_Items(TMyTranList& trans, TMyItemLines& lines, const DocketRow& docket, const ItemRow& item,
                        bool includeZero, bool perDocket);

// Adds one line or merges it into the line of the same key. A tax group below 0 is read from the
// item with its untaxed flag. Returns the amount in currency units.
double Add_Item_To_Inv_List(TMyItemLines& lines, int customer, int contract, bool perDocket, bool untaxed,
                            int taxGroup, const QString& itemCode, double quantity, qint64 base,
                            qint64 amount, int docketNumber, int plant, int kind);
