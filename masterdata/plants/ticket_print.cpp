/*
 * Holds two editable grids, plant mapping and print format selection, and moves them between the
 * database and the screen. Load builds the row and column headers, makes a grid of default cells
 * carrying their keys, then lays the stored rows over it. Update changes a cell in memory, marks
 * it modified and rebuilds its text. Save goes through the modified cells and picks update, delete
 * or insert from the stored flag and the values. Load therefore has to come first, and loading
 * again drops edits not yet saved.
 */
#include "masterdata/plants/ticket_print.h"

#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/plants/plant_writes.h"
#include "core/records/lookups.h"
#include "core/values/value_readers.h"

namespace {

// The query must select the key first and the description second. Its order by decides the order
// of the matrix rows or columns.
QList<MatrixHeader> headers(const QString& sql) {
    const auto q = Open_Sql(sql);
    QList<MatrixHeader> out;
    for (q->First(); !q->Eof(); q->Next())
        out.append({int(q->Fields(0).AsInteger()), q->Fields(1).AsString().trimmed()});
    return out;
}

QList<MatrixHeader> itemGroupTypes() {
    return headers(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 321 and LINEID > 0 "
                       "order by LINEID"));
}

// Turns a stored key into a grid position; -1 tells Load that the row has no place in the grid.
int indexOfKey(const QList<MatrixHeader>& list, int key) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].key == key)
            return i;
    return -1;
}

QString valueDesc(int table, int line) {
    QString text;
    Get_Val_Desc(table, line, text);
    return text.trimmed();
}

// A plant named North, a type described as Sand and printer 2 give "North,Sand->2".
QString mapText(const Tplant_map_obj& c) {
    QString plant;
    Get_Branch_Name(c.PLM_LOGICAL_PLANT, plant);
    return plant.trimmed() + QLatin1Char(',') + valueDesc(321, c.PLM_CONVERTED_ITEM_G_TYPE) +
           QStringLiteral("->") + QString::number(c.PLM_PRINTER_NUMBER);
}

QString formatText(const Tformat_def_obj& c) {
    return valueDesc(121, c.SFS_SHD_PRINT_FORMAT) + QStringLiteral("->") +
           QString::number(c.SFS_SHD_PRINTER_NUMBER);
}

// Replaces both grids with default entries of the same shape, so any position valid in cells is
// valid in texts too.
template <typename Cell>
void sizeGrid(QList<QList<Cell>>& cells, QList<QList<QString>>& texts, int rows, int columns) {
    cells = QList<QList<Cell>>(rows, QList<Cell>(columns));
    texts = QList<QList<QString>>(rows, QList<QString>(columns));
}

} // namespace

// Reads the table directly, not a loaded matrix, so edits not yet saved are not seen. When several
// rows match, the first by SFS_EXTRA_SELECTION is returned.
std::optional<Tformat_def_obj> Read_Print_Format_Selection(int siteType, int itemGroupType) {
    const auto q = Open_Sql(QStringLiteral("select SFS_SHD_PRINT_FORMAT, SFS_SHD_PRINTER_NUMBER from "
                                           "XQ_PRINT_FRMT_SLCT_SHD where SFS_SITE_TYPE = :S and "
                                           "SFS_ITEM_GROUP_TYPE = :G order by SFS_EXTRA_SELECTION"),
                            {{"S", siteType}, {"G", itemGroupType}});
    if (q->IsEmpty())
        return std::nullopt;
    Tformat_def_obj row;
    row.SFS_SITE_TYPE = siteType;
    row.SFS_ITEM_GROUP_TYPE = itemGroupType;
    row.SFS_SHD_PRINT_FORMAT = int(q->Fields(0).AsInteger());
    row.SFS_SHD_PRINTER_NUMBER = int(q->Fields(1).AsInteger());
    row.exists_in_db = true;
    return row;
}

