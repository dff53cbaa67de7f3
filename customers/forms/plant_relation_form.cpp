/*
 * Edits the plant rows of one relation, which is identified by group, number and type number; the
 * opener sets these before the first show. The form is in one of two states, held in New_Plant:
 * browsing, where the plant field follows the grid row and is locked, or entering a new plant. Two
 * buttons change meaning with the state: Update becomes Add, and Delete becomes Undo. After a row
 * is added or deleted, reopen reloads the grid and the summary and picks the state again, going to
 * a new entry when no rows are left.
 */
#include "customers/forms/plant_relation_form.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/site_form_parts.h"
#include "customers/plant_relation.h"
#include "screens/forms/form_parts.h"
#include "screens/forms/slct_ado.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_cust_plant_relation::Tfrm_cust_plant_relation(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_cust_plant_relation"));
    setWindowTitle(QStringLiteral("Plant Relation"));
    Qry_List = new TQZRZQQuery(this);
    Qry_List->setObjectName(QStringLiteral("Qry_List"));
    gb_relation = new QGroupBox(this);
    gb_relation->setObjectName(QStringLiteral("gb_relation"));
    lbl_relation = new QLabel(gb_relation);
    lbl_relation->setObjectName(QStringLiteral("lbl_relation"));
    (new QVBoxLayout(gb_relation))->addWidget(lbl_relation);

    auto* gridPanel = new QWidget(this);
    DBGrid1 = Make_Record_Grid(gridPanel, Qry_List, m_model);
    (new QVBoxLayout(gridPanel))->addWidget(DBGrid1);
    lbl_plant = new QLabel(this);
    lbl_plant->setObjectName(QStringLiteral("lbl_plant"));
    // The extra condition limits the picker to plants with a zone above 0, company plants, and
    // number 0, which has to stay selectable because it stands for every plant.
    slct_plant =
        Make_Plant_Picker(this, "slct_plant", lbl_plant,
                          QStringLiteral(" and (B_P_ZONE > 0 or B_P_NUM = 0 or B_P_IS_COMPANY = 'T')"));
    slct_plant->OnExit = [this](QObject* sender) { slct_plant->Do_Tran(sender); };
    slct_plant->OnDblClick = [this](QObject* sender) { slct_plant->Do_Select(sender); };
    lbl_summary = new QLabel(this);
    lbl_summary->setObjectName(QStringLiteral("lbl_summary"));

    btn_new = Make_Named_Button(this, "btn_new", "New");
    btn_add = Make_Named_Button(this, "btn_add", "Update");
    btn_delete = Make_Named_Button(this, "btn_delete", "Delete");
    btn_close = Make_Named_Button(this, "btn_close", "Close");
    StatusBar1 = Make_Status_Bar1(this);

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

    connect(btn_new, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_cust_plant_relation.New", [this] { New(); }); });
    connect(btn_add, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_cust_plant_relation.Add", [this] { Add(); }); });
    connect(btn_delete, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_cust_plant_relation.Delete", [this] { Delete(); }); });
    // Close ends the dialog as rejected even after changes, so the opener must look at Modified,
    // not at the dialog result.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_cust_plant_relation::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("Tfrm_cust_plant_relation.FormShow", [this] {
        const int viewTable = Required_View_Table("PLANT_RELATION_VIEW_TBL");
        if (viewTable == 0) {
            // The close is queued until control returns to the event loop, because the dialog is
            // still inside its own show event here.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        gb_relation->setTitle(Relation_type_Desc);
        gb_relation->setEnabled(false);
        lbl_relation->setText(QString::number(Relation_number) + QStringLiteral("  ") + Relation_Desc);
        // The view gets the three keys as text in the order group, number, type number, so its
        // query must expect them in that order.
        const QVariantList params = {QString::number(Relation_group), QString::number(Relation_number),
                                     QString::number(Relation_type_number)};
        if (!Build_View_Grid(DBGrid1, DBGrid1->parentWidget(), viewTable, params, m_model, Qry_List))
            return;
        // Moving through the grid refreshes the plant field only while browsing; otherwise a
        // scroll would overwrite the plant being entered and end the new entry, since showRow
        // calls setBrowse.
        Qry_List->AfterScroll = [this](TQZRZQQuery&) {
            if (!New_Plant)
                showRow();
        };
        showSummary();
        if (Qry_List->IsEmpty())
            New();
        else
            showRow();
    });
}

void Tfrm_cust_plant_relation::showSummary() {
    const RelationSummary s = Plant_Relation_Summary({Relation_group, Relation_number, Relation_type_number});
    lbl_summary->setText(s.plants);
    // Red marks a relation for which the summary reports related plants, green one without.
    lbl_summary->setStyleSheet(s.related ? QStringLiteral("color: red") : QStringLiteral("color: green"));
}

// Copies the current row's plant into the field and leaves the form browsing; with a closed or
// empty list it changes nothing, not even the state.
void Tfrm_cust_plant_relation::showRow() {
    if (!Qry_List->Active() || Qry_List->IsEmpty())
        return;
    slct_plant->setText(QString::number(Qry_List->FieldByName(QStringLiteral("SID_PLANT_NUM")).AsInteger()));
    slct_plant->Do_Tran(slct_plant);
    setBrowse();
}

void Tfrm_cust_plant_relation::setBrowse() {
    New_Plant = false;
    slct_plant->setEnabled(false);
    btn_add->setText(Translate_Word(QStringLiteral("Update")));
    btn_delete->setText(Translate_Word(QStringLiteral("Delete")));
}

// Starts an entry. The description is reset by hand along with the code, so the text of the
// previous plant does not stay beside an empty field.
void Tfrm_cust_plant_relation::New() {
    New_Plant = true;
    slct_plant->setEnabled(true);
    slct_plant->clear();
    lbl_plant->setText(slct_plant->EMPTY_SELECT);
    btn_add->setText(Translate_Word(QStringLiteral("Add")));
    btn_delete->setText(Translate_Word(QStringLiteral("Undo")));
    slct_plant->setFocus();
}

void Tfrm_cust_plant_relation::Add() {
    // Used only to find the row again after the reload. Text that is not a number gives 0 here,
    // which is also a real plant value, so the raw text is what goes to Add_Plant_Relation.
    const int plant = slct_plant->text().trimmed().toInt();
    if (New_Plant) {
        const QString refusal =
            Add_Plant_Relation({Relation_group, Relation_number, Relation_type_number}, slct_plant->text());
        if (!refusal.isEmpty()) {
            Show_Msg(Translate_Word(refusal));
            return;
        }
    } else if (Qry_List->IsEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Incorrect Plant")));
        return;
    }
    Modified = 1;
    reopen(plant);
}

// Browsing is restored first, so the AfterScroll handler is no longer held back by New_Plant when
// the reload moves the grid.
void Tfrm_cust_plant_relation::reopen(int plant) {
    setBrowse();
    Reopen_On(DBGrid1, Qry_List, QStringLiteral("SID_PLANT_NUM"), {plant});
    showSummary();
    if (Qry_List->IsEmpty())
        New();
    else
        showRow();
}

void Tfrm_cust_plant_relation::Delete() {
    // During a new entry this button is Undo: the entry is dropped and the current row, if there
    // is one, is shown again.
    if (New_Plant) {
        setBrowse();
        showRow();
        return;
    }
    if (!Qry_List->Active() || Qry_List->IsEmpty())
        return;
    // Read before the deletion, while the row is still current; the question, the deletion and the
    // reload all use this number.
    const int plant = int(Qry_List->FieldByName(QStringLiteral("SID_PLANT_NUM")).AsInteger());
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Delete Plant Line ")) +
                                    QString::number(plant) + QStringLiteral(" ?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Plant_Relation({Relation_group, Relation_number, Relation_type_number}, plant);
    Modified = 1;
    reopen(plant);
}
