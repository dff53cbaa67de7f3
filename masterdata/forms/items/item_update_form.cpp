/*
 * Edits one existing item: its texts, unit, tax, quantities, sell and purchase settings,
 * properties and customer aliases. The constructor only builds widgets; the first showing reads
 * the item named by ITEM_CODE into m_item and fills the controls from it. Calc holds four
 * calculation choices and Satellites six small item grids, and builders, loaders and handlers
 * address both by the same fixed index numbers. Satellite rows are saved as soon as Post is
 * pressed and removed on Delete, while the main fields, properties and aliases wait for Ok. ok()
 * checks the typed numbers first, saves a changed copy of m_item, then saves the property and
 * alias grids if their pages were opened.
 */
#include "masterdata/forms/items/item_update_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "masterdata/forms/items/item_update_parts.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These values index Satellites and the names array in buildSatellite, so the order here and there
// must stay the same: the sale side takes 0 to 2, the purchase side 3 to 5. For example
// PurchaseReplace is 5, which gives the name Purchase_Replace.
enum { SaleInclude, SaleAssemble, SaleReplace, PurchaseInclude, PurchaseAssemble, PurchaseReplace };

// Builds a code picker over one list of XQVALUES-style codes, puts it in a form row and hands it
// back, because the caller has to keep the pointer for load() and ok().
TSlctAdo* valuePicker(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption,
                      int table) {
    TSlctAdo* edit = Code_Picker(parent, name, Value_Table_List(table));
    form->addRow(caption, Picker_Row(edit));
    return edit;
}

// Fills a combo with the rows of one TABLEID, showing the description and keeping LINEID as the
// item's data. The position in the combo therefore says nothing about the code; read it with
// currentData(), as ok() does.
void fillValueCombo(QComboBox* combo, int table) {
    const auto q = Open_Sql(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
        {{"T", table}});
    combo->clear();
    for (q->First(); !q->Eof(); q->Next())
        combo->addItem(q->Fields(1).AsString().trimmed(), int(q->Fields(0).AsInteger()));
}

// findData searches the LINEID values stored by fillValueCombo, so the combo has to be filled
// first. A value that is not in the list gives -1, which leaves the combo with nothing selected.
void selectValue(QComboBox* combo, int value) {
    combo->setCurrentIndex(combo->findData(value));
}

// Makes an empty grid with one column per title and whole-row, single selection. Cells start out
// read-only, so text changes through the edits beside the grid; buildSatellite reopens editing for
// the grids that carry a quantity.
QTableWidget* editGrid(QWidget* parent, const QString& name, const QStringList& titles) {
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    QStringList translated;
    for (const QString& t : titles)
        translated << Translate_Word(t);
    grid->setHorizontalHeaderLabels(translated);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// A table widget returns null for a cell that was never set, such as the description of a newly
// added satellite row or the first column of Grd_Spec. Such cells read as empty text here.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The grid takes ownership of the new item and deletes the one it replaces, so a pointer to a
// cell's earlier item must not be kept across this call.
void setCell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setItem(row, column, new QTableWidgetItem(text));
}

