#include "plant/forms/batch_unit_tab.h"

#include "core/runtime/log.h"
#include "plant/batchunit/unit_status.h"

#include <QLabel>
#include <QVBoxLayout>

TBatch_Unit::TBatch_Unit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TBatch_Unit"));
    Lbl_Pnl = new QLabel(this);
    Lbl_Pnl->setObjectName(QStringLiteral("Lbl_Pnl"));
    Lbl_Pnl->setAutoFillBackground(true);
    QFont bold = Lbl_Pnl->font();
    bold.setBold(true);
    Lbl_Pnl->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(Lbl_Pnl);
}

QString TBatch_Unit::Kelvane_Interface() {
    return {};
}

void TBatch_Unit::Refresh_Lbl_Status() {
    Lbl_Pnl->setText(Status_Line(bu_Status, last_batch_started_manualy, error_desc));
    QPalette palette = Lbl_Pnl->palette();
    palette.setColor(QPalette::Window, Error_color);
    palette.setColor(QPalette::WindowText, Qt::black);
    Lbl_Pnl->setPalette(palette);
}

void TBatch_Unit::clear_error_status() {
    error_code = 0;
    Controller_error_code = 0;
    error_desc.clear();
    Error_color = Qt::yellow;
    Refresh_Lbl_Status();
    Write_Log(QStringLiteral("Clear error status : Load#") + QString::number(Shd_Temp_No),
              QStringLiteral("BATCH"));
}
