/*
 * Edits two matrices through grids that hold only display text; the numbers live in m_map and
 * m_formats. On both tabs, selecting a cell copies its values into the detail fields, Update
 * writes the fields back into the matrix and refreshes that one cell, and the Save button calls
 * the matrix's Save. Grid rows and columns must therefore keep the same order as the matrix's own.
 * The print formats load on the first show, while the plant matrix waits until a physical plant
 * has been entered, and Plant_map_active_plant remembers which one it belongs to.
 */
#include "masterdata/forms/plants/ticket_print_form.h"

#include "core/forms/shared_forms.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/items/item_update_parts.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// The form row holds the wrapper that Picker_Row builds, but the picker itself is returned,
// because the callers keep it to read its text and call Do_Tran.
TSlctAdo* formPicker(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption,
                     const CodePickerList& list) {
    TSlctAdo* edit = Code_Picker(parent, name, list);
    form->addRow(caption, Picker_Row(edit));
    return edit;
}

// The zone text is an SQL operator with its value, pasted into the select as it stands, so pass
// only constants: "> 0" ends the query in B_P_ZONE > 0. The second string starts with "and", so it
// fits only behind a select that already has a where clause, as this one does.
CodePickerList plantList(const char* zone) {
    return {{QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where B_P_IS_COMPANY = 'F' and "
                            "B_P_ZONE %2")
                 .arg(Plant_Row_Shape().table(), QLatin1String(zone))},
            QStringLiteral("and B_P_NUM="),
            QStringLiteral("CODE"),
            QStringLiteral("NAME"),
            QStringLiteral("NAME")};
}

// In-place editing is off so that a cell's text cannot drift from the matrix; changes go through
// the detail fields and Update. Single selection makes the current row and column the one cell
// being edited.
QTableWidget* matrixGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// Fills a grid with the matrix's headers and cell texts; the header column is 175 wide.
template <class Matrix>
void fillGrid(QTableWidget* grid, const QList<MatrixHeader>& rows, const QList<MatrixHeader>& columns,
              const Matrix& m, int columnWidth) {
    // QTableWidget's clear drops items and headers but keeps the row and column counts, so both
    // counts are set again for the new matrix.
    grid->clear();
    grid->setRowCount(int(rows.size()));
    grid->setColumnCount(int(columns.size()));
    QStringList rowNames, columnNames;
    for (const MatrixHeader& h : rows)
        rowNames << h.name;
    for (const MatrixHeader& h : columns)
        columnNames << h.name;
    // The labels come after the counts because QTableWidget applies them only to rows and columns
    // that already exist.
    grid->setVerticalHeaderLabels(rowNames);
    grid->setHorizontalHeaderLabels(columnNames);
    grid->verticalHeader()->setFixedWidth(175);
    // Each cell gets an item even if its text is empty: updateMapping and updateFormat call
    // item(r, c)->setText without a null check. The grid owns the items.
    for (int c = 0; c < columns.size(); ++c) {
        grid->setColumnWidth(c, columnWidth);
        for (int r = 0; r < rows.size(); ++r)
            grid->setItem(r, c, new QTableWidgetItem(m.cellText(r, c)));
    }
}

// The end of a tab: its details box closed by the printer number and the box's Update button, then
// the tab's Save and Revert buttons under it; each named and kept in the form's member.
void finishTab(QWidget* tab, QVBoxLayout* layout, QGroupBox* details, QFormLayout* form,
               std::pair<const char*, QLineEdit**> printer,
               std::array<std::pair<const char*, QPushButton**>, 3> buttons) {
    *printer.second = Item_Form_Edit(details, QLatin1String(printer.first));
    form->addRow(QStringLiteral("Printer #"), *printer.second);
    // The position in the array decides a button's role: entry 0 is Update inside the details box,
    // entry 1 becomes Save and entry 2 Revert in the row below. A caller that swaps entries gets
    // the wrong caption on a member.
    auto* update = Item_Form_Button(details, QLatin1String(buttons[0].first), QStringLiteral("Update"));
    *buttons[0].second = update;
    form->addRow(update);
    layout->addWidget(details);
    auto* row = new QHBoxLayout;
    for (size_t i = 1; i < buttons.size(); ++i) {
        *buttons[i].second = Item_Form_Button(tab, QLatin1String(buttons[i].first),
                                              i == 1 ? QStringLiteral("Save") : QStringLiteral("Revert"));
        row->addWidget(*buttons[i].second);
    }
    row->addStretch();
    layout->addLayout(row);
}

} // namespace