QString number(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

TFRM_UPDATE_ITEM::TFRM_UPDATE_ITEM(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_UPDATE_ITEM"));
    setWindowTitle(QStringLiteral("UPDATE ITEM"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(buildHeader());
    // The tab widget comes before its pages because the page builders use it as their parent.
    Pgc_Item = Make_Named<QTabWidget>(this, "Pgc_Item");
    // The sale page must be built before the purchase page: buildSide(false) connects its quantity
    // edits to Edt_Max_Qnt and Edt_Min_Qnt, which exist only after buildSide(true).
    Tbs_Sell = buildSide(true);
    Tbs_Purchase = buildSide(false);
    Tbs_Specification = buildSpecification();
    Tbs_Alias = buildAlias();
    Pgc_Item->addTab(Tbs_Sell, QStringLiteral("Sell"));
    Pgc_Item->addTab(Tbs_Purchase, QStringLiteral("Purchase"));
    Pgc_Item->addTab(Tbs_Specification, QStringLiteral("Properties"));
    Pgc_Item->addTab(Tbs_Alias, QStringLiteral("Alias"));
    main->addWidget(Pgc_Item, 1);
    auto* buttons = new QHBoxLayout;
    Btn_Ok = Item_Form_Button(this, QStringLiteral("Btn_Ok"), QStringLiteral("Ok"));
    Btn_Cancel = Item_Form_Button(this, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(Btn_Ok);
    buttons->addWidget(Btn_Cancel);
    main->addLayout(buttons);
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "FRM_UPDATE_ITEM.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "FRM_UPDATE_ITEM.Cancel", [this] { reject(); });
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged, before any item has been read.
    On_Item_Signal(this, Pgc_Item, &QTabWidget::currentChanged, "FRM_UPDATE_ITEM.Page",
                   [this] { pageShown(); });
}

QWidget* TFRM_UPDATE_ITEM::buildHeader() {
    auto* box = new QWidget(this);
    auto* form = new QGridLayout(box);
    // Lays out a caption and its edit as a pair: logical column 0 uses grid columns 0 and 1,
    // logical column 1 uses 2 and 3. Base Factor at row 3, column 1 thus lands in grid columns 2
    // and 3, leaving 0 and 1 of that row for the unit combo.
    const auto edit = [&](const char* name, int maxLength, const char* caption, int row, int column) {
        QLineEdit* e = Item_Form_Edit(box, QLatin1String(name), maxLength);
        form->addWidget(new QLabel(QLatin1String(caption), box), row, column * 2);
        form->addWidget(e, row, column * 2 + 1);
        return e;
    };
    Edt_Item_Code = edit("Edt_Item_Code", 16, "Item Code", 0, 0);
    // The code is the key under which the item and its grids are saved, so it is shown but not
    // edited; saving takes it from m_item, not from this edit.
    Edt_Item_Code->setReadOnly(true);
    Edt_Description = edit("Edt_Description", 80, "Description", 1, 0);
    Edt_Description_Eng = edit("Edt_Description_Eng", 80, "Alternate Description", 2, 0);
    Edt_Short_Description = edit("Edt_Short_Description", 25, "Short Description", 1, 1);
    Edt_Short_Description_Eng = edit("Edt_Short_Description_Eng", 25, "Short Alternate Description", 2, 1);
    Edt_Base_Factor = edit("Edt_Base_Factor", 15, "Base Factor", 3, 1);
    Cmb_Unit_Code = Make_Named<QComboBox>(box, "Cmb_Unit_Code");
    form->addWidget(new QLabel(QStringLiteral("Unit Code"), box), 3, 0);
    form->addWidget(Cmb_Unit_Code, 3, 1);
    Cmb_Tax_Code = Make_Named<QComboBox>(box, "Cmb_Tax_Code");
    form->addWidget(new QLabel(QStringLiteral("Tax Code"), box), 4, 0);
    form->addWidget(Cmb_Tax_Code, 4, 1);
    Chk_Un_Taxed = new QCheckBox(QStringLiteral("Un Taxed"), box);
    Chk_Un_Taxed->setObjectName(QStringLiteral("Chk_Un_Taxed"));
    form->addWidget(Chk_Un_Taxed, 4, 3);
    return box;
}

// Builds the sell or the purchase page from one layout. The controls are made as locals with
// side-specific object names and assigned to the matching members at the end, since the two pages
// have separate pointers for the same kinds of control.
QWidget* TFRM_UPDATE_ITEM::buildSide(bool sale) {
    auto* page = new QWidget(Pgc_Item);
    page->setObjectName(sale ? QStringLiteral("Tbs_Sell") : QStringLiteral("Tbs_Purchase"));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    QLineEdit* maxQnt =
        Item_Form_Edit(page, sale ? QStringLiteral("Edt_Max_Qnt") : QStringLiteral("Edt_PMax_Qnt"), 15);
    QLineEdit* minQnt =
        Item_Form_Edit(page, sale ? QStringLiteral("Edt_Min_Qnt") : QStringLiteral("Edt_PMin_Qnt"), 15);
    form->addRow(QStringLiteral("Max Qnt"), maxQnt);
    form->addRow(QStringLiteral("Min Qnt"), minQnt);
    const QString prefix = sale ? QStringLiteral("Sell") : QStringLiteral("Purchase");
    TSlctAdo* unit =
        valuePicker(page, form, QStringLiteral("Slct_%1_Unit").arg(prefix), QStringLiteral("Unit"), 301);
    QLineEdit* pkg = Item_Form_Edit(page, QStringLiteral("Edt_%1_Pkg_Size").arg(prefix), 9);
    form->addRow(QStringLiteral("Pkg Size"), pkg);
    TSlctAdo* transport =
        valuePicker(page, form, sale ? QStringLiteral("Slct_Trns_Grp_C") : QStringLiteral("Slct_Trns_Grp_T"),
                    QStringLiteral("Transportation Group :"), 311);
    auto* calc = new QTabWidget(page);
    calc->setObjectName(sale ? QStringLiteral("Pgc_Sell_Calc") : QStringLiteral("Pgc_Purchase_Calc"));
    // Each side owns two neighbouring entries of Calc: price then inventory. Sale uses 0 and 1,
    // purchase 2 and 3, which is the order of the names in buildCalcPage.
    const int group = sale ? 0 : 2;
    calc->addTab(buildCalcPage(group, {"0 : Normal", "1 : By Base Item", "2 : By Items Included"},
                               sale ? SaleInclude : PurchaseInclude),
                 QStringLiteral("Price Calculation"));
    calc->addTab(buildCalcPage(group + 1, {"0 : Normal", "1 : By Base Item", "2 : By Items Assemble"},
                               sale ? SaleAssemble : PurchaseAssemble),
                 QStringLiteral("Inventory Calculation"));
    calc->addTab(buildSatellite(sale ? SaleReplace : PurchaseReplace, ItemSatellite::Replace,
                                sale ? QStringLiteral("S") : QStringLiteral("P"), false),
                 QStringLiteral("Replacement"));
    // The weighing checks and the production code exist on the sale page only, so the purchase
    // branch has nothing to assign for them.
    if (sale) {
        Edt_Max_Qnt = maxQnt;
        Edt_Min_Qnt = minQnt;
        Slct_Sell_Unit = unit;
        Edt_Sell_Pkg_Size = pkg;
        Slct_Trns_Grp_C = transport;
        Chk_Weigh_On_Exit = new QCheckBox(QStringLiteral("Weigh On Exit"), page);
        Chk_Weigh_On_Exit->setObjectName(QStringLiteral("Chk_Weigh_On_Exit"));
        Chk_Weigh_On_Entry = new QCheckBox(QStringLiteral("Weigh On Entry"), page);
        Chk_Weigh_On_Entry->setObjectName(QStringLiteral("Chk_Weigh_On_Entry"));
        form->addRow(Chk_Weigh_On_Exit);
        form->addRow(Chk_Weigh_On_Entry);
        Slct_Production_Code = valuePicker(page, form, QStringLiteral("Slct_Production_Code"),
                                           QStringLiteral("Production Code"), 3501);
        Pgc_Sell_Calc = calc;
    } else {
        Edt_PMax_Qnt = maxQnt;
        Edt_PMin_Qnt = minQnt;
        Slct_Purchase_Unit = unit;
        Edt_Purchase_Pkg_Size = pkg;
        Slct_Trns_Grp_T = transport;
        Pgc_Purchase_Calc = calc;
        // Both pages edit the same two columns.
        connect(Edt_PMax_Qnt, &QLineEdit::textEdited, Edt_Max_Qnt, &QLineEdit::setText);
        // textEdited fires for typing but not for setText, so the mirrored edits do not keep
        // triggering each other. The mirroring matters for saving too: ok() reads only Edt_Max_Qnt
        // and Edt_Min_Qnt, and a quantity typed on the purchase page reaches it through these
        // connections.
        connect(Edt_Max_Qnt, &QLineEdit::textEdited, Edt_PMax_Qnt, &QLineEdit::setText);
        connect(Edt_PMin_Qnt, &QLineEdit::textEdited, Edt_Min_Qnt, &QLineEdit::setText);
        connect(Edt_Min_Qnt, &QLineEdit::textEdited, Edt_PMin_Qnt, &QLineEdit::setText);
    }
    layout->addLayout(form);
    layout->addWidget(calc, 1);
    return page;
}

// Builds one calculation page: three option buttons, a panel for the base item and a satellite
// grid. Both panels are always created and showCalcPanels decides which one is visible, so the
// values in a hidden panel survive while the user switches options.
QWidget* TFRM_UPDATE_ITEM::buildCalcPage(int group, const QStringList& options, int satellite) {
    static const std::array<const char*, Item_Base_Quantity_Count> names = {"Sell_Prc", "Sell_Inv",
                                                                            "Purchase_Prc", "Purchase_Inv"};
    const QString name = QLatin1String(names[group]);
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    CalcGroup& g = Calc[group];
    g.options = new QButtonGroup(page);
    g.options->setObjectName(QStringLiteral("Rdg_%1").arg(name));
    auto* optionRow = new QHBoxLayout;
    for (int i = 0; i < options.size(); ++i) {
        auto* b = new QRadioButton(options[i], page);
        b->setObjectName(QStringLiteral("Rdb_%1_%2").arg(name).arg(i));
        // The button id is the option number itself, so load() can find the button from the stored
        // option and ok() can pass checkedId() on without a mapping.
        g.options->addButton(b, i);
        optionRow->addWidget(b);
    }
    layout->addLayout(optionRow);
    g.basePanel = new QWidget(page);
    g.basePanel->setObjectName(QStringLiteral("Pnl_%1_Base").arg(name));
    auto* baseForm = new QFormLayout(g.basePanel);
    g.baseItem = Item_Form_Edit(g.basePanel, QStringLiteral("Edt_%1_Base_Item").arg(name), 16);
    g.baseItemDesc = new QLabel(g.basePanel);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(g.baseItem);
    baseRow->addWidget(g.baseItemDesc, 1);
    baseForm->addRow(QStringLiteral("Base Item Code"), baseRow);
    g.baseQuantity = Item_Form_Edit(g.basePanel, QStringLiteral("Edt_%1_Base_Qnt").arg(name), 15);
    baseForm->addRow(QStringLiteral("Base Item Quantity"), g.baseQuantity);
    // The lookup runs when the edit is left or Enter is pressed, not on every keystroke. The
    // lambda keeps the group number and goes back to Calc, because it runs long after this
    // function has returned.
    connect(g.baseItem, &QLineEdit::editingFinished, this, [this, group] {
        guarded("FRM_UPDATE_ITEM.BaseItem", [&] {
            QString text;
            Get_Item_Desc(Calc[group].baseItem->text(), text);
            Calc[group].baseItemDesc->setText(text);
        });
    });
    layout->addWidget(g.basePanel);
    // The parity of the group picks the kind and its half picks the side. Group 3, for instance,
    // is odd and not below 2, so it gets an Assemble grid for side "P"; group 0 gets Include for
    // side "S".
    g.gridPanel = buildSatellite(satellite, group % 2 == 0 ? ItemSatellite::Include : ItemSatellite::Assemble,
                                 group < 2 ? QStringLiteral("S") : QStringLiteral("P"), true);
    layout->addWidget(g.gridPanel, 1);
    // Only the sale price page has this button, so showCalcPanels may touch Btn_Default_Pricing
    // for group 0 alone.
    if (group == 0) {
        Btn_Default_Pricing =
            Item_Form_Button(page, QStringLiteral("Btn_Default_Pricing"), QStringLiteral("Default Pricing"));
        layout->addWidget(Btn_Default_Pricing);
        On_Item_Signal(this, Btn_Default_Pricing, &QPushButton::clicked, "FRM_UPDATE_ITEM.DefaultPricing",
                       [this] { defaultPricing(); });
    }
    // idClicked comes only from a user's click. Checking a button in code does not emit it, which
    // is why load() calls showCalcPanels itself.
    connect(g.options, &QButtonGroup::idClicked, this, [this, group] { showCalcPanels(group); });
    return page;
}

// Builds one of the six item grids with its four buttons and records kind and side, which later
// decide what is read and written for it. withQuantity has to be true exactly for the kinds other
// than Replace, because loadSatellite and newSatelliteRow write column 2 for those kinds.
QWidget* TFRM_UPDATE_ITEM::buildSatellite(int index, ItemSatellite kind, const QString& side,
                                          bool withQuantity) {
    static const std::array<const char*, 6> names = {"Sell_Include",      "Sell_Assemble",
                                                     "Sell_Replace",      "Purchase_Include",
                                                     "Purchase_Assemble", "Purchase_Replace"};
    const QString name = QLatin1String(names[index]);
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    Satellite& s = Satellites[index];
    s.kind = kind;
    s.side = side;
    s.grid =
        editGrid(panel, QStringLiteral("Grd_%1").arg(name),
                 withQuantity ? QStringList{"Item", "Description", "Qty"} : QStringList{"Item", "Item Desc"});
    // The quantity is typed in the grid; the item comes from the picker.
    if (withQuantity)
        s.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(s.grid, 1);
    auto* buttons = new QHBoxLayout;
    s.newRow = Item_Form_Button(panel, QStringLiteral("Btn_%1_New").arg(name), QStringLiteral("New"));
    s.pick = Item_Form_Button(panel, QStringLiteral("Btn_%1_Pick").arg(name), QStringLiteral("..."));
    s.post = Item_Form_Button(panel, QStringLiteral("Btn_%1_Post").arg(name), QStringLiteral("Post"));
    s.remove = Item_Form_Button(panel, QStringLiteral("Btn_%1_Delete").arg(name), QStringLiteral("Delete"));
    for (QPushButton* b : {s.newRow, s.pick, s.post, s.remove})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The four handlers are shared by all six grids and find theirs by the captured index, so a
    // further grid needs a new index and name but no new handler.
    On_Item_Signal(this, s.newRow, &QPushButton::clicked, "FRM_UPDATE_ITEM.SatelliteNew",
                   [this, index] { newSatelliteRow(index); });
    On_Item_Signal(this, s.pick, &QPushButton::clicked, "FRM_UPDATE_ITEM.SatellitePick",
                   [this, index] { pickSatelliteItem(index); });
    On_Item_Signal(this, s.post, &QPushButton::clicked, "FRM_UPDATE_ITEM.SatellitePost",
                   [this, index] { postSatellite(index); });
    On_Item_Signal(this, s.remove, &QPushButton::clicked, "FRM_UPDATE_ITEM.SatelliteDelete",
                   [this, index] { deleteSatellite(index); });
    return panel;
}

// Builds the properties page. The rows come from loadSpecifications; the two edits below work on
// the current row, and the Update button changes the grid only, with the saving left to ok().
QWidget* TFRM_UPDATE_ITEM::buildSpecification() {
    auto* page = Make_Named<QWidget>(Pgc_Item, "Tbs_Specification");
    auto* layout = new QVBoxLayout(page);
    Grd_Spec = editGrid(page, QStringLiteral("Grd_Spec"), {"", "Code", "Description", "Value", "Remark"});
    layout->addWidget(Grd_Spec, 1);
    auto* form = new QFormLayout;
    Edt_Spec_Value = Item_Form_Edit(page, QStringLiteral("Edt_Spec_Value"), 20);
    Edt_Spec_Remark = Item_Form_Edit(page, QStringLiteral("Edt_Spec_Remark"), 250);
    Btn_Spec_Update = Item_Form_Button(page, QStringLiteral("Btn_Spec_Update"), QStringLiteral("Update"));
    form->addRow(QStringLiteral("Value"), Edt_Spec_Value);
    form->addRow(QStringLiteral("Remark"), Edt_Spec_Remark);
    form->addRow(Btn_Spec_Update);
    layout->addLayout(form);
    // Column 3 is the value and column 4 the remark. The row can be -1 when nothing is current,
    // for example after the grid has been emptied, and then the edits keep their text.
    On_Item_Signal(this, Grd_Spec, &QTableWidget::itemSelectionChanged, "FRM_UPDATE_ITEM.SpecRow", [this] {
        const int r = Grd_Spec->currentRow();
        if (r < 0)
            return;
        Edt_Spec_Value->setText(cellText(Grd_Spec, r, 3));
        Edt_Spec_Remark->setText(cellText(Grd_Spec, r, 4));
    });
    On_Item_Signal(this, Btn_Spec_Update, &QPushButton::clicked, "FRM_UPDATE_ITEM.SpecUpdate", [this] {
        const int r = Grd_Spec->currentRow();
        if (r < 0)
            return;
        setCell(Grd_Spec, r, 3, Edt_Spec_Value->text());
        setCell(Grd_Spec, r, 4, Edt_Spec_Remark->text());
    });
    return page;
}

// Builds the page of customer-specific names for the item. The edits under the grid hold one alias
// line at a time, and New, Update and Delete change the grid rows only; the database is written by
// ok().
QWidget* TFRM_UPDATE_ITEM::buildAlias() {
    auto* page = Make_Named<QWidget>(Pgc_Item, "Tbs_Alias");
    auto* layout = new QVBoxLayout(page);
    // The order of these six columns is a contract: loadAliases, aliasRowSelected, aliasUpdate and
    // ok() all address them by number, from customer code at 0 to the description at 5.
    Grd_Alias = editGrid(
        page, QStringLiteral("Grd_Alias"),
        {"Cust code", "Cust name", "Site", "Site Description", "Item Code", "Item Modified description"});
    layout->addWidget(Grd_Alias, 1);
    auto* form = new QFormLayout;
    Edt_Alias_Cust = Item_Form_Edit(page, QStringLiteral("Edt_Alias_Cust"), 9);
    Btn_Alias_Search = Item_Form_Button(page, QStringLiteral("Btn_Alias_Search"), QStringLiteral("..."));
    Lbl_Alias_Cust_Name = Make_Named<QLabel>(page, "Lbl_Alias_Cust_Name");
    auto* custRow = new QHBoxLayout;
    custRow->addWidget(Edt_Alias_Cust);
    custRow->addWidget(Btn_Alias_Search);
    custRow->addWidget(Lbl_Alias_Cust_Name, 1);
    form->addRow(QStringLiteral("Customer"), custRow);
    Slct_Alias_Site = Code_Picker(page, QStringLiteral("Slct_Alias_Site"),
                                  {{},
                                   QStringLiteral("AND SITE_NUMBER="),
                                   QStringLiteral("SITE_NUMBER"),
                                   QStringLiteral("SITE_DESCRIPTION"),
                                   {}});
    // The site list depends on the customer, so its query is rebuilt whenever the picker is
    // entered. Setting it once here would freeze it to the customer typed at build time.
    Slct_Alias_Site->OnEnter = [this](QObject*) {
        Slct_Alias_Site->Sel_Sql = {QStringLiteral("select SITE_NUMBER,SITE_DESCRIPTION from %1 where "
                                                   "site_account_no>-1 and SITE_ACCOUNT_NO = %2")
                                        .arg(Site_Row_Shape().table())
                                        .arg(Item_Unit_Entry(Edt_Alias_Cust->text()))};
    };
    auto* siteRow = Picker_Row(Slct_Alias_Site);
    form->addRow(QStringLiteral("Site"), siteRow);
    Edt_Alias_Item = Item_Form_Edit(page, QStringLiteral("Edt_Alias_Item"), 16);
    Lbl_Alias_Item_Desc = Make_Named<QLabel>(page, "Lbl_Alias_Item_Desc");
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(Edt_Alias_Item);
    itemRow->addWidget(Lbl_Alias_Item_Desc, 1);
    form->addRow(QStringLiteral("Item code"), itemRow);
    Edt_Alias_Remark = Item_Form_Edit(page, QStringLiteral("Edt_Alias_Remark"), 80);
    form->addRow(QStringLiteral("Remark"), Edt_Alias_Remark);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Btn_Alias_New = Item_Form_Button(page, QStringLiteral("Btn_Alias_New"), QStringLiteral("New"));
    Btn_Alias_Update = Item_Form_Button(page, QStringLiteral("Btn_Alias_Update"), QStringLiteral("Update"));
    Btn_Alias_Delete = Item_Form_Button(page, QStringLiteral("Btn_Alias_Delete"), QStringLiteral("Delete"));
    for (QPushButton* b : {Btn_Alias_New, Btn_Alias_Update, Btn_Alias_Delete})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    On_Item_Signal(this, Edt_Alias_Cust, &QLineEdit::editingFinished, "FRM_UPDATE_ITEM.AliasCustomer",
                   [this] { aliasCustomerLeft(); });
    On_Item_Signal(this, Btn_Alias_Search, &QPushButton::clicked, "FRM_UPDATE_ITEM.AliasSearch", [this] {
        const int typed = Item_Unit_Entry(Edt_Alias_Cust->text());
        // A positive number already typed is passed in as the account to start from; anything else
        // opens the picker with 0.
        const OpenedForm picker = Open_Form(
            QStringLiteral("TFRM_SELECT_ACCOUNT"),
            {{QStringLiteral("Obj_TYPE"), 0}, {QStringLiteral("Locate_Account"), typed > 0 ? typed : 0}},
            true, this);
        // A result without this field reads as 0, which counts as no choice: the focus then goes
        // back to the customer edit instead of looking up a name.
        const int account = picker.fields.value(QStringLiteral("Locate_Account")).toInt();
        Edt_Alias_Cust->setText(QString::number(account));
        // setText does not emit editingFinished, so the name lookup has to be called here.
        if (account > 0)
            aliasCustomerLeft();
        else
            Edt_Alias_Cust->setFocus();
    });
    On_Item_Signal(this, Edt_Alias_Item, &QLineEdit::editingFinished, "FRM_UPDATE_ITEM.AliasItem", [this] {
        QString text;
        Get_Item_Desc(Edt_Alias_Item->text(), text);
        Lbl_Alias_Item_Desc->setText(text);
    });
    On_Item_Signal(this, Grd_Alias, &QTableWidget::itemSelectionChanged, "FRM_UPDATE_ITEM.AliasRow",
                   [this] { aliasRowSelected(); });
    On_Item_Signal(this, Btn_Alias_New, &QPushButton::clicked, "FRM_UPDATE_ITEM.AliasNew", [this] {
        // The braced list needs a single pointer type, hence the cast of the site picker to its
        // QLineEdit base.
        for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_Alias_Cust),
                             static_cast<QLineEdit*>(Slct_Alias_Site), Edt_Alias_Item, Edt_Alias_Remark})
            e->clear();
        Lbl_Alias_Cust_Name->clear();
        Slct_Alias_Site->DLabel->clear();
        // The caption doubles as the mode flag: any text other than the translated "Update" makes
        // the next press of this button append a row. The translations of "Add" and "Update" must
        // therefore differ.
        Btn_Alias_Update->setText(Translate_Word(QStringLiteral("Add")));
    });
    On_Item_Signal(this, Btn_Alias_Update, &QPushButton::clicked, "FRM_UPDATE_ITEM.AliasUpdate",
                   [this] { aliasUpdate(); });
    // Removes the row from the grid only. The deletion reaches the database when ok() saves the
    // remaining rows.
    On_Item_Signal(this, Btn_Alias_Delete, &QPushButton::clicked, "FRM_UPDATE_ITEM.AliasDelete", [this] {
        if (Grd_Alias->currentRow() >= 0)
            Grd_Alias->removeRow(Grd_Alias->currentRow());
    });
    return page;
}

// Loads on the first showing rather than in the constructor, so that the opener can set ITEM_CODE
// and called_from_main in between. Later show events, such as after hiding the window, must not
// load again, as that would overwrite what the user has typed.
void TFRM_UPDATE_ITEM::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before loading, so a load that fails is not tried again on the next show event.
    m_shown = true;
    guarded("FRM_UPDATE_ITEM.Show", [this] { load(); });
}

