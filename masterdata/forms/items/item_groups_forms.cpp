/*
 * Browses the tree of item groups level by level and edits it. Father_stack holds the codes on the
 * path, Lst_fathers shows their descriptions, LEN_count adds up the lengths of their local codes,
 * and Qry_set loads the children and the father that fit the end of the path; zooming changes all
 * of these together. The dialogs for a new group, a changed group and the root are opened through
 * openChild, which shuts off the browser's actions by Child_Enabled and reads the level again when
 * they finish. The group dialogs take their defaults from the browser's current father or child
 * row.
 */
#include "masterdata/forms/items/item_groups_forms.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/forms/form_datasets.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/items/item_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "masterdata/forms/items/items_forms.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/item_codes.h"
#include "masterdata/items/item_groups.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A code field with its description label beside it, in a row of its own: a double click opens the
// pick list, leaving it shows the description of the typed code.
TSlctAdo* codePicker(QWidget* parent, const QString& name, const QString& sql, const QString& locate,
                     const QString& empty = QString()) {
    auto* edit = new TSlctAdo(parent);
    edit->setObjectName(name);
    // Nine digits always fit an int, 999999999 being below 2147483647, so a code typed here cannot
    // overflow when it is converted.
    edit->setMaxLength(9);
    auto* label = new QLabel(empty, parent);
    label->setObjectName(QStringLiteral("Lb_") + name);
    edit->DLabel = label;
    edit->EMPTY_SELECT = empty;
    // The select must already have a WHERE, because the locating condition passed by both callers
    // begins with AND.
    edit->Sel_Sql = {sql};
    edit->Loc_Sql = locate;
    edit->Sel_Code_FNAME = QStringLiteral("CODE");
    edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    // Both callbacks capture the edit that holds them, so the pointer is good for as long as they
    // are. A caller may replace them, but then has to run Do_Tran itself.
    edit->OnDblClick = [edit](QObject* sender) { edit->Do_Select(sender); };
    edit->OnExit = [edit](QObject* sender) { edit->Do_Tran(sender); };
    return edit;
}

TSlctAdo* tablePicker(QWidget* parent, const QString& name, const TableRange& range,
                      const QString& empty = QString()) {
    // Offers the table definitions whose number lies in the range, both ends included.
    return codePicker(parent, name,
                      QStringLiteral("Select TABLEID as CODE,TABLEDESCRIPTION as DESCRIPTION from XQTBLDEF "
                                     "Where TABLEID>=%1 and TABLEID<=%2")
                          .arg(range.from)
                          .arg(range.to),
                      QStringLiteral("AND TABLEID="), empty);
}

TSlctAdo* valuePicker(QWidget* parent, const QString& name, int tableId) {
    // Offers the lines of one value table. The table may be set later by replacing Sel_Sql, as the
    // new-group dialog does.
    return codePicker(
        parent, name,
        QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=%1").arg(tableId),
        QStringLiteral("AND LINEID="));
}

// The edit and its description side by side.
QHBoxLayout* pickerRow(TSlctAdo* edit) {
    // The layout has no parent yet; adding it to a form row hands it over.
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(edit->DLabel, 1);
    return row;
}
} // namespace

// --- browser

