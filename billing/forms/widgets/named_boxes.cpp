/*
 * Makes the input boxes and captions of the billing forms, each carrying an object name so that it
 * can be looked up by that name later. The date boxes share one template for their pop-up and
 * day-first format, and differ in widget class and lower limit. The branch box and the accounts
 * statement take their table names from the row shapes.
 */
#include "billing/forms/widgets/named_boxes.h"

#include "core/accounts/account_rows.h"
#include "core/plants/plant_rows.h"

#include <QDateEdit>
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

namespace {

template <class Edit> Edit* dayBox(QWidget* parent, const char* name) {
    auto* d = new Edit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

QDateEdit* Named_Date_Box(QWidget* parent, const char* name) {
    QDateEdit* d = dayBox<QDateEdit>(parent, name);
    // Qt's own lower limit for a date box lies in 1752; this moves it up to day 0 of the
    // day-number dates.
    d->setMinimumDate(QDate(1899, 12, 30));
    return d;
}

QDateEdit* Named_Day_Box(QWidget* parent, const char* name) {
    return dayBox<QDateEdit>(parent, name);
}

QDateTimeEdit* Named_Day_Time_Box(QWidget* parent, const char* name) {
    return dayBox<QDateTimeEdit>(parent, name);
}

TSlctAdo* Branch_Box(QWidget* parent, const char* name) {
    return Lookup_Box(
        parent, name, nullptr,
        QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1").arg(Plant_Row_Shape().table()),
        QStringLiteral(" where B_P_NUM="));
}

QString Accounts_Pick_Sql() {
    // The trailing space keeps apart a clause added behind the table name.
    return QStringLiteral("select SUPPLIER_CUSTOMER_CODE as NO, NAME From %1 ")
        .arg(Account_Row_Shape().table());
}