// Reads the item and fills the controls from m_item. The combos are filled before their values are
// selected, and the property and alias grids stay empty until their pages are opened. If the item
// is not found, the function leaves before any control is filled.
void TFRM_UPDATE_ITEM::load() {
    // Both flags mean "this grid holds what the database holds"; ok() saves a grid only if its
    // flag is set.
    SpecGridShown = false;
    AliasGridShown = false;
    const std::optional<ItemDetails> item = Read_Item_Details(ITEM_CODE);
    if (!item)
        return;
    // Kept as the state last read: ok() starts from a copy of it, and the satellite functions take
    // the item code from it.
    m_item = *item;
    fillValueCombo(Cmb_Unit_Code, 301);
    fillValueCombo(Cmb_Tax_Code, 302);
    Edt_Item_Code->setText(m_item.itemCode);
    Edt_Description->setText(m_item.description);
    Edt_Description_Eng->setText(m_item.descriptionEng);
    Edt_Short_Description->setText(m_item.shortDescription);
    Edt_Short_Description_Eng->setText(m_item.shortDescriptionEng);
    selectValue(Cmb_Unit_Code, m_item.unitCode);
    selectValue(Cmb_Tax_Code, m_item.taxCode);
    Chk_Un_Taxed->setChecked(m_item.unTaxed);
    Edt_Base_Factor->setText(number(m_item.baseFactor));
    // Both pages are set explicitly, since setText does not trigger the textEdited connections
    // that mirror them.
    for (QLineEdit* e : {Edt_Max_Qnt, Edt_PMax_Qnt})
        e->setText(number(m_item.maxQnt));
    for (QLineEdit* e : {Edt_Min_Qnt, Edt_PMin_Qnt})
        e->setText(number(m_item.minQnt));
    Slct_Sell_Unit->setText(QString::number(m_item.sellUnit));
    Edt_Sell_Pkg_Size->setText(QString::number(m_item.sellPkgSize));
    Slct_Purchase_Unit->setText(QString::number(m_item.purchaseUnit));
    Edt_Purchase_Pkg_Size->setText(QString::number(m_item.purchasePkgSize));
    Slct_Trns_Grp_C->setText(QString::number(m_item.trnsGrpC));
    Slct_Trns_Grp_T->setText(QString::number(m_item.trnsGrpT));
    Slct_Production_Code->setText(QString::number(m_item.productionCode));
    for (TSlctAdo* picker :
         {Slct_Sell_Unit, Slct_Purchase_Unit, Slct_Trns_Grp_C, Slct_Trns_Grp_T, Slct_Production_Code})
        picker->Do_Tran(picker);
    Chk_Weigh_On_Exit->setChecked(m_item.weighOnExit);
    Chk_Weigh_On_Entry->setChecked(m_item.weighOnEntry);
    for (int g = 0; g < Item_Base_Quantity_Count; ++g) {
        CalcGroup& c = Calc[g];
        // button() returns null for an option number that has no button. Then none is checked,
        // checkedId() is -1 and showCalcPanels hides both panels.
        if (QAbstractButton* b = c.options->button(m_item.calc[g].option))
            b->setChecked(true);
        c.baseItem->setText(m_item.calc[g].baseItem);
        QString desc;
        Get_Item_Desc(m_item.calc[g].baseItem, desc);
        c.baseItemDesc->setText(desc);
        c.baseQuantity->setText(Item_Shown_Base_Quantity(number(m_item.calc[g].quantity)));
        showCalcPanels(g);
    }
    for (int s = 0; s < int(Satellites.size()); ++s)
        loadSatellite(s);
    // The calculation tabs, with the satellite grids inside them, are available only when the form
    // was opened with called_from_main set.
    Pgc_Sell_Calc->setVisible(called_from_main);
    Pgc_Purchase_Calc->setVisible(called_from_main);
    Pgc_Sell_Calc->setCurrentIndex(0);
    Pgc_Purchase_Calc->setCurrentIndex(0);
    // Ends on the sell page, for which pageShown does nothing, so neither of the two grids is read
    // until the user asks for it.
    Pgc_Item->setCurrentWidget(Tbs_Sell);
}

