#include "production/forms/recipes/frm_batch_books.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "masterdata/accounts/accounts.h"
#include "production/forms/recipes/frm_batch_ticket.h"
#include "production/recipes/batch_books.h"
#include "production/recipes/raw_sources.h"
#include "production/recipes/recipe_store.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kBookStatuses = 3001, kGradingTypes = 3100, kItemStatuses = 3005;

TSlctAdo* modifBookPicker(QWidget* parent, const char* name) {
    return Make_Code_Picker(parent, name,
                            QStringLiteral("select MBK_NO, MBK_DESCRIPTION from XQ_MODIF_BOOKS where 1 = 1"),
                            "MBK_NO", "MBK_DESCRIPTION");
}

void showCode(TSlctAdo* p, int code, bool zeroIsEmpty = true) {
    if (zeroIsEmpty && code == 0) {
        p->clear();
        p->DLabel->setText(p->EMPTY_SELECT);
        return;
    }
    p->setText(QString::number(code));
    p->Do_Tran(p);
}

void clearCode(TSlctAdo* p) {
    p->clear();
    p->DLabel->setText(p->EMPTY_SELECT);
}

} // namespace

// --- New item dialog ------------------------------------------------------------------------------

TFrm_New_Batch_Book_Item::TFrm_New_Batch_Book_Item(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_New_Batch_Book_Item"));
    setWindowTitle(Translated_Caption("New Batch Book Item"));
    Edt_Item_Code = Make_Named<TSlctAdo>(this, "Edt_Item_Code");
    Edt_Item_Code->setMaxLength(16);
    static_cast<TSlctAdo*>(Edt_Item_Code)->OnDblClick = [this](QObject*) {
        guarded("TFrm_New_Batch_Book_Item.Item_CodeDblClick", [this] { Item_Code_DblClick(); });
    };
    static_cast<TSlctAdo*>(Edt_Item_Code)->OnExit = [this](QObject*) {
        guarded("TFrm_New_Batch_Book_Item.Item_CodeExit", [this] { Item_Code_Exit(); });
    };
    Edt_Item_Desc = Make_Named_Edit(this, "Edt_Item_Desc", true);
    Grp_Location = new QGroupBox(Translated_Caption("Location"), this);
    Grp_Location->setObjectName(QStringLiteral("Grp_Location"));
    Select_Plant =
        Make_Code_Picker(Grp_Location, "Select_Plant",
                         QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_IS_COMPANY = 'F'")
                             .arg(Plant_Row_Shape().table()),
                         "B_P_NUM", "B_P_NAME");
    Select_Plant->OnExit = [this](QObject*) {
        guarded("TFrm_New_Batch_Book_Item.PlantExit", [this] { Plant_Exit(); });
    };
    Select_Batch_Unit =
        Make_Code_Picker(Grp_Location, "Select_Batch_Unit", QString(), "BU_NUMBER", "BU_DESCRIPTION");
    Select_Batch_Unit->Sel_Sql.clear();
    Select_Batch_Unit->OnDblClick = [this](QObject* s) {
        // The unit list opens only once a plant limits it.
        if (!Select_Batch_Unit->Sel_Sql.isEmpty())
            Select_Batch_Unit->Do_Select(s);
    };
    Select_Batch_Unit->OnExit = [this](QObject* s) {
        if (!Select_Batch_Unit->Sel_Sql.isEmpty())
            Select_Batch_Unit->Do_Tran(s);
    };
    auto* loc = new QGridLayout(Grp_Location);
    loc->addWidget(new QLabel(Translated_Caption("Plant"), Grp_Location), 0, 0);
    loc->addWidget(Picker_Row(Grp_Location, Select_Plant), 0, 1);
    loc->addWidget(new QLabel(Translated_Caption("Batch Unit"), Grp_Location), 1, 0);
    loc->addWidget(Picker_Row(Grp_Location, Select_Batch_Unit), 1, 1);

    Grp_Duplicate = new QGroupBox(Translated_Caption("Duplication Source"), this);
    Grp_Duplicate->setObjectName(QStringLiteral("Grp_Duplicate"));
    Edt_Dup_Code = Make_Named_Edit(Grp_Duplicate, "Edt_Dup_Code", true);
    Edt_Dup_Desc = Make_Named_Edit(Grp_Duplicate, "Edt_Dup_Desc", true);
    Lbl_Dup_Location = Make_Named<QLabel>(Grp_Duplicate, "Lbl_Dup_Location");
    auto* dup = new QVBoxLayout(Grp_Duplicate);
    dup->addWidget(Widget_Row(Grp_Duplicate, {Edt_Dup_Code, Edt_Dup_Desc}));
    dup->addWidget(Lbl_Dup_Location);
    Chk_Duplicate = new QCheckBox(Translated_Caption("Duplicate"), this);
    Chk_Duplicate->setObjectName(QStringLiteral("Chk_Duplicate"));
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(
        Caption_Grid(this, {{" Item Code ", Edt_Item_Code}, {" Item Description ", Edt_Item_Desc}}));
    lay->addWidget(Grp_Location);
    lay->addWidget(Chk_Duplicate);
    lay->addWidget(Grp_Duplicate);
    lay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_New_Batch_Book_Item.Btn_OkClick", [this] { Btn_OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Chk_Duplicate, &QCheckBox::toggled, this, [this](bool on) { Grp_Duplicate->setVisible(on); });
}

void TFrm_New_Batch_Book_Item::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_New_Batch_Book_Item.FormShow", [this] {
        Grp_Location->setVisible(Get_Prod_Plant);
        const QString preset = New_Item_Code.trimmed();
        if (!preset.isEmpty()) {
            Edt_Item_Code->setText(preset);
            Item_Code_Exit();
            Edt_Item_Code->setReadOnly(true);
            Select_Plant->setFocus();
        } else {
            Edt_Item_Code->setFocus();
        }
        if (!Item_Code_d.trimmed().isEmpty()) {
            QString desc;
            Get_Item_Desc(Item_Code_d.trimmed(), desc);
            Edt_Dup_Code->setText(Item_Code_d.trimmed());
            Edt_Dup_Desc->setText(desc);
            if (Prod_Plant_d > 0)
                Lbl_Dup_Location->setText(QStringLiteral("%1 / %2").arg(Prod_Plant_d).arg(Prod_Batch_Unit_d));
            Chk_Duplicate->setChecked(true);
            Grp_Duplicate->setVisible(true);
        } else {
            Chk_Duplicate->setChecked(false);
            Chk_Duplicate->setVisible(false);
            Grp_Duplicate->setVisible(false);
        }
        if (Prod_Plant_d > 0) {
            showCode(Select_Plant, Prod_Plant_d);
            Plant_Exit();
            if (Prod_Batch_Unit_d > 0)
                showCode(Select_Batch_Unit, Prod_Batch_Unit_d);
        }
    });
}

void TFrm_New_Batch_Book_Item::Item_Code_Exit() {
    QString desc;
    Get_Item_Desc(Edt_Item_Code->text().trimmed(), desc);
    Edt_Item_Desc->setText(desc);
}

void TFrm_New_Batch_Book_Item::Item_Code_DblClick() {
    if (Edt_Item_Code->isReadOnly())
        return;
    const OpenedForm picked =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("Unit_Code"), 0}, {QStringLiteral("ITEM_CODE"), QString()}}, true, this);
    const QString code = picked.fields.value(QStringLiteral("ITEM_CODE")).toString();
    if (!picked.available || picked.result != QDialog::Accepted || code.isEmpty())
        return;
    Edt_Item_Code->setText(code);
    Item_Code_Exit();
}

void TFrm_New_Batch_Book_Item::Plant_Exit() {
    const int plant = parseWholeNumber(Select_Plant->text()).value_or(0);
    if (plant > 0) {
        Select_Plant->Do_Tran(Select_Plant);
        Select_Batch_Unit->Sel_Sql = {
            QStringLiteral("select BU_NUMBER, BU_DESCRIPTION from XQ_BATCH_UNITS where BU_PLANT = %1")
                .arg(plant)};
    } else {
        Select_Batch_Unit->Sel_Sql.clear();
    }
}

