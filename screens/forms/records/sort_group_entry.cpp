/*
 * Edits one object's sort group memberships through two combo boxes that follow the grid's current
 * row. Showing the form opens the object's rows and fills the group list; row changes, New, Delete
 * and a successful Update then go through showCurrentRow, which sets the group, rebuilds the value
 * list for it and picks the value. The state of Qry_Sort carries the mode: in Browse the combos
 * show a stored row, in another state a pending one that Update posts and that New or Delete
 * cancels. m_filling keeps the group combo's own signal quiet while code, not the user, changes
 * it.
 */
#include "screens/forms/records/sort_group_entry.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/records/sort_groups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Selects the item whose data is the code; none when the code is empty or not offered.
void selectCode(QComboBox* combo, const QVariant& code) {
    combo->setCurrentIndex(code.isNull() ? -1 : combo->findData(code.toLongLong()));
}
} // namespace

TFRM_SORT_GROUP_ENTRY_OBJ::TFRM_SORT_GROUP_ENTRY_OBJ(QWidget* parent)
    : StartedForm<QDialog>(parent), DM_SORT_OBJ_L(new TDM_SORT_OBJ(this)) {
    setObjectName(QStringLiteral("FRM_SORT_GROUP_ENTRY_OBJ"));
    setWindowTitle(QStringLiteral("SORT GROUP ENTRY OBJ"));
    // Closing, by Exit or by the window frame, deletes the form, so it has to be created with new
    // and no pointer to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    Ed_Object = new QLineEdit(this);
    Ed_Object->setObjectName(QStringLiteral("Ed_Object"));
    Ed_Object->setReadOnly(true);
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    DBGrid1 = Make_Record_Grid(this, sort, m_model);
    Cb_Group = new QComboBox(this);
    Cb_Group->setObjectName(QStringLiteral("Cb_Group"));
    Cb_Value = new QComboBox(this);
    Cb_Value->setObjectName(QStringLiteral("Cb_Value"));
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Update = Make_Named_Button(this, "Btn_Update", "Update");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Ed_Object);
    lay->addWidget(DBGrid1, 1);
    auto* picks = new QFormLayout;
    picks->addRow(QStringLiteral("Description"), Cb_Group);
    picks->addRow(QStringLiteral("Relation Description"), Cb_Value);
    lay->addLayout(picks);
    lay->addLayout(Button_Row({Btn_New, Btn_Update, Btn_Delete, Btn_Exit}));
    lay->addWidget(StatusBar1);
    resize(560, 400);

    connect(Btn_New, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SORT_GROUP_ENTRY_OBJ::Btn_NewClick", [this] { NewClick(); }); });
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SORT_GROUP_ENTRY_OBJ::Btn_UpdateClick", [this] { UpdateClick(); }); });
    connect(Btn_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SORT_GROUP_ENTRY_OBJ::Btn_DeleteClick", [this] { DeleteClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    // A view gets a new selection model when a model is set on it, so this connection has to come
    // after Make_Record_Grid.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, sort](const QModelIndex& current) {
                // Outside Browse a row is being entered or changed; reloading the combos then
                // would throw away picks that are not posted yet.
                if (!current.isValid() || sort->state() != TQZRZQQuery::State::Browse)
                    return;
                guarded("TFRM_SORT_GROUP_ENTRY_OBJ::DBGrid1CellClick", [this] { showCurrentRow(); });
            });
    // Choosing a group offers that group's values.
    connect(Cb_Group, &QComboBox::currentIndexChanged, this, [this] {
        // Without this test, filling the group list or setting the group from a row would run the
        // value query again for changes the user did not make.
        if (!m_filling)
            guarded("TFRM_SORT_GROUP_ENTRY_OBJ::SortGroupChange", [this] { fillValues(); });
    });
}

TFRM_SORT_GROUP_ENTRY_OBJ::~TFRM_SORT_GROUP_ENTRY_OBJ() = default;

void TFRM_SORT_GROUP_ENTRY_OBJ::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("TFRM_SORT_GROUP_ENTRY_OBJ::FormShow", [this] {
        // Type 3, branch 1 and number 250 read as "3-1-250".
        Ed_Object->setText(QStringLiteral("%1-%2-%3").arg(OBJ_TYPE).arg(Obj_BRANCH).arg(Obj_Number));
        DM_SORT_OBJ_L->Open_Object(OBJ_TYPE, Obj_BRANCH, Obj_Number);
        TQZRZQQuery& groups = *DM_SORT_OBJ_L->Qry_Sort_Groups;
        // The first item added to an empty combo becomes the current one and signals a change, so
        // the flag covers the whole fill.
        m_filling = true;
        Cb_Group->clear();
        for (groups.First(); !groups.Eof(); groups.Next())
            Cb_Group->addItem(groups.FieldByName(QStringLiteral("SORT_GROUP_DESC")).AsString(),
                              groups.FieldByName(QStringLiteral("SORT_GROUP_CODE")).AsInteger());
        m_filling = false;
        selectCurrentRow();
    });
}