TFRM_ITEM_GROUPS::TFRM_ITEM_GROUPS(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_ITEM_GROUPS"));
    setWindowTitle(QStringLiteral("ITEM GROUPS"));
    resize(760, 480);
    Dm_Items = new TDM_ITEMS(this);
    Lst_fathers = Make_Named<QListWidget>(this, "Lst_fathers");
    DBGrID1 = Item_Form_Grid(this, QStringLiteral("DBGrID1"));
    Edt_Search = Item_Form_Edit(this, QStringLiteral("Edt_Search"), 16);
    auto* buttons = new QWidget(this);
    Btn_Exit = Item_Form_Button(buttons, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"));
    Btn_Zoom_Out = Item_Form_Button(buttons, QStringLiteral("Btn_Zoom_Out"), QStringLiteral("Zoom out"));
    Btn_Zoom_In = Item_Form_Button(buttons, QStringLiteral("Btn_Zoom_In"), QStringLiteral("Zoom in"));
    Btn_Generate = Item_Form_Button(buttons, QStringLiteral("Btn_Generate"), QStringLiteral("Generate"));
    Btn_Update = Item_Form_Button(buttons, QStringLiteral("Btn_Update"), QStringLiteral("Update"));
    Btn_Delete = Item_Form_Button(buttons, QStringLiteral("Btn_Delete"), QStringLiteral("Delete"));
    Btn_New_Group = Item_Form_Button(buttons, QStringLiteral("Btn_New_Group"), QStringLiteral("New  Group"));
    Btn_Accounting =
        Item_Form_Button(buttons, QStringLiteral("Btn_Accounting"), QStringLiteral("Accounting Def."));
    Btn_View_All = Item_Form_Button(buttons, QStringLiteral("Btn_View_All"), QStringLiteral("View All"));
    Btn_Root = Item_Form_Button(buttons, QStringLiteral("Btn_Root"), QStringLiteral("Root"));
    auto* column = new QVBoxLayout(buttons);
    for (QPushButton* b : {Btn_Zoom_In, Btn_Zoom_Out, Btn_New_Group, Btn_Update, Btn_Delete, Btn_Generate,
                           Btn_Accounting, Btn_View_All, Btn_Root, Btn_Exit})
        column->addWidget(b);
    column->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(DBGrID1, 1);
    right->addWidget(Edt_Search);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(Lst_fathers, 1);
    lay->addLayout(right, 3);
    lay->addWidget(buttons);

    On_Item_Signal(this, Btn_Exit, &QPushButton::clicked, "FRM_ITEM_GROUPS.Exit", [this] { reject(); });
    On_Item_Signal(this, Btn_Zoom_In, &QPushButton::clicked, "FRM_ITEM_GROUPS.ZoomIn", [this] { zoomIn(); });
    // A double click on a child does the same as Zoom in.
    On_Item_Signal(this, DBGrID1, &QTableView::doubleClicked, "FRM_ITEM_GROUPS.DblClick",
                   [this] { zoomIn(); });
    On_Item_Signal(this, Btn_Zoom_Out, &QPushButton::clicked, "FRM_ITEM_GROUPS.ZoomOut",
                   [this] { zoomOut(); });
    // A double click on the path goes up a single level, whichever of its lines was hit.
    On_Item_Signal(this, Lst_fathers, &QListWidget::itemDoubleClicked, "FRM_ITEM_GROUPS.PathDblClick",
                   [this] { zoomOut(); });
    On_Item_Signal(this, Btn_View_All, &QPushButton::clicked, "FRM_ITEM_GROUPS.ViewAll",
                   [this] { viewAll(); });
    On_Item_Signal(this, Btn_New_Group, &QPushButton::clicked, "FRM_ITEM_GROUPS.New", [this] { newGroup(); });
    On_Item_Signal(this, Btn_Update, &QPushButton::clicked, "FRM_ITEM_GROUPS.Update",
                   [this] { updateGroup(); });
    On_Item_Signal(this, Btn_Delete, &QPushButton::clicked, "FRM_ITEM_GROUPS.Delete",
                   [this] { deleteGroup(); });
    On_Item_Signal(this, Btn_Root, &QPushButton::clicked, "FRM_ITEM_GROUPS.Root", [this] { root(); });
    On_Item_Signal(this, Btn_Generate, &QPushButton::clicked, "FRM_ITEM_GROUPS.Generate", [this] {
        // The browser's buttons stay clickable while a child window is open, so the flag is tested
        // here.
        if (Child_Enabled)
            Open_Form(QStringLiteral("TFRM_GENERATE_ITEMS"),
                      {{QStringLiteral("GROUP_CODE"), child("GROUP_CODE")}}, true, this);
    });
    On_Item_Signal(this, Btn_Accounting, &QPushButton::clicked, "FRM_ITEM_GROUPS.Accounting", [this] {
        // Without a current child the code is empty and there is nothing to define accounts for.
        if (Child_Enabled && !child("GROUP_CODE").isEmpty())
            Open_Form(QStringLiteral("TFrm_Acc_Item_Def"),
                      {{QStringLiteral("The_Item_Code"), child("GROUP_CODE")},
                       {QStringLiteral("The_Item_Description"), child("DESCRIPTION")}},
                      true, this);
    });
    // This signal comes from the user's typing only; text set by code does not start a search.
    connect(Edt_Search, &QLineEdit::textEdited, this,
            [this](const QString& t) { guarded("FRM_ITEM_GROUPS.Search", [&] { search(t); }); });
}

void TFRM_ITEM_GROUPS::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_ITEM_GROUPS.Show", [this] {
        Start_Data_Module(Dm_Items);
        Dm_Items->Limit_Table_Lookup();
        // The model must exist before Qry_set runs, since Qry_set looks at it to decide whether
        // Update is enabled.
        m_model = new QueryTableModel(Dm_Items->qry_childs, this);
        m_model->setColumns({{QStringLiteral("LOCAL_CODE"), QStringLiteral("Code"), 100},
                             {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), 0}});
        Follow_Dataset(DBGrID1, m_model, Dm_Items->qry_childs);
        Lst_fathers->clear();
        Qry_set();
        // The list was just cleared, so the root's description becomes its first line and the
        // groups zoomed into follow below it.
        showRootLine();
        // Deleting and the accounts are offered only when the browser was opened from the main
        // menu side, as told by Called_from_main.
        Btn_Delete->setVisible(Called_from_main);
        Btn_Accounting->setVisible(Called_from_main);
        DBGrID1->setFocus();
    });
}