// Matches the panels to the checked option: 1 shows the base item, 2 shows the grid, and 0 or no
// choice shows neither. The default pricing button belongs to option 0 of the sale price page.
void TFRM_UPDATE_ITEM::showCalcPanels(int group) {
    const CalcGroup& c = Calc[group];
    const int option = c.options->checkedId();
    c.basePanel->setVisible(option == 1);
    c.gridPanel->setVisible(option == 2);
    if (group == 0)
        Btn_Default_Pricing->setVisible(option == 0);
}

// Refills a grid from the database and rebuilds s.stored alongside it. The rule is that stored[r]
// holds the code under which row r is saved, or an empty string for a row not yet saved; rows not
// yet posted disappear in a reload.
void TFRM_UPDATE_ITEM::loadSatellite(int index) {
    Satellite& s = Satellites[index];
    const QList<ItemSatelliteRow> rows = Read_Item_Satellites(s.kind, m_item.itemCode, s.side);
    s.grid->setRowCount(int(rows.size()));
    s.stored.clear();
    for (int r = 0; r < rows.size(); ++r) {
        QString desc;
        Get_Item_Desc(rows[r].item, desc);
        setCell(s.grid, r, 0, rows[r].item);
        setCell(s.grid, r, 1, desc);
        // Replacement grids have two columns only, so there is no quantity cell to fill.
        if (s.kind != ItemSatellite::Replace)
            setCell(s.grid, r, 2, number(rows[r].quantity));
        s.stored << rows[r].item;
    }
}

