#pragma once
// "Raw Mat Prices": a batch book's sources with their newest ex-factory price and, for a plant, its
// plant-specific cost; the history of a source's prices; and "New Raw Material Price", where a price
// is added for a day or, for a day not after the newest stored one, changed on that day's row
// (production/recipes/raw_sources.h).

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

struct RawPriceLine;

class Tfrm_New_Raw_Price : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int RMP_SUPP_CODE MEMBER RMP_SUPP_CODE)
    Q_PROPERTY(int RMP_SUPP_PLANT MEMBER RMP_SUPP_PLANT)
    Q_PROPERTY(int RMP_RAW_MAT_CODE MEMBER RMP_RAW_MAT_CODE)
    Q_PROPERTY(int RMP_PLANT MEMBER RMP_PLANT)
    Q_PROPERTY(double RMP_DATE_RM MEMBER RMP_DATE_RM)
    Q_PROPERTY(double RMP_DATE_PLANT MEMBER RMP_DATE_PLANT)
    Q_PROPERTY(bool Changed MEMBER Changed)
public:
    explicit Tfrm_New_Raw_Price(QWidget* parent = nullptr);

    int RMP_SUPP_CODE = 0;
    int RMP_SUPP_PLANT = 0;
    int RMP_RAW_MAT_CODE = 0;
    int RMP_PLANT = 0;
    double RMP_DATE_RM = 0;    // day of the source's newest ex-factory price
    double RMP_DATE_PLANT = 0; // day of its newest plant-specific cost
    bool Changed = false;

    QLabel* Lbl_Source;
    QDateEdit* Dtp_Rm;
    QLineEdit* Edt_Rm_Price;
    QGroupBox* Grp_Plant;
    QDateEdit* Dtp_Plant;
    QLineEdit* Edt_Plant_Price;
    QPushButton* Btn_Save;
    QPushButton* Btn_Exit;

    // The source as the list shows it, for the caption line.
    void Set_Source_Text(const QString& text);
    void Btn_SaveClick();
    void Btn_ExitClick();
    // Leaving a price field: false (and a message) for a text that is not a number.
    bool Price_Exit(QLineEdit* field);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // One kind of price: false when a back-dated price found no row of its day.
    bool savePrice(QLineEdit* field, QDateEdit* day, int plant, double newest, const char* modifyQuestion,
                   const char* saveQuestion);
    bool m_shown = false;
};

class TFrm_Raw_Mat_Prices : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int PLB_PLANT_BOOK MEMBER PLB_PLANT_BOOK)
    Q_PROPERTY(QString BBK_DESCRIPTION MEMBER BBK_DESCRIPTION)
    Q_PROPERTY(int Plant MEMBER Plant)
public:
    explicit TFrm_Raw_Mat_Prices(QWidget* parent = nullptr);
    ~TFrm_Raw_Mat_Prices() override;

    int PLB_PLANT_BOOK = 0;
    QString BBK_DESCRIPTION;
    int Plant = 0;
    bool In_show = false;
    QString Plant_Description;

    QTabWidget* PageControl1;
    QWidget* Ts_List;
    QWidget* Ts_History;
    QLabel* Lbl_Info;
    QTableWidget* Grd_List;
    QPushButton* Btn_Modify;
    QPushButton* Btn_Exit;
    QLabel* Lbl_Hist_Info;
    QTableWidget* Grd_Hist_Rm;
    QLabel* Lbl_Hist_Plant;
    QTableWidget* Grd_Hist_Plant;
    QPushButton* Btn_Exit2;
    QStatusBar* StatusBar1;

    void List_Prices(int selectRawMaterial);
    void Btn_ModifyClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void historyShown();
    const RawPriceLine* selected() const;

    QList<RawPriceLine>* m_lines;
    QStringList m_rawMatNames, m_supplierNames, m_plantNames;
};