// Loads the level at the end of Father_stack: its children and the father's own row. The stack
// must hold at least one entry, because its last element is read at once; zoomOut keeps to this by
// refusing to remove the last one.
void TFRM_ITEM_GROUPS::Qry_set() {
    const QString father = Father_stack.last().trimmed();
    TQZRZQQuery* childs = Dm_Items->qry_childs;
    TQZRZQQuery* fatherQry = Dm_Items->qry_father;
    // Both queries are closed before their text and parameters change, and opened again at the
    // end.
    childs->Close();
    fatherQry->Close();
    // A single entry means the top level, which has its own statements from the text table instead
    // of a father's code.
    if (Father_stack.size() <= 1) {
        childs->setSqlText(Sql_Trn(QStringLiteral("Frm_item_groups_u_1"), {-1}));
        fatherQry->setSqlText(Sql_Trn(QStringLiteral("Frm_Select_item_u_2"), {-1}));
    } else {
        childs->setSqlText(
            QStringLiteral("SELECT * FROM XQ_ITEM_GROUPS WHERE FATHER_CODE = :FATHER ORDER BY GROUP_CODE"));
        // The parameter belongs to the new text, so it is set after it.
        childs->ParamByName(QStringLiteral("FATHER")).setAsString(father);
        fatherQry->setSqlText(QStringLiteral("SELECT * FROM XQ_ITEM_GROUPS WHERE GROUP_CODE = :FATHER"));
        fatherQry->ParamByName(QStringLiteral("FATHER")).setAsString(father);
    }
    childs->Open();
    fatherQry->Open();
    Btn_Update->setEnabled(m_model && m_model->columnCount() > 0);
}

// Reads a field of the current child as text. With a closed or empty query it gives an empty
// string, which the callers take as no group selected.
QString TFRM_ITEM_GROUPS::child(const char* field) const {
    TQZRZQQuery* q = Dm_Items->qry_childs;
    if (!q->Active() || q->IsEmpty())
        return QString();
    return q->FieldByName(QString::fromLatin1(field)).AsString();
}

// The length of the local codes directly below the current father, or 0 when there is no father
// row.
int TFRM_ITEM_GROUPS::fatherNextKeyLen() const {
    TQZRZQQuery* q = Dm_Items->qry_father;
    return q->Active() && !q->IsEmpty() ? int(q->FieldByName(QStringLiteral("NEXT_KEY_LEN")).AsInteger()) : 0;
}

// Goes down into the current child. A child with NEXT_IS_ITEM set to F becomes the new father; for
// any other value the items window is opened on it.
void TFRM_ITEM_GROUPS::zoomIn() {
    if (!Child_Enabled || Dm_Items->qry_childs->IsEmpty())
        return;
    if (child("LOCAL_CODE").isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("you have reached the lowest level")));
        return;
    }
    if (child("NEXT_IS_ITEM") == QLatin1String("F")) {
        // The length, the list and the stack are all taken from the child's row, so they are
        // updated before Qry_set replaces that row. Passing through local codes 01 and 003 adds 2
        // and then 3 to LEN_count.
        LEN_count += child("LOCAL_CODE").size();
        Lst_fathers->addItem(child("DESCRIPTION"));
        Father_stack << child("GROUP_CODE");
        Qry_set();
        return;
    }
    openItems(child("GROUP_CODE"));
}

// Shows the items window and returns when it is closed. An empty group code, as passed by viewAll,
// stands for no particular group.
void TFRM_ITEM_GROUPS::openItems(const QString& groupCode) {
    Child_Enabled = false;
    TFRM_ITEMS items(this);
    items.GROUP_CODE = groupCode;
    items.Dm_Items = Dm_Items;
    items.LEN_Count = LEN_count;
    // The window gets the address of the browser's flag. It lives on this stack frame and so ends
    // before the browser does.
    items.Father_Enabled = &Child_Enabled;
    items.called_from_main = Called_from_main;
    // The window is modal, so the flag is set back only after it has closed.
    Show_Modal(&items);
    Child_Enabled = true;
}

// Goes up one level, undoing what zoomIn did to the stack, the length and the list.
void TFRM_ITEM_GROUPS::zoomOut() {
    if (!Child_Enabled)
        return;
    // The last entry is the top level and is never removed.
    if (Father_stack.size() <= 1) {
        Show_Msg(Translate_Word(QStringLiteral("You have reached the upper level")));
        return;
    }
    const QString left = Father_stack.takeLast().trimmed();
    // The father query still holds the group being left, since Qry_set has not run yet. Its local
    // code is the one zoomIn counted, so the same length is taken off.
    TQZRZQQuery* f = Dm_Items->qry_father;
    if (f->Active() && !f->IsEmpty())
        LEN_count -= f->FieldByName(QStringLiteral("LOCAL_CODE")).AsString().size();
    // Taking an item out of the list passes it to the caller, who has to delete it.
    delete Lst_fathers->takeItem(Lst_fathers->count() - 1);
    Qry_set();
    // Puts the cursor back on the group just left, which is now one of the children; this needs
    // the level loaded by Qry_set.
    Dm_Items->qry_childs->Locate(QStringLiteral("GROUP_CODE"), {left}, true);
}

