#pragma once
// One silo on the board's silo strip and on the silo details: a caption over a vertical fill gauge.
// A click or double click on the caption asks for the silo's details.

#include "screens/forms/controls/forms_fwd.h"

#include <QColor>
#include <QFrame>

class TTavrinSiloView : public QFrame {
    Q_OBJECT
public:
    explicit TTavrinSiloView(QWidget* parent = nullptr);

    // The silo's key in the silos of the batch units.
    int BUS_PLANT = 0, BUS_BU_NUMBER = 0, BUS_NUM = 0;

    QFrame* Panel = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* Gauge = nullptr;

    // A whole percentage: red below 20, yellow up to 80, green above.
    void SetPercentage(int percent);
    QColor barColour() const { return m_bar; }
    static QColor Gauge_Colour(int percent);

signals:
    void captionClicked(TTavrinSiloView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor m_bar = Qt::green;
};
