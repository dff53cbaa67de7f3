/*
 * Builds the widgets and lookup queries the site screens have in common, and wraps a few calls to
 * other dialogs and to the grid builder. A picker starts in one private helper and then gets its
 * base select, the condition that narrows it to one code, and its code and description columns.
 * The city and mirror pickers are narrowed later by replacing that base select, so the limit has
 * to be set before the picker looks anything up. Whether a mirror site came from a city is kept on
 * the mirror picker itself, as a property the functions that make, limit and fill it share.
 */
#include "customers/forms/sites/site_form_parts.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "customers/sites/sites.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Gives only the name, the label and the text for no choice. The caller still has to set the
// select, the locating condition and the two column names.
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
    // With 0 the edit keeps Qt's own limit of 32767 characters.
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
    // The stretch of 1 gives the label the spare width of the row; the edit is added without any.
    row->addWidget(label, 1);
    return row;
}

TSlctAdo* Make_Value_Picker(QWidget* parent, const char* name, int table, QLabel* label) {
    TSlctAdo* p = picker(parent, name, label);
    p->Sel_Sql = {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table)};
    // Starts with " and " and ends before the code, so the base select must already have a where
    // clause.
    p->Loc_Sql = QStringLiteral(" and LINEID = ");
    p->Sel_Code_FNAME = QStringLiteral("LINEID");
    p->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return p;
}

TSlctAdo* Make_Plant_Picker(QWidget* parent, const char* name, QLabel* label, const QString& extraCondition) {
    TSlctAdo* p = picker(parent, name, label);
    // The where clause is there even without extraCondition, so that both it and Loc_Sql can be
    // joined on with " and ".
    p->Sel_Sql = {QStringLiteral("select B_P_NUM, B_P_NAME from ") + Plant_Row_Shape().table() +
                  QStringLiteral(" where B_P_NUM > -1") + extraCondition};
    p->Loc_Sql = QStringLiteral(" and B_P_NUM = ");
    p->Sel_Code_FNAME = QStringLiteral("B_P_NUM");
    p->Sel_Desc_FNAME = QStringLiteral("B_P_NAME");
    p->Sel_Order_By = QStringLiteral("B_P_NUM");
    return p;
}

namespace {
// One source for the unlimited list, so that lifting a city limit gives back exactly the select
// the picker started with.
QString mirrorSql() {
    return QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from ") + Site_Row_Shape().table() +
           QStringLiteral(" where SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = 0");
}
// Holds the number of the mirror site a city put in the picker, 0 when none did.
// TSitePanelForm::openSitePanel resets it by the same literal name, so the two must change
// together.
constexpr const char* kCityMirror = "cityMirror";
} // namespace

TSlctAdo* Make_Mirror_Picker(QWidget* parent, const char* name, QLabel* label) {
    TSlctAdo* p = picker(parent, name, label);
    p->Sel_Sql = {mirrorSql()};
    p->Loc_Sql = QStringLiteral(" and SITE_NUMBER = ");
    p->Sel_Code_FNAME = QStringLiteral("SITE_NUMBER");
    p->Sel_Desc_FNAME = QStringLiteral("SITE_DESCRIPTION");
    p->setProperty(kCityMirror, 0);
    return p;
}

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

void Limit_Mirror_Picker(TSlctAdo* mirror, int city) {
    // Starting again from the full list drops the limit of a city chosen earlier.
    mirror->Sel_Sql = {mirrorSql()};
    // City 12 adds " and (SITE_CITY_CODE = 0 or SITE_CITY_CODE = 12)". The brackets are needed
    // because Loc_Sql is joined on with another " and ", which would otherwise bind to the second
    // half only.
    if (mirror->property(kCityMirror).toInt() == 0 && city > 0)
        mirror->Sel_Sql = {mirrorSql() +
                           QStringLiteral(" and (SITE_CITY_CODE = 0 or SITE_CITY_CODE = %1)").arg(city)};
}

bool Take_City_Mirror(TSlctAdo* mirror, int city) {
    int site = 0;
    if (!Get_Val_Fld_Int(4, city, QStringLiteral("MIRROR_SITE"), site))
        return false;
    // The city's mirror site may lie in another city, so a limit set earlier is lifted before the
    // number goes in; otherwise the lookup could miss it.
    mirror->Sel_Sql = {mirrorSql()};
    mirror->setProperty(kCityMirror, site);
    mirror->setText(QString::number(site));
    return true;
}

TSlctAdo* Make_Distance_Picker(QWidget* parent, const char* name, QLabel* label, const QString& notListed) {
    TSlctAdo* p = Make_Value_Picker(parent, name, 3211, label);
    p->Sel_Accept_Not_Found = true;
    p->NotFound_Select = Translate_Word(notListed);
    return p;
}