void TFRM_ITEM_GROUPS::viewAll() {
    if (!Child_Enabled)
        return;
    if (child("LOCAL_CODE").isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("you have reached the lowest level")));
        return;
    }
    openItems(QString());
}

// Opens a dialog without waiting for it and shuts off the browser's actions until it finishes. The
// dialog must be made with new, because it deletes itself on closing.
void TFRM_ITEM_GROUPS::openChild(QDialog* dialog) {
    Child_Enabled = false;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] {
        // The level is read again however the dialog ended, so a cancel also refreshes it.
        Child_Enabled = true;
        guarded("FRM_ITEM_GROUPS.ChildClosed", [this] { Qry_set(); });
    });
    dialog->show();
}

void TFRM_ITEM_GROUPS::newGroup() {
    if (!Child_Enabled)
        return;
    // Every group hangs below the root: without one there is nothing to add a group to.
    if (!Read_Groups_Root()) {
        Show_Msg(
            Translate_Word(QStringLiteral("The item groups have no root yet: define it first with Root")));
        return;
    }
    openChild(new TFRM_NEW_GROUP(this));
}

void TFRM_ITEM_GROUPS::updateGroup() {
    // The update dialog fills itself from the current child row, so without one it is not opened.
    if (Child_Enabled && !child("GROUP_CODE").isEmpty())
        openChild(new TFrm_Update_Group(this));
}

// The root heads the fathers' list; a root defined or renamed here shows there at once.
void TFRM_ITEM_GROUPS::showRootLine() {
    // Without a root the list is left as it is.
    const std::optional<GroupsRoot> r = Read_Groups_Root();
    if (!r)
        return;
    if (Lst_fathers->count() == 0)
        Lst_fathers->addItem(r->description);
    else
        Lst_fathers->item(0)->setText(r->description);
}

void TFRM_ITEM_GROUPS::root() {
    if (!Child_Enabled)
        return;
    auto* dialog = new TFRM_GROUPS_ROOT(this);
    // Connected before openChild adds its own handler. Slots run in the order they were connected,
    // so the root line is renewed first and the level is read after it.
    connect(dialog, &QDialog::finished, this,
            [this] { guarded("FRM_ITEM_GROUPS.RootClosed", [this] { showRootLine(); }); });
    openChild(dialog);
}

void TFRM_ITEM_GROUPS::deleteGroup() {
    const QString code = child("GROUP_CODE");
    // The button is hidden for other callers, but the condition is kept here as well, together
    // with the test for a current row.
    if (!Child_Enabled || !Called_from_main || code.isEmpty())
        return;
    // Only an explicit OK goes on to the deletion; Cancel is the preset answer.
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Are you sure you want to delete this group?")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Item_Group(code);
    Qry_set();
}

void TFRM_ITEM_GROUPS::search(const QString& text) {
    // Search moves the cursor among the loaded children and hides none of them. An empty text
    // leaves the cursor where it is.
    if (!text.isEmpty())
        Dm_Items->qry_childs->Locate(QStringLiteral("LOCAL_CODE"), {text}, true, true);
}

// --- root

TFRM_GROUPS_ROOT::TFRM_GROUPS_ROOT(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_GROUPS_ROOT"));
    setWindowTitle(QStringLiteral("GROUPS ROOT"));
    Edt_Description = Item_Form_Edit(this, QStringLiteral("Edt_Description"), 80);
    Edt_Next_Key_Len = Item_Form_Edit(this, QStringLiteral("Edt_Next_Key_Len"));
    Edt_Next_Select_From_Table = tablePicker(this, QStringLiteral("Edt_Next_Select_From_Table"), TableRange{},
                                             QStringLiteral("< To view tables Double click "));
    Edt_From_Table = Item_Form_Edit(this, QStringLiteral("Edt_From_Table"));
    Edt_To_Table = Item_Form_Edit(this, QStringLiteral("Edt_To_Table"));
    Btn_Ok = Item_Form_Button(this, QStringLiteral("Btn_Ok"), QStringLiteral("OK"));
    Btn_Cancel = Item_Form_Button(this, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Description"), Edt_Description);
    form->addRow(QStringLiteral("Next Key Len"), Edt_Next_Key_Len);
    form->addRow(QStringLiteral("Next Select From Table"), pickerRow(Edt_Next_Select_From_Table));
    form->addRow(QStringLiteral("From Table"), Edt_From_Table);
    form->addRow(QStringLiteral("To Table"), Edt_To_Table);
    form->addRow(Btn_Ok, Btn_Cancel);
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "FRM_GROUPS_ROOT.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "FRM_GROUPS_ROOT.Cancel", [this] { reject(); });
}

void TFRM_GROUPS_ROOT::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_GROUPS_ROOT.Show", [this] {
        const std::optional<GroupsRoot> r = Read_Groups_Root();
        // With no root defined yet the fields stay blank, ready for the first definition.
        if (!r)
            return;
        First_Line = false;
        Edt_Description->setText(r->description);
        Edt_Next_Key_Len->setText(QString::number(r->nextKeyLen));
        Edt_Next_Select_From_Table->setText(QString::number(r->nextSelectFromTab));
        // The table number was set by code, so its description is looked up here.
        Edt_Next_Select_From_Table->Do_Tran(Edt_Next_Select_From_Table);
        Edt_From_Table->setText(QString::number(r->fromTable));
        Edt_To_Table->setText(QString::number(r->toTable));
    });
}

