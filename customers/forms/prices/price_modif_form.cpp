/*
 * Runs two dialogs over database grids: one edits price modification sets and their lines, the
 * other picks contracts and runs price changes over them. The constructors read settings, build
 * widgets and wire handlers; the queries open on the first show. From then on a query's current
 * record is the shared state: a move in the grid sets it, and the show, delete and reload methods
 * read it. Changes go out through functions such as Save_Price_Modif and Apply_Price_Modif, after
 * which the query is reopened and positioned by key.
 */
#include "customers/forms/prices/price_modif_form.h"

#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/prices/price_pickers.h"
#include "customers/prices/calc_ship_dock.h"
#include "customers/prices/price_modif.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Gives a grid that selects whole rows and opens no cell editor, so data can be changed only
// through the fields and buttons around it.
QTableView* view(QWidget* parent, const char* name) {
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return v;
}

// Any answer other than Yes counts as a refusal. The question is translated here, so callers pass
// the untranslated text.
bool ask(const QString& question) {
    return appContext().sink().ask(Translate_Word(question), MessageSink::Yes | MessageSink::No,
                                   MessageSink::No) == MessageSink::Yes;
}

// Builds a grid from its user table; the query's current row follows the grid's.
void Build(QTableView* grid, TQZRZQQuery* query, QueryTableModel* model, int table, const QString& extra,
           const QVariantList& params) {
    QVariantList values = params;
    Build_GrID_Sql_API(grid, grid->parentWidget(), nullptr, true, false, QString(), extra, values, table,
                       false, model, query);
}

// Call this only after Build, because a QTableView has no selection model until a model is set.
// The handler moves the query first and calls moved() second, so moved() can read the fields of
// the new row.
void Follow(QTableView* grid, TQZRZQQuery* query, QObject* owner, const std::function<void()>& moved) {
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, owner,
                     [query, moved](const QModelIndex& current) {
                         guarded("grid scroll", [&] {
                             // Grid rows count from 0 and record numbers from 1, so row 4 selects
                             // record 5. With no current row, or a row past the record count, the
                             // query stays where it is, but moved() still runs.
                             if (current.isValid() && query->Active() && current.row() < query->RecordCount())
                                 query->setRecNo(current.row() + 1);
                             moved();
                         });
                     });
}

// The reverse of Follow: record 5 makes row 4 current. A closed or empty query has no row to point
// at, so nothing happens then.
void Show_Current(QTableView* grid, TQZRZQQuery& q) {
    if (grid->model() && q.Active() && !q.IsEmpty())
        grid->setCurrentIndex(grid->model()->index(q.RecNo() - 1, 0));
}

// The connection ends with owner, so the body can't run on a destroyed form. The name is captured
// as a bare pointer and must outlive the connection, which the string literals passed here do.
void Connect_Click(QPushButton* b, const char* where, QObject* owner, const std::function<void()>& body) {
    QObject::connect(b, &QPushButton::clicked, owner, [where, body] { guarded(where, body); });
}

} // namespace

// ---- Entry of sets ----------------------------------------------------------------------------

