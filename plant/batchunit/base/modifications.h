#pragma once
// What the modifications dialog decides, without its window: a working copy of the load's card with the
// unit's modification book applied, one grid row per raw material of the copy, the operator's steps on a
// row (in the raw material's mix unit, or percent for a percentage modification), and the write-back of
// the copy into the load's card on "Continue". The load's card changes only there.
//
// A row is tied to its card line by its raw material and batch-unit silo; rows follow the copy's lines in
// order, skipping lines without a raw material, so row r always shows the r-th such line.

#include "engines/batch/batch_card.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The grid's columns, as the dialog shows them.
inline constexpr int kModifColumns = 10;
inline constexpr int kModifTotalColumn = 8;

class ModificationsModel {
public:
    // ticket: the load's card, which receives the result on Continue.
    ModificationsModel(BatchCard& ticket, int buModifBook, int modifType);
    ~ModificationsModel();

    // One data row: its cells and the two numbers that tie it to its card line.
    struct Row {
        QStringList cells; // kModifColumns texts
        int rawMat = 0;
        int buSilo = 0;
        double share = 0; // the silo's share of the raw material, percent / 100
        bool negativeTotal = false;
    };

    static QStringList Headers();
    // The panel above the grid: the item, its quantity and the concrete on board.
    QString Info_Text() const;
    bool Save_Visible() const { return m_modifType == 1; }

    // Makes the working copy and fills the rows (the dialog's show).
    void Prepare();
    const std::vector<Row>& Rows() const { return m_rows; }
    BatchCard& Temp_Ticket() { return *m_temp; }

    // A step on the row (0-based): empty when done, else the refusal's text.
    QString Add_Value(int row, double Inc_Value);
    // Takes the row's modification back.
    void Clear_Modif(int row);
    // Stores the row's change as a modification operation.
    void Save_Raw(int row);
    // Continue: empty when the copy went into the load's card (Continue_Mode set), else the text that
    // keeps the dialog open.
    QString Continue();

    bool Continue_Mode = false;
    bool Accessive_material_exist = false;

private:
    void load_Stg();
    void Upd_Stg();
    // The working copy's line of the row: the last with the row's raw material and silo, else the first.
    TBatch_card_item* itemOf(int row);
    void fillChangingCells(Row& r, const TBatch_card_item& it) const;

    BatchCard& m_ticket;
    int m_buModifBook = 0;
    int m_modifType = 0;
    std::unique_ptr<BatchCard> m_temp;
    std::vector<Row> m_rows;
};

// The card's lines in the order of their keys.
void Sort_Card_Lines(BatchCard& card);