// Checks in two passes, first for blank fields and then for numbers, so that one message names all
// the fields of its kind. The root is saved only when both passes find nothing.
void TFRM_GROUPS_ROOT::ok() {
    // Each refusal names the fields it is about, by their labels.
    const std::pair<const char*, const QLineEdit*> required[] = {{"Description", Edt_Description},
                                                                 {"Next Key Len", Edt_Next_Key_Len},
                                                                 {"From Table", Edt_From_Table},
                                                                 {"To Table", Edt_To_Table}};
    QStringList empty;
    for (const auto& [label, e] : required)
        if (e->text().trimmed().isEmpty())
            empty << QLatin1String(label);
    if (!empty.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please Fill All Then Neccessary Fields")) +
                 QLatin1Char('\n') + Translate_Words(empty));
        return;
    }
    // A blank field leaves the target at its default. This matters for Next Select From Table, the
    // one number that is not required. Text such as 12a adds the field's label to the list of
    // wrong ones.
    const auto number = [](const QLineEdit* e, int& to, QStringList& wrong, const char* label) {
        const QString text = e->text().trimmed();
        bool ok = true;
        if (!text.isEmpty())
            to = text.toInt(&ok);
        if (!ok)
            wrong << QLatin1String(label);
    };
    GroupsRoot r;
    r.description = Edt_Description->text().trimmed();
    QStringList wrong;
    number(Edt_Next_Key_Len, r.nextKeyLen, wrong, "Next Key Len");
    number(Edt_Next_Select_From_Table, r.nextSelectFromTab, wrong, "Next Select From Table");
    number(Edt_From_Table, r.fromTable, wrong, "From Table");
    number(Edt_To_Table, r.toTable, wrong, "To Table");
    // A failed conversion may have put 0 into the record, but it is given up here and never saved.
    if (!wrong.isEmpty()) {
        Show_Msg(Translate_Words(wrong) + QLatin1Char(' ') +
                 Translate_Word(QStringLiteral("is not a valid integer value")));
        return;
    }
    Save_Groups_Root(r);
    accept();
}

// --- new and changed groups

