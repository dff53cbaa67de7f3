/*
 * Lets the user walk the tree of item groups and pick one item, whose codes are left in ITEM_CODE
 * and GROUP_CODE when the dialog is accepted. Father_Stack holds the path from the root, and
 * setGroupLevel reads the groups below its last entry. The groups grid and the items grid take
 * turns on screen; which one is hidden is the state that zooming, ordering, searching and OK
 * branch on. Zoom, search, alias and client lists all replace the text of the one Qry_Items.
 * Unit_Code and the customer fields have to be set before the first show, because the first level
 * is read then.
 */
#include "masterdata/forms/items/item_picker.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "masterdata/items/item_picker_sql.h"
#include "screens/forms/dialogs/field_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Builds the widgets and sets up the queries but opens none of them, so values the caller sets
// between construction and the first show still take effect.
TFRM_SELECT_ITEM::TFRM_SELECT_ITEM(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SELECT_ITEM"));
    setWindowTitle(QStringLiteral("SELECT ITEM"));
    resize(620, 460);
    Qry_Local_Item = Make_Named<TQZRZQQuery>(this, "Qry_Local_Item");
    Qry_Father_Item = Make_Named<TQZRZQQuery>(this, "Qry_Father_Item");
    Qry_Items = Make_Named<TQZRZQQuery>(this, "Qry_Items");
    // The database number is set once, before anything is opened; later code changes only the SQL
    // text.
    for (TQZRZQQuery* q : {Qry_Local_Item, Qry_Father_Item, Qry_Items})
        q->setDatabaseNumber(0);
    // Openers that only look a typed code up use the keyed look-up; this text lists every item.
    Qry_Items->setSqlText(QStringLiteral("select ITEM_CODE, DESCRIPTION, OBJECT_NO, ITM_PRODUCTION_CODE,\n"
                                         "GROUP_CODE, ITM_UNIT_CODE,ITM_BASE_FACTOR,ITM_WEIGH_ON_EXIT,"
                                         "ITM_WEIGH_ON_ENTRY\nfrom ") +
                          Item_Row_Shape().table() + QStringLiteral(" order by  ITEM_CODE"));

    Grd_Groups = Item_Form_Grid(this, QStringLiteral("Grd_Groups"));
    Grd_Items = Item_Form_Grid(this, QStringLiteral("Grd_Items"));
    m_groups = new QueryTableModel(Qry_Local_Item, this);
    m_groups->setColumns({{QStringLiteral("LOCAL_CODE"), QStringLiteral("Code"), 80},
                          {QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION"), 0}});
    m_items = new QueryTableModel(Qry_Items, this);
    // Two columns is the base state: addAliasColumn adds a third only when it finds exactly two,
    // and aliasClicked removes one only when it finds three. A new fixed column here means
    // changing both counts.
    m_items->setColumns({{QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_CODE"), 120},
                         {QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION"), 0}});
    Follow_Dataset(Grd_Groups, m_groups, Qry_Local_Item);
    Follow_Dataset(Grd_Items, m_items, Qry_Items);

    Pnl_Customer = Make_Named<QWidget>(this, "Pnl_Customer");
    Lbl_Customer = Make_Named<QLabel>(Pnl_Customer, "Lbl_Customer");
    Chk_By_Alias = new QCheckBox(QStringLiteral("Select by Alias"), Pnl_Customer);
    Chk_By_Alias->setObjectName(QStringLiteral("Chk_By_Alias"));
    auto* customer = new QHBoxLayout(Pnl_Customer);
    customer->addWidget(Lbl_Customer, 1);
    customer->addWidget(Chk_By_Alias);

    auto* tools = new QWidget(this);
    Btn_Zoom_In = Item_Form_Button(tools, QStringLiteral("Btn_Zoom_In"), QStringLiteral("Zoom In"));
    Btn_Zoom_Out = Item_Form_Button(tools, QStringLiteral("Btn_Zoom_Out"), QStringLiteral("Zoom Out"));
    Btn_By_Code = Item_Form_Button(tools, QStringLiteral("Btn_By_Code"), QStringLiteral("By Code"));
    Btn_By_Name = Item_Form_Button(tools, QStringLiteral("Btn_By_Name"), QStringLiteral("By Name"));
    Btn_Manage_Items =
        Item_Form_Button(tools, QStringLiteral("Btn_Manage_Items"), QStringLiteral("Manage Items"));
    Btn_By_Client = Item_Form_Button(tools, QStringLiteral("Btn_By_Client"), QStringLiteral("By Client"));
    auto* toolRow = new QHBoxLayout(tools);
    for (QPushButton* b :
         {Btn_Zoom_In, Btn_Zoom_Out, Btn_By_Code, Btn_By_Name, Btn_Manage_Items, Btn_By_Client})
        toolRow->addWidget(b);

    auto* bottom = new QWidget(this);
    auto* searchLabel = new QLabel(QStringLiteral("Search String"), bottom);
    Edt_Search = Make_Named<QLineEdit>(bottom, "Edt_Search");
    Chk_Case_Sensitive = new QCheckBox(QStringLiteral("Case Sensitive"), bottom);
    Chk_Case_Sensitive->setObjectName(QStringLiteral("Chk_Case_Sensitive"));
    Btn_Ok = Item_Form_Button(bottom, QStringLiteral("Btn_Ok"), QStringLiteral("OK"));
    Btn_Cancel = Item_Form_Button(bottom, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->addWidget(searchLabel);
    bottomRow->addWidget(Edt_Search, 1);
    bottomRow->addWidget(Chk_Case_Sensitive);
    bottomRow->addWidget(Btn_Ok);
    bottomRow->addWidget(Btn_Cancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pnl_Customer);
    lay->addWidget(tools);
    lay->addWidget(Grd_Groups, 1);
    lay->addWidget(Grd_Items, 1);
    lay->addWidget(bottom);
    // Hidden explicitly so that itemsShowing is false from the start and the dialog begins on the
    // groups.
    Grd_Items->hide();

    On_Item_Signal(this, Btn_Zoom_In, &QPushButton::clicked, "FRM_SELECT_ITEM.ZoomIn", [this] { zoomIn(); });
    On_Item_Signal(this, Btn_Zoom_Out, &QPushButton::clicked, "FRM_SELECT_ITEM.ZoomOut",
                   [this] { zoomOut(); });
    On_Item_Signal(this, Btn_By_Code, &QPushButton::clicked, "FRM_SELECT_ITEM.ByCode",
                   [this] { orderBy(true); });
    On_Item_Signal(this, Btn_By_Name, &QPushButton::clicked, "FRM_SELECT_ITEM.ByName",
                   [this] { orderBy(false); });
    On_Item_Signal(this, Btn_Manage_Items, &QPushButton::clicked, "FRM_SELECT_ITEM.Manage",
                   [this] { manageItems(); });
    On_Item_Signal(this, Btn_By_Client, &QPushButton::clicked, "FRM_SELECT_ITEM.ByClient",
                   [this] { byClient(); });
    // Uses clicked because setChecked does not emit it: when showEvent clears the box,
    // aliasClicked does not run.
    On_Item_Signal(this, Chk_By_Alias, &QCheckBox::clicked, "FRM_SELECT_ITEM.Alias",
                   [this] { aliasClicked(); });
    // The search box works in two stages: each edit moves the cursor within the loaded list
    // (searchTyped), and Enter or leaving the box runs a new query (searchLeft).
    On_Item_Signal(this, Edt_Search, &QLineEdit::editingFinished, "FRM_SELECT_ITEM.Search",
                   [this] { searchLeft(); });
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "FRM_SELECT_ITEM.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "FRM_SELECT_ITEM.Cancel", [this] { reject(); });
    On_Item_Signal(this, Grd_Groups, &QTableView::doubleClicked, "FRM_SELECT_ITEM.GroupDblClick",
                   [this] { zoomIn(); });
    On_Item_Signal(this, Grd_Items, &QTableView::doubleClicked, "FRM_SELECT_ITEM.ItemDblClick",
                   [this] { ok(); });
    connect(Edt_Search, &QLineEdit::textEdited, this,
            [this](const QString& text) { guarded("FRM_SELECT_ITEM.Locate", [&] { searchTyped(text); }); });
}

TFRM_SELECT_ITEM::~TFRM_SELECT_ITEM() {
    // The destructor body runs before the child objects are deleted, so the queries close while
    // the models that read them still exist.
    for (TQZRZQQuery* q : {Qry_Local_Item, Qry_Father_Item, Qry_Items})
        q->Close();
}

// Tests isHidden, not isVisible: a grid inside a dialog that is not on screen yet is not visible,
// yet it counts as showing here unless it was hidden explicitly.
bool TFRM_SELECT_ITEM::itemsShowing() const {
    return !Grd_Items->isHidden();
}

void TFRM_SELECT_ITEM::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt sends a show event each time the dialog is shown; without this flag a later one would
    // throw the user back to the root.
    if (m_shown)
        return;
    m_shown = true;
    guarded("FRM_SELECT_ITEM.Show", [this] {
        // The single empty entry stands for the root. zoomOut never removes it, so a stack of size
        // 1 means the top level.
        Father_Stack = QStringList{QString()};
        order_by_groups = QStringLiteral("GROUP_CODE");
        setGroupLevel();
        // Both codes must be at least 1: customer 12 with site 0 hides the panel, and searchLeft
        // then ignores the alias box.
        const bool customer = cust_code >= 1 && site_code >= 1;
        Pnl_Customer->setVisible(customer);
        if (customer) {
            Lbl_Customer->setText(cust_name + QStringLiteral(" / ") + site_desc);
            Chk_By_Alias->setChecked(false);
        }
        Grd_Groups->setFocus();
    });
}

// Gives an empty string when the groups query is closed or has no rows. Callers that compare
// NEXT_IS_ITEM with "F" then take the items branch, so zoomIn checks for an empty level first.
QString TFRM_SELECT_ITEM::currentGroup(const char* field) const {
    if (!Qry_Local_Item->Active() || Qry_Local_Item->IsEmpty())
        return QString();
    return Qry_Local_Item->FieldByName(QString::fromLatin1(field)).AsString();
}

// Also moves the focus to the grid it shows, so a caller that wants the focus elsewhere must set
// it afterwards.
void TFRM_SELECT_ITEM::showItems(bool items) {
    Grd_Items->setVisible(items);
    Grd_Groups->setVisible(!items);
    (items ? Grd_Items : Grd_Groups)->setFocus();
}

void TFRM_SELECT_ITEM::openItems(const QString& sql) {
    Qry_Items->Close();
    Qry_Items->setSqlText(sql);
    Qry_Items->Open();
}

// Reads the level for the last entry of Father_Stack, so callers change the stack or the order
// first and then call this. It always ends with the groups grid showing, even when items were on
// screen.
void TFRM_SELECT_ITEM::setGroupLevel() {
    const QString father = Father_Stack.isEmpty() ? QString() : Father_Stack.last().trimmed();
    Qry_Local_Item->Close();
    Qry_Father_Item->Close();
    Qry_Local_Item->setSqlText(Picker_Groups_Sql(father, Unit_Code, order_by_groups));
    Qry_Father_Item->setSqlText(Picker_Father_Sql(father, Unit_Code));
    Qry_Local_Item->Open();
    Qry_Father_Item->Open();
    showItems(false);
}

void TFRM_SELECT_ITEM::zoomIn() {
    if (!Qry_Local_Item->Active() || Qry_Local_Item->IsEmpty())
        return;
    // Any value but "F" means the group holds items. Opening them does not touch Father_Stack:
    // with the path {"", "01"} and group "0102" current, the path stays {"", "01"} while its items
    // show.
    if (currentGroup("NEXT_IS_ITEM") != QLatin1String("F")) {
        if (itemsShowing()) {
            Show_Msg(QStringLiteral("can not zoom in item"));
            return;
        }
        openItems(Picker_Group_Items_Sql(currentGroup("GROUP_CODE"), Unit_Code, Order_by_items));
        showItems(true);
        return;
    }
    // An "F" group becomes the new father: {"", "01"} with "0102" current turns into {"", "01",
    // "0102"}.
    Father_Stack << currentGroup("GROUP_CODE");
    setGroupLevel();
}

void TFRM_SELECT_ITEM::zoomOut() {
    // The items list is not a step in the path, so leaving it only swaps the grids; the groups
    // query was left open with its cursor on the same group.
    if (itemsShowing()) {
        showItems(false);
        return;
    }
    if (Father_Stack.size() <= 1) {
        Show_Msg(QStringLiteral("You have reached the upper level"));
        return;
    }
    // The code taken off the path is also the row to return to: from {"", "01", "0102"} the level
    // of "01" is read again and the cursor is put on "0102". The Locate has to follow
    // setGroupLevel, which reopens the query.
    const QString left = Father_Stack.takeLast().trimmed();
    setGroupLevel();
    Qry_Local_Item->Locate(QStringLiteral("GROUP_CODE"), {left}, true);
}

void TFRM_SELECT_ITEM::orderBy(bool byCode) {
    // Set in both cases, since it also decides which field the search box looks in.
    Search_by_item_code = byCode;
    if (!itemsShowing()) {
        // At group level both orders are remembered, so the items opened by a later zoom in follow
        // the same choice. With items showing, the order applies to that one list and
        // Order_by_items keeps its value.
        Order_by_items = byCode ? QStringLiteral("ITEM_CODE") : QStringLiteral("DESCRIPTION");
        order_by_groups = byCode ? QStringLiteral("GROUP_CODE") : QStringLiteral("DESCRIPTION");
        setGroupLevel();
        return;
    }
    openItems(Picker_Group_Items_Sql(currentGroup("GROUP_CODE"), Unit_Code,
                                     byCode ? QStringLiteral("ITEM_CODE") : QStringLiteral("DESCRIPTION")));
}

void TFRM_SELECT_ITEM::searchTyped(const QString& text) {
    if (!itemsShowing()) {
        openItems(Picker_All_Items_Sql(Unit_Code));
        showItems(true);
        // showItems has just given the focus to the grid; without this the next character typed
        // would not reach the search box.
        Edt_Search->setFocus();
        // Typed searches leave the tree for good; a double click on a group still zooms.
        Btn_Zoom_In->setEnabled(false);
        Btn_Zoom_Out->setEnabled(false);
    }
    // By code wins over the alias box: with both set the search goes through ITEM_CODE. The
    // hasField test below skips the jump when the open list does not carry the chosen field.
    const QString field = Search_by_item_code         ? QStringLiteral("ITEM_CODE")
                          : Chk_By_Alias->isChecked() ? QStringLiteral("ITA_ITEM_DESCRIPTION")
                                                      : QStringLiteral("DESCRIPTION");
    if (Qry_Items->Active() && Qry_Items->hasField(field) && !text.isEmpty())
        Qry_Items->Locate(field, {text}, true, true);
}

void TFRM_SELECT_ITEM::searchLeft() {
    // editingFinished also comes when the focus merely leaves the box, so an empty box must not
    // disable the zoom buttons or replace the list.
    if (Edt_Search->text().isEmpty())
        return;
    Btn_Zoom_In->setEnabled(false);
    Btn_Zoom_Out->setEnabled(false);
    ItemSearch s;
    s.text = Edt_Search->text();
    s.unitCode = Unit_Code;
    s.byCode = Search_by_item_code;
    s.caseSensitive = Chk_Case_Sensitive->isChecked();
    // A ticked alias box counts only while the customer panel is in use, because an alias search
    // needs the customer and site codes.
    s.byAlias = Chk_By_Alias->isChecked() && !Pnl_Customer->isHidden();
    s.custCode = cust_code;
    s.siteCode = site_code;
    const QString sql = Picker_Search_Sql(s);
    Qry_Items->Close();
    showItems(true);
    // With no SQL to run, the items grid stays on screen with its query closed, and ok() then does
    // nothing.
    if (sql.isEmpty())
        return;
    if (s.byAlias)
        addAliasColumn();
    Show_Debug_Msg(QStringLiteral("Show Final Qry"));
    Show_Debug_Msg(sql);
    openItems(sql);
}

void TFRM_SELECT_ITEM::addAliasColumn() {
    QList<GridColumn> columns = m_items->columns();
    // Makes repeated calls harmless: once the alias column is there the count is 3 and no second
    // one is added. The new column takes the current width of column 1, the description.
    if (columns.size() != 2)
        return;
    columns << GridColumn{QStringLiteral("ITA_ITEM_DESCRIPTION"),
                          Translate_Word(QStringLiteral("Item Alias")), Grd_Items->columnWidth(1)};
    m_items->setColumns(columns);
}

void TFRM_SELECT_ITEM::aliasClicked() {
    if (Chk_By_Alias->isChecked()) {
        addAliasColumn();
        // Lists by customer, site and unit instead of by the current group; the groups query keeps
        // its row, which the untick branch below uses.
        openItems(Picker_Alias_Sql(cust_code, site_code, Unit_Code));
        showItems(true);
        return;
    }
    if (!itemsShowing())
        return;
    Qry_Items->Close();
    QList<GridColumn> columns = m_items->columns();
    if (columns.size() == 3) {
        columns.removeLast();
        m_items->setColumns(columns);
    }
    // With the alias list gone, the group still current in the hidden grid decides what replaces
    // it, by the same test as zoomIn: its items, or the level below it, which also lengthens the
    // path.
    if (currentGroup("NEXT_IS_ITEM") != QLatin1String("F")) {
        openItems(Picker_Group_Items_Sql(currentGroup("GROUP_CODE"), Unit_Code, Order_by_items));
        showItems(true);
    } else {
        Father_Stack << currentGroup("GROUP_CODE");
        setGroupLevel();
    }
}

void TFRM_SELECT_ITEM::byClient() {
    Qry_Items->Close();
    Qry_Items->setSqlText(Picker_By_Client_Sql());
    // The parameters belong to the text just set and must be filled before Open, so this method
    // cannot go through openItems, which opens at once.
    Qry_Items->ParamByName(QStringLiteral("cust_code")).setAsInteger(cust_code);
    Qry_Items->ParamByName(QStringLiteral("site_code")).setAsInteger(site_code);
    Qry_Items->Open();
    showItems(true);
}

void TFRM_SELECT_ITEM::manageItems() {
    Open_Form(QStringLiteral("TFRM_ITEM_GROUPS"), {{QStringLiteral("Called_from_main"), true}}, true, this);
    // What the user changed there shows here: both lists are read again with their texts.
    for (TQZRZQQuery* q : {Qry_Items, Qry_Local_Item})
        if (!q->sqlText().isEmpty()) {
            // Qry_Items has a text from the constructor on, so it is opened here even if no items
            // list was shown before.
            q->Close();
            q->Open();
        }
}

void TFRM_SELECT_ITEM::ok() {
    if (!itemsShowing()) {
        Show_Msg(QStringLiteral("Choose only Items"));
        return;
    }
    // A closed or empty list leaves the dialog open without a message, and the result fields stay
    // as they were.
    if (!Qry_Items->Active() || Qry_Items->IsEmpty())
        return;
    ITEM_CODE = Qry_Items->FieldByName(QStringLiteral("ITEM_CODE")).AsString();
    // Uses FindField because an items list may come without GROUP_CODE; a negative index means the
    // field is absent and the caller gets an empty group code. Both results are stored before
    // accept() ends the dialog.
    const TField group = Qry_Items->FindField(QStringLiteral("GROUP_CODE"));
    GROUP_CODE = group.index() >= 0 ? group.AsString() : QString();
    accept();
}
