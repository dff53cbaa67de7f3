/*
 * Runs two dialogs: a list of items and the entry of a new one. On its first show the list opens a
 * query over one group's items, or over the items with a unit when no group is given, and its
 * buttons act on that query's current row. New hands the group, its code table and the data module
 * to the second dialog, which composes the item code, inserts the row and reports it through
 * Item_created. The list then reopens its query and goes on to the item's details. Child_Enabled,
 * which the child also reaches through Father_Enabled, holds back New and Update while a child is
 * open.
 */
#include "masterdata/forms/items/items_forms.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_datasets.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/items/item_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/item_codes.h"
#include "masterdata/items/items.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// What a group says about the codes below it: nextKeyLen becomes the local code's length, and
// nextSelectFromTab the XQVALUES table whose lines are offered as codes, 0 meaning that the code
// is typed freely.
struct GroupRow {
    QString description;
    int nextKeyLen = 0;
    int nextSelectFromTab = 0;
};

// An unknown group is not an error: it gives an empty description and zeros, so callers must cope
// with a key length of 0.
GroupRow groupRow(const QString& code) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("SELECT DESCRIPTION, NEXT_KEY_LEN, NEXT_SELECT_FROM_TAB FROM XQ_ITEM_GROUPS "
                                "WHERE GROUP_CODE = :CODE"));
    q.ParamByName(QStringLiteral("CODE")).setAsString(code);
    q.Open();
    GroupRow g;
    if (!q.IsEmpty()) {
        g.description = q.Fields(0).AsString();
        g.nextKeyLen = int(q.Fields(1).AsInteger());
        g.nextSelectFromTab = int(q.Fields(2).AsInteger());
    }
    return g;
}

} // namespace

TFRM_ITEMS::TFRM_ITEMS(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_ITEMS"));
    setWindowTitle(QStringLiteral("ITEMS"));
    resize(640, 440);
    Grd_Items = Item_Form_Grid(this, QStringLiteral("Grd_Items"));
    auto* buttons = new QWidget(this);
    Btn_New = Item_Form_Button(buttons, QStringLiteral("Btn_New"), QStringLiteral("New"));
    Btn_Update = Item_Form_Button(buttons, QStringLiteral("Btn_Update"), QStringLiteral("Update"));
    Btn_Delete = Item_Form_Button(buttons, QStringLiteral("Btn_Delete"), QStringLiteral("Delete"));
    Btn_Accounts = Item_Form_Button(buttons, QStringLiteral("Btn_Accounts"), QStringLiteral("Accounts Def."));
    Btn_Exit = Item_Form_Button(buttons, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"));
    auto* row = new QHBoxLayout(buttons);
    for (QPushButton* b : {Btn_New, Btn_Update, Btn_Delete, Btn_Accounts, Btn_Exit})
        row->addWidget(b);
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Grd_Items, 1);
    lay->addWidget(buttons);
    lay->addWidget(StatusBar1);
    On_Item_Signal(this, Btn_New, &QPushButton::clicked, "FRM_ITEMS.New", [this] { newItem(); });
    On_Item_Signal(this, Btn_Update, &QPushButton::clicked, "FRM_ITEMS.Update", [this] { updateItem(); });
    On_Item_Signal(this, Grd_Items, &QTableView::doubleClicked, "FRM_ITEMS.DblClick",
                   [this] { updateItem(); });
    On_Item_Signal(this, Btn_Delete, &QPushButton::clicked, "FRM_ITEMS.Delete", [this] { deleteItem(); });
    On_Item_Signal(this, Btn_Accounts, &QPushButton::clicked, "FRM_ITEMS.Accounts", [this] { accounts(); });
    On_Item_Signal(this, Btn_Exit, &QPushButton::clicked, "FRM_ITEMS.Exit", [this] { reject(); });
}