GroupDialog::GroupDialog(TFRM_ITEM_GROUPS* browser) : StartedForm<QDialog>(browser), Browser(browser) {
    // Builds the fields that new and changed groups have in common; each derived dialog adds its
    // own name, title and extra rows.
    Edt_Next_Code_Len = Item_Form_Edit(this, QStringLiteral("Edt_Next_Code_Len"));
    // One range serves both table pickers, the next level's table and the properties table.
    const TableRange range = Groups_Table_Range();
    Edt_Next_Select_From_Table = tablePicker(this, QStringLiteral("Edt_Next_Select_From_Table"), range);
    Edt_Group_Type = valuePicker(this, QStringLiteral("Edt_Group_Type"), 321);
    Edt_Tax_Group = valuePicker(this, QStringLiteral("Edt_Tax_Group"), 302);
    // Customer and transporter groups are chosen from the same value table.
    Edt_Trns_Grp_Customer = valuePicker(this, QStringLiteral("Edt_Trns_Grp_Customer"), 311);
    Edt_Trns_Grp_Transporter = valuePicker(this, QStringLiteral("Edt_Trns_Grp_Transporter"), 311);
    Edt_Properties_Table = tablePicker(this, QStringLiteral("Edt_Properties_Table"), range);
    Edt_Description = Item_Form_Edit(this, QStringLiteral("Edt_Description"), 80);
    Chk_Next_Is_Item = new QCheckBox(QStringLiteral("Next is item"), this);
    Chk_Next_Is_Item->setObjectName(QStringLiteral("Chk_Next_Is_Item"));
    Btn_Ok = Item_Form_Button(this, QStringLiteral("Btn_Ok"), QStringLiteral("OK"));
    Btn_Cancel = Item_Form_Button(this, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    // The derived constructors cast layout() to QFormLayout to insert their rows, so this must
    // remain the dialog's own layout and of this type.
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Description"), Edt_Description);
    form->addRow(QStringLiteral("Next code len"), Edt_Next_Code_Len);
    form->addRow(QStringLiteral("Next select from table"), pickerRow(Edt_Next_Select_From_Table));
    form->addRow(QStringLiteral("Group Type"), pickerRow(Edt_Group_Type));
    form->addRow(QStringLiteral("Taxation group"), pickerRow(Edt_Tax_Group));
    form->addRow(QStringLiteral("Trans. Grp  Customer"), pickerRow(Edt_Trns_Grp_Customer));
    form->addRow(QStringLiteral("Trans. Grp. - Transporter"), pickerRow(Edt_Trns_Grp_Transporter));
    form->addRow(QStringLiteral("Properties Table"), pickerRow(Edt_Properties_Table));
    form->addRow(QString(), Chk_Next_Is_Item);
    form->addRow(Btn_Ok, Btn_Cancel);
    // The click comes after the derived constructor has finished, so the ok() that runs is that of
    // the derived dialog.
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "GroupDialog.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "GroupDialog.Cancel", [this] { reject(); });
}

// Looks up the description of each code field. Needed after the fields are filled by code, since
// the lookup otherwise runs when a field is left.
void GroupDialog::Show_Code_Descriptions() {
    for (TSlctAdo* e : {Edt_Next_Select_From_Table, Edt_Group_Type, Edt_Tax_Group, Edt_Trns_Grp_Customer,
                        Edt_Trns_Grp_Transporter, Edt_Properties_Table})
        e->Do_Tran(e);
}

// OK, Cancel and the window's close button all end here. The browser is enabled before the base
// class announces the end, so it is already usable when the handlers of finished run.
void GroupDialog::done(int result) {
    Browser->Child_Enabled = true;
    StartedForm<QDialog>::done(result);
}

// Reads the number fields for both group dialogs, or shows a message and returns nothing. The
// callers must stop then, without writing.
std::optional<GroupDialog::Numbers> GroupDialog::readNumbers() {
    Numbers n;
    bool all = true;
    const auto read = [&all](const QLineEdit* e, int& target) {
        const QString t = e->text().trimmed();
        bool ok = true;
        // A blank field counts as 0 and is no error; whether a field may be blank is decided by
        // the caller beforehand.
        target = t.isEmpty() ? 0 : t.toInt(&ok);
        // One failure keeps the flag false through the later fields, so a single message covers
        // them all.
        all = all && ok;
    };
    read(Edt_Next_Code_Len, n.nextLen);
    read(Edt_Next_Select_From_Table, n.nextTable);
    read(Edt_Group_Type, n.type);
    read(Edt_Properties_Table, n.propTable);
    read(Edt_Tax_Group, n.tax);
    read(Edt_Trns_Grp_Customer, n.trnsC);
    read(Edt_Trns_Grp_Transporter, n.trnsT);
    if (!all) {
        Show_Msg(Translate_Word(QStringLiteral("is not a valid integer value")));
        return std::nullopt;
    }
    // The next level's code length is judged together with the length of the path and of the
    // father's own local codes. A value coming back is the limit to name in the message; no value
    // means the length is accepted.
    if (const std::optional<int> limit =
            Group_Next_Len_Refused(Browser->LEN_count, Browser->fatherNextKeyLen(), n.nextLen)) {
        Show_Msg(Code_Len_Message(*limit));
        return std::nullopt;
    }
    return n;
}

TFRM_NEW_GROUP::TFRM_NEW_GROUP(TFRM_ITEM_GROUPS* browser) : GroupDialog(browser) {
    setObjectName(QStringLiteral("FRM_NEW_GROUP"));
    setWindowTitle(QStringLiteral("NEW GROUP"));
    // The father's table is known on show.
    Sel_LOCAL_CODE = valuePicker(this, QStringLiteral("Sel_LOCAL_CODE"), 0);
    Medt_LOCAL_CODE = Item_Form_Edit(this, QStringLiteral("Medt_LOCAL_CODE"), 16);
    // The base constructor has already installed the form layout. The two rows go on top, which
    // moves Description from row 0 to row 2.
    auto* form = static_cast<QFormLayout*>(layout());
    form->insertRow(0, QStringLiteral("Local code"), Medt_LOCAL_CODE);
    form->insertRow(1, QString(), pickerRow(Sel_LOCAL_CODE));
    // This replaces the callback set by codePicker, so it has to run the lookup itself, and before
    // the label is read: the label's new text goes into the proposed description.
    Sel_LOCAL_CODE->OnExit = [this](QObject* sender) {
        Sel_LOCAL_CODE->Do_Tran(sender);
        Edt_Description->setText(m_fatherDescription + QStringLiteral(" - ") +
                                 Sel_LOCAL_CODE->DLabel->text());
    };
    // The typed code does the same for the description: under a father named Cement, code 05
    // proposes Cement - 05. It replaces any description entered before.
    connect(Medt_LOCAL_CODE, &QLineEdit::editingFinished, this, [this] {
        Edt_Description->setText(m_fatherDescription + QStringLiteral(" - ") +
                                 Medt_LOCAL_CODE->text().trimmed());
    });
}

void TFRM_NEW_GROUP::showEvent(QShowEvent* e) {
    GroupDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_NEW_GROUP.Show", [this] {
        TQZRZQQuery* f = Browser->Dm_Items->qry_father;
        // At a level without a father row the defaults below fall back to 0 and an empty
        // description.
        const bool hasFather = f->Active() && !f->IsEmpty();
        // Returns the field as text, ready for an edit, with 0 standing in when there is no
        // father.
        const auto fatherInt = [&](const char* field) {
            return hasFather ? f->FieldByName(QString::fromLatin1(field)).AsString() : QStringLiteral("0");
        };
        m_fatherDescription =
            hasFather ? f->FieldByName(QStringLiteral("DESCRIPTION")).AsString() : QString();
        m_fatherTable = fatherInt("NEXT_SELECT_FROM_TAB").toInt();
        Edt_Group_Type->setText(QStringLiteral("0"));
        Edt_Next_Select_From_Table->setText(QStringLiteral("0"));
        Chk_Next_Is_Item->setChecked(false);
        // The tax and transport groups are proposed from the father, while the group type and the
        // next table start at 0.
        Edt_Tax_Group->setText(fatherInt("GRP_TAX_CODE"));
        Edt_Trns_Grp_Customer->setText(fatherInt("GRP_TRNS_GRP_C"));
        Edt_Trns_Grp_Transporter->setText(fatherInt("GRP_TRNS_GRP_T"));
        Show_Code_Descriptions();
        // Without a father length the result is 1, because a maximum length of 0 would let no
        // character in.
        const int length = std::max(1, Browser->fatherNextKeyLen());
        Medt_LOCAL_CODE->setMaxLength(length);
        // A father with a table has its local codes picked from that table's lines; with table 0
        // the code is typed freely. Just one of the two fields is shown, and ok tells the cases
        // apart by that.
        const bool picked = m_fatherTable != 0;
        Sel_LOCAL_CODE->setVisible(picked);
        Sel_LOCAL_CODE->DLabel->setVisible(picked);
        Medt_LOCAL_CODE->setVisible(!picked);
        if (picked) {
            // Replaces the table number 0 given in the constructor, when the father was not yet
            // known.
            Sel_LOCAL_CODE->Sel_Sql = {
                QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=%1")
                    .arg(m_fatherTable)};
            // Overrides the nine characters set by codePicker with the length allowed below this
            // father.
            Sel_LOCAL_CODE->setMaxLength(length);
            Edt_Description->setText(m_fatherDescription + QStringLiteral(" - "));
        } else {
            Edt_Description->setText(m_fatherDescription);
        }
    });
}