void TFrm_New_Batch_Book_Item::Btn_OkClick() {
    if (Edt_Item_Desc->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Item Code Is Missing or Incorrect"));
        return;
    }
    const int plant = Get_Prod_Plant ? parseWholeNumber(Select_Plant->text()).value_or(0) : 0;
    const int unit = Get_Prod_Plant ? parseWholeNumber(Select_Batch_Unit->text()).value_or(0) : 0;
    if (Get_Prod_Plant && (plant <= 0 || unit <= 0)) {
        Show_Msg(Translated_Caption("Plant/Batch Unit are Missing or Incorrect"));
        return;
    }
    const QString code = Edt_Item_Code->text().trimmed();
    if (Batch_Book_Item_Exists(BBI_BOOK_NO, code, plant, unit)) {
        Show_Msg(Translated_Caption("Item Exist"));
        return;
    }
    New_Item_Code = code;
    New_Prod_Plant = plant;
    New_Prod_Batch_Unit = unit;
    Do_Duplicate = Chk_Duplicate->isChecked() && !Item_Code_d.trimmed().isEmpty();
    accept();
}

// --- Books screen ---------------------------------------------------------------------------------

Tfrm_Batch_Books::Tfrm_Batch_Books(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Batch_Books"));
    setWindowTitle(Translated_Caption("Batch Books"));
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_Batch_Book = new TQZRZQQuery(this);
    Qry_Items = new TQZRZQQuery(this);
    Qry_History = new TQZRZQQuery(this);
    Qry_Sources = new TQZRZQQuery(this);

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Books = Add_Named_Page(PageControl1, "Ts_Books", "Batch Books");
    Ts_Items = Add_Named_Page(PageControl1, "Ts_Items", "Items");
    Ts_Raw_Src = Add_Named_Page(PageControl1, "Ts_Raw_Src", "Raw Mat. Definitions");
    buildBooksTab();
    buildItemsTab();
    buildSourcesTab();

    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addWidget(StatusBar1);
    connectHandlers();
    setGridTitles();
    batch_book_view_tbl = 0;
}

void Tfrm_Batch_Books::buildBooksTab() {
    QWidget* b = Ts_Books;
    Pnl_Books_Grid = Make_Named<QWidget>(b, "Pnl_Books_Grid");
    Grd_Books = Make_Record_Grid(Pnl_Books_Grid, Qry_Batch_Book, m_books);
    Grd_Books->setObjectName(QStringLiteral("Grd_Books"));
    Edt_Code = Make_Named_Edit(b, "Edt_Code");
    Edt_Description = Make_Named_Edit(b, "Edt_Description");
    Edt_Description->setMaxLength(80);
    Select_Status = Make_Value_Code_Picker(b, "Select_Status", kBookStatuses);
    Select_Group = Make_Code_Picker(
        b, "Select_Group", QStringLiteral("select GROUPID, GROUPNAME from XQGROUPS where GROUPID > 0"),
        QStringLiteral("GROUPID"), QStringLiteral("GROUPNAME"));
    Select_Grade_Type = Make_Value_Code_Picker(b, "Select_Grade_Type", kGradingTypes);
    const char* retNames[] = {"Select_Ret_0",  "Select_Ret_10", "Select_Ret_20",
                              "Select_Ret_30", "Select_Ret_45", "Select_Ret_60"};
    for (int i = 0; i < 6; ++i)
        Select_Ret_Modif[size_t(i)] = modifBookPicker(b, retNames[i]);
    Btn_New = Make_Named_Button(b, "Btn_New", "New");
    Btn_Add = Make_Named_Button(b, "Btn_Add", "Update");
    Btn_Delete = Make_Named_Button(b, "Btn_Delete", "Delete");
    Btn_Copy = Make_Named_Button(b, "Btn_Copy", "Copy");
    Btn_Raw_Prices = Make_Named_Button(b, "Btn_Raw_Prices", "Raw Mat Prices");
    Btn_Qbf = Make_Named_Captioned<TXQQBF>(b, "Btn_Qbf", QStringLiteral("QBF"));
    Btn_Reports = Make_Named_Captioned<Txqprint>(b, "Btn_Reports", Translated_Caption("Reports"));
    Pnl_Books_Bottom = Make_Named<QWidget>(Pnl_Books_Grid, "Pnl_Books_Bottom");
    Pnl_Books_Bottom->hide();
    auto* gridLay = new QVBoxLayout(Pnl_Books_Grid);
    gridLay->setContentsMargins(0, 0, 0, 0);
    gridLay->addWidget(Grd_Books, 1);
    gridLay->addWidget(Pnl_Books_Bottom);
    Btn_Qbf->hide();
    Btn_Reports->hide();
    auto* returned = new QGroupBox(Translated_Caption(" Returned Concrete Modifications "), b);
    const char* bands[] = {"0 - 10", "10 - 20", "20 - 30", "30_45", "45 - 60", "60 +"};
    QList<QPair<const char*, QWidget*>> bandFields;
    for (int i = 0; i < 6; ++i)
        bandFields << qMakePair(bands[i], Picker_Row(returned, Select_Ret_Modif[size_t(i)]));
    returned->setLayout(Caption_Grid(returned, bandFields, 2));
    auto* books = new QVBoxLayout(b);
    books->addWidget(Pnl_Books_Grid, 1);
    books->addLayout(Caption_Grid(b,
                                  {{" Code ", Edt_Code},
                                   {" Description ", Edt_Description},
                                   {" Status ", Picker_Row(b, Select_Status)},
                                   {" Responsible Group ", Picker_Row(b, Select_Group)},
                                   {"Grading Type", Picker_Row(b, Select_Grade_Type)}},
                                  2));
    books->addWidget(returned);
    books->addLayout(
        Button_Row({Btn_New, Btn_Add, Btn_Delete, Btn_Copy, Btn_Raw_Prices, Btn_Qbf, Btn_Reports}));
}

void Tfrm_Batch_Books::buildItemsTab() {
    QWidget* it = Ts_Items;
    Lbl_Items_Book = Make_Named<QLabel>(it, "Lbl_Items_Book");
    PageControl2 = Make_Named<QTabWidget>(it, "PageControl2");
    Ts_Items_List = Add_Named_Page(PageControl2, "Ts_Items_List", "Items List");
    Ts_History = Add_Named_Page(PageControl2, "Ts_History", "History");
    QWidget* il = Ts_Items_List;
    Grd_Items = Make_Record_Grid(il, Qry_Items, m_items);
    Grd_Items->setObjectName(QStringLiteral("Grd_Items"));
    Edt_Search_Desc = Make_Named_Edit(il, "Edt_Search_Desc");
    Edt_Search_Code = Make_Named<TSlctAdo>(il, "Edt_Search_Code");
    static_cast<TSlctAdo*>(Edt_Search_Code)->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Batch_Books.Search_CodeDblClick", [this] {
            const OpenedForm picked = Open_Form(
                QStringLiteral("TFRM_SELECT_ITEM"),
                {{QStringLiteral("Unit_Code"), 0}, {QStringLiteral("ITEM_CODE"), QString()}}, true, this);
            const QString code = picked.fields.value(QStringLiteral("ITEM_CODE")).toString();
            if (picked.available && picked.result == QDialog::Accepted && !code.isEmpty())
                Edt_Search_Code->setText(code);
        });
    };
    Btn_Search = Make_Named_Button(il, "Btn_Search", "Search");
    Edt_Last_Ver = Make_Named_Edit(il, "Edt_Last_Ver", true);
    Edt_Last_Modif = Make_Named_Edit(il, "Edt_Last_Modif", true);
    Select_Item_Status = Make_Value_Code_Picker(il, "Select_Item_Status", kItemStatuses);
    Chk_Base_Only = new QCheckBox(Translated_Caption("Base only"), il);
    Chk_Base_Only->setObjectName(QStringLiteral("Chk_Base_Only"));
    Btn_Item_New = Make_Named_Button(il, "Btn_Item_New", "New");
    Btn_Item_Update = Make_Named_Button(il, "Btn_Item_Update", "Update");
    Btn_Mix_Recipe = Make_Named_Button(il, "Btn_Mix_Recipe", "Mix Recipe");
    Btn_Design = Make_Named_Button(il, "Btn_Design", "Design");
    Btn_Production = Make_Named_Button(il, "Btn_Production", "Production");
    auto* items = new QVBoxLayout(il);
    items->addWidget(Grd_Items, 1);
    items->addLayout(Caption_Grid(il,
                                  {{"Desc", Edt_Search_Desc},
                                   {"Code", Widget_Row(il, {Edt_Search_Code, Btn_Search})},
                                   {" Last Version ", Edt_Last_Ver},
                                   {" Last Modification Date ", Edt_Last_Modif},
                                   {" Status ", Picker_Row(il, Select_Item_Status)},
                                   {"", Chk_Base_Only}},
                                  2));
    items->addLayout(Button_Row({Btn_Item_New, Btn_Item_Update, Btn_Mix_Recipe, Btn_Design, Btn_Production}));
    buildHistoryPage();
    auto* itemsPage = new QVBoxLayout(it);
    itemsPage->addWidget(Lbl_Items_Book);
    itemsPage->addWidget(PageControl2, 1);
}