TFrm_Price_Modif_Entry::TFrm_Price_Modif_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Price_Modif_Entry"));
    setWindowTitle(Translated_Caption("Price Modifications Entry"));
    // The numbers from the settings replace the defaults in the header before showEvent and
    // openLines use them to build the grids.
    Price_Modif_View_Tbl = ini::general::priceModifViewTbl();
    Price_Modif_Det_View_tbl = ini::general::priceModifDetViewTbl();
    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    auto* sets = new QWidget(PageControl1);
    auto* lines = new QWidget(PageControl1);
    PageControl1->addTab(sets, Translated_Caption("Price Batch Modifications List"));
    PageControl1->addTab(lines, Translated_Caption("Price Modifications Detailes"));

    Dbg_List = view(sets, "Dbg_List");
    // The model gets the address of the query member, and openSets closes and opens that same
    // query, so the model is created only once.
    m_setModel = new QueryTableModel(&Qry_List, Dbg_List);
    Edt_Id = Make_Named_Edit(sets, "Edt_Id");
    Select_Group = Price_Code_Picker(sets, "Select_Group", PriceCodeList::UserGroups, false);
    Edt_Description = Make_Named_Edit(sets, "Edt_Description");
    Dtp_Date = Make_Named<QDateEdit>(sets, "Dtp_Date");
    Dtp_Time = Make_Named<QTimeEdit>(sets, "Dtp_Time");
    // Seconds are part of the moment that SetSave puts together, so they are shown and can be
    // edited.
    Dtp_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Bt_New = Make_Named_Button(sets, "Bt_New", "New");
    Bt_Add_Upd = Make_Named_Button(sets, "Bt_Add_Upd", "Update");
    Bt_Del_Undo = Make_Named_Button(sets, "Bt_Del_Undo", "Delete");
    auto* setForm = new QFormLayout;
    setForm->addRow(Translated_Caption("Id"), Edt_Id);
    setForm->addRow(Translated_Caption("Group"), Picker_With_Description(Select_Group));
    setForm->addRow(Translated_Caption("Description"), Edt_Description);
    auto* when = new QHBoxLayout;
    when->addWidget(Dtp_Date);
    when->addWidget(Dtp_Time);
    setForm->addRow(Translated_Caption("From"), when);
    auto* setLay = new QVBoxLayout(sets);
    setLay->addWidget(Dbg_List, 1);
    setLay->addLayout(setForm);
    setLay->addLayout(Button_Row({Bt_New, Bt_Add_Upd, Bt_Del_Undo}));

    buildLinesTab(lines);
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(StatusBar1);

    // Wired last, because the handlers use widgets of both tabs, whose pointers are unset until
    // built. The tab changes caused by adding the pages above also pass without a handler.
    connectHandlers();
}

// Called once from the constructor. The page stays without data until the user first enters the
// tab, when openLines builds its grid.
void TFrm_Price_Modif_Entry::buildLinesTab(QWidget* lines) {
    Dbg_detailes = view(lines, "Dbg_detailes");
    m_lineModel = new QueryTableModel(&Qry_Det, Dbg_detailes);
    Edt_Item_Id = Make_Named_Edit(lines, "Edt_Item_Id");
    Edt_Item = Make_Named<QLabel>(lines, "Edt_Item");
    Select_Plant = Price_Code_Picker(lines, "Select_Plant", PriceCodeList::Plants, false);
    Rdg_Modif_Type = Make_Named<QComboBox>(lines, "Rdg_Modif_Type");
    // The order is fixed: LineSave stores index 1 as "T" and anything else as "F", and showLine
    // turns the letters back into these positions.
    Rdg_Modif_Type->addItems({Translated_Caption("Amount"), Translated_Caption("Percentage")});
    Edt_Round_to = Make_Named_Edit(lines, "Edt_Round_to");
    Edt_Modif = Make_Named_Edit(lines, "Edt_Modif");
    Bt_Det_New = Make_Named_Button(lines, "Bt_Det_New", "New");
    Bt_Det_Add_Upd = Make_Named_Button(lines, "Bt_Det_Add_Upd", "Update");
    Bt_Det_Del_Undo = Make_Named_Button(lines, "Bt_Det_Del_Undo", "Delete");
    auto* lineForm = new QFormLayout;
    auto* item = new QHBoxLayout;
    item->addWidget(Edt_Item_Id);
    item->addWidget(Edt_Item);
    lineForm->addRow(Translated_Caption("Item"), item);
    lineForm->addRow(Translated_Caption("Plant"), Picker_With_Description(Select_Plant));
    lineForm->addRow(Translated_Caption("Modification Type"), Rdg_Modif_Type);
    lineForm->addRow(Translated_Caption("Round To"), Edt_Round_to);
    lineForm->addRow(Translated_Caption("Modification"), Edt_Modif);
    auto* lineLay = new QVBoxLayout(lines);
    lineLay->addWidget(Dbg_detailes, 1);
    lineLay->addLayout(lineForm);
    lineLay->addLayout(Button_Row({Bt_Det_New, Bt_Det_Add_Upd, Bt_Det_Del_Undo}));
}