Tfrm_ticket_print_def::Tfrm_ticket_print_def(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_ticket_print_def"));
    setWindowTitle(QStringLiteral("Ship Dock. Print Format and Plant Mapping"));
    // The dialog deletes itself when closed, so it has to be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Btn_Print_Format_Types = Item_Form_Button(this, QStringLiteral("Btn_Print_Format_Types"),
                                              QStringLiteral("Print format Types"));
    Btn_Item_Group_Types =
        Item_Form_Button(this, QStringLiteral("Btn_Item_Group_Types"), QStringLiteral("Item Group Types"));
    Btn_Site_Types = Item_Form_Button(this, QStringLiteral("Btn_Site_Types"), QStringLiteral("Site Types"));
    Btn_Exit = Item_Form_Button(this, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"));
    for (QPushButton* b : {Btn_Print_Format_Types, Btn_Item_Group_Types, Btn_Site_Types})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(Btn_Exit);
    main->addLayout(top);

    Pgc_Main = Make_Named<QTabWidget>(this, "Pgc_Main");
    main->addWidget(Pgc_Main, 1);

    // Plant mapping
    Tbs_Plant_mapping = Make_Named<QWidget>(Pgc_Main, "Tbs_Plant_mapping");
    Pgc_Main->addTab(Tbs_Plant_mapping, QStringLiteral("Plant Mapping"));
    auto* mapLayout = new QVBoxLayout(Tbs_Plant_mapping);
    auto* plantForm = new QFormLayout;
    // The two plant pickers split the same table by zone: the physical plant is chosen from rows
    // with B_P_ZONE above 0, the logical plant from rows where it is 0.
    slct_phys_plant = formPicker(Tbs_Plant_mapping, plantForm, QStringLiteral("slct_phys_plant"),
                                 QStringLiteral("Physical Plant"), plantList("> 0"));
    mapLayout->addLayout(plantForm);
    Stg_Plant_map = matrixGrid(Tbs_Plant_mapping, QStringLiteral("Stg_Plant_map"));
    // Hidden until loadPlantMap has a matrix to show, so no empty grid appears before a physical
    // plant is entered.
    Stg_Plant_map->hide();
    mapLayout->addWidget(Stg_Plant_map, 1);
    auto* mapDetails = new QGroupBox(QStringLiteral("Plant Mapping Details"), Tbs_Plant_mapping);
    auto* mapDetailsForm = new QFormLayout(mapDetails);
    slct_logical_plant = formPicker(mapDetails, mapDetailsForm, QStringLiteral("slct_logical_plant"),
                                    QStringLiteral("Logical Plant"), plantList("= 0"));
    // Value table 321 is also the one that Btn_Item_Group_Types opens, so the two numbers must
    // change together; the same holds for 121 with slct_print_format and Btn_Print_Format_Types.
    slct_item_group_type = formPicker(mapDetails, mapDetailsForm, QStringLiteral("slct_item_group_type"),
                                      QStringLiteral("Item Group Type"), Value_Table_List(321));
    finishTab(Tbs_Plant_mapping, mapLayout, mapDetails, mapDetailsForm, {"edt_printer_num", &edt_printer_num},
              {{{"btn_update_mapping", &btn_update_mapping},
                {"Btn_save_plant_map", &Btn_save_plant_map},
                {"Btn_revert_plant_map", &Btn_revert_plant_map}}});

    // Print format definition
    Tbs_Print_format = Make_Named<QWidget>(Pgc_Main, "Tbs_Print_format");
    Pgc_Main->addTab(Tbs_Print_format, QStringLiteral("Print Format Definition"));
    auto* formatLayout = new QVBoxLayout(Tbs_Print_format);
    stg_print_def = matrixGrid(Tbs_Print_format, QStringLiteral("stg_print_def"));
    formatLayout->addWidget(stg_print_def, 1);
    auto* formatDetails = new QGroupBox(QStringLiteral("Print format definition"), Tbs_Print_format);
    auto* formatForm = new QFormLayout(formatDetails);
    slct_print_format = formPicker(formatDetails, formatForm, QStringLiteral("slct_print_format"),
                                   QStringLiteral("Frint Format"), Value_Table_List(121));
    finishTab(Tbs_Print_format, formatLayout, formatDetails, formatForm,
              {"edt_printer_num_def", &edt_printer_num_def},
              {{{"btn_def_update", &btn_def_update},
                {"btn_format_def_save", &btn_format_def_save},
                {"btn_format_def_revert", &btn_format_def_revert}}});

    // The signals are connected after both tabs are complete, because finishTab fills the button
    // members used below; connecting earlier would pass pointers that are not set yet. OnExit is a
    // plain callback, so the handler is wrapped in guarded here.
    slct_phys_plant->OnExit = [this](QObject*) {
        guarded("frm_ticket_print_def.PhysPlant", [this] { physicalPlantLeft(); });
    };
    On_Item_Signal(this, Stg_Plant_map, &QTableWidget::itemSelectionChanged, "frm_ticket_print_def.MapCell",
                   [this] { mapCellSelected(); });
    On_Item_Signal(this, stg_print_def, &QTableWidget::itemSelectionChanged,
                   "frm_ticket_print_def.FormatCell", [this] { formatCellSelected(); });
    On_Item_Signal(this, btn_update_mapping, &QPushButton::clicked, "frm_ticket_print_def.UpdateMap",
                   [this] { updateMapping(); });
    // Needs both an earlier press of Update and a loaded matrix. After an unknown physical plant
    // the matrix is unloaded, so Save then does nothing although the old texts may still be on
    // screen.
    On_Item_Signal(this, Btn_save_plant_map, &QPushButton::clicked, "frm_ticket_print_def.SaveMap", [this] {
        if (plant_map_modified && m_map.loaded())
            m_map.Save();
    });
    // Reverting means loading the active plant again; 0 stands for no active plant, and then there
    // is nothing to go back to.
    On_Item_Signal(this, Btn_revert_plant_map, &QPushButton::clicked, "frm_ticket_print_def.RevertMap",
                   [this] {
                       if (Plant_map_active_plant != 0)
                           loadPlantMap(Plant_map_active_plant);
                   });
    On_Item_Signal(this, btn_def_update, &QPushButton::clicked, "frm_ticket_print_def.UpdateFormat",
                   [this] { updateFormat(); });
    On_Item_Signal(this, btn_format_def_save, &QPushButton::clicked, "frm_ticket_print_def.SaveFormat",
                   [this] {
                       if (print_def_modified)
                           m_formats.Save();
                   });
    // No key is needed here, since the print formats form one matrix that does not depend on a
    // plant.
    On_Item_Signal(this, btn_format_def_revert, &QPushButton::clicked, "frm_ticket_print_def.RevertFormat",
                   [this] { loadPrintFormats(); });
    On_Item_Signal(this, Btn_Print_Format_Types, &QPushButton::clicked, "frm_ticket_print_def.Formats",
                   [this] { openValueTable(121); });
    On_Item_Signal(this, Btn_Item_Group_Types, &QPushButton::clicked, "frm_ticket_print_def.GroupTypes",
                   [this] { openValueTable(321); });
    On_Item_Signal(this, Btn_Site_Types, &QPushButton::clicked, "frm_ticket_print_def.SiteTypes",
                   [this] { openValueTable(3209); });
    On_Item_Signal(this, Btn_Exit, &QPushButton::clicked, "frm_ticket_print_def.Exit", [this] { close(); });
    // Making cell (0, 0) current also selects it, so unless it was already selected,
    // formatCellSelected runs and fills the detail fields. The size test skips a grid that
    // showPrintFormats has emptied.
    On_Item_Signal(this, Pgc_Main, &QTabWidget::currentChanged, "frm_ticket_print_def.Tab", [this] {
        if (Pgc_Main->currentWidget() == Tbs_Plant_mapping) {
            slct_phys_plant->setFocus();
        } else if (stg_print_def->rowCount() > 0 && stg_print_def->columnCount() > 0) {
            stg_print_def->setFocus();
            stg_print_def->setCurrentCell(0, 0);
        }
    });
}