void Tfrm_Batch_Books::buildHistoryPage() {
    QWidget* h = Ts_History;
    Lbl_History_Item = Make_Named<QLabel>(h, "Lbl_History_Item");
    Grd_History = Make_Record_Grid(h, Qry_History, m_history);
    Grd_History->setObjectName(QStringLiteral("Grd_History"));
    Mem_Explain = Make_Named<QPlainTextEdit>(h, "Mem_Explain");
    Mem_Explain->setReadOnly(true);
    Mem_Explain->setMaximumHeight(60);
    Btn_Hist_Recipe = Make_Named_Button(h, "Btn_Hist_Recipe", "Mix Recipe");
    auto* history = new QVBoxLayout(h);
    history->addWidget(Lbl_History_Item);
    history->addWidget(Grd_History, 1);
    history->addWidget(new QLabel(Translated_Caption("Explain"), h));
    history->addWidget(Mem_Explain);
    history->addLayout(Button_Row({Btn_Hist_Recipe}));
}

void Tfrm_Batch_Books::buildSourcesTab() {
    QWidget* s = Ts_Raw_Src;
    Lbl_Src_Book = Make_Named<QLabel>(s, "Lbl_Src_Book");
    Pnl_Sources = Make_Named<QWidget>(s, "Pnl_Sources");
    QWidget* ps = Pnl_Sources;
    Grd_Sources = Make_Record_Grid(ps, Qry_Sources, m_sources);
    Grd_Sources->setObjectName(QStringLiteral("Grd_Sources"));
    buildSourceKeys();
    Edt_Src_Supp_Name = Make_Named_Edit(ps, "Edt_Src_Supp_Name", true);
    Edt_Src_Supp_Name->setEnabled(false);
    Edt_Default_Price = Make_Named_Edit(ps, "Edt_Default_Price");
    Edt_Src_Up = Make_Named_Edit(ps, "Edt_Src_Up");
    Edt_Src_Down = Make_Named_Edit(ps, "Edt_Src_Down");
    Btn_Src_New = Make_Named_Button(ps, "Btn_Src_New", "New");
    Btn_Src_Add = Make_Named_Button(ps, "Btn_Src_Add", "Update");
    Btn_Src_Delete = Make_Named_Button(ps, "Btn_Src_Delete", "Delete");
    Btn_Replacements = Make_Named_Button(ps, "Btn_Replacements", "Replacements");
    auto* sources = new QVBoxLayout(ps);
    sources->setContentsMargins(0, 0, 0, 0);
    sources->addWidget(Grd_Sources, 1);
    sources->addWidget(Pnl_Src_Keys);
    sources->addLayout(Caption_Grid(ps,
                                    {{"Supplier Name", Edt_Src_Supp_Name},
                                     {"Default Price", Edt_Default_Price},
                                     {"Max Dif Up %", Edt_Src_Up},
                                     {"Max Dif Dn %", Edt_Src_Down}},
                                    2));
    sources->addLayout(Button_Row({Btn_Src_New, Btn_Src_Add, Btn_Src_Delete, Btn_Replacements}));
    auto* srcPage = new QVBoxLayout(s);
    srcPage->addWidget(Lbl_Src_Book);
    srcPage->addWidget(Pnl_Sources, 1);
}

void Tfrm_Batch_Books::buildSourceKeys() {
    Pnl_Src_Keys = Make_Named<QWidget>(Pnl_Sources, "Pnl_Src_Keys");
    QWidget* k = Pnl_Src_Keys;
    Select_Src_Raw_Mat =
        Make_Code_Picker(k, "Select_Src_Raw_Mat",
                         QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_CODE > -1"),
                         QStringLiteral("RM_CODE"), QStringLiteral("RM_DESCRIPTION"));
    Edt_Src_Supplier = Make_Named<TSlctAdo>(k, "Edt_Src_Supplier");
    static_cast<TSlctAdo*>(Edt_Src_Supplier)->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Batch_Books.Btn_Supp_SearchClick", [this] { Btn_Supp_SearchClick(); });
    };
    static_cast<TSlctAdo*>(Edt_Src_Supplier)->OnExit = [this](QObject*) {
        guarded("Tfrm_Batch_Books.Supplier_Exit", [this] { Supplier_Exit(); });
    };
    Btn_Supp_Search = Make_Named_Button(k, "Btn_Supp_Search", "...");
    Select_Src_Plant =
        Make_Code_Picker(k, "Select_Src_Plant",
                         QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_NUMBER > 0")
                             .arg(Site_Row_Shape().table()),
                         QStringLiteral("SITE_NUMBER"), QStringLiteral("SITE_DESCRIPTION"));
    auto* keys = Caption_Grid(k, {{"Raw Material", Picker_Row(k, Select_Src_Raw_Mat)},
                                  {"Supplier", Widget_Row(k, {Edt_Src_Supplier, Btn_Supp_Search})},
                                  {"Plant", Picker_Row(k, Select_Src_Plant)}});
    keys->setContentsMargins(0, 0, 0, 0);
    k->setLayout(keys);
}