// The grid shows four of the query's columns; a reopen resets the grid's columns, so after each.
void TFRM_SORT_GROUP_ENTRY_OBJ::layoutColumns() {
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    const char* titles[][2] = {{"SORT_GROUP_CODE", "Code"},
                               {"SORT_GROUP_CODE_LOOKUP", "Description"},
                               {"RELATION_VALUE", "Relation Value"},
                               {"VALUE_DESC", "Relation Description"}};
    // All columns are hidden first, so a field of the query that is not among the titles stays out
    // of sight.
    for (int i = 0; i < m_model->columnCount(); ++i)
        DBGrid1->setColumnHidden(i, true);
    for (int i = 0; i < 4; ++i) {
        const int column = sort->fieldIndex(QLatin1String(titles[i][0]));
        DBGrid1->setColumnHidden(column, false);
        m_model->setHeaderData(column, Qt::Horizontal, Translate_Word(QLatin1String(titles[i][1])));
        // moveSection works on visual positions, hence the translation from the column number.
        // Positions before i are already settled and stay so: with i = 1, a column standing at 5
        // moves to 1 and those at 1 to 4 shift right by one.
        DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(column), i);
    }
}

// Brings grid and combos back in step with the query's cursor after the rows were opened, posted,
// cancelled or deleted. RecNo counts from 1 and grid rows from 0, so record 3 selects row 2.
// showCurrentRow is called outright because selecting a row that is already current signals
// nothing, and an empty list selects nothing at all.
void TFRM_SORT_GROUP_ENTRY_OBJ::selectCurrentRow() {
    layoutColumns();
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    if (!sort->IsEmpty())
        DBGrid1->selectRow(sort->RecNo() - 1);
    showCurrentRow();
}

// Loads the combos from the query's row in a fixed order: group, that group's values, then the
// value. The value cannot be picked earlier, since its item does not exist until fillValues has
// run.
void TFRM_SORT_GROUP_ENTRY_OBJ::showCurrentRow() {
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    m_filling = true;
    // A pending row counts as a row even when the list is empty; only in Browse does an empty
    // query mean there is nothing to read, and both combos are then cleared.
    const bool row = sort->state() != TQZRZQQuery::State::Browse || !sort->IsEmpty();
    selectCode(Cb_Group, row ? sort->FieldByName(QStringLiteral("SORT_GROUP_CODE")).Value() : QVariant());
    m_filling = false;
    fillValues();
    selectCode(Cb_Value, row ? sort->FieldByName(QStringLiteral("RELATION_VALUE")).Value() : QVariant());
}

// Rebuilds the value list from the table belonging to the chosen group and leaves no value picked.
// With no group chosen, or a negative table number from Value_Table_Of, the list stays empty.
void TFRM_SORT_GROUP_ENTRY_OBJ::fillValues() {
    Cb_Value->clear();
    const int table = Cb_Group->currentIndex() < 0
                          ? -1
                          : DM_SORT_OBJ_L->Value_Table_Of(Cb_Group->currentData().toLongLong());
    if (table < 0)
        return;
    // One query serves whichever group is chosen, so it is closed before its text is replaced.
    TQZRZQQuery& values = *DM_SORT_OBJ_L->Qry_value_tab;
    values.Close();
    values.setSqlText(QStringLiteral("select * from XQVALUES where TABLEID = %1 order by LINEID").arg(table));
    values.Open();
    for (values.First(); !values.Eof(); values.Next())
        Cb_Value->addItem(values.FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                          values.FieldByName(QStringLiteral("LINEID")).AsInteger());
    // Adding the first item made it current; without this reset, Update would store a value the
    // user never picked.
    Cb_Value->setCurrentIndex(-1);
}

// A row still pending is cancelled before another is started. The new one is only stored by
// UpdateClick.
void TFRM_SORT_GROUP_ENTRY_OBJ::NewClick() {
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    if (sort->state() != TQZRZQQuery::State::Browse)
        sort->Cancel();
    DM_SORT_OBJ_L->New_Membership();
    showCurrentRow();
}

void TFRM_SORT_GROUP_ENTRY_OBJ::UpdateClick() {
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    if (sort->state() == TQZRZQQuery::State::Browse && sort->IsEmpty())
        return;
    // A row begun by New is already out of Browse and is posted as it is; a stored row has to be
    // put into edit before its fields can be set.
    if (sort->state() == TQZRZQQuery::State::Browse)
        sort->Edit();
    // A combo with nothing picked writes null to its field, not the code of some default item.
    const auto take = [sort](const char* field, QComboBox* combo) {
        sort->FieldByName(QLatin1String(field))
            .setValue(combo->currentIndex() < 0 ? QVariant() : combo->currentData());
    };
    take("SORT_GROUP_CODE", Cb_Group);
    take("RELATION_VALUE", Cb_Value);
    // When the post reports failure nothing is reloaded here, so the user's picks stay in the
    // combos.
    if (DM_SORT_OBJ_L->Post_Membership())
        selectCurrentRow();
}

void TFRM_SORT_GROUP_ENTRY_OBJ::DeleteClick() {
    TQZRZQQuery* sort = DM_SORT_OBJ_L->Qry_Sort;
    // With a pending row, Delete means dropping what was entered: it is cancelled without a
    // question and no stored row is removed.
    if (sort->state() != TQZRZQQuery::State::Browse) {
        sort->Cancel();
        selectCurrentRow();
        return;
    }
    // An empty list ends the test before the question is asked, and any answer but Ok keeps the
    // record.
    if (sort->IsEmpty() || appContext().sink().ask(Translate_Word(QStringLiteral("Delete record?")),
                                                   MessageSink::Ok | MessageSink::Cancel,
                                                   MessageSink::Cancel) != MessageSink::Ok)
        return;
    DM_SORT_OBJ_L->Delete_Membership();
    selectCurrentRow();
}