// A window can get several show events, and loading again on a later one would overwrite updates
// not yet saved. The flag is set before the load, so a load that fails or shows a message does not
// start a second one.
void Tfrm_ticket_print_def::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("frm_ticket_print_def.Show", [this] {
        loadPrintFormats();
        Pgc_Main->setCurrentWidget(Tbs_Plant_mapping);
    });
}

void Tfrm_ticket_print_def::physicalPlantLeft() {
    if (!slct_phys_plant->Do_Tran(slct_phys_plant)) {
        // The matrix stays as it is, but nothing can be saved into another plant's rows.
        Plant_map_active_plant = 0;
        m_map.unload();
        return;
    }
    const int plant = Matrix_Entry(slct_phys_plant->text());
    // Leaving the field with the same plant keeps the matrix and its unsaved updates. An unknown
    // code resets the active plant to 0, so with plant 5 loaded, typing an unknown 99 and then 5
    // again loads plant 5 afresh.
    if (plant != Plant_map_active_plant)
        loadPlantMap(plant);
}

// Load answers with a message when it refuses and with an empty string when it succeeds. The
// active plant is read back from the matrix, not taken from the argument, so the two agree in
// either case. On refusal the old texts and headers are wiped before the message appears.
void Tfrm_ticket_print_def::loadPlantMap(int plant) {
    const QString refusal = m_map.Load(plant);
    Plant_map_active_plant = m_map.plant();
    if (!refusal.isEmpty()) {
        Stg_Plant_map->clear();
        Show_Msg(Translate_Word(refusal));
        return;
    }
    showPlantMap();
    Stg_Plant_map->show();
}

