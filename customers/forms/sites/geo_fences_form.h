#pragma once
// The geo-fences of one owner (a job site, a destination of a site, or a plant) as a grid: type,
// latitude and longitude in the chosen text format, and the two offsets. The grid always ends in an
// empty row where a new fence starts. "Save Geo Fences" replaces the owner's fences with the grid's;
// closing does not save. A coordinate that cannot be stored leaves the cell on the stored value and
// the user is told.

#include "core/forms/start_form.h"
#include "customers/sites/geo_fence.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class Tfrm_geo_fences_def : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Gof_walkin_num MEMBER Gof_walkin_num)
    Q_PROPERTY(int Gof_ACCOUNT_NO MEMBER Gof_ACCOUNT_NO)
    Q_PROPERTY(int Gof_Site_NUMBER MEMBER Gof_Site_NUMBER)
    Q_PROPERTY(int Gof_DEST_NUM MEMBER Gof_DEST_NUM)
public:
    explicit Tfrm_geo_fences_def(QWidget* parent = nullptr);

    int Gof_walkin_num = 0;
    int Gof_ACCOUNT_NO = 0;
    int Gof_Site_NUMBER = 0;
    int Gof_DEST_NUM = 0;

    QGroupBox* pnl_header;
    QLabel* lbl_customer;
    QLabel* lbl_customer_name;
    QLabel* lbl_walkin;
    QLabel* lbl_walkin_name;
    QLabel* lbl_site;
    QLabel* lbl_dest;
    QRadioButton* rb_nmea;
    QRadioButton* rb_decimal;
    QRadioButton* rb_degrees;
    QRadioButton* rb_north;
    QRadioButton* rb_south;
    QRadioButton* rb_east;
    QRadioButton* rb_west;
    QTableWidget* grd_fences;
    QComboBox* cmbx_type;
    QLineEdit* edt_lat;
    QLineEdit* edt_lon;
    QPushButton* btn_save;
    QPushButton* btn_save_pref;
    QPushButton* btn_exit;
    QStatusBar* StatusBar1;

    // The chosen coordinate format.
    int format() const;
    void setFormat(int format);
    // What leaving the type list on a grid row does: a type entry of the list, or an empty one.
    void chooseType(int row, const QString& entry);
    // What leaving the latitude (column 2) or longitude (column 4) edit on a grid row does.
    void enterCoordinate(int row, int column, const QString& text);
    // An offset cell (column 3 or 5) typed.
    void enterOffset(int row, int column, const QString& text);
    void Refresh_Fences_Grid();
    void Save_Geo_Fences();
    void Save_Grid_Preference();

    // The grid's rows below the title (the last one always empty).
    const std::vector<std::optional<Tgeo_fence>>& rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    GeoFenceOwner owner() const;
    void showHeader();
    void placeEditor(int row, int column);
    void setCell(int row, int column, const QString& text);
    QString typeEntry(int type) const;

    QStringList m_types; // "code=description" of value table 3215
    std::vector<std::optional<Tgeo_fence>> m_rows;
    bool after_show = false;
    bool m_filling = false;
};
