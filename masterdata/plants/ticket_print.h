#pragma once
// The two matrices that decide under which plant and format a delivery docket prints: the plant
// mapping of one physical plant (companies by item group types) and the print format selection (site
// types by item group types). Each cell carries its stored values and two flags; Update changes a cell
// on the screen only, and Save writes the cells changed since loading, one statement each.
//
// A stored cell saved with all values 0 is deleted; a new cell is written only when a value is above
// 0. After a write the cell's flags follow the table, so a second Save neither doubles a row nor
// updates a row that was deleted.

#include <QList>
#include <QString>
#include <optional>

// --- plant mapping

struct Tplant_map_obj {
    int PLM_ITEM_GROUP_TYPE = 0;
    int PLM_COMPANY = 0;
    int PLM_LOGICAL_PLANT = 0;
    int PLM_CONVERTED_ITEM_G_TYPE = 0;
    int PLM_PRINTER_NUMBER = 0;
    bool Exists_in_db = false;
    bool Modified = false;
};

struct MatrixHeader {
    int key = 0;
    QString name;
};

class PlantMapMatrix {
public:
    // Loads the companies, the item group types and the stored cells of the physical plant. Returns
    // the message to show ("No Companies found", "No Item group type found", untranslated) when the
    // matrix cannot be made; the matrix is then unloaded.
    QString Load(int physicalPlant);
    bool loaded() const { return m_plant != 0; }
    int plant() const { return m_plant; }
    void unload();

    const QList<MatrixHeader>& companies() const { return m_rows; }
    const QList<MatrixHeader>& types() const { return m_columns; }
    // Data cells by row and column, 0-based.
    const Tplant_map_obj& cell(int row, int column) const { return m_cells[row][column]; }
    // What a data cell shows: the logical plant's name, ",", the converted type's description, "->" and
    // the printer; empty for a cell with nothing stored or set.
    QString cellText(int row, int column) const;

    // Sets a cell's three values from the screen's entries (0 for a text that is not a number).
    void Update(int row, int column, const QString& logicalPlant, const QString& convertedType,
                const QString& printer);
    // Writes the changed cells; a database error stops at that cell, the cells before it written.
    void Save();

private:
    int m_plant = 0;
    QList<MatrixHeader> m_rows;
    QList<MatrixHeader> m_columns;
    QList<QList<Tplant_map_obj>> m_cells;
    QList<QList<QString>> m_texts;
};

// --- print format selection

struct Tformat_def_obj {
    int SFS_SITE_TYPE = 0;
    int SFS_ITEM_GROUP_TYPE = 0;
    int SFS_SHD_PRINT_FORMAT = 0;
    int SFS_SHD_PRINTER_NUMBER = 0;
    bool exists_in_db = false;
    bool Modified = false;
};

class PrintFormatMatrix {
public:
    // Loads the site types (line 0 included), the item group types (above 0) and the stored cells.
    // Returns the message to show ("No site types defined", "No Item group type found") when empty.
    QString Load();

    const QList<MatrixHeader>& siteTypes() const { return m_rows; }
    const QList<MatrixHeader>& types() const { return m_columns; }
    const Tformat_def_obj& cell(int row, int column) const { return m_cells[row][column]; }
    // The print format's description, "->" and the printer; empty for an untouched cell.
    QString cellText(int row, int column) const;

    void Update(int row, int column, const QString& format, const QString& printer);
    void Save();

private:
    QList<MatrixHeader> m_rows;
    QList<MatrixHeader> m_columns;
    QList<QList<Tformat_def_obj>> m_cells;
    QList<QList<QString>> m_texts;
};

// The stored selection of a site type and an item group type, if any.
std::optional<Tformat_def_obj> Read_Print_Format_Selection(int siteType, int itemGroupType);

// The integer of a typed entry; 0 when the text is not one.
int Matrix_Entry(const QString& text);