void TFrm_Price_Modif_Entry::connectHandlers() {
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        guarded("PageControl1Change", [this, tab] {
            // Only the lines tab loads data, and it does so on each entry, since another set may
            // have become current meanwhile. The jump back to tab 0 below fires this signal again,
            // and that second call ends here.
            if (tab != 1)
                return;
            if (!Qry_List.Active() || Qry_List.IsEmpty()) {
                PageControl1->setCurrentIndex(0); // a line needs a set
                return;
            }
            openLines(QString(), 0);
        });
    });
    // QLineEdit has no signal for a double click, so the form watches the field's events to open
    // the item selection.
    Edt_Item_Id->installEventFilter(this);
    connect(Edt_Item_Id, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_Item_IdExit", [this] { ItemExit(); }); });
    // The pointer is captured by value, so each field's handler checks its own text after the loop
    // has ended.
    for (QLineEdit* number : {Edt_Round_to, Edt_Modif})
        connect(number, &QLineEdit::editingFinished, this,
                [this, number] { guarded("NumberExit", [this, number] { NumberExit(number); }); });
    Connect_Click(Bt_New, "Bt_NewClick", this, [this] { SetNew(); });
    Connect_Click(Bt_Add_Upd, "Bt_Add_UpdClick", this, [this] { SetSave(); });
    Connect_Click(Bt_Del_Undo, "Bt_Del_UndoClick", this, [this] { SetDeleteOrUndo(); });
    Connect_Click(Bt_Det_New, "Bt_Det_NewClick", this, [this] { LineNew(); });
    Connect_Click(Bt_Det_Add_Upd, "Bt_Det_Add_UpdClick", this, [this] { LineSave(); });
    Connect_Click(Bt_Det_Del_Undo, "Bt_Det_Del_UndoClick", this, [this] { LineDeleteOrUndo(); });
}

// The event is passed on even after the item selection has run, so the filter doesn't swallow the
// field's own double click. A read-only field, as for a saved line, opens no selection.
bool TFrm_Price_Modif_Entry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edt_Item_Id && event->type() == QEvent::MouseButtonDblClick && !Edt_Item_Id->isReadOnly())
        guarded("Edt_Item_IdDblClick", [this] { ItemPick(); });
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFrm_Price_Modif_Entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog can get more than one show event, for instance when hidden and shown again. Without
    // this flag the grid would be built again and Follow connected again, so that showSet would
    // run more than once for a move.
    if (In_Show)
        return;
    In_Show = true;
    guarded("TFrm_Price_Modif_Entry.FormShow", [this] {
        Build(Dbg_List, &Qry_List, m_setModel, Price_Modif_View_Tbl, QString(), {});
        Follow(Dbg_List, &Qry_List, this, [this] { showSet(); });
        // With no sets there is no record to show, so the form starts in entry of the first one.
        if (Qry_List.IsEmpty())
            SetNew();
        else
            showSet();
    });
}

// Gives 0 when no set is current; SetDeleteOrUndo takes that as nothing to delete.
int TFrm_Price_Modif_Entry::currentSet() {
    return Qry_List.Active() && !Qry_List.IsEmpty()
               ? int(Qry_List.FieldByName(QStringLiteral("MDF_ID")).AsInteger())
               : 0;
}

void TFrm_Price_Modif_Entry::showSet() {
    // While a new set is being typed, a move in the grid must not overwrite the input. Callers
    // that end the entry therefore clear New_Modif_Price before they come here.
    if (New_Modif_Price || !Qry_List.Active() || Qry_List.IsEmpty())
        return;
    Edt_Id->setText(QString::number(currentSet()));
    // The id is the key by which a saved set is found again, so it can be typed only for a new
    // set.
    Edt_Id->setReadOnly(true);
    Select_Group->setText(Qry_List.FieldByName(QStringLiteral("MDF_GROUP")).AsString());
    // Setting the text from code is not an exit from the field, so the picker's OnExit doesn't run
    // and the lookup of the code has to be started here.
    Select_Group->Do_Tran(Select_Group);
    Edt_Description->setText(Qry_List.FieldByName(QStringLiteral("MDF_DESCRIPTION")).AsString());
    // One stored number holds both date and time. It is split over the two fields here, and
    // SetSave joins them again.
    const DateTime at(Qry_List.FieldByName(QStringLiteral("MDF_DATETIME")).AsFloat());
    Dtp_Date->setDate(at.toDate());
    Dtp_Time->setTime(at.toTime());
    Bt_Add_Upd->setText(Translated_Caption("Update"));
    Bt_Del_Undo->setText(Translated_Caption("Delete"));
}

// Reloads the sets and returns to the one with this id; if it isn't found, the first set becomes
// current. SetDeleteOrUndo passes 0 because the set it showed is gone.
void TFrm_Price_Modif_Entry::openSets(int id) {
    Qry_List.Close();
    Qry_List.Open();
    if (!Qry_List.IsEmpty() && !Qry_List.Locate(QStringLiteral("MDF_ID"), {id}))
        Qry_List.First();
    Show_Current(Dbg_List, Qry_List);
    // Show_Current may leave the same row current, and then Follow's handler stays silent. The
    // direct call makes sure that the fields show the reloaded values.
    showSet();
}