// Appends an empty row, unless the last one is still unsaved and without an item, so at most one
// blank row waits at the bottom. Only the replacement grids explain this with a message; the
// others just ignore the click.
void TFRM_UPDATE_ITEM::newSatelliteRow(int index) {
    Satellite& s = Satellites[index];
    const int last = s.grid->rowCount() - 1;
    // Both tests are needed. A last row with a picked but unposted item has an empty stored entry
    // and a filled cell, and does not block a new row.
    if (last >= 0 && s.stored.value(last).isEmpty() && cellText(s.grid, last, 0).isEmpty()) {
        if (s.kind == ItemSatellite::Replace)
            Show_Msg(Translate_Word(QStringLiteral(
                "Attempt for Empty Record, click on the Item code cell in the new record Row")));
        return;
    }
    // With three saved rows, last is 2: the new row goes in at index 3 and stored gets a fourth,
    // empty entry, which keeps the two in step. The quantity starts at 1.
    s.grid->insertRow(last + 1);
    s.stored << QString();
    setCell(s.grid, last + 1, 0, QString());
    if (s.kind != ItemSatellite::Replace)
        setCell(s.grid, last + 1, 2, QStringLiteral("1"));
    // Makes the new row current, because picking, posting and deleting all act on the current row.
    s.grid->setCurrentCell(last + 1, 0);
}