void Tfrm_Batch_Books::connectHandlers() {
    using F = Tfrm_Batch_Books;
    Guarded_Clicks<F>(
        this, {{Btn_New, "Tfrm_Batch_Books.Btn_NewClick", &F::Btn_NewClick},
               {Btn_Add, "Tfrm_Batch_Books.Btn_AddClick", &F::Btn_AddClick},
               {Btn_Delete, "Tfrm_Batch_Books.Btn_DeleteClick", &F::Btn_DeleteClick},
               {Btn_Copy, "Tfrm_Batch_Books.Btn_CopyClick", &F::Btn_CopyClick},
               {Btn_Raw_Prices, "Tfrm_Batch_Books.Btn_Raw_PricesClick", &F::Btn_Raw_PricesClick},
               {Btn_Search, "Tfrm_Batch_Books.Btn_SearchClick", &F::Btn_SearchClick},
               {Btn_Item_New, "Tfrm_Batch_Books.Btn_Item_NewClick", &F::Btn_Item_NewClick},
               {Btn_Item_Update, "Tfrm_Batch_Books.Btn_Item_UpdateClick", &F::Btn_Item_UpdateClick},
               {Btn_Mix_Recipe, "Tfrm_Batch_Books.Btn_Mix_RecipeClick", &F::Btn_Mix_RecipeClick},
               {Btn_Design, "Tfrm_Batch_Books.Btn_DesignClick", &F::Btn_DesignClick},
               {Btn_Production, "Tfrm_Batch_Books.Btn_ProductionClick", &F::Btn_ProductionClick},
               {Btn_Hist_Recipe, "Tfrm_Batch_Books.Btn_Hist_RecipeClick", &F::Btn_Hist_RecipeClick},
               {Btn_Supp_Search, "Tfrm_Batch_Books.Btn_Supp_SearchClick", &F::Btn_Supp_SearchClick},
               {Btn_Src_New, "Tfrm_Batch_Books.Btn_Src_NewClick", &F::Btn_Src_NewClick},
               {Btn_Src_Add, "Tfrm_Batch_Books.Btn_Src_AddClick", &F::Btn_Src_AddClick},
               {Btn_Src_Delete, "Tfrm_Batch_Books.Btn_Src_DeleteClick", &F::Btn_Src_DeleteClick},
               {Btn_Replacements, "Tfrm_Batch_Books.Btn_ReplacementsClick", &F::Btn_ReplacementsClick}});
    connect(Chk_Base_Only, &QCheckBox::clicked, this,
            [this] { guarded("Tfrm_Batch_Books.Chk_Base_OnlyClick", [this] { Items_List_Show(true); }); });
    connect(Grd_Items, &QTableView::doubleClicked, this,
            [this] { guarded("Tfrm_Batch_Books.Grd_ItemsDblClick", [this] { Btn_Mix_RecipeClick(); }); });
    connect(Grd_History, &QTableView::doubleClicked, this,
            [this] { guarded("Tfrm_Batch_Books.Grd_HistoryDblClick", [this] { Btn_Hist_RecipeClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = PageControl1->widget(index);
        if (page == Ts_Items)
            guarded("Tfrm_Batch_Books.Ts_ItemsShow", [this] { Items_Page_Show(); });
        else if (page == Ts_Raw_Src)
            guarded("Tfrm_Batch_Books.Ts_Raw_SrcShow", [this] { Sources_Show(); });
    });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = PageControl2->widget(index);
        if (page == Ts_History)
            guarded("Tfrm_Batch_Books.Ts_HistoryShow", [this] { History_Show(); });
        else if (page == Ts_Items_List)
            guarded("Tfrm_Batch_Books.Ts_Items_ListShow", [this] { Items_List_Show(false); });
    });
    Qry_Batch_Book->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Tfrm_Batch_Books.qry_batch_bookAfterScroll", [this] { bookMoved(); });
    };
    Qry_Items->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Tfrm_Batch_Books.Qry_ItemsAfterScroll", [this] { itemMoved(); });
    };
    Qry_History->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Tfrm_Batch_Books.Qry_HistoryAfterScroll", [this] { historyMoved(); });
    };
    Qry_Sources->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Tfrm_Batch_Books.Qry_SourcesAfterScroll", [this] { sourceMoved(); });
    };
}

void Tfrm_Batch_Books::setGridTitles() {
    m_grids.insert(Grd_Books, {Qry_Batch_Book,
                               m_books,
                               {{QStringLiteral("BBK_NO"), Translated_Caption("Code")},
                                {QStringLiteral("BBK_DESCRIPTION"), Translated_Caption("Description")},
                                {QStringLiteral("BBK_STATUS"), Translated_Caption("Status")},
                                {QStringLiteral("BBK_LAST_MODIFICATION"),
                                 Translated_Caption("Last Modification Date")}}});
    m_grids.insert(Grd_Items,
                   {Qry_Items,
                    m_items,
                    {{QStringLiteral("BBI_ITEM_CODE"), Translated_Caption("Item Code")},
                     {QStringLiteral("ITEM_DESC"), Translated_Caption("Item")},
                     {QStringLiteral("STATUS_DESC"), Translated_Caption("Status")},
                     {QStringLiteral("BBI_LAST_MODIF_DATE"), Translated_Caption("Last Modification Date")},
                     {QStringLiteral("BBI_LAST_VER"), Translated_Caption("Ver.")},
                     {QStringLiteral("MIX"), Translated_Caption("Mix")}}});
    m_grids.insert(Grd_History, {Qry_History,
                                 m_history,
                                 {{QStringLiteral("BBM_VER_NO"), Translated_Caption("Version No")},
                                  {QStringLiteral("BBM_BASE_ITEM"), Translated_Caption("Base Item")},
                                  {QStringLiteral("BASE_DESC"), Translated_Caption("Base Item Description")},
                                  {QStringLiteral("WEIGH_DESC"), Translated_Caption("Weigh Order")},
                                  {QStringLiteral("DISCHARGE_DESC"), Translated_Caption("Discharge Type")},
                                  {QStringLiteral("BBM_ACTIVE_DATE"), Translated_Caption("Active Date")},
                                  {QStringLiteral("BBM_MODIF_DATE"), Translated_Caption("Modification Date")},
                                  {QStringLiteral("EMPLOYEE_NAME"), Translated_Caption("Employee")}}});
    m_grids.insert(Grd_Sources,
                   {Qry_Sources,
                    m_sources,
                    {{QStringLiteral("BBS_RAW_MAT_CODE"), Translated_Caption("Code")},
                     {QStringLiteral("RM_DESCRIPTION"), Translated_Caption("Description")},
                     {QStringLiteral("BBS_SUPP_CODE"), Translated_Caption("Supplier Code")},
                     {QStringLiteral("NAME"), QString()},
                     {QStringLiteral("BBS_PLANT_CODE"), Translated_Caption("Plant Code")},
                     {QStringLiteral("SITE_DESCRIPTION"), Translated_Caption("Plant")},
                     {QStringLiteral("BBS_DEFAULT_PRICE"), Translated_Caption("Default Price")}}});
    for (QTableView* grid : {Grd_Books, Grd_Items, Grd_History, Grd_Sources})
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int column) {
            guarded("Tfrm_Batch_Books.TitleClick", [this, grid, column] { Sort_Grid(grid, column); });
        });
}

Tfrm_Batch_Books::~Tfrm_Batch_Books() {
    for (TQZRZQQuery* q : {Qry_Batch_Book, Qry_Items, Qry_History, Qry_Sources}) {
        q->AfterScroll = nullptr;
        q->Close();
    }
}

void Tfrm_Batch_Books::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("Tfrm_Batch_Books.FormShow", [this] {
        PageControl1->setCurrentWidget(Ts_Books);
        qry_batch_book_after_scrol_prev = nullptr;
        batch_book_view_tbl = ini::concrete::batchBooksViewTbl();
        if (batch_book_view_tbl != 0 && !buildDefinedGrid())
            batch_book_view_tbl = 0;
        PageControl2->setTabVisible(PageControl2->indexOf(Ts_History), false);
        after_show = true;
        Open_Books(0);
    });
}

void Tfrm_Batch_Books::arrange(QTableView* grid, const QList<Grid_Column_Title>& titles) {
    const GridInfo& g = m_grids[grid];
    std::vector<GridPlace> places;
    int pos = 1;
    for (const Grid_Column_Title& t : titles)
        places.push_back({pos++, t.fieldName, t.title, 0});
    Arrange_Grid_Columns(grid, g.model, g.query, places, int(places.size()));
}

void Tfrm_Batch_Books::Sort_Grid(QTableView* grid, int column) {
    if (!m_grids.contains(grid))
        return;
    GridInfo& g = m_grids[grid];
    // A grid built from its screen definition has the definition's columns.
    const bool defined = grid == Grd_Books && batch_book_view_tbl != 0;
    if (defined) {
        QList<Grid_Column_Title> titles;
        for (int c = 0; c < g.model->columnCount(); ++c) {
            const int f = g.model->fieldOfColumn(c);
            titles << Grid_Column_Title{f < 0 ? QString() : g.query->Fields(f).FieldName(),
                                        g.model->headerData(c, Qt::Horizontal).toString()};
        }
        g.titles = titles;
    }
    const QString before = g.query->sqlText();
    const QList<Grid_Column_Title> titles = g.titles;
    g.query->setSqlText(Sort_By_Column(before, g.titles, column));
    QString error;
    if (!Run_Tolerated(
            [&g] {
                g.query->Close();
                g.query->Open();
            },
            0, &error)) {
        g.titles = titles;
        g.query->setSqlText(before);
        g.query->Open();
        if (!defined)
            arrange(grid, g.titles);
        Show_Msg(Translated_Caption("Can not sort by the required field"));
        return;
    }
    if (!defined) {
        arrange(grid, g.titles);
        return;
    }
    // The titles show the direction mark, and the next click reads it back from them.
    for (int c = 0; c < g.titles.size() && c < g.model->columnCount(); ++c)
        g.model->setHeaderData(c, Qt::Horizontal, g.titles[c].title);
}