// Turns the same fields and buttons over to a new set: the id opens for typing, Bt_Add_Upd adds
// and Bt_Del_Undo drops the input. Nothing is stored until SetSave.
void TFrm_Price_Modif_Entry::SetNew() {
    New_Modif_Price = true;
    Edt_Id->clear();
    Edt_Id->setReadOnly(false);
    Select_Group->setText(QStringLiteral("0"));
    Select_Group->Do_Tran(Select_Group);
    Edt_Description->clear();
    Dtp_Date->setDate(Today().toDate());
    Dtp_Time->setTime(Now().toTime());
    Bt_Add_Upd->setText(Translated_Caption("Add"));
    Bt_Del_Undo->setText(Translated_Caption("Undo"));
    Edt_Id->setFocus();
}

void TFrm_Price_Modif_Entry::SetSave() {
    PriceModifSet set;
    set.description = Edt_Description->text();
    set.group = Whole_Number(Select_Group->text());
    set.moment = DateTime::fromDateAndTime(Dtp_Date->date(), Dtp_Time->time());
    // The id goes over as typed, together with the flag that tells an add from an update. A
    // returned message means the save was refused; the method then stops with the flag and fields
    // unchanged, so the user can correct the input and press again.
    const QString message = Save_Price_Modif(Edt_Id->text(), set, New_Modif_Price);
    if (!message.isEmpty()) {
        Show_Msg(Translate_Word(message));
        return;
    }
    // Must come before openSets, since showSet does nothing while the flag is on and the buttons
    // would keep reading "Add" and "Undo".
    New_Modif_Price = false;
    openSets(Whole_Number(Edt_Id->text()));
}

// One button with two roles. During entry it drops the input without asking and shows the current
// record again; otherwise it deletes the current set after a confirmation.
void TFrm_Price_Modif_Entry::SetDeleteOrUndo() {
    if (New_Modif_Price) {
        New_Modif_Price = false;
        showSet();
        return;
    }
    if (currentSet() == 0)
        return;
    // Only an explicit Ok goes on to delete; closing or cancelling the question leaves the set
    // alone.
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Price_Modif(currentSet());
    openSets(0);
    // After the last set is deleted there is nothing to show, so the form goes to entry of a new
    // one, as on the first show.
    if (Qry_List.IsEmpty())
        SetNew();
}

// Loads the lines of the current set and returns to the line with this item and plant, or to the
// first line if there is no such line. The set id is handed over as a value when the grid is
// built, so each call builds again rather than just reopening the query.
void TFrm_Price_Modif_Entry::openLines(const QString& item, int plant) {
    if (!Qry_Det.Active() || !Dbg_detailes->selectionModel()) {
        Build(Dbg_detailes, &Qry_Det, m_lineModel, Price_Modif_Det_View_tbl, QString(), {currentSet()});
        // Connected in this branch only, which runs when the lines are first opened; the reload
        // below doesn't connect the handler again.
        Follow(Dbg_detailes, &Qry_Det, this, [this] { showLine(); });
    } else {
        Qry_Det.Close();
        QVariantList values{currentSet()};
        Build(Dbg_detailes, &Qry_Det, m_lineModel, Price_Modif_Det_View_tbl, QString(), values);
    }
    // Within a set a line is found by item code and plant together, so one item may have lines for
    // several plants. The values stand in the order of the field names.
    if (!Qry_Det.IsEmpty() && !Qry_Det.Locate(QStringLiteral("PMD_ITEM_CODE;PMD_PLANT"), {item, plant}))
        Qry_Det.First();
    Show_Current(Dbg_detailes, Qry_Det);
    // A set without lines opens directly in entry of its first line.
    if (Qry_Det.IsEmpty())
        LineNew();
    else
        showLine();
}