// The query depends on GROUP_CODE and called_from_main, which are not constructor arguments, so
// the loading waits for the first show. Qt sends further show events, for instance after a
// minimise, and m_shown keeps those from resetting the query and the cursor.
void TFRM_ITEMS::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_ITEMS.Show", [this] {
        // An opener may supply its own data module; one made here has the dialog as its parent and
        // goes with it.
        if (!Dm_Items) {
            Dm_Items = new TDM_ITEMS(this);
            Start_Data_Module(Dm_Items);
        }
        Btn_Delete->setVisible(called_from_main);
        Btn_Accounts->setVisible(called_from_main);
        TQZRZQQuery* q = Dm_Items->Qry_Item;
        q->Close();
        // Without a group there is nothing to prefix a new code with, so New is hidden, and
        // newItem makes the same test again.
        if (GROUP_CODE.trimmed().isEmpty()) {
            q->setSqlText(QStringLiteral("SELECT * FROM ") + Item_Row_Shape().table() +
                          QStringLiteral(" WHERE ITM_UNIT_CODE > 0 ORDER BY ITEM_CODE"));
            Btn_New->hide();
        } else {
            // Kept in a member because newItem passes it on, and the new item dialog decides by it
            // whether to show its code list.
            Item_Table = groupRow(GROUP_CODE).nextSelectFromTab;
            q->setSqlText(QStringLiteral("SELECT * FROM ") + Item_Row_Shape().table() +
                          QStringLiteral(" WHERE GROUP_CODE = :GROUP ORDER BY ITEM_CODE"));
            q->ParamByName(QStringLiteral("GROUP")).setAsString(GROUP_CODE);
            Dm_Items->qry_values->Close();
            Dm_Items->qry_values->setSqlText(
                QStringLiteral("SELECT * FROM XQVALUES WHERE TABLEID = %1").arg(Item_Table));
        }
        q->Open();
        m_model = new QueryTableModel(q, this);
        m_model->setColumns(
            {{QStringLiteral("ITEM_CODE"), Translate_Word(QStringLiteral("Item Code")), 120},
             {QStringLiteral("DESCRIPTION"), Translate_Word(QStringLiteral("Description")), 260},
             {QStringLiteral("SHORT_DESCRIPTION"), Translate_Word(QStringLiteral("Short Description")), 0}});
        Follow_Dataset(Grd_Items, m_model, q);
    });
}

// Accept, reject and Escape all end in done, so the opener's flag is raised again whichever way
// the dialog closes. Father_Enabled is null when the opener gave no flag.
void TFRM_ITEMS::done(int result) {
    if (Father_Enabled)
        *Father_Enabled = true;
    StartedForm<QDialog>::done(result);
}

// An empty result stands for no current row, whether the module is missing, the query closed or
// the list empty; updateItem and deleteItem test for just that.
QString TFRM_ITEMS::currentCode() const {
    TQZRZQQuery* q = Dm_Items ? Dm_Items->Qry_Item : nullptr;
    if (!q || !q->Active() || q->IsEmpty())
        return QString();
    return q->FieldByName(QStringLiteral("ITEM_CODE")).AsString();
}

void TFRM_ITEMS::newItem() {
    if (!Child_Enabled || GROUP_CODE.trimmed().isEmpty())
        return;
    Child_Enabled = false;
    TFRM_NEW_ITEM dialog(this);
    dialog.GROUP_CODE = GROUP_CODE;
    dialog.Item_Table = Item_Table;
    dialog.Dm_Items = Dm_Items;
    dialog.LEN_count = LEN_Count;
    dialog.Father_Enabled = &Child_Enabled;
    Show_Modal(&dialog);
    // Has to be true again before the end of this method, since updateItem returns at once while
    // it is false.
    Child_Enabled = true;
    // The dialog's result code is not consulted: an accepted dialog may still have failed to
    // insert, and then Item_created is empty.
    const QString created = dialog.Item_created.trimmed();
    TQZRZQQuery* q = Dm_Items->Qry_Item;
    // The query does not see the inserted row until it is reopened, and Locate below needs that
    // row to move the cursor to the new item.
    q->Close();
    q->Open();
    // The details of a new item open at once, unless its code is a single character.
    if (created.size() > 1 && q->Locate(QStringLiteral("ITEM_CODE"), {created}, true))
        updateItem();
}