// Puts the picked code and its description into the current row's cells but leaves s.stored alone.
// If a row saved as "A1" is changed to "B2", stored still says "A1", and posting can hand over
// both the old and the new code.
void TFRM_UPDATE_ITEM::pickSatelliteItem(int index) {
    Satellite& s = Satellites[index];
    const int r = s.grid->currentRow();
    if (r < 0)
        return;
    // The purchase side's replacements may be any item; the other grids only items with a unit.
    const int unitFilter = index == PurchaseReplace ? 0 : 2;
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                                        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")},
                                         {QStringLiteral("GROUP_CODE"), QString()},
                                         {QStringLiteral("Unit_Code"), unitFilter}},
                                        true, this);
    const QString code = picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString();
    QString desc;
    Get_Item_Desc(code, desc);
    setCell(s.grid, r, 0, code);
    setCell(s.grid, r, 1, desc);
}

// Saves the current row at once, without waiting for Ok, and then reloads the grid so that cells
// and stored codes match the database again.
void TFRM_UPDATE_ITEM::postSatellite(int index) {
    Satellite& s = Satellites[index];
    const int r = s.grid->currentRow();
    if (r < 0)
        return;
    // A replacement has no quantity column and passes 0. In the other grids, text that does not
    // parse as a number also becomes 0.
    const ItemSatelliteRow row{cellText(s.grid, r, 0), s.kind == ItemSatellite::Replace
                                                           ? 0.0
                                                           : cellText(s.grid, r, 2).trimmed().toDouble()};
    // The stored code tells the save which row is being changed; it is empty for a row that was
    // added and never posted.
    Save_Item_Satellite(s.kind, m_item.itemCode, s.side, s.stored.value(r), row);
    loadSatellite(index);
}