void TFrm_Price_Modif_Entry::showLine() {
    // The same rule as in showSet: input for a new line survives moves in the grid, and New_Det
    // must be off before a saved line can be shown.
    if (New_Det || !Qry_Det.Active() || Qry_Det.IsEmpty())
        return;
    Edt_Item_Id->setText(Qry_Det.FieldByName(QStringLiteral("PMD_ITEM_CODE")).AsString());
    Edt_Item->setText(Qry_Det.FieldByName(QStringLiteral("DESCRIPTION")).AsString());
    Select_Plant->setText(Qry_Det.FieldByName(QStringLiteral("PMD_PLANT")).AsString());
    Select_Plant->Do_Tran(Select_Plant);
    // Only "T" selects the percentage. Any other stored value, an empty one included, shows as an
    // amount.
    Rdg_Modif_Type->setCurrentIndex(
        Qry_Det.FieldByName(QStringLiteral("PMD_MODIF_TYPE")).AsString() == QLatin1String("T") ? 1 : 0);
    Edt_Round_to->setText(Qry_Det.FieldByName(QStringLiteral("PMD_ROUND_TO")).AsString());
    Edt_Modif->setText(Qry_Det.FieldByName(QStringLiteral("PMD_MODIF")).AsString());
    // Item and plant are the key of a saved line, so they are locked. To move a line to another
    // item or plant, delete it and add a new one.
    Edt_Item_Id->setReadOnly(true);
    Select_Plant->setReadOnly(true);
    Bt_Det_Add_Upd->setText(Translated_Caption("Update"));
    Bt_Det_Del_Undo->setText(Translated_Caption("Delete"));
}

// Empties the fields and unlocks the item and plant that showLine had locked. The line starts as
// an amount with 0 in Edt_Round_to, and nothing is stored until LineSave.
void TFrm_Price_Modif_Entry::LineNew() {
    New_Det = true;
    Edt_Item_Id->clear();
    Edt_Item->clear();
    Select_Plant->clear();
    Select_Plant->Do_Tran(Select_Plant);
    Rdg_Modif_Type->setCurrentIndex(0);
    Edt_Round_to->setText(QStringLiteral("0"));
    Edt_Modif->clear();
    Edt_Item_Id->setReadOnly(false);
    Select_Plant->setReadOnly(false);
    Bt_Det_Add_Upd->setText(Translated_Caption("Add"));
    Bt_Det_Del_Undo->setText(Translated_Caption("Undo"));
}

// Opens the item selection by its registered name and reads the chosen code back under the same
// key that was passed in.
void TFrm_Price_Modif_Entry::ItemPick() {
    const OpenedForm picked =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("Unit_Code"), 0}, {QStringLiteral("ITEM_CODE"), QString()}}, true, this);
    const QString code = picked.fields.value(QStringLiteral("ITEM_CODE")).toString();
    // If no code comes back, "0" is put in and ItemExit looks it up like a typed code: if there is
    // such an item its description appears, if not both fields are cleared.
    Edt_Item_Id->setText(code.isEmpty() ? QStringLiteral("0") : code);
    // Setting the text from code doesn't emit editingFinished, so the lookup is started here.
    ItemExit();
}

void TFrm_Price_Modif_Entry::ItemExit() {
    // A saved line's item can't change and needs no lookup. An empty field is let through, so the
    // user can leave it; LineSave is what insists on an item.
    if (Edt_Item_Id->isReadOnly() || Edt_Item_Id->text().isEmpty())
        return;
    const auto item = Lookup_Item_Code(Edt_Item_Id->text());
    if (!item) {
        // Clearing comes before the focus is given back: the next exit then finds an empty field
        // and returns early, so the user isn't held in it by the same wrong code.
        Edt_Item_Id->clear();
        Edt_Item->clear();
        Edt_Item_Id->setFocus();
        return;
    }
    Edt_Item->setText(item->description);
}

// The parsed value is used only for the check and then dropped; LineSave reads the text again.
void TFrm_Price_Modif_Entry::NumberExit(QLineEdit* edit) {
    double value = 0;
    if (!Parse_Modif_Number(edit->text(), value))
        Show_Msg(Translated_Caption("Invalid Float Number"));
}

// Checks item and plant first, so a line without its key never reaches Save_Price_Modif_Line. The
// set it belongs to is the current one in Qry_List.
void TFrm_Price_Modif_Entry::LineSave() {
    if (Edt_Item_Id->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Item Is Missing"));
        return;
    }
    if (Select_Plant->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Plant Is Missing"));
        return;
    }
    PriceModifLine line;
    line.itemCode = Edt_Item_Id->text();
    line.plant = Whole_Number(Select_Plant->text());
    // Turns the position in the box into the stored letter: index 1, the percentage, gives "T",
    // and index 0, the amount, gives "F".
    line.modifType = Rdg_Modif_Type->currentIndex() == 1 ? QStringLiteral("T") : QStringLiteral("F");
    Parse_Modif_Number(Edt_Round_to->text(), line.roundTo);
    Parse_Modif_Number(Edt_Modif->text(), line.modif);
    const QString message = Save_Price_Modif_Line(currentSet(), line, New_Det);
    // A message means the line was refused. New_Det and the input stay as they were for another
    // try.
    if (!message.isEmpty()) {
        Show_Msg(Translate_Word(message));
        return;
    }
    // Cleared before the reload so that showLine fills the fields and locks the key. The reload
    // then looks for the line just saved.
    New_Det = false;
    openLines(line.itemCode, line.plant);
}

