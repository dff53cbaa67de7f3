#pragma once
// "Silo Detailed Info": one silo's description, material, capacity and current weight, its sensor's
// readings in a period as a list and a line chart, and the material the period's dockets drew from its
// physical silo with their total. The period starts as this month up to the end of today.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "dispatch/board/silo_details.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TTavrinSiloView;

inline const QString kSiloDetailsForm = QStringLiteral("TFrm_Silo_Details");

// The chart of the readings: weight in tonnes over time, drawn as a thick blue line.
class SiloChart : public QWidget {
    Q_OBJECT
public:
    explicit SiloChart(QWidget* parent = nullptr);
    void setPoints(QList<QPointF> points); // x: day number, y: tonnes
    void setAxisMax(int tonnes) { m_axisMax = tonnes; }
    int axisMax() const { return m_axisMax; }
    const QList<QPointF>& points() const { return m_points; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPointF> m_points;
    int m_axisMax = 0;
};

class TFrm_Silo_Details : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int BUS_PLANT MEMBER BUS_PLANT)
    Q_PROPERTY(int BUS_BU_NUMBER MEMBER BUS_BU_NUMBER)
    Q_PROPERTY(int BUS_NUM MEMBER BUS_NUM)
public:
    explicit TFrm_Silo_Details(QWidget* parent = nullptr);

    int BUS_PLANT = 0, BUS_BU_NUMBER = 0, BUS_NUM = 0;
    int PhysSiloNum = 0;

    QTableWidget* Dbg_Silo_Sensors = nullptr;
    SiloChart* dbchtSilo_Sensors = nullptr;
    QLabel *lblTotalUsage = nullptr, *lblVariation = nullptr;
    QDateEdit *Dtp_From_Date = nullptr, *Dtp_To_Date = nullptr;
    QTimeEdit *Dtp_from_time = nullptr, *Dtp_To_time = nullptr;
    QPushButton* Bt_GO = nullptr;
    QTableWidget* Dbg_Silo_Prod = nullptr;
    QLabel *lblPlantDesc = nullptr, *lblUnitDesc = nullptr, *lblSiloDesc = nullptr,
           *lblPhysSiloDesc = nullptr, *lblMatDesc = nullptr, *lblMaxWeight = nullptr, *lblWeight = nullptr,
           *lblWeightDate = nullptr;
    TTavrinSiloView* SiloView = nullptr;

    void UpdateSiloDetails(DateTime from, DateTime to);
    void LoadSiloProd(DateTime from, DateTime to);
    void Bt_GOClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildFacts();
    SiloKey key() const { return {BUS_PLANT, BUS_BU_NUMBER, BUS_NUM}; }
    bool m_shown = false;
};