int Required_View_Table(const IniInt& setting) {
    bool ok = false;
    // toInt clears ok for blank or non-numeric text, so a blank, "abc", "0" and "-5" all end in
    // the message.
    const int table = setting.text().trimmed().toInt(&ok);
    if (ok && table > 0)
        return table;
    Show_Msg(Translate_Word(QStringLiteral("The view table is not set (CONCRETE/%1)"))
                 .arg(QLatin1String(setting.key)));
    return 0;
}

bool Build_View_Grid(QTableView* grid, QWidget* gridPanel, int viewTable, const QVariantList& params,
                     QueryTableModel* model, TQZRZQQuery* query) {
    // A copy, so the caller's list stays as it was whatever the builder does with it.
    QVariantList values = params;
    return Build_GrID_Sql_API(grid, gridPanel, nullptr, true, false, QString(), QString(), values, viewTable,
                              false, model, query);
}

void Bind_View_Buttons(TXQQBF* qbf, Txqprint* print, TQZRZQQuery* query, int viewTable) {
    // With 0 or less the buttons are only hidden; the query, type and number they hold are not
    // touched.
    if (viewTable > 0) {
        qbf->XQ_QBF_QRY = query;
        qbf->XQ_QBF_TYPE = QStringLiteral("T");
        qbf->XQ_QBF_OBJ_NO = viewTable;
        print->XQ_REP_QRY = query;
        print->XQ_REP_TYPE = QStringLiteral("T");
        print->XQ_REP_OBJ_NO = viewTable;
    }
    qbf->setVisible(viewTable > 0);
    print->setVisible(viewTable > 0);
}

void Set_Locked(QLineEdit* e, bool locked) {
    e->setReadOnly(locked);
    // Read-only alone would still let Tab or a click stop in the field. StrongFocus brings both
    // back when the edit is unlocked.
    e->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void Make_List_Closing_Buttons(QWidget* parent, const char* closeCaption, QPushButton*& select,
                               QPushButton*& close, TXQQBF*& qbf, Txqprint*& print) {
    select = Make_Named_Button(parent, "btn_select", "Select");
    select->setVisible(false);
    close = Make_Named_Button(parent, "btn_close", closeCaption);
    qbf = Make_Named<TXQQBF>(parent, "btn_qbf");
    qbf->setVisible(false);
    print = Make_Named<Txqprint>(parent, "btn_print");
    print->setVisible(false);
}

void Fill_State_Choices(QComboBox* states) {
    constexpr int kStates = 3;
    // Emptied first, so that filling the box again does not double the states.
    states->clear();
    const auto q = Open_Sql(QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1 "
                                           "order by DESCRIPTION")
                                .arg(kStates));
    // The code goes in as the item's data, which the site panel searches with findData and reads
    // with currentData; the description is only shown.
    for (q->First(); !q->Eof(); q->Next())
        states->addItem(q->Fields(1).AsString(), int(q->Fields(0).AsInteger()));
}

void Pick_Site_Truck_Features(QWidget* parent, int walkin, int account, int site,
                              std::optional<QStringList>& chosen) {
    QStringList features;
    try {
        features = Site_Truck_Features(walkin, account, site);
    } catch (const DbError&) {
        // chosen keeps whatever it held before.
        return; // the database layer has reported it
    }
    const OpenedForm dialog = Open_Form(QStringLiteral("Tfrm_get_features"),
                                        {{QStringLiteral("Active_features"), features}}, true, parent);
    // If the field does not come back, the stored features are taken. chosen is set even when no
    // tick was changed, so a value in it means the dialog was opened, not that the list differs.
    chosen = dialog.fields.value(QStringLiteral("Active_features"), features).toStringList();
}

void Open_Site_Tax_Exemptions(QWidget* parent, const QString& taxCode, int account, int walkin, int site,
                              const QString& accountName, const QString& walkinName,
                              const QString& siteName) {
    // A blank or all-space tax code goes as -1, which keeps it apart from a code of 0.
    Open_Form(QStringLiteral("TFrm_Tax_Exemptions"),
              {{QStringLiteral("Tax_code_public"), taxCode.trimmed().isEmpty() ? -1 : Field_Number(taxCode)},
               {QStringLiteral("Cust_code_public"), account},
               {QStringLiteral("walkin_code_public"), walkin},
               {QStringLiteral("Job_site_public"), site},
               {QStringLiteral("cust_name_public"), accountName},
               {QStringLiteral("Walkin_name_Public"), walkinName},
               {QStringLiteral("Job_site_name_public"), siteName}},
              true, parent);
}