// Works as SetDeleteOrUndo does, but for lines: undo during entry, otherwise a confirmed delete.
void TFrm_Price_Modif_Entry::LineDeleteOrUndo() {
    if (New_Det) {
        New_Det = false;
        showLine();
        return;
    }
    if (Qry_Det.IsEmpty())
        return;
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The key comes from the query's current record and not from the text in the fields, so the
    // line that goes is the one the grid stands on.
    Delete_Price_Modif_Line(currentSet(), Qry_Det.FieldByName(QStringLiteral("PMD_ITEM_CODE")).AsString(),
                            int(Qry_Det.FieldByName(QStringLiteral("PMD_PLANT")).AsInteger()));
    openLines(QString(), 0);
}

// ---- Application to contracts -----------------------------------------------------------------

Tfrm_Price_Modif::Tfrm_Price_Modif(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Price_Modif"));
    setWindowTitle(Translated_Caption("Price Modifications"));
    Contracts_View_Tbl = ini::general::contractsViewTbl();
    Price_List_View_Tbl = ini::general::priceListViewTbl();
    auto* tabs = new QTabWidget(this);
    auto* contracts = new QWidget(tabs);
    auto* prices = new QWidget(tabs);
    tabs->addTab(contracts, Translated_Caption("Contracts List"));
    tabs->addTab(prices, Translated_Caption("Prices List"));
    Dbg_Cont_List = view(contracts, "Dbg_Cont_List");
    m_contractModel = new QueryTableModel(&Qry_Contracts, Dbg_Cont_List);
    Dbg_Price_List = view(prices, "Dbg_Price_List");
    m_priceModel = new QueryTableModel(&Qry_Price_List, Dbg_Price_List);
    (new QVBoxLayout(contracts))->addWidget(Dbg_Cont_List);
    (new QVBoxLayout(prices))->addWidget(Dbg_Price_List);
    Select_Batch_Modif = Price_Code_Picker(this, "Select_Batch_Modif", PriceCodeList::ModifSets);
    Btn_Select_All = Make_Named_Button(this, "Btn_Select_All", "Select All");
    Bt_Batch_Modif = Make_Named_Button(this, "Bt_Batch_Modif", "Go");
    Btn_Index = Make_Named_Button(this, "Btn_Index", "Index");
    Btn_Restore = Make_Named_Button(this, "Btn_Restore", "Restore");
    XQQBF1 = Make_Named<TXQQBF>(this, "XQQBF1");
    xqprint1 = Make_Named<Txqprint>(this, "xqprint1");
    Lbl_Progress = Make_Named<QLabel>(this, "Lbl_Progress");
    StatusBar1 = Make_Status_Bar1(this);
    auto* choice = new QFormLayout;
    choice->addRow(Translated_Caption("Modification Set"), Picker_With_Description(Select_Batch_Modif));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs, 1);
    lay->addLayout(choice);
    lay->addWidget(Lbl_Progress);
    lay->addLayout(Button_Row({XQQBF1, xqprint1, Btn_Select_All, Bt_Batch_Modif, Btn_Index, Btn_Restore}));
    lay->addWidget(StatusBar1);

    // A click on a single contract takes back Select All, both the flag and the highlight painted
    // over the grid. Which rows are marked is tracked apart from this, by the handler in
    // showEvent.
    connect(Dbg_Cont_List, &QTableView::clicked, this, [this] {
        All_Selected = false;
        Dbg_Cont_List->setStyleSheet(QString());
    });
    Connect_Click(Btn_Select_All, "Btn_Select_AllClick", this, [this] { SelectAll(); });
    Connect_Click(Bt_Batch_Modif, "Bt_Batch_ModifClick", this, [this] { Go(); });
    Connect_Click(Btn_Index, "Btn_IndexClick", this, [this] { Index(); });
    Connect_Click(Btn_Restore, "Btn_RestoreClick", this, [this] { Restore(); });
}

