#pragma once
// A set of selected documents (invoices ticked for a receipt, dockets chosen for an invoice) kept in
// memory under a text key, so a document is in the set at most once and can be found, toggled and
// totalled. The key is the caller's own text, or "T<type>B<branch>N<number>L<line>".

#include <QString>
#include <memory>
#include <vector>

class TRecordID {
public:
    int Rec_TYPE = 0;
    int Rec_BRANCH = 0;
    int Rec_No = 0;
    int Rec_Line = 0;
    double Ammount = 0;
    int Curr = 0;
    int Rec_status = 0;
};

class Trecordlist {
public:
    // Adds a reference; false (and nothing kept) when its key is already in the list.
    bool AddRecord(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line,
                   double Ammount, int Curr, int Rec_status_param);
    bool DelRecord(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line);
    // Copies type, branch, number, line and status of the stored reference into Ret_Rec (its amount
    // and currency stay as they were); false when the key is absent.
    bool Get_Rec(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line,
                 TRecordID& Ret_Rec) const;
    // Position of the key in insertion order, -1 when absent.
    int IndexofRec(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line) const;
    double Get_Total() const;
    void Clearrecs();

    int Count() const { return int(m_items.size()); }
    const QString& key(int index) const { return m_items.at(index).key; }
    const TRecordID& record(int index) const { return *m_items.at(index).rec; }

    static QString recordKey(const QString& Rec_ID, int Rec_TYPE, int Rec_BRANCH, int Rec_No, int Rec_Line);

private:
    struct Item {
        QString key;
        std::unique_ptr<TRecordID> rec;
    };
    std::vector<Item> m_items;
};