void TFRM_ITEMS::updateItem() {
    if (!Child_Enabled || currentCode().isEmpty())
        return;
    Child_Enabled = false;
    // The keys must match the Q_PROPERTY names of the details dialog exactly, as they are given as
    // plain strings and the compiler cannot check them.
    Open_Form(QStringLiteral("TFRM_UPDATE_ITEM"),
              {{QStringLiteral("ITEM_CODE"), currentCode()},
               {QStringLiteral("LEN_Count"), LEN_Count},
               {QStringLiteral("called_from_main"), called_from_main}},
              true, this);
    Child_Enabled = true;
}

// A sold item is refused before the question is asked, so the user never confirms a deletion that
// cannot happen.
void TFRM_ITEMS::deleteItem() {
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (Item_Was_Sold(code)) {
        Show_Msg(Translate_Word(QStringLiteral("Item was sold, Deletion not allowed")));
        return;
    }
    if (appContext().sink().ask(QStringLiteral("Are you sure you want to delete this item?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Item(code);
    TQZRZQQuery* q = Dm_Items->Qry_Item;
    // Taken before Close, so that the cursor can return to the same place. Deleting row 5 of 10
    // leaves 9 rows and min(5, 9) selects the item that moved up; deleting row 10 gives min(10,
    // 9), the new last row.
    const int row = q->RecNo();
    q->Close();
    q->Open();
    if (!q->IsEmpty())
        q->setRecNo(std::min(row, q->RecordCount()));
}

void TFRM_ITEMS::accounts() {
    TQZRZQQuery* q = Dm_Items->Qry_Item;
    if (!q->Active() || q->IsEmpty())
        return;
    Open_Form(
        QStringLiteral("TFrm_Acc_Item_Def"),
        {{QStringLiteral("The_Item_Code"), currentCode()},
         {QStringLiteral("The_Item_Description"), q->FieldByName(QStringLiteral("DESCRIPTION")).AsString()}},
        true, this);
}

TFRM_NEW_ITEM::TFRM_NEW_ITEM(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_NEW_ITEM"));
    setWindowTitle(QStringLiteral("NEW ITEM"));
    Edt_Code = Item_Form_Edit(this, QStringLiteral("Edt_Code"), 16);
    Lst_Codes = Make_Named<QListWidget>(this, "Lst_Codes");
    Edt_Description = Item_Form_Edit(this, QStringLiteral("Edt_Description"), 80);
    Edt_Short_Description = Item_Form_Edit(this, QStringLiteral("Edt_Short_Description"), 25);
    Edt_Description_Eng = Item_Form_Edit(this, QStringLiteral("Edt_Description_Eng"), 80);
    Edt_Short_Description_Eng = Item_Form_Edit(this, QStringLiteral("Edt_Short_Description_Eng"), 25);
    Cmb_Unit = Make_Named<QComboBox>(this, "Cmb_Unit");
    Btn_Ok = Item_Form_Button(this, QStringLiteral("Btn_Ok"), QStringLiteral("OK"));
    Btn_Cancel = Item_Form_Button(this, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    // Lets eventFilter watch the mouse and focus events of this box.
    Edt_Description->installEventFilter(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Code"), Edt_Code);
    form->addRow(QString(), Lst_Codes);
    form->addRow(QStringLiteral("Description"), Edt_Description);
    form->addRow(QStringLiteral("Short description"), Edt_Short_Description);
    form->addRow(QStringLiteral("Description english"), Edt_Description_Eng);
    form->addRow(QStringLiteral("Short english description"), Edt_Short_Description_Eng);
    form->addRow(QStringLiteral("Unit code"), Cmb_Unit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Ok);
    buttons->addWidget(Btn_Cancel);
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    lay->addWidget(StatusBar1);
    // itemClicked comes from the mouse alone, so when codeEditLeft sets the current row in code,
    // this handler does not run and the edit is not rewritten.
    On_Item_Signal(this, Lst_Codes, &QListWidget::itemClicked, "FRM_NEW_ITEM.CodeList",
                   [this] { codeListLeft(); });
    On_Item_Signal(this, Edt_Code, &QLineEdit::editingFinished, "FRM_NEW_ITEM.Code",
                   [this] { codeEditLeft(); });
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "FRM_NEW_ITEM.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "FRM_NEW_ITEM.Cancel", [this] {
        Item_created.clear();
        reject();
    });
}

void TFRM_NEW_ITEM::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_NEW_ITEM.Show", [this] {
        // Read here rather than in the constructor, because newItem sets GROUP_CODE after
        // constructing the dialog.
        const GroupRow g = groupRow(GROUP_CODE);
        m_groupDescription = g.description;
        LOCAL_CODE_LEN = g.nextKeyLen;
        Edt_Code->clear();
        // A group without a key length gives 0, and an edit limited to 0 characters would accept
        // no typing.
        Edt_Code->setMaxLength(std::max(1, LOCAL_CODE_LEN));
        Lst_Codes->setVisible(Item_Table != 0);
        Lst_Codes->clear();
        if (Item_Table > 0) {
            TQZRZQQuery q;
            q.setDatabaseNumber(0);
            q.setSqlText(QStringLiteral("SELECT LINEID as CODE,DESCRIPTION FROM XQVALUES WHERE TABLEID=%1 "
                                        "ORDER BY DESCRIPTION")
                             .arg(g.nextSelectFromTab));
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                auto* line = new QListWidgetItem(q.Fields(1).AsString(), Lst_Codes);
                // The line number travels with the entry, since the list is ordered by description
                // and a row's position says nothing about its code.
                line->setData(Qt::UserRole, int(q.Fields(0).AsInteger()));
            }
            // No line starts as the current one, because ok() takes a current line as the user's
            // choice.
            Lst_Codes->setCurrentRow(-1);
        }
        TQZRZQQuery units;
        units.setDatabaseNumber(0);
        units.setSqlText(
            QStringLiteral("SELECT LINEID, DESCRIPTION FROM XQVALUES WHERE TABLEID = 301 ORDER BY LINEID"));
        units.Open();
        Cmb_Unit->clear();
        for (units.First(); !units.Eof(); units.Next())
            Cmb_Unit->addItem(units.Fields(1).AsString(), int(units.Fields(0).AsInteger()));
        // A combo box selects its first entry as soon as it is filled. Clearing that makes the
        // user choose a unit, as ok() refuses an index below 0.
        Cmb_Unit->setCurrentIndex(-1);
    });
}

