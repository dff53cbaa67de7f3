#pragma once
// The additions of a docket as the docket screens edit them before an operation writes them: lines of
// a code of a value table with its item, a quantity and an explanation. The four grids of docket
// management (the close page's customer and carrier additions, the credit's and the change of
// destination's) differ only in the data of their AdditionGridKind; this class holds the lines and
// decides New, Add/Update and Delete/Undo. Line numbers are 1-based as the grid shows them; 0 means
// no line is selected.

#include "core/dockets/docket_rows.h"

#include <QList>
#include <QString>

struct AdditionGridKind {
    int valueTable = 3203;
    // Close-page members: the load request's checks of a line (MAX_QTY, one line per code), and the
    // changed flag.
    bool closePage = true;
    // A code must bring its item; one that does not is cleared to "(Empty)" (carrier additions).
    bool itemFromCodeOnly = false;
    // A quantity must read as a number or be empty (change of destination).
    bool quantityMustBeNumber = false;
    bool selectLastOnLoad = false;
    // Column widths: fractions of the grid's width, or whole pixels when above 1.
    QList<double> columnWidths;
    // Manual docket entry: the code must not be below 0, a customer's quantity must be above 0 and
    // is kept as typed.
    bool manualEntry = false;
};
const AdditionGridKind& Close_Customer_Additions();
const AdditionGridKind& Close_Carrier_Additions();
const AdditionGridKind& Credit_Additions();
const AdditionGridKind& Change_Dest_Additions();

struct AdditionGridLine {
    int code = 0;
    QString codeDesc;
    QString item;
    QString itemDesc;
    QString qnt; // as shown
    QString explain;
};

// What the editor fields hold.
struct AdditionEditor {
    QString code;
    QString item;
    QString qnt;
    QString explain;
};

// What leaving the code edit does to the editor.
struct CodeExit {
    bool found = false;
    QString codeDesc;
    QString item; // the code's item, when it names one
    bool itemLocked = false;
    bool cleared = false; // the code is emptied and its label reads "(Empty)"
};

class AdditionLines {
public:
    explicit AdditionLines(const AdditionGridKind& kind) : m_kind(kind) {}

    const AdditionGridKind& kind() const { return m_kind; }
    const QList<AdditionGridLine>& lines() const { return m_lines; }
    int current() const { return m_current; }
    bool newLineMode() const { return m_newLine; }
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // Replaces the lines; selects the first (close page) or last line, or enters new-line mode.
    void load(const QList<AdditionGridLine>& lines);
    // The docket's additions of a type ('C', 'P'), their codes described from the value table.
    static QList<AdditionGridLine> Docket_Lines(int plant, int number, QChar type, int valueTable);
    // An order's additions (XQ_ORD_ADDITION), their codes described from the value table.
    static QList<AdditionGridLine> Order_Lines(int plant, int number, int valueTable);
    void select(int line);

    void startNew();
    // Leaves new-line mode and shows the current line again.
    void undo();
    // Checks the editor and appends (new-line mode) or updates the current line; the refusal's
    // message, empty when stored.
    QString addOrUpdate(const AdditionEditor& e);
    // Removes the current line (confirmed by the user); with none left the grid enters new-line mode.
    // False for the header row.
    bool removeCurrent();

    CodeExit codeExit(const QString& code) const;
    // The quantity edit's exit: the message to show, and whether the focus stays in the field.
    QString quantityExit(const QString& qnt, bool& keepFocus) const;

    // The lines as the docket's addition rows.
    QList<DocketAdditionLine> rows() const;

private:
    QString refusal(const AdditionEditor& e) const;
    void store(const AdditionEditor& e);

    const AdditionGridKind& m_kind;
    QList<AdditionGridLine> m_lines;
    int m_current = 0;
    bool m_newLine = true;
    bool m_changed = false;
};