bool Tfrm_Batch_Books::groupCheck(bool strict) const {
    return Is_User_In_Group(Book_Panel_Group(Select_Group->text(), strict));
}

int Tfrm_Batch_Books::selectedBook() const {
    if (!Qry_Batch_Book->Active() || Qry_Batch_Book->IsEmpty())
        return -1;
    return int(Qry_Batch_Book->FieldByName(QStringLiteral("BBK_NO")).AsInteger());
}

QString Tfrm_Batch_Books::selectedItem() const {
    if (!Qry_Items->Active() || Qry_Items->IsEmpty())
        return {};
    return Qry_Items->FieldByName(QStringLiteral("BBI_ITEM_CODE")).AsString();
}

int Tfrm_Batch_Books::itemInt(const char* field) const {
    return int(Qry_Items->FieldByName(QLatin1String(field)).AsInteger());
}

// --- Books ----------------------------------------------------------------------------------------

void Tfrm_Batch_Books::Open_Books(int select) {
    GridInfo& g = m_grids[Grd_Books];
    Qry_Batch_Book->Close();
    if (batch_book_view_tbl == 0) {
        Qry_Batch_Book->setSqlText(
            QStringLiteral("select BBK_NO, BBK_DESCRIPTION, BBK_STATUS, "
                           "BBK_LAST_MODIFICATION from XQ_BATCH_BOOKS order by BBK_NO"));
        Qry_Batch_Book->Open();
        arrange(Grd_Books, g.titles);
    } else {
        Qry_Batch_Book->Open();
    }
    const int items = PageControl1->indexOf(Ts_Items);
    if (Qry_Batch_Book->IsEmpty()) {
        BBI_BOOK_NO = -1;
        Btn_NewClick();
        PageControl1->setTabVisible(items, false);
        return;
    }
    New_Batch_Book = false;
    if (select == 0 || !Qry_Batch_Book->Locate(QStringLiteral("BBK_NO"), {select}))
        Qry_Batch_Book->First();
    Grd_Books->setCurrentIndex(m_books->index(Qry_Batch_Book->RecNo() - 1, 0));
    bookMoved();
    PageControl1->setTabVisible(items, true);
}

bool Tfrm_Batch_Books::buildDefinedGrid() {
    QVariantList values;
    Pnl_Books_Bottom->show();
    if (!Build_GrID_Sql_API(Grd_Books, Pnl_Books_Grid, Pnl_Books_Bottom, true, false, QString(), QString(),
                            values, batch_book_view_tbl, false, m_books, Qry_Batch_Book)) {
        Pnl_Books_Bottom->hide();
        return false;
    }
    // The engine's own row-change handler runs after the form's.
    qry_batch_book_after_scrol_prev = Qry_Batch_Book->AfterScroll;
    Qry_Batch_Book->AfterScroll = [this](TQZRZQQuery& q) {
        guarded("Tfrm_Batch_Books.qry_batch_bookAfterScroll", [this] { bookMoved(); });
        if (qry_batch_book_after_scrol_prev)
            qry_batch_book_after_scrol_prev(q);
    };
    Btn_Qbf->XQ_QBF_QRY = Qry_Batch_Book;
    Btn_Qbf->XQ_QBF_TYPE = QStringLiteral("T");
    Btn_Qbf->XQ_QBF_OBJ_NO = batch_book_view_tbl;
    Btn_Reports->XQ_REP_QRY = Qry_Batch_Book;
    Btn_Reports->XQ_REP_TYPE = QStringLiteral("T");
    Btn_Reports->XQ_REP_OBJ_NO = batch_book_view_tbl;
    Btn_Qbf->show();
    Btn_Reports->show();
    for (QPushButton* button : Pnl_Books_Bottom->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, [this, name = button->objectName()] {
            guarded("Tfrm_Batch_Books.Sub_Table_Btn_Click", [this, name] {
                int kind = 0, field = 0;
                if (Sub_Table_Button_Numbers(name, kind, field))
                    Report_Service().Exec_Sub_Tbl_Btn(kind, field, batch_book_view_tbl, Qry_Batch_Book);
            });
        });
    return true;
}

void Tfrm_Batch_Books::bookMoved() {
    const auto book = Read_Batch_Book(selectedBook());
    if (!book)
        return;
    New_Batch_Book = false;
    Edt_Code->setEnabled(false);
    for (size_t i = 0; i < 6; ++i)
        showCode(Select_Ret_Modif[i], book->returnedModif[i]);
    Edt_Code->setText(QString::number(book->number));
    Edt_Description->setText(book->description);
    showCode(Select_Status, book->status, false);
    showCode(Select_Group, book->responsibleGroup, false);
    showCode(Select_Grade_Type, book->gradeType, false);
    Btn_New->setText(Translated_Caption("New"));
    Btn_Add->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
    Btn_New->setEnabled(true);
    Select_Group->setEnabled(Is_User_In_Group(book->responsibleGroup));
    BBI_BOOK_NO = book->number;
    PageControl1->setTabVisible(PageControl1->indexOf(Ts_Items), true);
}

void Tfrm_Batch_Books::Btn_NewClick() {
    New_Batch_Book = true;
    Edt_Code->setEnabled(true);
    Select_Group->setEnabled(true);
    Edt_Code->clear();
    Edt_Description->clear();
    for (TSlctAdo* p : {Select_Status, Select_Group})
        clearCode(p);
    for (TSlctAdo* p : Select_Ret_Modif)
        clearCode(p);
    Btn_Add->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Undo"));
    if (PageControl1->currentWidget() == Ts_Books)
        Edt_Code->setFocus();
}

void Tfrm_Batch_Books::Btn_AddClick() {
    BatchBookPanel p;
    p.code = Edt_Code->text();
    p.description = Edt_Description->text();
    p.status = Select_Status->text();
    p.group = Select_Group->text();
    p.gradeType = Select_Grade_Type->text();
    for (size_t i = 0; i < 6; ++i)
        p.returnedModif[i] = Select_Ret_Modif[i]->text();
    const QString refusal = Save_Batch_Book(p, New_Batch_Book);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int book = parseWholeNumber(p.code).value_or(0);
    New_Batch_Book = false;
    Open_Books(book);
}

void Tfrm_Batch_Books::Btn_DeleteClick() {
    if (New_Batch_Book) {
        Btn_Delete->setText(Translated_Caption("Delete"));
        New_Batch_Book = false;
        Edt_Code->setEnabled(false);
        Btn_New->setEnabled(true);
        Btn_Add->setText(Translated_Caption("Update"));
        bookMoved();
        return;
    }
    const int book = selectedBook();
    if (book < 0)
        return;
    const QString number = QString::number(book);
    if (!groupCheck(false)) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete Batch Book No ") + number +
                 QStringLiteral(" !"));
        return;
    }
    MessageSink& sink = appContext().sink();
    if (sink.ask(Translated_Caption("Delete Batch Book No ") + number + QStringLiteral(" ?"),
                 MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    if (Batch_Book_Has_Items(book) &&
        sink.ask(Translated_Caption("Batch Book Items Exist Continue ?"),
                 MessageSink::Ok | MessageSink::Abort, MessageSink::Abort) != MessageSink::Ok)
        return;
    if (Delete_Batch_Book(book) == RecipeWrite::NoRight) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete Batch Book No ") + number +
                 QStringLiteral(" !"));
        return;
    }
    Open_Books(0);
}