void TFRM_NEW_GROUP::ok() {
    // isHidden reports only whether the field itself was hidden, as the show handler did, whatever
    // the state of the dialog around it.
    const bool picked = !Sel_LOCAL_CODE->isHidden();
    // Only the field in use has to be filled; the hidden one is ignored.
    const bool coded = !(picked ? Sel_LOCAL_CODE : Medt_LOCAL_CODE)->text().trimmed().isEmpty();
    if (!coded || Edt_Description->text().trimmed().isEmpty() ||
        Edt_Next_Code_Len->text().trimmed().isEmpty() ||
        Edt_Next_Select_From_Table->text().trimmed().isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please fill all the neccery fields")));
        return;
    }
    const std::optional<Numbers> n = readNumbers();
    if (!n)
        return;
    const int fatherLen = Browser->fatherNextKeyLen();
    QString raw = Medt_LOCAL_CODE->text().trimmed();
    if (picked) {
        // A code that is not a line of the father's table leaves the description label empty.
        if (!Sel_LOCAL_CODE->Do_Tran(Sel_LOCAL_CODE) || Sel_LOCAL_CODE->DLabel->text().isEmpty()) {
            Show_Msg(Translate_Word(QStringLiteral("Local code is invalid")));
            reject();
            return;
        }
        const int line = Sel_LOCAL_CODE->text().trimmed().toInt();
        QString field;
        // Reads the LOCAL_CODE field of the chosen line into the variable. The group's code is
        // then made from this field and the line number, so it need not be the number the user
        // picked.
        Get_Val_Fld_Str(m_fatherTable, line, QStringLiteral("LOCAL_CODE"), field);
        raw = Local_Code_Of_Line(field, line);
    }
    TQZRZQQuery* f = Browser->Dm_Items->qry_father;
    NewGroup g;
    // The end of the path is the starting value; the code in the father's row takes its place when
    // there is such a row.
    g.fatherCode = Browser->Father_stack.last();
    if (f->Active() && !f->IsEmpty())
        g.fatherCode = f->FieldByName(QStringLiteral("GROUP_CODE")).AsString();
    // Gets the father's real key length, 0 when there is none, and not the minimum of 1 used for
    // the entry fields.
    g.localCode = Compose_Local_Code(raw, fatherLen);
    g.description = Edt_Description->text().trimmed();
    g.nextKeyLen = n->nextLen;
    g.nextSelectFromTab = n->nextTable;
    g.nextIsItem = Chk_Next_Is_Item->isChecked();
    // The group type is stored as the object type and the properties table as the object number;
    // the update dialog reads them back the same way.
    g.objectType = n->type;
    g.objectNo = n->propTable;
    g.taxCode = n->tax;
    g.trnsGrpC = n->trnsC;
    g.trnsGrpT = n->trnsT;
    Insert_Item_Group(g);
    Medt_LOCAL_CODE->clear();
    accept();
}