// Companies are the rows and item group types the columns; cell, cellText and Update of the matrix
// take their indexes in this same order.
void Tfrm_ticket_print_def::showPlantMap() {
    fillGrid(Stg_Plant_map, m_map.companies(), m_map.types(), m_map, 250);
}

void Tfrm_ticket_print_def::mapCellSelected() {
    // The current row and column are -1 when no cell is current. The loaded test matters as well,
    // because the grid keeps its old cells after physicalPlantLeft has unloaded the matrix.
    const int r = Stg_Plant_map->currentRow(), c = Stg_Plant_map->currentColumn();
    if (!m_map.loaded() || r < 0 || c < 0)
        return;
    const Tplant_map_obj& cell = m_map.cell(r, c);
    slct_logical_plant->setText(QString::number(cell.PLM_LOGICAL_PLANT));
    slct_item_group_type->setText(QString::number(cell.PLM_CONVERTED_ITEM_G_TYPE));
    edt_printer_num->setText(QString::number(cell.PLM_PRINTER_NUMBER));
    // setText only puts the number into the picker; Do_Tran then looks the code up, as it does for
    // a typed physical plant.
    slct_logical_plant->Do_Tran(slct_logical_plant);
    slct_item_group_type->Do_Tran(slct_item_group_type);
}

void Tfrm_ticket_print_def::updateMapping() {
    plant_map_modified = true;
    const int r = Stg_Plant_map->currentRow(), c = Stg_Plant_map->currentColumn();
    if (!m_map.loaded() || r < 0 || c < 0)
        return;
    // The typed texts are handed over unparsed, so reading them is the matrix's task. The cell
    // text is then fetched back from the matrix, so the grid shows what was stored and not what
    // was typed.
    m_map.Update(r, c, slct_logical_plant->text(), slct_item_group_type->text(), edt_printer_num->text());
    Stg_Plant_map->item(r, c)->setText(m_map.cellText(r, c));
}

// The grid is refilled even when Load refuses, so it matches whatever m_formats now holds; the
// message comes last, over an up-to-date grid.
void Tfrm_ticket_print_def::loadPrintFormats() {
    const QString refusal = m_formats.Load();
    showPrintFormats();
    if (!refusal.isEmpty())
        Show_Msg(Translate_Word(refusal));
}

void Tfrm_ticket_print_def::showPrintFormats() {
    // With no site types or no types there is no cell to show, so the grid shrinks to 0 by 0,
    // which the tab handler and the selection handlers treat as nothing to select.
    if (m_formats.siteTypes().isEmpty() || m_formats.types().isEmpty()) {
        stg_print_def->clear();
        stg_print_def->setRowCount(0);
        stg_print_def->setColumnCount(0);
        return;
    }
    fillGrid(stg_print_def, m_formats.siteTypes(), m_formats.types(), m_formats, 225);
}

void Tfrm_ticket_print_def::formatCellSelected() {
    const int r = stg_print_def->currentRow(), c = stg_print_def->currentColumn();
    // The indexes are checked against the matrix and not the grid: with 3 site types only rows 0
    // to 2 pass, and -1, meaning no current cell, is turned away too.
    if (r < 0 || c < 0 || r >= m_formats.siteTypes().size() || c >= m_formats.types().size())
        return;
    const Tformat_def_obj& cell = m_formats.cell(r, c);
    slct_print_format->setText(QString::number(cell.SFS_SHD_PRINT_FORMAT));
    edt_printer_num_def->setText(QString::number(cell.SFS_SHD_PRINTER_NUMBER));
    slct_print_format->Do_Tran(slct_print_format);
}

void Tfrm_ticket_print_def::updateFormat() {
    print_def_modified = true;
    const int r = stg_print_def->currentRow(), c = stg_print_def->currentColumn();
    if (r < 0 || c < 0 || r >= m_formats.siteTypes().size() || c >= m_formats.types().size())
        return;
    // This changes the matrix in memory only; btn_format_def_save calls its Save, and
    // btn_format_def_revert loads the formats again.
    m_formats.Update(r, c, slct_print_format->text(), edt_printer_num_def->text());
    stg_print_def->item(r, c)->setText(m_formats.cellText(r, c));
}

// The three buttons at the top differ only in the table number, so 121, 321 and 3209 all open with
// adding, changing and deleting enabled.
void Tfrm_ticket_print_def::openValueTable(int table) {
    TableWindowRequest request;
    request.tableDefNo = table;
    request.qbfBefore = true;
    request.securitySet = true;
    request.enableModify = true;
    request.enableDelete = true;
    request.enableAdd = true;
    Show_Table_Window(request, this);
}
