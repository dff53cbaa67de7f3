/*
 * Supplies the building blocks shared by the site screens: named edits and labels, code pickers
 * with their SQL, and helpers that build and reopen a view grid. The pickers share one pattern: a
 * select that already has a where clause, a Loc_Sql starting with " and" to narrow it to one code,
 * and the names of the code and description columns. For mirror sites the picker also carries a
 * property that tells Limit_Mirror_Picker whether a city's own mirror has been taken.
 */
#include "customers/forms/site_form_parts.h"

#include "core/db/db_query.h"
#include "core/runtime/ini.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "screens/forms/grid_builder.h"
#include "screens/forms/slct_ado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

// Common base of the pickers; the SQL is still missing, so each caller must set it.
TSlctAdo* picker(QWidget* parent, const char* name, QLabel* label) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = label;
    p->EMPTY_SELECT = Translate_Word(QStringLiteral("Not Selected"));
    return p;
}

} // namespace

QLineEdit* Named_Edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Zero or a negative length leaves Qt's default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLabel* Named_Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QHBoxLayout* With_Label(QWidget* edit, QLabel* label) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(label, 1);
    return row;
}

// Offers the lines of one XQVALUES table, chosen by its TABLEID.
TSlctAdo* Make_Value_Picker(QWidget* parent, const char* name, int table, QLabel* label) {
    TSlctAdo* p = picker(parent, name, label);
    p->Sel_Sql = {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table)};
    p->Loc_Sql = QStringLiteral(" and LINEID = ");
    p->Sel_Code_FNAME = QStringLiteral("LINEID");
    p->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return p;
}

// extraCondition is glued on right after "> -1", so it must be empty or start with " and".
TSlctAdo* Make_Plant_Picker(QWidget* parent, const char* name, QLabel* label, const QString& extraCondition) {
    TSlctAdo* p = picker(parent, name, label);
    p->Sel_Sql = {QStringLiteral("select B_P_NUM, B_P_NAME from XQ_BR_PL where B_P_NUM > -1") +
                  extraCondition};
    p->Loc_Sql = QStringLiteral(" and B_P_NUM = ");
    p->Sel_Code_FNAME = QStringLiteral("B_P_NUM");
    p->Sel_Desc_FNAME = QStringLiteral("B_P_NAME");
    p->Sel_Order_By = QStringLiteral("B_P_NUM");
    return p;
}

namespace {
const QString kMirrorSql = QStringLiteral(
    "select SITE_NUMBER, SITE_DESCRIPTION from XQ_SITES where SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = 0");
// Name of the dynamic property holding the mirror site taken from a city; 0 means none.
constexpr const char* kCityMirror = "cityMirror";
} // namespace

TSlctAdo* Make_Mirror_Picker(QWidget* parent, const char* name, QLabel* label) {
    TSlctAdo* p = picker(parent, name, label);
    p->Sel_Sql = {kMirrorSql};
    p->Loc_Sql = QStringLiteral(" and SITE_NUMBER = ");
    p->Sel_Code_FNAME = QStringLiteral("SITE_NUMBER");
    p->Sel_Desc_FNAME = QStringLiteral("SITE_DESCRIPTION");
    p->setProperty(kCityMirror, 0);
    return p;
}

// Narrows the city list to the code range stored on the state's line in table 3. A negative state
// means no state, and the full range stays. State 0 still counts as a state and is looked up.
void Limit_City_Picker(TSlctAdo* city, int state) {
    int first = 0, last = 999999999;
    if (state >= 0) {
        Get_Val_Fld_Int(3, state, QStringLiteral("FIRST_CITY_CODE"), first);
        Get_Val_Fld_Int(3, state, QStringLiteral("LAST_CITY_CODE"), last);
    }
    city->Sel_Sql = {
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 4 and LINEID >= %1 and "
                       "LINEID <= %2")
            .arg(first)
            .arg(last)};
}

// Offers mirror sites of the given city plus those with city code 0. The list stays unfiltered
// when the city is 0 or less, or when Take_City_Mirror has set a site.
void Limit_Mirror_Picker(TSlctAdo* mirror, int city) {
    mirror->Sel_Sql = {kMirrorSql};
    if (mirror->property(kCityMirror).toInt() == 0 && city > 0)
        mirror->Sel_Sql = {kMirrorSql +
                           QStringLiteral(" and (SITE_CITY_CODE = 0 or SITE_CITY_CODE = %1)").arg(city)};
}

// Puts the city's MIRROR_SITE into the picker. If the lookup fails, it returns false and the
// picker is untouched.
bool Take_City_Mirror(TSlctAdo* mirror, int city) {
    int site = 0;
    if (!Get_Val_Fld_Int(4, city, QStringLiteral("MIRROR_SITE"), site))
        return false;
    // The filter is dropped so that the city's mirror can be found even if it carries another city
    // code.
    mirror->Sel_Sql = {kMirrorSql};
    mirror->setProperty(kCityMirror, site);
    mirror->setText(QString::number(site));
    return true;
}

// A value picker over table 3211 with Sel_Accept_Not_Found switched on and its own text for that
// case.
TSlctAdo* Make_Distance_Picker(QWidget* parent, const char* name, QLabel* label, const QString& notListed) {
    TSlctAdo* p = Make_Value_Picker(parent, name, 3211, label);
    p->Sel_Accept_Not_Found = true;
    p->NotFound_Select = Translate_Word(notListed);
    return p;
}

// Reads a view table number from the CONCRETE section. " 120 " gives 120; a blank, "12a", 0 or a
// negative number shows a message and gives 0, which callers must treat as a stop.
int Required_View_Table(const char* key) {
    bool ok = false;
    const int table = Get_INI(QStringLiteral("CONCRETE"), QLatin1String(key)).trimmed().toInt(&ok);
    if (ok && table > 0)
        return table;
    // The number is filled in after translation, so a translated text must keep the %1.
    Show_Msg(
        Translate_Word(QStringLiteral("The view table is not set (CONCRETE/%1)")).arg(QLatin1String(key)));
    return 0;
}

bool Build_View_Grid(QTableView* grid, QWidget* gridPanel, int viewTable, const QVariantList& params,
                     QueryTableModel* model, TQZRZQQuery* query) {
    // A copy, so the caller's list cannot be changed by the call.
    QVariantList values = params;
    return Build_GrID_Sql_API(grid, gridPanel, nullptr, true, false, QString(), QString(), values, viewTable,
                              false, model, query);
}

// Rereads the query and puts both query and grid on the wanted record, or on the first one if it
// is gone. An empty result leaves the grid selection alone.
void Reopen_On(QTableView* grid, TQZRZQQuery* query, const QString& fields, const QVariantList& values) {
    query->Close();
    query->Open();
    if (query->IsEmpty())
        return;
    if (!query->Locate(fields, values))
        query->First();
    // RecNo counts from 1 and model rows from 0, so record 3 is row 2.
    if (grid && grid->model())
        grid->setCurrentIndex(grid->model()->index(query->RecNo() - 1, 0));
}