void TFRM_NEW_ITEM::done(int result) {
    if (Father_Enabled)
        *Father_Enabled = true;
    StartedForm<QDialog>::done(result);
}

// The description a code gives is a proposal: it fills the box while the user has typed none of their
// own there, and is taken whole by the user's first typing (see eventFilter).
void TFRM_NEW_ITEM::proposeDescription(const QString& text) {
    // With "Gravel - 1" proposed and untouched, choosing code 2 changes the box to "Gravel - 2".
    // Once the user has made it "Fine gravel", it differs from the last proposal and stays.
    const QString shown = Edt_Description->text();
    if (!shown.trimmed().isEmpty() && shown != m_proposedDescription)
        return;
    m_proposedDescription = text;
    Edt_Description->setText(text);
}

bool TFRM_NEW_ITEM::eventFilter(QObject* watched, QEvent* event) {
    // A click into the proposed description selects it, so that typing replaces it rather than being
    // added to it (entering by Tab selects it already).
    if (watched == Edt_Description) {
        // The click gives the focus before the press reaches this filter (a window that is not active
        // takes no focus, but the click still enters the box).
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            m_descriptionClickedIn = true;
        else if (event->type() == QEvent::MouseButtonPress && !Edt_Description->hasFocus())
            m_descriptionClickedIn = true;
        else if (event->type() == QEvent::MouseButtonRelease && m_descriptionClickedIn) {
            // The selection waits for the release because the edit's own handling of the press
            // places the cursor and would undo it. Clearing the flag leaves later clicks in the
            // focused box free to place the cursor, and text the user selected by dragging is
            // kept.
            m_descriptionClickedIn = false;
            if (!m_proposedDescription.isEmpty() && Edt_Description->text() == m_proposedDescription &&
                !Edt_Description->hasSelectedText())
                Edt_Description->selectAll();
        }
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFRM_NEW_ITEM::codeListLeft() {
    const QListWidgetItem* line = Lst_Codes->currentItem();
    if (!line)
        return;
    proposeDescription(m_groupDescription + QStringLiteral(" - ") + line->text());
    Edt_Code->setText(QString::number(line->data(Qt::UserRole).toInt()));
}

void TFRM_NEW_ITEM::codeEditLeft() {
    // isHidden tells whether showEvent hid the list itself, whatever the state of the dialog
    // around it.
    if (!Lst_Codes->isHidden()) {
        bool isNumber = false;
        const int line = Edt_Code->text().trimmed().toInt(&isNumber);
        // With a list the code is a line number, so " 07 " becomes 7, and empty or non-numeric
        // text becomes 0. The line with that number, if there is one, is then made current.
        Edt_Code->setText(QString::number(isNumber ? line : 0));
        for (int i = 0; i < Lst_Codes->count(); ++i)
            if (Lst_Codes->item(i)->data(Qt::UserRole).toInt() == (isNumber ? line : 0))
                Lst_Codes->setCurrentRow(i);
        return;
    }
    // Without a list the typed code itself completes the proposal: 12 in the group "Gravel" gives
    // "Gravel - 12".
    proposeDescription(m_groupDescription + QStringLiteral(" - ") + Edt_Code->text().trimmed());
}

void TFRM_NEW_ITEM::ok() {
    // Every OK inserts a new row: a refused one leaves nothing pending, and an existing item is never
    // written over.
    const bool listed = !Lst_Codes->isHidden();
    // With a list, either a current line or a typed number will do; without one, only the typed
    // text counts. The short and English texts are not required.
    const bool coded = listed ? Lst_Codes->currentItem() != nullptr || !Edt_Code->text().trimmed().isEmpty()
                              : !Edt_Code->text().trimmed().isEmpty();
    if (!coded || Edt_Description->text().trimmed().isEmpty() || Cmb_Unit->currentIndex() < 0) {
        Show_Msg(Translate_Word(QStringLiteral("Please fill all the necessary fields")));
        return;
    }
    // Both lengths come from outside, one from the opener and one from the group, so nothing
    // entered here could change the outcome. The dialog therefore closes, with Item_created still
    // empty.
    if (const std::optional<int> limit = Item_Code_Len_Refused(LEN_count, LOCAL_CODE_LEN)) {
        Show_Msg(Code_Len_Message(*limit));
        reject();
        return;
    }
    QString raw = Edt_Code->text().trimmed();
    if (listed) {
        const int line = Lst_Codes->currentItem() ? Lst_Codes->currentItem()->data(Qt::UserRole).toInt()
                                                  : Edt_Code->text().trimmed().toInt();
        QString field;
        Get_Val_Fld_Str(Item_Table, line, QStringLiteral("LOCAL_CODE"), field);
        raw = Local_Code_Of_Line(field, line);
    }
    NewItem item;
    item.groupCode = GROUP_CODE.trimmed();
    // The full code is the group's code followed by the local one: group "12" with the composed
    // local code "003" gives "12003".
    item.itemCode = item.groupCode + Compose_Local_Code(raw, LOCAL_CODE_LEN);
    item.description = Edt_Description->text().trimmed();
    item.shortDescription = Edt_Short_Description->text().trimmed();
    item.descriptionEng = Edt_Description_Eng->text().trimmed();
    item.shortDescriptionEng = Edt_Short_Description_Eng->text().trimmed();
    item.unitCode = Cmb_Unit->currentData().toInt();
    try {
        Insert_Item(item);
        // Set only once Insert_Item has returned, so the opener never looks for an item that was
        // not stored.
        Item_created = item.itemCode;
    } catch (const DbError&) {
        Item_created.clear();
        Show_Msg(Translate_Word(QStringLiteral("Item was not Created")));
    }
    // Reached after a failed insert too, so an accepted dialog does not prove that an item exists;
    // Item_created does. Exceptions other than DbError skip this and go to the guarded handler,
    // leaving the dialog open.
    accept();
}
