#pragma once
// The window of the plant mapping and the docket print formats: two matrices edited cell by cell,
// each saved and reverted with its own buttons, and the value tables they name opened in the table
// window.

#include "core/forms/start_form.h"
#include "masterdata/plants/ticket_print.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Tfrm_ticket_print_def : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_ticket_print_def(QWidget* parent = nullptr);

    int Plant_map_active_plant = 0;
    bool plant_map_modified = false;
    bool print_def_modified = false;

    QTabWidget* Pgc_Main;
    QWidget* Tbs_Plant_mapping;
    QWidget* Tbs_Print_format;
    TSlctAdo* slct_phys_plant;
    QTableWidget* Stg_Plant_map;
    TSlctAdo* slct_logical_plant;
    TSlctAdo* slct_item_group_type;
    QLineEdit* edt_printer_num;
    QPushButton* btn_update_mapping;
    QPushButton* Btn_save_plant_map;
    QPushButton* Btn_revert_plant_map;
    QTableWidget* stg_print_def;
    TSlctAdo* slct_print_format;
    QLineEdit* edt_printer_num_def;
    QPushButton* btn_def_update;
    QPushButton* btn_format_def_save;
    QPushButton* btn_format_def_revert;
    QPushButton* Btn_Print_Format_Types;
    QPushButton* Btn_Item_Group_Types;
    QPushButton* Btn_Site_Types;
    QPushButton* Btn_Exit;

    const PlantMapMatrix& plantMap() const { return m_map; }
    const PrintFormatMatrix& printFormats() const { return m_formats; }

    // Leaving the physical plant picker: a found code loads that plant's matrix.
    void physicalPlantLeft();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadPlantMap(int plant);
    void showPlantMap();
    void mapCellSelected();
    void updateMapping();
    void loadPrintFormats();
    void showPrintFormats();
    void formatCellSelected();
    void updateFormat();
    void openValueTable(int table);

    PlantMapMatrix m_map;
    PrintFormatMatrix m_formats;
    bool m_shown = false;
};