void Tfrm_Price_Modif::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A second pass would connect the handlers again, and each mark would then add its contract to
    // m_marked twice.
    if (In_Show)
        return;
    In_Show = true;
    guarded("Tfrm_Price_Modif.FormShow", [this] {
        Build(Dbg_Cont_List, &Qry_Contracts, m_contractModel, Contracts_View_Tbl,
              QStringLiteral("Order By CTR_NUMBER"), {});
        // In this mode each click switches one row on or off without a modifier key, so marks add
        // up over several clicks.
        Dbg_Cont_List->setSelectionMode(QAbstractItemView::MultiSelection);
        // The two buttons get the same query and table number as the contract grid, so they work
        // on that list and not on the prices.
        XQQBF1->XQ_QBF_QRY = &Qry_Contracts;
        XQQBF1->XQ_QBF_TYPE = QStringLiteral("T");
        XQQBF1->XQ_QBF_OBJ_NO = Contracts_View_Tbl;
        xqprint1->XQ_REP_QRY = &Qry_Contracts;
        xqprint1->XQ_REP_TYPE = QStringLiteral("T");
        xqprint1->XQ_REP_OBJ_NO = Contracts_View_Tbl;
        Follow(Dbg_Cont_List, &Qry_Contracts, this, [this] { openPrices(); });
        // The marked contracts in the order they were marked.
        connect(Dbg_Cont_List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this](const QItemSelection& on, const QItemSelection& off) {
                    guarded("Dbg_Cont_List marks", [&] {
                        // The signal lists cells, so a row comes once for each of its columns;
                        // taking column 0 alone counts it once. The contract number is then read
                        // from its own column through the model, without moving the query. With
                        // 12, 7 and 30 marked in turn, unmarking 7 leaves 12, 30, and marking it
                        // again gives 12, 30, 7.
                        const int column = Qry_Contracts.fieldIndex(QStringLiteral("CTR_NUMBER"));
                        for (const QModelIndex& i : off.indexes())
                            if (i.column() == 0)
                                m_marked.removeAll(m_contractModel->index(i.row(), column).data().toInt());
                        for (const QModelIndex& i : on.indexes())
                            if (i.column() == 0)
                                m_marked.append(m_contractModel->index(i.row(), column).data().toInt());
                    });
                });
        // Follow reacts only to later moves, so the prices of the first contract are loaded here.
        openPrices();
    });
}

// Reloads the contracts after a run and returns to the given one, or to the first if it is not
// found. The marks are emptied because they belong to the list as it was before the run.
void Tfrm_Price_Modif::openContracts(int contract) {
    Qry_Contracts.Close();
    Qry_Contracts.Open();
    if (!Qry_Contracts.IsEmpty() && !Qry_Contracts.Locate(QStringLiteral("CTR_NUMBER"), {contract}))
        Qry_Contracts.First();
    m_marked.clear();
    openPrices();
}

// Runs on each move to another contract row, so the price list follows the contract. With no
// contract current the grid is built for number 0.
void Tfrm_Price_Modif::openPrices() {
    const int contract = Qry_Contracts.Active() && !Qry_Contracts.IsEmpty()
                             ? int(Qry_Contracts.FieldByName(QStringLiteral("CTR_NUMBER")).AsInteger())
                             : 0;
    Qry_Price_List.Close();
    Build(Dbg_Price_List, &Qry_Price_List, m_priceModel, Price_List_View_Tbl, QString(), {contract});
}

// Gathers the contract numbers in grid order, then leaves the choice between all, the marked and
// the current one to Picked_Contracts. The current position is passed as an index into that list:
// record 3 gives 2, and -1 means there is none.
QList<int> Tfrm_Price_Modif::picked() {
    QList<int> list;
    int current = -1;
    if (Qry_Contracts.Active() && !Qry_Contracts.IsEmpty()) {
        // The loop moves the query to its end, while openPrices and Index read the current record.
        // The position is kept here and put back after the loop.
        const int here = Qry_Contracts.RecNo();
        current = here - 1;
        for (Qry_Contracts.First(); !Qry_Contracts.Eof(); Qry_Contracts.Next())
            list.append(int(Qry_Contracts.FieldByName(QStringLiteral("CTR_NUMBER")).AsInteger()));
        Qry_Contracts.setRecNo(here);
    }
    return Picked_Contracts(list, current, All_Selected, m_marked);
}

