#pragma once
// The screen of a value-list table: a grid of the table's value lines (line number, description and
// the fields decoded from each line's DATA, laid out by the table's grid kind) and a detail panel that
// edits the current line as entries laid out by the table's detail kind. New, Save and Delete write
// the lines; the packed DATA keeps the characters of fields the detail kind does not show.
//
// The grid panel Pn1 holds the grid and the bottom panel Pn3, placed by the grid kind's numbers; Pn3
// shows, read only, the grid kind's fields that have no column. The table's LANG_DIRECTION turns the
// detail panel: "H" right to left, "E" left to right, anything else as the program runs.

#include "core/forms/start_form.h"
#include "core/values/packed_record.h"
#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QWidget>
#include <memory>

// The lines of a value-list table in line order.
QString Tran_Lines_Sql(int tableId);
// The columns a value-list grid kind places over the lines query (line number, description and the
// fields decoded from each line's DATA) and, on the bottom panel, read-only controls of the fields it
// places outside the grid. The query gets its calculated fields; the caller opens it and arranges
// the grid by the places.
struct TranGridPlaces {
    std::vector<GridPlace> shown;
    int columns = 0;
};
TranGridPlaces Build_Tran_Grid_Columns(int gridKind, TQZRZQQuery* lines, QWidget* bottomPanel);

// One value line: its number, description and packed DATA.
struct TranLine {
    int lineId = 0;
    QString description, data;
};
// The line's entries on the detail kind's form panel: the panel laid out by the kind, the line number
// and description entries, then the record's fields; the table's direction turns the panel. In
// design the entries go on a design box on the panel and code edits stay visible. Gives the entries'
// container.
QWidget* Build_Tran_Line_Panel(QWidget* panel, int detailKind, const QString& langDirection,
                               const TranLine& line, bool design, TInfoList& code, TInfoList& data);

class TFrmValueList : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrmValueList(int tableId, QWidget* parent = nullptr);
    ~TFrmValueList() override;

    QTableView* DBGrid1;
    QWidget *Pn1, *Pn3, *Pn_Detail;
    QPushButton *Btn_New, *Btn_Save, *Btn_Delete, *Btn_Close;

    // Re-reads the lines and shows the one with the line number, or the first.
    void Reopen(int lineId = -1);
    // The detail panel's entries: line number and description, then the fields.
    const TInfoList& codeEntries() const { return m_code; }
    const TInfoList& dataEntries() const { return m_data; }

private:
    void buildGrid();
    void buildColumns();
    void showCurrent();
    void showLine(int lineId, const QString& description, const QString& data);
    void newClick();
    void saveClick();
    void deleteClick();

    int m_tableId, m_gridKind, m_detailKind;
    QString m_langDirection;
    std::unique_ptr<TQZRZQQuery> m_lines;
    QueryTableModel* m_model = nullptr;
    std::vector<GridPlace> m_shown; // the grid kind's columns
    int m_columns = 0;
    TInfoList m_code, m_data;
    bool m_existing = false;
    int m_oldLineId = 0;
    QString m_record;
};
