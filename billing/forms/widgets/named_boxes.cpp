#include "billing/forms/widgets/named_boxes.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* Named_Caption(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