// Removes the current row. A row that was never posted has no stored code, so nothing is deleted
// in the database and the reload alone makes it vanish.
void TFRM_UPDATE_ITEM::deleteSatellite(int index) {
    Satellite& s = Satellites[index];
    const int r = s.grid->currentRow();
    if (r < 0)
        return;
    // The stored code is used, not the cell, because the cell may already show another item that
    // was picked but not posted.
    if (!s.stored.value(r).isEmpty())
        Delete_Item_Satellite(s.kind, m_item.itemCode, s.stored.value(r));
    loadSatellite(index);
}

// Opens the default price form for this item, under the contract type from the settings. A
// negative setting switches the button off: the click does nothing.
void TFRM_UPDATE_ITEM::defaultPricing() {
    const int contractType = ini::general::defPriceContractType();
    if (contractType < 0)
        return;
    Open_Form(QStringLiteral("TFrm_item_def_price_f"),
              {{QStringLiteral("Contract_type"), contractType},
               {QStringLiteral("item_code"), m_item.itemCode.trimmed()},
               {QStringLiteral("item_desc"), m_item.description.trimmed()}},
              true, this);
}

// Loads the property or alias grid when its page comes to the front and notes that it was loaded.
// Without the note ok() would skip the grid; setting it without loading would make ok() save an
// empty list.
void TFRM_UPDATE_ITEM::pageShown() {
    if (Pgc_Item->currentWidget() == Tbs_Specification) {
        SpecGridShown = true;
        loadSpecifications();
    } else if (Pgc_Item->currentWidget() == Tbs_Alias) {
        AliasGridShown = true;
        loadAliases();
    }
}

// Fills columns 1 to 4 and leaves column 0 without cells. ok() reads the same columns back, so the
// numbers here and there have to change together.
void TFRM_UPDATE_ITEM::loadSpecifications() {
    const QList<ItemSpecLine> lines = Read_Item_Specifications(m_item.itemCode);
    Grd_Spec->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        setCell(Grd_Spec, r, 1, QString::number(lines[r].specId));
        setCell(Grd_Spec, r, 2, lines[r].description);
        setCell(Grd_Spec, r, 3, lines[r].value);
        setCell(Grd_Spec, r, 4, lines[r].remark);
    }
    const int width = Grd_Spec->viewport()->width();
    // Shares of the visible width in percent, rounded down by the integer division: at 640 pixels
    // the first column gets 12 and the second 96. The last column stretches over whatever remains.
    const std::array<int, 5> percent = {2, 15, 20, 30, 30};
    for (int c = 0; c < 5; ++c)
        Grd_Spec->setColumnWidth(c, width * percent[c] / 100);
}

void TFRM_UPDATE_ITEM::loadAliases() {
    const QList<ItemAliasLine> lines = Read_Item_Aliases(m_item.itemCode);
    Grd_Alias->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const ItemAliasLine& l = lines[r];
        // Listed in the column order set by buildAlias; a swap here would send the values into the
        // wrong fields when ok() reads the row back.
        const QStringList cells = {l.custCode,        l.custName, l.site,
                                   l.siteDescription, l.itemMix,  l.description};
        for (int c = 0; c < cells.size(); ++c)
            setCell(Grd_Alias, r, c, cells[c]);
    }
}

// Looks up the customer's name after the code edit is left. editingFinished can come twice for one
// entry, on Enter and again when the focus goes, so old_customer remembers the last text and skips
// the repeat.
void TFRM_UPDATE_ITEM::aliasCustomerLeft() {
    const QString text = Edt_Alias_Cust->text();
    if (text == old_customer)
        return;
    old_customer = text;
    bool isNumber = false;
    const int code = text.trimmed().toInt(&isNumber);
    // Text that is not a whole number, including an empty edit or one too large for an int, clears
    // the name. old_customer is cleared as well, so entering the earlier code again triggers a
    // fresh lookup.
    if (!isNumber) {
        Lbl_Alias_Cust_Name->clear();
        old_customer.clear();
        return;
    }
    if (const std::optional<AccountRow> account = Read_Account(code))
        Lbl_Alias_Cust_Name->setText(account->name.trimmed());
}

// Copies the selected alias row into the edits. The customer and site names come from the grid,
// but the item's description is looked up, because column 5 holds the customer's own wording and
// not the item's.
void TFRM_UPDATE_ITEM::aliasRowSelected() {
    const int r = Grd_Alias->currentRow();
    if (r < 0)
        return;
    Edt_Alias_Cust->setText(cellText(Grd_Alias, r, 0));
    Lbl_Alias_Cust_Name->setText(cellText(Grd_Alias, r, 1));
    Slct_Alias_Site->setText(cellText(Grd_Alias, r, 2));
    Slct_Alias_Site->DLabel->setText(cellText(Grd_Alias, r, 3));
    Edt_Alias_Item->setText(cellText(Grd_Alias, r, 4));
    Edt_Alias_Remark->setText(cellText(Grd_Alias, r, 5));
    QString desc;
    Get_Item_Desc(Edt_Alias_Item->text(), desc);
    Lbl_Alias_Item_Desc->setText(desc);
}