void Tfrm_Batch_Books::Btn_CopyClick() {
    const int from = selectedBook();
    if (from < 0)
        return;
    const OpenedForm asked =
        Open_Form(QStringLiteral("Tfrm_Get_Text"),
                  {{QStringLiteral("The_Caption"), Translated_Caption("Enter New_Code...")},
                   {QStringLiteral("The_Text_Header"), QString()},
                   {QStringLiteral("Int_Only"), true}},
                  true, this);
    if (!asked.available || asked.result != QDialog::Accepted)
        return;
    const auto to = parseWholeNumber(asked.fields.value(QStringLiteral("The_Text")).toString());
    if (!to)
        return;
    BatchBookRow row;
    row.number = *to;
    row.description = Edt_Description->text().trimmed();
    row.status = parseWholeNumber(Select_Status->text()).value_or(0);
    row.gradeType = parseWholeNumber(Select_Grade_Type->text()).value_or(0);
    row.responsibleGroup = parseWholeNumber(Select_Group->text()).value_or(0);
    for (size_t i = 0; i < 6; ++i)
        row.returnedModif[i] = parseWholeNumber(Select_Ret_Modif[i]->text()).value_or(0);
    if (Copy_Batch_Book(from, row) == BookCopy::BookExists) {
        Show_Msg(Translated_Caption("Book Exist !"));
        return;
    }
    Open_Books(*to);
}

void Tfrm_Batch_Books::Btn_Raw_PricesClick() {
    const int book = selectedBook();
    if (book < 0)
        return;
    Open_Form(QStringLiteral("TFrm_Raw_Mat_Prices"),
              {{QStringLiteral("PLB_PLANT_BOOK"), book},
               {QStringLiteral("BBK_DESCRIPTION"), Edt_Description->text()},
               {QStringLiteral("Plant"), 0}},
              true, this);
}

// --- Items ----------------------------------------------------------------------------------------

void Tfrm_Batch_Books::Items_Page_Show() {
    if (!after_show)
        return;
    Lbl_Items_Book->setText(Edt_Description->text());
    QString design;
    // A book without a grading type has no design kind to read.
    if (const auto book = Read_Batch_Book(BBI_BOOK_NO); book && book->gradeType > 0)
        Get_Val_Fld_Str(kGradingTypes, book->gradeType, QStringLiteral("DESIGN"), design);
    const QString kind = design.trimmed().toUpper();
    Btn_Production->setVisible(kind == QLatin1String("A") || kind == QLatin1String("P"));
    const bool may = groupCheck(true);
    Btn_Item_New->setEnabled(may);
    Btn_Item_Update->setEnabled(may);
    if (PageControl2->currentWidget() != Ts_Items_List)
        PageControl2->setCurrentWidget(Ts_Items_List);
    else
        Items_List_Show(false);
}

void Tfrm_Batch_Books::openItems(const QString& sql, const QString& select) {
    GridInfo& g = m_grids[Grd_Items];
    Qry_Items->Close();
    Qry_Items->setSqlText(sql);
    Qry_Items->Open();
    arrange(Grd_Items, g.titles);
    m_listedBook = BBI_BOOK_NO;
    if (Qry_Items->IsEmpty()) {
        Edt_Search_Code->clear();
        Edt_Search_Desc->clear();
        Edt_Last_Ver->clear();
        Edt_Last_Modif->setText(Format_Short_Date(Now().toDate()));
        PageControl2->setTabVisible(PageControl2->indexOf(Ts_History), false);
        Btn_Item_New->setFocus();
        return;
    }
    if (select.isEmpty() || !Qry_Items->Locate(QStringLiteral("BBI_ITEM_CODE"), {select}))
        Qry_Items->First();
    Grd_Items->setCurrentIndex(m_items->index(Qry_Items->RecNo() - 1, 0));
    itemMoved();
    Grd_Items->setFocus();
}

void Tfrm_Batch_Books::Items_List_Show(bool force) {
    if (!after_show)
        return;
    if (!force && m_listedBook == BBI_BOOK_NO)
        return;
    openItems(Batch_Book_Items_Sql(BBI_BOOK_NO, Chk_Base_Only->isChecked()));
}

void Tfrm_Batch_Books::itemMoved() {
    if (!Qry_Items->Active() || Qry_Items->IsEmpty())
        return;
    New_Batch_book_Item = false;
    Btn_Item_New->setText(Translated_Caption("New"));
    Btn_Item_Update->setText(Translated_Caption("Update"));
    const int last = itemInt("BBI_LAST_VER");
    Edt_Last_Ver->setText(QString::number(last));
    showCode(Select_Item_Status, itemInt("BBI_STATUS"), false);
    Edt_Last_Modif->setText(Format_Short_Date(
        Qry_Items->FieldByName(QStringLiteral("BBI_LAST_MODIF_DATE")).AsDateTime().toDate()));
    PageControl2->setTabVisible(PageControl2->indexOf(Ts_History), last > 0);
}

void Tfrm_Batch_Books::Btn_SearchClick() {
    const QString sql = Batch_Book_Search_Sql(BBI_BOOK_NO, Edt_Search_Code->text(), Edt_Search_Desc->text());
    if (sql.isEmpty())
        return;
    const QString code = Edt_Search_Code->text(), desc = Edt_Search_Desc->text();
    openItems(sql);
    // The searched texts stay in their fields, also when nothing was found.
    Edt_Search_Code->setText(code);
    Edt_Search_Desc->setText(desc);
}

Tfrm_Batch_Books::EditorResult Tfrm_Batch_Books::openRecipe(int customer, int site, const QString& item,
                                                            int plant, int unit, int version,
                                                            bool permission) {
    auto* editor = new TFrm_Batch_Ticket(this);
    editor->BBM_BOOK_NO = BBI_BOOK_NO;
    editor->BBM_CUST_CODE = customer;
    editor->BBM_SITE_NUMBER = site;
    editor->BBM_ITEM_CODE = item;
    editor->BBM_MIX_PLANT = plant;
    editor->BBM_MIX_BATCH_UNIT = unit;
    editor->BBM_VER_NO = version;
    editor->BBK_DESCRIPTION = Edt_Description->text();
    editor->Update_Permission = permission;
    Show_Modal(editor);
    const EditorResult r{editor->Saved, editor->BBM_VER_NO};
    delete editor;
    return r;
}

void Tfrm_Batch_Books::Btn_Item_NewClick() {
    New_Batch_book_Item = true;
    Edt_Search_Code->clear();
    Edt_Search_Desc->clear();
    Edt_Last_Ver->setText(QStringLiteral("0"));
    Edt_Last_Modif->setText(Format_Short_Date(Today().toDate()));
    Btn_Item_Update->setText(Translated_Caption("Update"));
    const QString source = selectedItem();
    const int sourcePlant = source.isEmpty() ? 0 : itemInt("BBI_PLANT");
    const int sourceUnit = source.isEmpty() ? 0 : itemInt("BBI_BATCH_UNIT");
    const int sourceCustomer = source.isEmpty() ? 0 : itemInt("BBI_CUST_CODE");
    const int sourceVersion = source.isEmpty() ? 0 : itemInt("BBI_LAST_VER");

    auto* dialog = new TFrm_New_Batch_Book_Item(this);
    dialog->BBI_BOOK_NO = BBI_BOOK_NO;
    dialog->Item_Code_d = source;
    dialog->Prod_Plant_d = sourcePlant;
    dialog->Prod_Batch_Unit_d = sourceUnit;
    const int answer = Show_Modal(dialog);
    const QString code = dialog->New_Item_Code;
    const bool duplicate = dialog->Do_Duplicate;
    delete dialog;
    if (answer != QDialog::Accepted || code.isEmpty())
        return;

    auto* editor = new TFrm_Batch_Ticket(this);
    editor->BBM_BOOK_NO = BBI_BOOK_NO;
    editor->BBK_DESCRIPTION = Edt_Description->text();
    editor->New_Mix = true;
    editor->BBM_CUST_CODE = 0;
    editor->BBM_SITE_NUMBER = 0;
    editor->BBM_MIX_PLANT = 0;
    editor->BBM_MIX_BATCH_UNIT = 0;
    editor->BBM_ITEM_CODE = code;
    editor->BBM_VER_NO = 0;
    editor->Update_Permission = groupCheck(true);
    if (duplicate) {
        editor->Dup_Cust_Code = sourceCustomer;
        editor->Dup_Item_Code = source;
        editor->Dup_Plant = sourcePlant;
        editor->Dup_Batch_Unit = sourceUnit;
        editor->Dup_Ver_No = sourceVersion;
        editor->Load_Duplicate();
    }
    Show_Modal(editor);
    const bool saved = editor->Saved;
    const int version = editor->BBM_VER_NO;
    delete editor;
    New_Batch_book_Item = false;
    if (!saved)
        return;
    Record_Mix_Version({BBI_BOOK_NO, 0, 0, code, 0, 0}, version, 0);
    Items_List_Show(true);
    if (Qry_Items->Locate(QStringLiteral("BBI_ITEM_CODE"), {code}))
        Grd_Items->setCurrentIndex(m_items->index(Qry_Items->RecNo() - 1, 0));
}

