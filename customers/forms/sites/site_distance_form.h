#pragma once
// The site-distance screen: one row per plant for a site or one of its destinations, with customer
// and hauler distance, trip and return time, actual distance and driving directions. The grid is
// the view table named by CONCRETE/SITE_DISTANCE_VIEW_TBL; without a number there the screen says so
// and closes.

#include "customers/forms/sites/plant_lines_form.h"
#include "screens/forms/controls/forms_fwd.h"

struct DistanceKey;

class Tfrm_Site_Distance : public TPlantLinesForm {
    Q_OBJECT
    Q_PROPERTY(int SITE_ACC_BRANCH MEMBER SITE_ACC_BRANCH)
    Q_PROPERTY(int SITE_ACCOUNT_NO MEMBER SITE_ACCOUNT_NO)
    Q_PROPERTY(int SITE_NUMBER MEMBER SITE_NUMBER)
    Q_PROPERTY(int SITE_DEST_NUM MEMBER SITE_DEST_NUM)
public:
    explicit Tfrm_Site_Distance(QWidget* parent = nullptr);

    int SITE_ACC_BRANCH = 0, SITE_ACCOUNT_NO = 0, SITE_NUMBER = 0, SITE_DEST_NUM = 0;

    QLabel *lbl_cust, *lbl_cust_name, *lbl_walkin, *lbl_walkin_name, *lbl_site, *lbl_site_name, *lbl_dest,
        *lbl_dest_name;
    TSlctAdo *slct_cust_dist, *slct_carr_dist;
    QLabel *lbl_cust_dist, *lbl_carr_dist;
    QLineEdit *edt_trip_time, *edt_return_time, *edt_actual_dist;
    QGroupBox* gb_directions;
    QPlainTextEdit* mem_directions;
    QPushButton* btn_exit;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRecord() override;
    RecordSave saveRecord() override;
    void showRecord() override;
    void browseStarted() override;
    bool confirmDelete(int plant) override;
    void deleteRecord(int plant) override;

private:
    void buildEditors();
    void layOut(QWidget* gridPanel);
    void directionsLeft();
    DistanceKey key() const;
    int m_viewTable = 0;
};
