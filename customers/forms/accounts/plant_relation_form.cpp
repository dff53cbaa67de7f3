/*
 * Shows the plants tied to one relation in a grid and lets the user add or delete them. The base
 * form supplies the list and the record buttons, and the overrides here show, save and delete a
 * row. The opener must set the relation's group, number and type number before the form is shown,
 * because they select the rows and key the writes. A reopened list refreshes the coloured summary
 * as well as the record.
 */
#include "customers/forms/accounts/plant_relation_form.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/accounts/plant_relation.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_cust_plant_relation::Tfrm_cust_plant_relation(QWidget* parent) : TPlantLinesForm(parent) {
    setObjectName(QStringLiteral("frm_cust_plant_relation"));
    setWindowTitle(QStringLiteral("Plant Relation"));
    gb_relation = Make_Named<QGroupBox>(this, "gb_relation");
    lbl_relation = Make_Named<QLabel>(gb_relation, "lbl_relation");
    (new QVBoxLayout(gb_relation))->addWidget(lbl_relation);

    QWidget* gridPanel = makeListGrid(nullptr, nullptr);
    DBGrid1 = m_grid;
    lbl_plant = Make_Named<QLabel>(this, "lbl_plant");
    // The condition starts with "and" because it extends an existing where clause, and its
    // brackets keep the ors from widening that clause. Plant 0 is let in explicitly, as it stands
    // for every plant.
    slct_plant =
        Make_Plant_Picker(this, "slct_plant", lbl_plant,
                          QStringLiteral(" and (B_P_ZONE > 0 or B_P_NUM = 0 or B_P_IS_COMPANY = 'T')"));
    slct_plant->OnExit = [this](QObject* sender) { slct_plant->Do_Tran(sender); };
    slct_plant->OnDblClick = [this](QObject* sender) { slct_plant->Do_Select(sender); };
    lbl_summary = Make_Named<QLabel>(this, "lbl_summary");

    makeRecordButtons("Update", "Tfrm_cust_plant_relation.New", "Tfrm_cust_plant_relation.Add",
                      "Tfrm_cust_plant_relation.Delete");
    btn_close = Make_Named_Button(this, "btn_close", "Close");
    makeStatusBar();

    auto* plantRow = new QHBoxLayout;
    plantRow->addWidget(new QLabel(QStringLiteral(" Plant "), this));
    plantRow->addWidget(slct_plant);
    plantRow->addWidget(lbl_plant, 1);
    auto* bottom = Button_Row({btn_new, btn_add, btn_delete, btn_close});
    bottom->addWidget(lbl_summary, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gb_relation);
    lay->addWidget(gridPanel, 1);
    lay->addLayout(plantRow);
    lay->addLayout(bottom);
    lay->addWidget(StatusBar1);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

RelationKey Tfrm_cust_plant_relation::key() const {
    return {Relation_group, Relation_number, Relation_type_number};
}

void Tfrm_cust_plant_relation::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (!firstShow())
        return;
    guarded("Tfrm_cust_plant_relation.FormShow", [this] {
        const int viewTable = Required_View_Table(ini::concrete::plantRelationViewTbl);
        if (viewTable == 0) {
            // Queued rather than called at once: the show event is still running, and a modal
            // exec() has not yet entered the loop that reject ends.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        gb_relation->setTitle(Relation_type_Desc);
        gb_relation->setEnabled(false);
        lbl_relation->setText(QString::number(Relation_number) + QStringLiteral("  ") + Relation_Desc);
        // The same three values in the same order as in key(), here as text for the view's
        // parameters.
        const QVariantList params = {QString::number(Relation_group), QString::number(Relation_number),
                                     QString::number(Relation_type_number)};
        if (!openLines(viewTable, params, "Tfrm_cust_plant_relation.Qry_ListAfterScroll"))
            return;
        showSummary();
        showFirstOrNew();
    });
}

void Tfrm_cust_plant_relation::showSummary() {
    const RelationSummary s = Plant_Relation_Summary(key());
    lbl_summary->setText(s.plants);
    lbl_summary->setStyleSheet(s.related ? QStringLiteral("color: red") : QStringLiteral("color: green"));
}

void Tfrm_cust_plant_relation::showRecord() {
    if (List_Empty())
        return;
    slct_plant->setText(QString::number(Qry_List->FieldByName(QStringLiteral("SID_PLANT_NUM")).AsInteger()));
    // Setting the text from code does not count as leaving the box, so the call that OnExit would
    // make is made here.
    slct_plant->Do_Tran(slct_plant);
    enterBrowse();
}

// Only a new row is written; for an existing one this stores nothing and returns its plant.
// Add_Plant_Relation gets the text and not the number, because toInt turns letters into 0, which
// is also the number for every plant.
TListRecordForm::RecordSave Tfrm_cust_plant_relation::saveRecord() {
    const int plant = slct_plant->text().trimmed().toInt();
    if (New_Plant) {
        const QString refusal = Add_Plant_Relation(key(), slct_plant->text());
        if (!refusal.isEmpty())
            return {refusal};
    } else if (Qry_List->IsEmpty()) {
        return {QStringLiteral("Incorrect Plant")};
    }
    return {{}, true, plant};
}

void Tfrm_cust_plant_relation::recordStored(bool) {
    Modified = 1;
}

void Tfrm_cust_plant_relation::listReopened() {
    showSummary();
    showFirstOrNew();
}

// Any answer other than Ok keeps the row.
bool Tfrm_cust_plant_relation::confirmDelete(int plant) {
    return appContext().sink().ask(Translate_Word(QStringLiteral("Delete Plant Line ")) +
                                       QString::number(plant) + QStringLiteral(" ?"),
                                   MessageSink::Ok | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Ok;
}

// Modified is set after the delete, so a delete that throws does not report a change to the
// opener.
void Tfrm_cust_plant_relation::deleteRecord(int plant) {
    Delete_Plant_Relation(key(), plant);
    Modified = 1;
}