void Tfrm_Batch_Books::Btn_Item_UpdateClick() {
    if (!groupCheck(false)) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete!"));
        return;
    }
    const QString item = selectedItem();
    if (item.isEmpty()) {
        Show_Msg(Translated_Caption("No Item selected !"));
        return;
    }
    const QString refusal = Update_Batch_Book_Item(
        BBI_BOOK_NO, item, parseWholeNumber(Select_Item_Status->text()).value_or(0), Select_Group->text());
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    openItems(Qry_Items->sqlText(), item);
}

void Tfrm_Batch_Books::Btn_Mix_RecipeClick() {
    const QString item = selectedItem();
    if (item.isEmpty())
        return;
    const int customer = itemInt("BBI_CUST_CODE"), site = itemInt("BBI_SITE_NUMBER");
    const EditorResult r = openRecipe(customer, site, item, itemInt("BBI_PLANT"), itemInt("BBI_BATCH_UNIT"),
                                      itemInt("BBI_LAST_VER"), groupCheck(false));
    if (!r.saved)
        return;
    Record_Mix_Version({BBI_BOOK_NO, customer, site, item, 0, 0}, r.version,
                       parseWholeNumber(Select_Item_Status->text()).value_or(0));
    openItems(Qry_Items->sqlText(), item);
}

void Tfrm_Batch_Books::Btn_DesignClick() {
    const QString item = selectedItem();
    if (item.isEmpty())
        return;
    QString desc;
    Get_Item_Desc(item, desc);
    const OpenedForm f = Open_Form(QStringLiteral("Tfrm_design_bticket"),
                                   {{QStringLiteral("Cust_Code"), itemInt("BBI_CUST_CODE")},
                                    {QStringLiteral("site_number"), itemInt("BBI_SITE_NUMBER")},
                                    {QStringLiteral("item_code"), item},
                                    {QStringLiteral("batch_book"), BBI_BOOK_NO},
                                    {QStringLiteral("item_desc"), desc},
                                    {QStringLiteral("D_mix_plant"), itemInt("BBI_PLANT")},
                                    {QStringLiteral("D_mix_batch_unit"), itemInt("BBI_BATCH_UNIT")}},
                                   false, this);
    // The design screen opened from here does not open another design.
    if (f.form)
        if (auto* design = f.form->findChild<QPushButton*>(QStringLiteral("Btn_Design")))
            design->setEnabled(false);
}

void Tfrm_Batch_Books::Btn_ProductionClick() {
    const auto book = Read_Batch_Book(BBI_BOOK_NO);
    if (!book)
        return;
    QString screens;
    if (book->gradeType > 0)
        Get_Val_Fld_Str(kGradingTypes, book->gradeType, QStringLiteral("SCREENS_TBL"), screens);
    Open_Form(QStringLiteral("TFrm_Prod_Tickets"),
              {{QStringLiteral("Prod_Batch_Book_No"), BBI_BOOK_NO},
               {QStringLiteral("Prod_Batch_Book_desc"), Edt_Description->text()},
               {QStringLiteral("Prod_Item_Code"), selectedItem()},
               {QStringLiteral("enable_modif"), groupCheck(true)},
               {QStringLiteral("Enable_Design"), true},
               {QStringLiteral("Prod_Grade_Type"), book->gradeType},
               {QStringLiteral("Prod_Screen_Tbl"), parseWholeNumber(screens).value_or(0)}},
              false, this);
}

void Tfrm_Batch_Books::History_Show() {
    if (!after_show)
        return;
    const QString item = selectedItem();
    GridInfo& g = m_grids[Grd_History];
    Qry_History->Close();
    Qry_History->setSqlText(
        QStringLiteral(
            "select BBM_VER_NO , BBM_BASE_ITEM , B.DESCRIPTION as BASE_DESC , W.DESCRIPTION as WEIGH_DESC , "
            "D.DESCRIPTION as DISCHARGE_DESC , BBM_ACTIVE_DATE , BBM_MODIF_DATE , U.USERFNAME as "
            "EMPLOYEE_NAME , "
            "BBM_EXPLAIN , BBM_BOOK_NO , BBM_CUST_CODE , BBM_SITE_NUMBER , BBM_ITEM_CODE , BBM_PLANT , "
            "BBM_BATCH_UNIT "
            "from XQ_BBK_MIX_TICKETS left join %5 B on B.ITEM_CODE = BBM_BASE_ITEM "
            "left join XQVALUES W on W.TABLEID = 3003 and W.LINEID = BBM_WEIGH_ORDER "
            "left join XQVALUES D on D.TABLEID = 3004 and D.LINEID = BBM_DISCHARGE_TYPE "
            "left join XQUSERS U on U.USERID = BBM_EMPLOYEE "
            "where BBM_BOOK_NO = %1 and BBM_CUST_CODE = %2 and BBM_SITE_NUMBER = %3 and BBM_ITEM_CODE = :I "
            "and BBM_PLANT = 0 and BBM_BATCH_UNIT = 0 and BBM_VER_NO < %4 order by BBM_ACTIVE_DATE desc")
            .arg(BBI_BOOK_NO)
            .arg(item.isEmpty() ? 0 : itemInt("BBI_CUST_CODE"))
            .arg(item.isEmpty() ? 0 : itemInt("BBI_SITE_NUMBER"))
            .arg(item.isEmpty() ? 0 : itemInt("BBI_LAST_VER"))
            .arg(Item_Row_Shape().table()));
    Qry_History->ParamByName(QStringLiteral("I")).setAsString(item);
    Qry_History->Open();
    arrange(Grd_History, g.titles);
    QString desc;
    Get_Item_Desc(item, desc);
    Lbl_History_Item->setText(Edt_Description->text() + QStringLiteral("-") + desc);
    if (!Qry_History->IsEmpty()) {
        Qry_History->First();
        Grd_History->setCurrentIndex(m_history->index(0, 0));
    }
    historyMoved();
}

void Tfrm_Batch_Books::historyMoved() {
    Mem_Explain->setPlainText(Qry_History->Active() && !Qry_History->IsEmpty()
                                  ? Qry_History->FieldByName(QStringLiteral("BBM_EXPLAIN")).AsString()
                                  : QString());
}

void Tfrm_Batch_Books::Btn_Hist_RecipeClick() {
    if (!Qry_History->Active() || Qry_History->IsEmpty())
        return;
    const auto i = [this](const char* f) {
        return int(Qry_History->FieldByName(QLatin1String(f)).AsInteger());
    };
    openRecipe(i("BBM_CUST_CODE"), i("BBM_SITE_NUMBER"),
               Qry_History->FieldByName(QStringLiteral("BBM_ITEM_CODE")).AsString(), i("BBM_PLANT"),
               i("BBM_BATCH_UNIT"), i("BBM_VER_NO"), false);
}

// --- Raw-material sources -------------------------------------------------------------------------

