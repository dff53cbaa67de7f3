/*
 * Keeps an in-memory set of records, each stored with a text key. Adding, deleting and fetching
 * all go through IndexofRec, which builds the key with recordKey and scans the list from the
 * front, so callers must pass the same identifying values each time. The cost of a call grows with
 * the length of the list.
 */
#include "core/types/record_list.h"

QString Trecordlist::recordKey(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No,
                               int Rec_Line) {
    if (!Rec_ID.isEmpty())
        return Rec_ID;
    // The letters keep neighbouring numbers apart: type 1, branch 12 starts T1B12, while type 11,
    // branch 2 starts T11B2.
    return QStringLiteral("T%1B%2N%3L%4").arg(Rec_TYPE).arg(Rec_BRANCH).arg(Rec_No).arg(Rec_Line);
}

int Trecordlist::IndexofRec(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No,
                            int Rec_Line) const {
    const QString k = recordKey(Rec_ID, Rec_TYPE, Rec_BRANCH, Rec_No, Rec_Line);
    // Case is ignored, so the caller keys ab1 and AB1 are one record.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].key.compare(k, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Trecordlist::AddRecord(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line,
                            double Ammount, int Curr, int Rec_status_param) {
    if (IndexofRec(Rec_ID, Rec_TYPE, Rec_BRANCH, Rec_No, Rec_Line) >= 0)
        return false;
    auto rec = std::make_unique<TRecordID>();
    rec->Rec_TYPE = Rec_TYPE;
    rec->Rec_BRANCH = Rec_BRANCH;
    rec->Rec_No = Rec_No;
    rec->Rec_Line = Rec_Line;
    rec->Ammount = Ammount;
    rec->Curr = Curr;
    rec->Rec_status = Rec_status_param;
    // Each record has its own heap block, so a reference from record() survives growth of the
    // vector, though not deletion of that record.
    m_items.push_back({recordKey(Rec_ID, Rec_TYPE, Rec_BRANCH, Rec_No, Rec_Line), std::move(rec)});
    return true;
}

bool Trecordlist::DelRecord(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line) {
    const int i = IndexofRec(Rec_ID, Rec_TYPE, Rec_BRANCH, Rec_No, Rec_Line);
    if (i < 0)
        return false;
    // Later records move down one position, so indexes taken earlier no longer hold.
    m_items.erase(m_items.begin() + i);
    return true;
}

bool Trecordlist::Get_Rec(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line,
                          TRecordID& Ret_Rec) const {
    const int i = IndexofRec(Rec_ID, Rec_TYPE, Rec_BRANCH, Rec_No, Rec_Line);
    if (i < 0)
        return false;
    const TRecordID& r = *m_items[size_t(i)].rec;
    Ret_Rec.Rec_TYPE = r.Rec_TYPE;
    Ret_Rec.Rec_BRANCH = r.Rec_BRANCH;
    Ret_Rec.Rec_No = r.Rec_No;
    Ret_Rec.Rec_Line = r.Rec_Line;
    Ret_Rec.Rec_status = r.Rec_status;
    return true;
}

double Trecordlist::Get_Total() const {
    double total = 0;
    for (const Item& it : m_items)
        total += it.rec->Ammount;
    return total;
}

void Trecordlist::Clearrecs() {
    m_items.clear();
}