TFrm_Update_Group::TFrm_Update_Group(TFRM_ITEM_GROUPS* browser) : GroupDialog(browser) {
    setObjectName(QStringLiteral("Frm_Update_Group"));
    setWindowTitle(QStringLiteral("UPDATE GROUP"));
    // For information only: the length is ruled by the father and cannot be changed here.
    Edt_Local_Code_Len = Item_Form_Edit(this, QStringLiteral("Edt_Local_Code_Len"));
    Edt_Local_Code_Len->setReadOnly(true);
    // Inserted at row 1, between the description and the next code length.
    static_cast<QFormLayout*>(layout())->insertRow(1, QStringLiteral("Local code len"), Edt_Local_Code_Len);
}

void TFrm_Update_Group::showEvent(QShowEvent* e) {
    GroupDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("Frm_Update_Group.Show", [this] {
        const auto value = [this](const char* field) { return Browser->child(field); };
        // The code is kept in the dialog, so the later update goes to this group and does not
        // depend on the browser's cursor.
        Group_Code = value("GROUP_CODE");
        Edt_Local_Code_Len->setText(QString::number(Browser->fatherNextKeyLen()));
        Edt_Next_Code_Len->setText(value("NEXT_KEY_LEN"));
        Edt_Next_Select_From_Table->setText(value("NEXT_SELECT_FROM_TAB"));
        Edt_Group_Type->setText(value("OBJECT_TYPE"));
        Edt_Tax_Group->setText(value("GRP_TAX_CODE"));
        Edt_Trns_Grp_Customer->setText(value("GRP_TRNS_GRP_C"));
        Edt_Trns_Grp_Transporter->setText(value("GRP_TRNS_GRP_T"));
        Edt_Properties_Table->setText(value("OBJECT_NO"));
        Edt_Description->setText(value("DESCRIPTION").trimmed());
        Chk_Next_Is_Item->setChecked(value("NEXT_IS_ITEM") == QLatin1String("T"));
        // Comes after all the code fields are filled, because it looks up what they hold at this
        // moment.
        Show_Code_Descriptions();
        // The values before editing are kept for the cascade in ok. A blank field becomes 0 here
        // just as in readNumbers, so leaving it blank does not look like a change.
        Object_No_Initial = value("OBJECT_NO").toInt();
        object_type_initial = value("OBJECT_TYPE").toInt();
        Trns_grp_cust_initial = value("GRP_TRNS_GRP_C").toInt();
        Trns_grp_supp_initial = value("GRP_TRNS_GRP_T").toInt();
    });
}

void TFrm_Update_Group::ok() {
    if (Edt_Local_Code_Len->text().trimmed().isEmpty() || Edt_Next_Code_Len->text().trimmed().isEmpty() ||
        Edt_Next_Select_From_Table->text().trimmed().isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please fill all the neccessary fields")));
        return;
    }
    const std::optional<Numbers> n = readNumbers();
    if (!n)
        return;
    // The group's own row is written first, then the changed defaults are passed on with the old
    // and the new values.
    Update_Item_Group_Row(Group_Code,
                          {{QStringLiteral("DESCRIPTION"), Edt_Description->text().trimmed()},
                           {QStringLiteral("NEXT_IS_ITEM"),
                            Chk_Next_Is_Item->isChecked() ? QStringLiteral("T") : QStringLiteral("F")},
                           {QStringLiteral("NEXT_KEY_LEN"), n->nextLen},
                           {QStringLiteral("NEXT_SELECT_FROM_TAB"), n->nextTable},
                           {QStringLiteral("OBJECT_TYPE"), n->type},
                           {QStringLiteral("GRP_TAX_CODE"), n->tax},
                           {QStringLiteral("GRP_TRNS_GRP_C"), n->trnsC},
                           {QStringLiteral("GRP_TRNS_GRP_T"), n->trnsT},
                           {QStringLiteral("OBJECT_NO"), n->propTable}});
    // Both lists must keep the same order: properties table, customer group, transporter group,
    // group type. Swapping two entries in one of them would compare unrelated values.
    const QStringList failures = Cascade_Group_Defaults(
        Group_Code, {Object_No_Initial, Trns_grp_cust_initial, Trns_grp_supp_initial, object_type_initial},
        {n->propTable, n->trnsC, n->trnsT, n->type});
    // Each failure is shown on its own. The dialog closes all the same, since the group's row has
    // already been written.
    for (const QString& f : failures)
        Show_Msg(f);
    accept();
}