void Tfrm_Batch_Books::Sources_Show() {
    if (!after_show)
        return;
    if (selectedBook() < 0) {
        Enable_Panel(Pnl_Sources, false);
        return;
    }
    Enable_Panel(Pnl_Sources, true);
    Edt_Src_Supp_Name->setEnabled(false);
    GridInfo& g = m_grids[Grd_Sources];
    Qry_Sources->Close();
    Qry_Sources->setSqlText(
        QStringLiteral(
            "select BBS_RAW_MAT_CODE , RM_DESCRIPTION , BBS_SUPP_CODE , NAME , BBS_PLANT_CODE , "
            "SITE_DESCRIPTION , BBS_DEFAULT_PRICE , BBS_MAX_DIFF_UP , BBS_MAX_DIFF_DOWN from XQ_BBK_RAW_SRC "
            "left join XQ_RAW_MAT on RM_CODE = BBS_RAW_MAT_CODE "
            "left join %1 on SUPPLIER_CUSTOMER_CODE = BBS_SUPP_CODE "
            "left join %2 on SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = BBS_SUPP_CODE and "
            "SITE_NUMBER = BBS_PLANT_CODE "
            "where BBS_BOOK_NO = :B and BBS_SUPP_CODE > 0 order by BBS_RAW_MAT_CODE")
            .arg(Account_Row_Shape().table(), Site_Row_Shape().table()));
    Qry_Sources->ParamByName(QStringLiteral("B")).setAsInteger(selectedBook());
    Qry_Sources->Open();
    arrange(Grd_Sources, g.titles);
    Lbl_Src_Book->setText(Edt_Description->text());
    New_Rm_Source = false;
    setSourceKeysEnabled(false);
    if (!Qry_Sources->IsEmpty()) {
        Qry_Sources->First();
        Grd_Sources->setCurrentIndex(m_sources->index(0, 0));
    }
    sourceMoved();
}

void Tfrm_Batch_Books::setSourceKeysEnabled(bool enabled) {
    Enable_Panel(Pnl_Src_Keys, enabled);
}

void Tfrm_Batch_Books::sourceMoved() {
    if (!Qry_Sources->Active() || Qry_Sources->IsEmpty()) {
        for (QPushButton* b : {Btn_Src_Add, Btn_Src_Delete, Btn_Replacements})
            b->setEnabled(false);
        Btn_Src_New->setEnabled(true);
        return;
    }
    New_Rm_Source = false;
    const auto f = [this](const char* name) { return Qry_Sources->FieldByName(QLatin1String(name)); };
    showCode(Select_Src_Raw_Mat, int(f("BBS_RAW_MAT_CODE").AsInteger()), false);
    Edt_Src_Supplier->setText(QString::number(f("BBS_SUPP_CODE").AsInteger()));
    Supplier_Exit();
    showCode(Select_Src_Plant, int(f("BBS_PLANT_CODE").AsInteger()), false);
    Edt_Default_Price->setText(formatNumber(f("BBS_DEFAULT_PRICE").AsFloat()));
    Edt_Src_Up->setText(QString::number(f("BBS_MAX_DIFF_UP").AsFloat(), 'f', 2));
    Edt_Src_Down->setText(QString::number(f("BBS_MAX_DIFF_DOWN").AsFloat(), 'f', 2));
    for (QPushButton* b : {Btn_Src_New, Btn_Src_Add, Btn_Src_Delete, Btn_Replacements})
        b->setEnabled(true);
    Btn_Src_Add->setText(Translated_Caption("Update"));
    Btn_Src_Delete->setText(Translated_Caption("Delete"));
}

void Tfrm_Batch_Books::Supplier_Exit() {
    const auto supplier = parseWholeNumber(Edt_Src_Supplier->text());
    if (!supplier) {
        Edt_Src_Supp_Name->clear();
        return;
    }
    const auto account = Read_Account(*supplier);
    if (account && account->isSupplier) {
        Edt_Src_Supp_Name->setText(account->name);
        Select_Src_Plant->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where "
                                                    "SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = %2")
                                         .arg(Site_Row_Shape().table())
                                         .arg(*supplier)};
    }
}

void Tfrm_Batch_Books::Btn_Supp_SearchClick() {
    const OpenedForm picked =
        Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                  {{QStringLiteral("Obj_TYPE"), 2},
                   {QStringLiteral("Locate_Account"),
                    std::max(0, parseWholeNumber(Edt_Src_Supplier->text()).value_or(0))}},
                  true, this);
    if (!picked.available || picked.result != QDialog::Accepted)
        return;
    const int code = picked.fields.value(QStringLiteral("Locate_Account")).toInt();
    Edt_Src_Supplier->setText(QString::number(code));
    if (code > 0)
        Supplier_Exit();
}

void Tfrm_Batch_Books::Btn_Src_NewClick() {
    New_Rm_Source = true;
    clearCode(Select_Src_Raw_Mat);
    Edt_Src_Supplier->clear();
    Edt_Src_Supp_Name->clear();
    clearCode(Select_Src_Plant);
    Edt_Default_Price->setText(QStringLiteral("0"));
    Edt_Src_Up->setText(QStringLiteral("10.00"));
    Edt_Src_Down->setText(QStringLiteral("10.00"));
    if (PageControl1->currentWidget() == Ts_Raw_Src) {
        setSourceKeysEnabled(true);
        Select_Src_Raw_Mat->setFocus();
    }
    Btn_Src_New->setEnabled(false);
    Btn_Src_Add->setEnabled(true);
    Btn_Src_Delete->setEnabled(true);
    Btn_Src_Add->setText(Translated_Caption("Add"));
    Btn_Src_Delete->setText(Translated_Caption("Undo"));
}

void Tfrm_Batch_Books::Btn_Src_AddClick() {
    const int book = selectedBook();
    if (!New_Rm_Source && !groupCheck(false)) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete!"));
        return;
    }
    const RawSourcePanel p{Select_Src_Raw_Mat->text(), Edt_Src_Supplier->text(), Select_Src_Plant->text(),
                           Edt_Default_Price->text(),  Edt_Src_Up->text(),       Edt_Src_Down->text()};
    const QString refusal = Save_Raw_Source(book, p, New_Rm_Source);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    New_Rm_Source = false;
    setSourceKeysEnabled(false);
    const int rawMat = parseWholeNumber(p.rawMaterial).value_or(0);
    Sources_Show();
    if (Qry_Sources->Locate(
            QStringLiteral("BBS_RAW_MAT_CODE;BBS_SUPP_CODE;BBS_PLANT_CODE"),
            {rawMat, parseWholeNumber(p.supplier).value_or(0), parseWholeNumber(p.plant).value_or(0)})) {
        Grd_Sources->setCurrentIndex(m_sources->index(Qry_Sources->RecNo() - 1, 0));
        sourceMoved();
    }
    Btn_Src_New->setEnabled(true);
}

void Tfrm_Batch_Books::Btn_Src_DeleteClick() {
    if (New_Rm_Source) {
        Btn_Src_Delete->setText(Translated_Caption("Delete"));
        New_Rm_Source = false;
        setSourceKeysEnabled(false);
        Btn_Src_New->setEnabled(true);
        Btn_Src_Add->setText(Translated_Caption("Update"));
        sourceMoved();
        return;
    }
    if (!Qry_Sources->Active() || Qry_Sources->IsEmpty())
        return;
    if (!groupCheck(false)) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete Raw Mat Source "));
        return;
    }
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const QString refusal =
        Delete_Raw_Source(selectedBook(), parseWholeNumber(Select_Src_Raw_Mat->text()).value_or(0),
                          parseWholeNumber(Edt_Src_Supplier->text()).value_or(0),
                          parseWholeNumber(Select_Src_Plant->text()).value_or(0));
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    Sources_Show();
}

void Tfrm_Batch_Books::Btn_ReplacementsClick() {
    if (!Qry_Sources->Active() || Qry_Sources->IsEmpty())
        return;
    Open_Form(QStringLiteral("Tfrm_bbk_replace_supp"),
              {{QStringLiteral("Pblc_book_num"), selectedBook()},
               {QStringLiteral("Pblc_book_name"), Edt_Description->text()},
               {QStringLiteral("Pblc_raw_mat"),
                int(Qry_Sources->FieldByName(QStringLiteral("BBS_RAW_MAT_CODE")).AsInteger())},
               {QStringLiteral("Pblc_raw_mat_desc"),
                Qry_Sources->FieldByName(QStringLiteral("RM_DESCRIPTION")).AsString()}},
              true, this);
}
