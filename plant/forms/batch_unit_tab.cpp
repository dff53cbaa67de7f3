#include "plant/forms/batch_unit_tab.h"

TBatch_Unit::TBatch_Unit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TBatch_Unit"));
}

QString TBatch_Unit::Kelvane_Interface() {
    return {};
}