// Sets a flag and paints the grid as if selected. No row is really selected, so m_marked doesn't
// change, and the next click on a row takes the choice back.
void Tfrm_Price_Modif::SelectAll() {
    if (!Qry_Contracts.Active() || Qry_Contracts.IsEmpty()) {
        Show_Msg(Translated_Caption("No Contracts Available !"));
        return;
    }
    All_Selected = true;
    Dbg_Cont_List->setStyleSheet(QStringLiteral("QTableView { background: palette(highlight); color: "
                                                "palette(highlighted-text); }"));
}

void Tfrm_Price_Modif::report(const ContractRunResult& r) {
    // Notes come first, one message each, and are translated; the error text is shown as it comes.
    // Either an error or a note is enough to suppress the closing message that no contract was
    // changed.
    for (const QString& note : r.notes)
        Show_Msg(Translate_Word(note));
    if (!r.error.isEmpty())
        Show_Msg(r.error);
    // A run that left every contract as it was says so, or the user sees only the progress count.
    else if (r.updated == 0 && r.notes.isEmpty())
        Show_Msg(Translated_Caption(
            "No contract was changed: no selected contract's active version is older than the "
            "date of the change"));
}

void Tfrm_Price_Modif::Go() {
    const QString choice = Select_Batch_Modif->text().trimmed();
    if (choice.isEmpty()) {
        Show_Msg(Translated_Caption(" Modif Code Is Missing !"));
        return;
    }
    bool ok = false;
    // The whole text must be a number: "12" passes, "12a" is refused. The empty case was taken out
    // above so that it gets its own message.
    const int id = choice.toInt(&ok);
    if (!ok) {
        Show_Msg(Translated_Caption("Invalid Modif Code !"));
        return;
    }
    if (!ask(QStringLiteral("Do You Want To Update Selected Contracts Prices ?")))
        return;
    // The first contract is noted before the run, because the reload afterwards needs a number to
    // return to. With nothing picked it is 0.
    const QList<int> contracts = picked();
    const int here = contracts.isEmpty() ? 0 : contracts.first();
    // The callback puts the count in the label as the run reports it, for example "3 / 10".
    report(Apply_Price_Modif(id, contracts, !All_Selected, [this](int done, int total) {
        Lbl_Progress->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    }));
    // With the choice cleared, another press of the button asks for a set instead of applying the
    // same one twice. The description is a separate label and is cleared on its own.
    Select_Batch_Modif->clear();
    Select_Batch_Modif->DLabel->clear();
    openContracts(here);
}

void Tfrm_Price_Modif::Index() {
    if (!ask(QStringLiteral("Do You Want To Update Prices Of Selected Contracts According To INDEX?")))
        return;
    // The date offered as the old one is that of the current contract alone, even when several are
    // marked. It is 0 when no contract is current.
    const double old = Qry_Contracts.Active() && !Qry_Contracts.IsEmpty()
                           ? Qry_Contracts.FieldByName(QStringLiteral("CTR_ACTIVE_VER_DATE")).AsFloat()
                           : 0;
    const OpenedForm date = Open_Form(QStringLiteral("TFrm_Select_Version_Date"),
                                      {{QStringLiteral("Old_Version_Date"), old}}, true);
    // If the date form is not available or is not accepted, the method ends before any contract is
    // touched.
    if (!date.available || date.result != QDialog::Accepted)
        return;
    const QList<int> contracts = picked();
    const int here = contracts.isEmpty() ? 0 : contracts.first();
    // Dates pass between the forms as plain numbers, so the chosen one is turned back into a
    // DateTime here.
    report(
        Apply_Index_To_Contracts(DateTime(date.fields.value(QStringLiteral("New_Version_Date")).toDouble()),
                                 contracts, [this](int done, int total) {
                                     Lbl_Progress->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
                                 }));
    openContracts(here);
}

void Tfrm_Price_Modif::Restore() {
    const QList<int> contracts = picked();
    // Checked before the question, so the user isn't asked to confirm an empty run. It also
    // guarantees that first() below has an element to return.
    if (contracts.isEmpty()) {
        Show_Msg(Translated_Caption("No Contracts Selected !"));
        return;
    }
    if (!ask(QStringLiteral("Do You Want To Restore Selected Contracts ?")))
        return;
    report(Restore_Contracts(contracts));
    openContracts(contracts.first());
}