// Writes the edits into the grid, either over the current row or, after New, into a row appended
// at the end. The caption of the button decides which, and it is set back to "Update" after an
// append.
void TFRM_UPDATE_ITEM::aliasUpdate() {
    int target = Grd_Alias->currentRow();
    if (Btn_Alias_Update->text() != Translate_Word(QStringLiteral("Update"))) {
        target = Grd_Alias->rowCount();
        Grd_Alias->insertRow(target);
        Btn_Alias_Update->setText(Translate_Word(QStringLiteral("Update")));
    }
    // Reached with -1 when the button is in update mode and no row is current; there is nothing to
    // write to then.
    if (target < 0)
        return;
    const QStringList cells = {Edt_Alias_Cust->text(),  Lbl_Alias_Cust_Name->text(),
                               Slct_Alias_Site->text(), Slct_Alias_Site->DLabel->text(),
                               Edt_Alias_Item->text(),  Edt_Alias_Remark->text()};
    for (int c = 0; c < cells.size(); ++c)
        setCell(Grd_Alias, target, c, cells[c]);
    // Keeps the written row current, so a further press of the button changes this same row.
    Grd_Alias->setCurrentCell(target, 0);
}

// Validates, saves and closes. Both checks run before the first write, so a refused entry leaves
// the dialog open with the typed values and saves nothing.
void TFRM_UPDATE_ITEM::ok() {
    std::array<QString, Item_Base_Quantity_Count> quantities;
    for (int g = 0; g < Item_Base_Quantity_Count; ++g)
        quantities[g] = Calc[g].baseQuantity->text();
    const QString refusal = Item_Update_Refusal(quantities, Slct_Production_Code->text());
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    if (const QString wrong =
            Item_Quantities_Refusal(Edt_Base_Factor->text(), Edt_Max_Qnt->text(), Edt_Min_Qnt->text());
        !wrong.isEmpty()) {
        Show_Msg(wrong);
        return;
    }
    // Starting from the loaded item keeps the fields this form has no control for at their stored
    // values.
    ItemDetails d = m_item;
    d.description = Edt_Description->text();
    d.descriptionEng = Edt_Description_Eng->text();
    d.shortDescription = Edt_Short_Description->text();
    d.shortDescriptionEng = Edt_Short_Description_Eng->text();
    d.modifFlag = Item_Modif_Flag(d.itemCode, d.modifFlag);
    d.unTaxed = Chk_Un_Taxed->isChecked();
    d.weighOnExit = Chk_Weigh_On_Exit->isChecked();
    d.weighOnEntry = Chk_Weigh_On_Entry->isChecked();
    // The code comes from the item data, not from the combo position. With nothing selected,
    // currentData() is empty and toInt() gives 0.
    d.unitCode = Cmb_Unit_Code->currentData().toInt();
    d.taxCode = Cmb_Tax_Code->currentData().toInt();
    d.baseFactor = Item_Quantity_Entry(Edt_Base_Factor->text());
    d.maxQnt = Item_Quantity_Entry(Edt_Max_Qnt->text());
    d.minQnt = Item_Quantity_Entry(Edt_Min_Qnt->text());
    d.trnsGrpC = Item_Unit_Entry(Slct_Trns_Grp_C->text());
    d.trnsGrpT = Item_Unit_Entry(Slct_Trns_Grp_T->text());
    d.productionCode = Item_Unit_Entry(Slct_Production_Code->text());
    for (int g = 0; g < Item_Base_Quantity_Count; ++g) {
        const CalcGroup& c = Calc[g];
        // Gathers what was typed in the base item panel as an option of kind 1, the "By Base Item"
        // choice.
        const ItemCalcOption typed{1, c.baseItem->text().trimmed(),
                                   c.baseQuantity->text().trimmed().toDouble()};
        // The checked option, the typed base item values and the values as loaded all go in,
        // because the panel's edits may hold text although another option is checked.
        d.calc[g] = Item_Calc_Option(c.options->checkedId(), typed, m_item.calc[g]);
    }
    d.purchaseUnit = Item_Unit_Entry(Slct_Purchase_Unit->text());
    d.purchasePkgSize = Item_Unit_Entry(Edt_Purchase_Pkg_Size->text());
    d.sellUnit = Item_Unit_Entry(Slct_Sell_Unit->text());
    d.sellPkgSize = Item_Unit_Entry(Edt_Sell_Pkg_Size->text());
    Save_Item_Details(d);
    accept();
    // A grid whose page was never opened has no rows because nothing was read, not because the
    // item has none. Saving it would pass an empty list, so the flag must be checked first.
    if (SpecGridShown) {
        QList<ItemSpecLine> lines;
        // The specification id is parsed back from the text in column 1, where loadSpecifications
        // put it.
        for (int r = 0; r < Grd_Spec->rowCount(); ++r)
            lines.append({cellText(Grd_Spec, r, 1).toInt(), cellText(Grd_Spec, r, 2),
                          cellText(Grd_Spec, r, 3), cellText(Grd_Spec, r, 4)});
        Save_Item_Specifications(d.itemCode, lines);
    }
    // The rows are read as they stand in the grid, so aliases added, changed or deleted on the
    // page are saved together here; text left in the edits without pressing Update is not
    // included.
    if (AliasGridShown) {
        QList<ItemAliasLine> lines;
        for (int r = 0; r < Grd_Alias->rowCount(); ++r)
            lines.append({cellText(Grd_Alias, r, 0), cellText(Grd_Alias, r, 1), cellText(Grd_Alias, r, 2),
                          cellText(Grd_Alias, r, 3), cellText(Grd_Alias, r, 4), cellText(Grd_Alias, r, 5)});
        Save_Item_Aliases(d.itemCode, lines);
    }
}