// Spaces around the number are accepted: " 12 " gives 12. "12a", an empty text and a number too
// large for int give 0, while "-1" passes as -1.
int Matrix_Entry(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// --- plant mapping

void PlantMapMatrix::unload() {
    m_plant = 0;
    m_rows.clear();
    m_columns.clear();
    m_cells.clear();
    m_texts.clear();
}

QString PlantMapMatrix::Load(int physicalPlant) {
    // Clearing first means that an early return leaves loaded() false, and Update and Save then do
    // nothing.
    unload();
    for (const PlantRow& company : Read_Plant_Rows({.isCompany = true}, PlantOrder::Name))
        m_rows.append({company.number, company.name.trimmed()});
    if (m_rows.isEmpty())
        return QStringLiteral("No Companies found");
    m_columns = itemGroupTypes();
    if (m_columns.isEmpty()) {
        unload();
        return QStringLiteral("No Item group type found");
    }
    sizeGrid(m_cells, m_texts, int(m_rows.size()), int(m_columns.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_columns.size(); ++c) {
            // Every cell gets its keys, stored or not, so Save can insert a new one without going
            // back to the headers.
            m_cells[r][c].PLM_COMPANY = m_rows[r].key;
            m_cells[r][c].PLM_ITEM_GROUP_TYPE = m_columns[c].key;
        }
    // This is what makes loaded() true, so the plant number must not be 0.
    m_plant = physicalPlant;
    const auto q =
        Open_Sql(QStringLiteral("select PLM_COMPANY, PLM_ITEM_GROUP_TYPE, PLM_LOGICAL_PLANT, "
                                "PLM_CONVERTED_ITEM_G_TYPE, PLM_PRINTER_NUMBER from XQ_PLANT_MAPPING "
                                "where PLM_PHYSICAL_PLANT = :P order by PLM_COMPANY, PLM_ITEM_GROUP_TYPE"),
                 {{"P", physicalPlant}});
    for (q->First(); !q->Eof(); q->Next()) {
        // Positions are found by key because the companies are listed by name while this query is
        // ordered by number.
        const int r = indexOfKey(m_rows, int(q->Fields(0).AsInteger()));
        const int c = indexOfKey(m_columns, int(q->Fields(1).AsInteger()));
        if (r < 0 || c < 0)
            continue; // a company or type no longer listed keeps its row, unshown
        Tplant_map_obj& cell = m_cells[r][c];
        cell.PLM_LOGICAL_PLANT = int(q->Fields(2).AsInteger());
        cell.PLM_CONVERTED_ITEM_G_TYPE = int(q->Fields(3).AsInteger());
        cell.PLM_PRINTER_NUMBER = int(q->Fields(4).AsInteger());
        cell.Exists_in_db = true;
        m_texts[r][c] = mapText(cell);
    }
    return {};
}

// The position is not checked here, unlike in Update, so it must lie within the loaded grid.
QString PlantMapMatrix::cellText(int row, int column) const {
    return m_texts[row][column];
}

void PlantMapMatrix::Update(int row, int column, const QString& logicalPlant, const QString& convertedType,
                            const QString& printer) {
    if (!loaded() || row < 0 || column < 0 || row >= m_rows.size() || column >= m_columns.size())
        return;
    Tplant_map_obj& cell = m_cells[row][column];
    cell.PLM_LOGICAL_PLANT = Matrix_Entry(logicalPlant);
    cell.PLM_CONVERTED_ITEM_G_TYPE = Matrix_Entry(convertedType);
    cell.PLM_PRINTER_NUMBER = Matrix_Entry(printer);
    // Set even when the entries equal the old values; Save then writes the cell all the same.
    cell.Modified = true;
    m_texts[row][column] = mapText(cell);
}

void PlantMapMatrix::Save() {
    if (!loaded())
        return;
    for (QList<Tplant_map_obj>& row : m_cells)
        for (Tplant_map_obj& c : row) {
            // Modified is not cleared after a write, so a later Save handles the cell again, which
            // is why the stored flag has to follow each insert and delete.
            if (!c.Modified)
                continue;
            const bool anySet =
                c.PLM_LOGICAL_PLANT != 0 || c.PLM_CONVERTED_ITEM_G_TYPE != 0 || c.PLM_PRINTER_NUMBER != 0;
            // The values go in by position, item group type before company, the reverse of the
            // grid's row and column order. Being plain integers, swapped ones would still compile.
            const PlantMappingValues mapping{m_plant,
                                             c.PLM_ITEM_GROUP_TYPE,
                                             c.PLM_COMPANY,
                                             c.PLM_LOGICAL_PLANT,
                                             c.PLM_CONVERTED_ITEM_G_TYPE,
                                             c.PLM_PRINTER_NUMBER};
            // A stored cell is kept for any value other than 0, but a new one needs a value above
            // 0. So -1 alone updates a stored cell and inserts nothing for a new one.
            if (c.Exists_in_db && anySet) {
                Update_Plant_Mapping(mapping);
            } else if (c.Exists_in_db) {
                Delete_Plant_Mapping(m_plant, c.PLM_ITEM_GROUP_TYPE, c.PLM_COMPANY);
                // Changed only after the delete has returned, so an exception leaves the flag as
                // it was.
                c.Exists_in_db = false;
            } else if (c.PLM_LOGICAL_PLANT > 0 || c.PLM_CONVERTED_ITEM_G_TYPE > 0 ||
                       c.PLM_PRINTER_NUMBER > 0) {
                Insert_Plant_Mapping(mapping);
                c.Exists_in_db = true;
            }
        }
}

// --- print format selection

QString PrintFormatMatrix::Load() {
    m_rows = headers(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3209 order by LINEID"));
    m_columns = itemGroupTypes();
    // The old cells go before the header checks, so a failed Load leaves nothing for Save to
    // write.
    m_cells.clear();
    m_texts.clear();
    if (m_rows.isEmpty())
        return QStringLiteral("No site types defined");
    if (m_columns.isEmpty())
        return QStringLiteral("No Item group type found");
    sizeGrid(m_cells, m_texts, int(m_rows.size()), int(m_columns.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_columns.size(); ++c) {
            m_cells[r][c].SFS_SITE_TYPE = m_rows[r].key;
            m_cells[r][c].SFS_ITEM_GROUP_TYPE = m_columns[c].key;
        }
    const auto q = Open_Sql(QStringLiteral("select SFS_SITE_TYPE, SFS_ITEM_GROUP_TYPE, SFS_SHD_PRINT_FORMAT, "
                                           "SFS_SHD_PRINTER_NUMBER from XQ_PRINT_FRMT_SLCT_SHD "
                                           "order by SFS_SITE_TYPE, SFS_ITEM_GROUP_TYPE"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int r = indexOfKey(m_rows, int(q->Fields(0).AsInteger()));
        const int c = indexOfKey(m_columns, int(q->Fields(1).AsInteger()));
        // A stored selection whose site type or item group type is no longer listed is passed over
        // and stays in the table untouched.
        if (r < 0 || c < 0)
            continue;
        Tformat_def_obj& cell = m_cells[r][c];
        cell.SFS_SHD_PRINT_FORMAT = int(q->Fields(2).AsInteger());
        cell.SFS_SHD_PRINTER_NUMBER = int(q->Fields(3).AsInteger());
        cell.exists_in_db = true;
        m_texts[r][c] = formatText(cell);
    }
    return {};
}

QString PrintFormatMatrix::cellText(int row, int column) const {
    return m_texts[row][column];
}

void PrintFormatMatrix::Update(int row, int column, const QString& format, const QString& printer) {
    // Rows are checked against the cells, which stay empty after a failed Load even if site types
    // were found.
    if (row < 0 || column < 0 || row >= m_cells.size() || column >= m_columns.size())
        return;
    Tformat_def_obj& cell = m_cells[row][column];
    cell.SFS_SHD_PRINT_FORMAT = Matrix_Entry(format);
    cell.SFS_SHD_PRINTER_NUMBER = Matrix_Entry(printer);
    cell.Modified = true;
    m_texts[row][column] = formatText(cell);
}

// Each statement stands alone, with no transaction around the loop, so cells written before a
// failure are not undone here.
void PrintFormatMatrix::Save() {
    for (QList<Tformat_def_obj>& row : m_cells)
        for (Tformat_def_obj& c : row) {
            if (!c.Modified)
                continue;
            if (c.exists_in_db && (c.SFS_SHD_PRINT_FORMAT != 0 || c.SFS_SHD_PRINTER_NUMBER != 0)) {
                Exec_Sql(QStringLiteral("update XQ_PRINT_FRMT_SLCT_SHD set SFS_SHD_PRINT_FORMAT = :F, "
                                        "SFS_SHD_PRINTER_NUMBER = :N where SFS_SITE_TYPE = :S and "
                                        "SFS_ITEM_GROUP_TYPE = :T"),
                         {{"F", c.SFS_SHD_PRINT_FORMAT},
                          {"N", c.SFS_SHD_PRINTER_NUMBER},
                          {"S", c.SFS_SITE_TYPE},
                          {"T", c.SFS_ITEM_GROUP_TYPE}});
            } else if (c.exists_in_db) {
                Exec_Sql(QStringLiteral("delete from XQ_PRINT_FRMT_SLCT_SHD where SFS_SITE_TYPE = :S and "
                                        "SFS_ITEM_GROUP_TYPE = :T"),
                         {{"S", c.SFS_SITE_TYPE}, {"T", c.SFS_ITEM_GROUP_TYPE}});
                c.exists_in_db = false;
            } else if (c.SFS_SHD_PRINT_FORMAT > 0 || c.SFS_SHD_PRINTER_NUMBER > 0) {
                // The row is written with 0 in the extra columns, which the matrix neither shows
                // nor edits.
                Insert_Sql_Row(QStringLiteral("XQ_PRINT_FRMT_SLCT_SHD"),
                               {{QStringLiteral("SFS_SITE_TYPE"), c.SFS_SITE_TYPE},
                                {QStringLiteral("SFS_ITEM_GROUP_TYPE"), c.SFS_ITEM_GROUP_TYPE},
                                {QStringLiteral("SFS_EXTRA_SELECTION"), 0},
                                {QStringLiteral("SFS_SHD_PRINT_FORMAT"), c.SFS_SHD_PRINT_FORMAT},
                                {QStringLiteral("SFS_SHD_PRINTER_NUMBER"), c.SFS_SHD_PRINTER_NUMBER},
                                {QStringLiteral("SFS_EXTRA_PRINT_CODE_1"), 0},
                                {QStringLiteral("SFS_EXTRA_PRINT_CODE_2"), 0}});
                c.exists_in_db = true;
            }
        }
}
