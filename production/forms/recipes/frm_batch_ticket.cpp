/*
 * Shows and edits the recipe of one batch book item: a header, a grid of raw-material and
 * modification-book lines, and a panel that edits one line at a time. The first showing sets up
 * the calculation card and then keeps a grid the opener filled, copies another scope's recipe, or
 * loads the stored version. The grid itself holds the lines: Lines() reads them back for the
 * panel, the calculated properties and the save. Changes stay in the form until Save hands a draft
 * to Save_Mix_Version. Closing the form by any route closes the card once.
 */
#include "production/forms/recipes/frm_batch_ticket.h"

#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_card.h"
#include "production/recipes/batch_ticket.h"
#include "production/recipes/raw_material.h"
#include "production/recipes/recipe_store.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The order is a contract: kWidths, the header labels in buildGrid, and the text lists in putLine
// and fillHidden are all matched to it by position. Columns before cBook are shown, and those from
// cBook on are hidden, so a new column must go on the right side of that border and into all four
// places.
enum Column {
    cNo,
    cType,
    cDesc,
    cQnt,
    cUnits,
    cUp,
    cDown,
    cBook,
    cBookDesc,
    cItem,
    cItemDesc,
    cBase,
    cBaseDesc,
    cVer,
    cVerDate,
    cColumns
};
// Width of each shown column, in hundredths of the grid's width; the hidden ones serve the print.
constexpr int kWidths[cColumns] = {6, 10, 30, 13, 13, 13, 13, 0, 0, 0, 0, 0, 0, 0, 0};
// The kind and code a row keeps beside its texts, on its type cell.
constexpr int kKind = Qt::UserRole;
// Stored as item data because the type cell's text is translated and the description does not
// carry the code, so neither could be read back reliably.
constexpr int kCode = Qt::UserRole + 1;
constexpr int kWeighOrders = 3003, kDischargeTypes = 3004;

// Zero and negative codes mean nothing is chosen: the edit goes blank and the label gets the
// picker's empty text, with no lookup made.
void showCode(TSlctAdo* p, int code) {
    p->setText(code > 0 ? QString::number(code) : QString());
    if (code > 0)
        p->Do_Tran(p);
    else
        p->DLabel->setText(p->EMPTY_SELECT);
}

// The same rule for text codes: a code of blanks only counts as none, and any other is shown
// trimmed.
void showCode(TSlctAdo* p, const QString& code) {
    p->setText(code.trimmed());
    if (code.trimmed().isEmpty())
        p->DLabel->setText(p->EMPTY_SELECT);
    else
        p->Do_Tran(p);
}

// Text that is no number, or whose size reaches 2147483647, gives 0. The bound is tested before
// the cast because converting a double outside the int range is undefined. The cast drops the
// fraction, so "12.7" gives 12.
int wholeOrZero(const QString& text) {
    double v = 0;
    return parseNumber(text.trimmed(), v) && std::fabs(v) < 2147483647.0 ? int(v) : 0;
}

// Works to a step of 0.001. Since the save reads quantities back from the grid's text, a loaded
// quantity is saved again as this rounded figure.
QString qntText(double value) {
    return formatNumber(Round_By(QStringLiteral("R"), value, 0.001));
}

// Deviations are shown as whole numbers, so the fraction of a stored value does not reach the grid
// or a later save.
QString wholeText(double value) {
    return QString::number(Trunc_Exact(value));
}

// The unit comes from the raw material's own mix unit; a material that is not found leaves the
// cell empty.
QString unitsOf(int rawMaterial) {
    QString text;
    if (const auto rm = Read_Raw_Mat(rawMaterial))
        Get_Val_Desc(kUnits, rm->mixUnit, text);
    return text;
}

// Runs a query at each call, so filling a grid costs one for every modification-book line. An
// unknown book gives an empty text.
QString modifBookDesc(int book) {
    if (const auto q = Open_Sql(
            QStringLiteral("select MBK_DESCRIPTION from XQ_MODIF_BOOKS where MBK_NO = :B"), {{"B", book}});
        !q->Eof())
        return q->Fields(0).AsString();
    return {};
}

QString rawMatDesc(int code) {
    return Raw_Material_Panel(code).description;
}

} // namespace

// Only builds the controls. The scope fields and the permission are read at the first showing, so
// an opener can set them, or fill the grid, between construction and show.
TFrm_Batch_Ticket::TFrm_Batch_Ticket(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Batch_Ticket"));
    setWindowTitle(Translated_Caption("Mix Recipe"));
    Batch_calc_ticket = std::make_unique<BatchCard>();

    Pnl_Title = Make_Named<QLabel>(this, "Pnl_Title");
    Stg_Mix = new QTableWidget(0, cColumns, this);
    Stg_Mix->setObjectName(QStringLiteral("Stg_Mix"));
    Stg_Mix->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Mix->setSelectionMode(QAbstractItemView::SingleSelection);
    Stg_Mix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Mix->verticalHeader()->hide();

    // Gets no query here because its list depends on the recipe's scope; limitBaseItems supplies
    // it once that is known.
    Select_Base_Item = Make_Code_Picker(this, "Select_Base_Item", QString(), "BBI_ITEM_CODE", "DESCRIPTION");
    Select_Base_Item->Sel_Str_Code = true;
    Select_Base_Item->setMaxLength(16);
    Select_Weigh_Order = Make_Value_Code_Picker(this, "Select_Weigh_Order", kWeighOrders);
    Select_Discharge = Make_Value_Code_Picker(this, "Select_Discharge", kDischargeTypes);
    Select_Grd_Spec =
        Make_Code_Picker(this, "Select_Grd_Spec",
                         QStringLiteral("select GRS_CODE, GRS_DESCRIPTION from XQ_GRD_SPEC where 1 = 1"),
                         "GRS_CODE", "GRS_DESCRIPTION");
    Dtp_Active_Date = Make_Named<QDateEdit>(this, "Dtp_Active_Date");
    Dtp_Active_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dtp_Active_Date->setCalendarPopup(true);
    Dtp_Active_Time = Make_Named<QTimeEdit>(this, "Dtp_Active_Time");
    Dtp_Active_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Edt_Explain = Make_Named_Edit(this, "Edt_Explain");
    Edt_Explain->setMaxLength(80);
    Edt_Max_Time_Return = Make_Named_Edit(this, "Edt_Max_Time_Return");
    Lbl_Employee = Make_Named<QLabel>(this, "Lbl_Employee");

    // The order of the two entries matters: rawKind takes index 0 as raw material, and loadRow
    // sets 0 or 1 by the line's kind.
    Rg_Type = Make_Named<QComboBox>(this, "Rg_Type");
    Rg_Type->addItem(Translated_Caption("Raw Material"));
    Rg_Type->addItem(Translated_Caption("Modification Book"));
    Select_Raw_Mat = Make_Code_Picker(
        this, "Select_Raw_Mat", QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where 1 = 1"),
        "RM_CODE", "RM_DESCRIPTION");
    Select_Modif_Book =
        Make_Code_Picker(this, "Select_Modif_Book",
                         QStringLiteral("select MBK_NO, MBK_DESCRIPTION from XQ_MODIF_BOOKS where 1 = 1"),
                         "MBK_NO", "MBK_DESCRIPTION");
    Edt_Quantity = Make_Named_Edit(this, "Edt_Quantity");
    Edt_Max_Up = Make_Named_Edit(this, "Edt_Max_Up");
    Edt_Max_Down = Make_Named_Edit(this, "Edt_Max_Down");
    Lbl_Weight = Make_Named<QLabel>(this, "Lbl_Weight");
    Lbl_Volume = Make_Named<QLabel>(this, "Lbl_Volume");
    Lbl_Fineness = Make_Named<QLabel>(this, "Lbl_Fineness");
    Lbl_WC_Ratio = Make_Named<QLabel>(this, "Lbl_WC_Ratio");
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Add = Make_Named_Button(this, "Btn_Add", "Add");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    // Prints every column of the grid, the hidden ones included.
    Btn_Print = Make_Named_Captioned<TXqPrint_Stg>(this, "Btn_Print", Translated_Caption("Print"));

    layOutControls();
    connectHandlers();
    Rg_Type->setCurrentIndex(0);
    // These stay off until showEvent has the user's permission to go by.
    for (QPushButton* b : {Btn_New, Btn_Add, Btn_Delete, Btn_Save})
        b->setEnabled(false);
    // Gives the grid its columns before the form is shown, which an opener that fills rows in
    // advance depends on.
    buildGrid();
}

// Places controls that already exist, so the constructor must have created every one named here.
// The status bar is the exception and is made on the way.
void TFrm_Batch_Ticket::layOutControls() {
    auto* header = new QGridLayout;
    // Puts a caption in column c and its controls in column c + 1, with a stretch that keeps them
    // to the left. Each entry thus takes two grid columns, which is why the calls pass 0 or 2.
    const auto put = [this](QGridLayout* g, int r, int c, const char* caption,
                            std::initializer_list<QWidget*> ws) {
        g->addWidget(new QLabel(Translated_Caption(caption), this), r, c);
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch(1);
        g->addLayout(h, r, c + 1);
    };
    put(header, 0, 0, "Base Item", {Select_Base_Item, Select_Base_Item->DLabel.data()});
    put(header, 0, 2, "Weighing Order", {Select_Weigh_Order, Select_Weigh_Order->DLabel.data()});
    put(header, 1, 0, "Discharge Type", {Select_Discharge, Select_Discharge->DLabel.data()});
    put(header, 1, 2, "Gradation Type", {Select_Grd_Spec, Select_Grd_Spec->DLabel.data()});
    put(header, 2, 0, "Active Date", {Dtp_Active_Date, Dtp_Active_Time});
    put(header, 2, 2, "Max Time for Return", {Edt_Max_Time_Return});
    put(header, 3, 0, "Remark", {Edt_Explain});
    put(header, 3, 2, "Employee", {Lbl_Employee});

    auto* line = new QGridLayout;
    put(line, 0, 0, "Type", {Rg_Type});
    put(line, 1, 0, "Raw Material", {Select_Raw_Mat, Select_Raw_Mat->DLabel.data()});
    put(line, 2, 0, "Modification Book", {Select_Modif_Book, Select_Modif_Book->DLabel.data()});
    put(line, 3, 0, "Quantity", {Edt_Quantity});
    put(line, 0, 2, "Max Dif Up", {Edt_Max_Up});
    put(line, 1, 2, "Max Dif Dn", {Edt_Max_Down});
    auto* props = new QGridLayout;
    put(props, 0, 0, "Total Weight", {Lbl_Weight});
    put(props, 0, 2, "Volume", {Lbl_Volume});
    put(props, 1, 0, "Fineness Modulus", {Lbl_Fineness});
    put(props, 1, 2, "W/C Ratio", {Lbl_WC_Ratio});

    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pnl_Title);
    lay->addLayout(header);
    lay->addWidget(Stg_Mix, 1);
    lay->addLayout(line);
    lay->addLayout(props);
    lay->addLayout(Button_Row({Btn_New, Btn_Add, Btn_Delete, Btn_Save, Btn_Cancel, Btn_Print, Btn_Exit}));
    lay->addWidget(StatusBar1);
}

// Every handler runs inside guarded under its own name, so a failure in one is dealt with there
// and not in Qt's event loop.
void TFrm_Batch_Ticket::connectHandlers() {
    Guarded_Clicks<TFrm_Batch_Ticket>(
        this, {{Btn_New, "TFrm_Batch_Ticket.Btn_NewClick", &TFrm_Batch_Ticket::Btn_NewClick},
               {Btn_Add, "TFrm_Batch_Ticket.Btn_AddClick", &TFrm_Batch_Ticket::Btn_AddClick},
               {Btn_Delete, "TFrm_Batch_Ticket.Btn_DeleteClick", &TFrm_Batch_Ticket::Btn_DeleteClick},
               {Btn_Save, "TFrm_Batch_Ticket.Btn_SaveClick", &TFrm_Batch_Ticket::Btn_SaveClick},
               {Btn_Cancel, "TFrm_Batch_Ticket.Btn_CancelClick", &TFrm_Batch_Ticket::Btn_CancelClick},
               {Btn_Exit, "TFrm_Batch_Ticket.Btn_ExitClick", &TFrm_Batch_Ticket::Btn_ExitClick}});
    connect(Rg_Type, &QComboBox::currentIndexChanged, this,
            [this] { guarded("TFrm_Batch_Ticket.Rg_TypeClick", [this] { Type_Changed(); }); });
    // editingFinished comes from Return or from leaving the field, not from setText. Loading a row
    // therefore does not replace its stored deviations with proposed ones.
    connect(Edt_Quantity, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Batch_Ticket.Edt_QuantityExit", [this] { Quantity_Exit(); }); });
    // The signal also fires when only the column changes; comparing rows keeps such a move from
    // reloading the panel over what the user has typed.
    connect(Stg_Mix, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            guarded("TFrm_Batch_Ticket.Stg_MixClick", [this] { rowSelected(); });
    });
}

// Covers a form destroyed without passing through done; after done the card is already gone and
// this does nothing.
TFrm_Batch_Ticket::~TFrm_Batch_Ticket() {
    closeCard();
}

// Can be called repeatedly: the pointer is emptied at the end, and Calc_Properties tests it before
// using the card.
void TFrm_Batch_Ticket::closeCard() {
    if (!Batch_calc_ticket)
        return;
    // The destructor also comes through here, and an exception leaving a destructor would end the
    // program. A failed close is logged and the card is released all the same.
    try {
        Batch_calc_ticket->close(true);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("TFrm_Batch_Ticket close: ") + QString::fromUtf8(e.what()), 0);
    }
    Batch_calc_ticket.reset();
}

// Accept, reject, Escape and the window's close button all end in this method, so one override is
// enough to close the card on each route. The guard lets the dialog finish even when closing
// fails.
void TFrm_Batch_Ticket::done(int result) {
    guarded("TFrm_Batch_Ticket.FormClose", [this] { closeCard(); });
    StartedForm<QDialog>::done(result);
}

// Empties the grid and sets its columns up again. Signals are blocked because dropping the rows
// moves the current cell, which would otherwise call rowSelected in the middle of the rebuild.
void TFrm_Batch_Ticket::buildGrid() {
    const QSignalBlocker quiet(Stg_Mix);
    Stg_Mix->setRowCount(0);
    Stg_Mix->setColumnCount(cColumns);
    Stg_Mix->setHorizontalHeaderLabels(
        {QString(), Translated_Caption("Type"), Translated_Caption("Description"),
         Translated_Caption("Qny per UOM"), Translated_Caption("Units"), Translated_Caption("Max Dif Up"),
         Translated_Caption("Max Dif Dn"), Translated_Caption("Batch Book #"),
         Translated_Caption("Batch Book Desc."), Translated_Caption("Item Code"),
         Translated_Caption("ItemDescription"), Translated_Caption("Base Item Code"),
         Translated_Caption("Base Item Description"), Translated_Caption("Ver #"),
         Translated_Caption("Ver Date/Time")});
    // Hidden columns keep their texts, and the print button takes its data from this same grid.
    for (int c = cBook; c < cColumns; ++c)
        Stg_Mix->setColumnHidden(c, true);
    fitColumns();
}

// Shares are hundredths of the visible width: at 900 pixels the number column gets 54 and the
// description 270. The shown shares add up to 98, which leaves a little room at the right edge.
void TFrm_Batch_Ticket::fitColumns() {
    const int width = Stg_Mix->viewport()->width();
    for (int c = 0; c < cBook; ++c)
        Stg_Mix->setColumnWidth(c, width * kWidths[c] / 100);
}

void TFrm_Batch_Ticket::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    fitColumns();
}

// The setup runs once. A later show event, such as after the window was minimized, must not reload
// the recipe over the user's changes.
void TFrm_Batch_Ticket::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Batch_Ticket.FormShow", [this] {
        Saved = false;
        Lines_Changed = false;
        // The card takes its scope from the form's fields as they stand now, so the opener must
        // have set them before showing the form.
        BatchCard& card = *Batch_calc_ticket;
        card.Batch_book = BBM_BOOK_NO;
        card.Cust_code = BBM_CUST_CODE;
        card.Job_site_code = BBM_SITE_NUMBER;
        card.Item_Code = BBM_ITEM_CODE;
        card.Screens_tbl = 0;
        // Calc_Properties works only while this key is below zero, so it has to be set before any
        // of the loading branches further down.
        card.Date_time = Temporary_Card_Key();
        card.Calc_datetime = Now();
        card.Grd_Calc_Back = 0;
        card.Prod_qnt = 1;
        card.Returned_Shd_Qnt = 0;
        card.gradation_type = 0;
        card.Calc_qnt();
        // A negative version number asks for the newest one. It is resolved before loading because
        // Refresh_Grid loads exactly the number in BBM_VER_NO.
        if (BBM_VER_NO < 0)
            BBM_VER_NO = Newest_Mix_Version({BBM_BOOK_NO, BBM_CUST_CODE, BBM_SITE_NUMBER, BBM_ITEM_CODE,
                                             BBM_MIX_PLANT, BBM_MIX_BATCH_UNIT});
        for (QPushButton* b : {Btn_New, Btn_Add, Btn_Delete, Btn_Save})
            b->setEnabled(Update_Permission);
        // Repeated here because the pickers' enabled state depends on Update_Permission, which the
        // constructor could not know.
        Type_Changed();
        // A grid filled by the opener comes first and is only calculated, not reloaded. Otherwise
        // a copy is loaded if asked for, and the item's own version in the remaining case.
        if (Mix_Loaded_to_grid)
            Calc_Properties();
        else if (Do_Duplicate)
            Load_Duplicate();
        else
            Refresh_Grid();
        QString item;
        Get_Item_Desc(BBM_ITEM_CODE, item);
        Pnl_Title->setText(BBK_DESCRIPTION + QStringLiteral(": ") + item);
        // The print title is copied from the label, so the label must have its text before this
        // point.
        Btn_Print->XQ_REP_STG = Stg_Mix;
        Btn_Print->XQ_REP_STG_Desc = Pnl_Title->text();
        // The viewport has its real width only once the form is shown; the widths set in the
        // constructor were based on a provisional one.
        fitColumns();
    });
}

bool TFrm_Batch_Ticket::rawKind() const {
    return Rg_Type->currentIndex() == 0;
}

// Enables the picker of the chosen kind and empties the other, so the panel never offers codes for
// both. Without permission both stay disabled, whatever the kind.
void TFrm_Batch_Ticket::Type_Changed() {
    const bool raw = rawKind();
    Select_Raw_Mat->setEnabled(raw && Update_Permission);
    Select_Raw_Mat->DLabel->setEnabled(raw && Update_Permission);
    Select_Modif_Book->setEnabled(!raw && Update_Permission);
    Select_Modif_Book->DLabel->setEnabled(!raw && Update_Permission);
    TSlctAdo* other = raw ? Select_Modif_Book : Select_Raw_Mat;
    other->clear();
    other->DLabel->setText(Translated_Caption("(Empty)"));
}

// Offers as base items only those in the same book, customer, site, plant and batch unit. The
// values are written into the query text, so this must run again whenever one of those fields
// changes.
void TFrm_Batch_Ticket::limitBaseItems() {
    Select_Base_Item->Sel_Sql = {
        QStringLiteral(
            "select BBI_ITEM_CODE, DESCRIPTION from XQ_BATCH_BOOK_ITEMS join %1 on ITEM_CODE = "
            "BBI_ITEM_CODE where BBI_BOOK_NO = %2 and BBI_CUST_CODE = %3 and BBI_SITE_NUMBER = %4 and "
            "BBI_PLANT = %5 and BBI_BATCH_UNIT = %6")
            .arg(Item_Row_Shape().table())
            .arg(BBM_BOOK_NO)
            .arg(BBM_CUST_CODE)
            .arg(BBM_SITE_NUMBER)
            .arg(BBM_MIX_PLANT)
            .arg(BBM_MIX_BATCH_UNIT)};
}

// Borrows the normal loading: the scope fields point at the source while Refresh_Grid runs and are
// then put back. The book number is not swapped, so the source lies in the same book, and its site
// is always 0. An empty Dup_Item_Code means the same item under another customer, plant or unit.
void TFrm_Batch_Ticket::Load_Duplicate() {
    const int customer = BBM_CUST_CODE, site = BBM_SITE_NUMBER, plant = BBM_MIX_PLANT,
              unit = BBM_MIX_BATCH_UNIT, version = BBM_VER_NO;
    const QString item = BBM_ITEM_CODE;
    BBM_CUST_CODE = Dup_Cust_Code;
    BBM_SITE_NUMBER = 0;
    BBM_ITEM_CODE = Dup_Item_Code.isEmpty() ? item : Dup_Item_Code;
    BBM_MIX_PLANT = Dup_Plant;
    BBM_MIX_BATCH_UNIT = Dup_Batch_Unit;
    BBM_VER_NO = Dup_Ver_No;
    Refresh_Grid();
    BBM_CUST_CODE = customer;
    BBM_SITE_NUMBER = site;
    BBM_ITEM_CODE = item;
    BBM_MIX_PLANT = plant;
    BBM_MIX_BATCH_UNIT = unit;
    BBM_VER_NO = version;
    // Refresh_Grid built this list while the fields still named the source; it has to be rebuilt
    // for the scope the copy will belong to.
    limitBaseItems();
    // The copy is saved as the new scope's own first version, from now on.
    New_Mix = true;
    // The source's author and date do not carry over: the copy shows the current user and the
    // present time.
    const QDateTime now = Now().toQDateTime();
    Dtp_Active_Date->setDate(now.date());
    Dtp_Active_Time->setTime(now.time());
    Lbl_Employee->setText(Get_User_Full_Name(Current_User_Id()));
}

// Loads the version in BBM_VER_NO into the header, the grid and the panel, dropping whatever was
// there. It serves the first showing, the copy and the cancelling of changes alike.
void TFrm_Batch_Ticket::Refresh_Grid() {
    Mix_Loaded_to_grid = true;
    limitBaseItems();
    buildGrid();
    const MixScope scope{BBM_BOOK_NO,   BBM_CUST_CODE, BBM_SITE_NUMBER,
                         BBM_ITEM_CODE, BBM_MIX_PLANT, BBM_MIX_BATCH_UNIT};
    const auto version = Load_Mix_Version(scope, BBM_VER_NO);
    const QDateTime now = Now().toQDateTime();
    // With no stored version the recipe is new. Add and Delete stay off since there is no line to
    // act on, and New, enabled by permission, starts the first one.
    if (!version) {
        New_Mix = true;
        Btn_Add->setEnabled(false);
        Btn_Delete->setEnabled(false);
        Lbl_Employee->setText(Get_User_Full_Name(Current_User_Id()));
        Dtp_Active_Date->setDate(now.date());
        Dtp_Active_Time->setTime(now.time());
        Select_Base_Item->setFocus();
    } else {
        New_Mix = false;
        const RecipeHeader& h = version->header;
        showCode(Select_Base_Item, h.baseItem);
        showCode(Select_Weigh_Order, h.weighOrder);
        Edt_Max_Time_Return->setText(QString::number(h.maxTimeToReturn));
        showCode(Select_Discharge, h.dischargeType);
        showCode(Select_Grd_Spec, h.gradingSpec);
        Edt_Explain->setText(h.explain);
        Lbl_Employee->setText(Get_User_Full_Name(h.employee));
        // A user who may change the recipe is offered the present moment, as a save makes a new
        // version with the date in these fields. A reader sees the stored date.
        const QDateTime shown = Update_Permission ? now : h.activeDate.toQDateTime();
        Dtp_Active_Date->setDate(shown.date());
        Dtp_Active_Time->setTime(shown.time());
        {
            // Inserting rows can move the current cell, and each move would load a half-filled row
            // into the panel.
            const QSignalBlocker quiet(Stg_Mix);
            for (const RecipeLine& l : version->lines) {
                TicketLine t;
                // A line has either a raw material or a modification book; a nonzero raw-material
                // code decides for the first.
                t.kind = l.rawMaterial != 0 ? TicketLineKind::RawMaterial : TicketLineKind::ModifBook;
                t.code = l.rawMaterial != 0 ? l.rawMaterial : l.modifBook;
                t.quantity = qntText(l.quantity);
                t.maxDiffUp = wholeText(l.maxDiffUp);
                t.maxDiffDown = wholeText(l.maxDiffDown);
                const int row = Stg_Mix->rowCount();
                Stg_Mix->insertRow(row);
                putLine(row, t);
                // Must follow putLine, because it reads the shown texts back from the row. It also
                // takes the base item and date from the header controls, which is why those are
                // filled before the lines.
                fillHidden(row);
            }
        }
        if (Stg_Mix->rowCount() > 0) {
            {
                const QSignalBlocker quiet(Stg_Mix);
                // The last line is selected silently and then loaded by a direct call, so the
                // panel is filled once and even if the row was already current.
                Stg_Mix->setCurrentCell(Stg_Mix->rowCount() - 1, cType);
            }
            New_Mix_Comp = false;
            loadRow(Stg_Mix->rowCount() - 1);
            Btn_Add->setText(Translated_Caption("Update"));
            Btn_Delete->setText(Translated_Caption("Delete"));
            for (QPushButton* b : {Btn_Add, Btn_Delete, Btn_New})
                b->setEnabled(Update_Permission);
        }
    }
    // Filling the grid is not a change by the user, so the flag is cleared after the load.
    Lines_Changed = false;
    Calc_Properties();
}

// Writes texts from the first column on and leaves columns past the end of the list untouched.
// Existing cells are reused and not replaced, which keeps the kind and code stored on the type
// cell.
void TFrm_Batch_Ticket::setRowCells(int row, QStringList texts) {
    for (int c = 0; c < texts.size(); ++c) {
        QTableWidgetItem* cell = Stg_Mix->item(row, c);
        if (!cell) {
            cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Stg_Mix->setItem(row, c, cell);
        }
        cell->setText(texts[c]);
    }
}

// Writes the seven shown cells of a row that already exists. A number already in the row is kept,
// so updating a line does not renumber it; a fresh row gets its index plus one. Modification books
// have no unit.
void TFrm_Batch_Ticket::putLine(int row, const TicketLine& l) {
    const bool raw = l.kind == TicketLineKind::RawMaterial;
    QString number = Stg_Mix->item(row, cNo) ? Stg_Mix->item(row, cNo)->text() : QString::number(row + 1);
    setRowCells(row, {number, raw ? Translated_Caption("Raw Material") : Translated_Caption("Modif. Book"),
                      raw ? rawMatDesc(l.code) : modifBookDesc(l.code), l.quantity,
                      raw ? unitsOf(l.code) : QString(), l.maxDiffUp, l.maxDiffDown});
    // Must come after setRowCells, which creates the type cell in a new row. Lines() reads the
    // kind back by the same rule, 0 for raw material.
    Stg_Mix->item(row, cType)->setData(kKind, raw ? 0 : 1);
    Stg_Mix->item(row, cType)->setData(kCode, l.code);
}

// Rebuilds the whole row as one list: the seven shown texts are read back first so that the eight
// added ones land from cBook on, fifteen in all to match cColumns.
void TFrm_Batch_Ticket::fillHidden(int row) {
    QString item, base;
    Get_Item_Desc(BBM_ITEM_CODE, item);
    Get_Item_Desc(Select_Base_Item->text().trimmed(), base);
    const QDateTime active(Dtp_Active_Date->date(), Dtp_Active_Time->time());
    QStringList texts;
    for (int c = 0; c < cBook; ++c)
        texts << (Stg_Mix->item(row, c) ? Stg_Mix->item(row, c)->text() : QString());
    texts << QString::number(BBM_BOOK_NO) << BBK_DESCRIPTION << BBM_ITEM_CODE << item
          << Select_Base_Item->text().trimmed() << base << QString::number(BBM_VER_NO)
          << active.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    setRowCells(row, texts);
}

// Quantities and deviations stay as text here and are converted by those who use them. Callers
// index the result by grid row, which holds as long as every row has its type cell; a row without
// one is skipped and would shift the rest.
QList<TicketLine> TFrm_Batch_Ticket::Lines() const {
    QList<TicketLine> out;
    for (int row = 0; row < Stg_Mix->rowCount(); ++row) {
        const QTableWidgetItem* type = Stg_Mix->item(row, cType);
        if (!type)
            continue;
        TicketLine l;
        l.kind = type->data(kKind).toInt() == 0 ? TicketLineKind::RawMaterial : TicketLineKind::ModifBook;
        l.code = type->data(kCode).toInt();
        l.quantity = Stg_Mix->item(row, cQnt)->text();
        l.maxDiffUp = Stg_Mix->item(row, cUp)->text();
        l.maxDiffDown = Stg_Mix->item(row, cDown)->text();
        out << l;
    }
    return out;
}

// While a new line is being entered, moving through the grid must not overwrite the panel.
void TFrm_Batch_Ticket::rowSelected() {
    const int row = Stg_Mix->currentRow();
    if (New_Mix_Comp || row < 0)
        return;
    loadRow(row);
}

// A row outside the list, such as -1 for no selection, leaves the panel as it is.
void TFrm_Batch_Ticket::loadRow(int row) {
    const QList<TicketLine> lines = Lines();
    if (row < 0 || row >= lines.size())
        return;
    const TicketLine& l = lines[row];
    const bool raw = l.kind == TicketLineKind::RawMaterial;
    {
        // The signal is blocked and Type_Changed called by hand, so it runs exactly once whether
        // or not the kind differs from the previous row's.
        const QSignalBlocker quiet(Rg_Type);
        Rg_Type->setCurrentIndex(raw ? 0 : 1);
    }
    Type_Changed();
    showCode(raw ? Select_Raw_Mat : Select_Modif_Book, l.code);
    Edt_Quantity->setText(l.quantity);
    Edt_Max_Up->setText(l.maxDiffUp);
    Edt_Max_Down->setText(l.maxDiffDown);
}

// Proposes the allowed deviations from the book, the material and the quantity. Modification books
// have none proposed, and without a proposal the fields keep their contents; with one, both are
// overwritten, including values typed by hand.
void TFrm_Batch_Ticket::Quantity_Exit() {
    if (!rawKind())
        return;
    double code = 0;
    if (!parseNumber(Select_Raw_Mat->text().trimmed(), code))
        return;
    const auto proposal = Propose_Deviations(BBM_BOOK_NO, int(code), Edt_Quantity->text());
    if (!proposal)
        return;
    Edt_Max_Up->setText(QString::number(proposal->first));
    Edt_Max_Down->setText(QString::number(proposal->second));
}

// Switches the panel to entering a new line. New_Mix_Comp marks this state: Add then appends
// instead of updating, and Delete turns into Undo.
void TFrm_Batch_Ticket::Btn_NewClick() {
    New_Mix_Comp = true;
    {
        const QSignalBlocker quiet(Rg_Type);
        Rg_Type->setCurrentIndex(0);
    }
    Type_Changed();
    // Type_Changed empties only the picker of the other kind, so both are cleared here.
    for (TSlctAdo* p : {Select_Raw_Mat, Select_Modif_Book}) {
        p->clear();
        p->DLabel->setText(Translated_Caption("(Empty)"));
    }
    for (QLineEdit* e : {Edt_Quantity, Edt_Max_Up, Edt_Max_Down})
        e->clear();
    Btn_New->setEnabled(false);
    Btn_Add->setEnabled(Update_Permission);
    Btn_Add->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Undo"));
    // Undo goes back to the current row, so it is offered only when the grid has one.
    Btn_Delete->setEnabled(Stg_Mix->rowCount() > 0 && Update_Permission);
    if (Select_Raw_Mat->isEnabled())
        Select_Raw_Mat->setFocus();
}

// Appends a new line or updates the current row, depending on New_Mix_Comp. The panel is checked
// against all existing lines before the grid is touched, so a refusal changes nothing.
void TFrm_Batch_Ticket::Btn_AddClick() {
    const QList<TicketLine> lines = Lines();
    const int current = Stg_Mix->currentRow();
    if (!New_Mix_Comp && (current < 0 || current >= lines.size()))
        return;
    TicketLinePanel panel;
    panel.kind = rawKind() ? TicketLineKind::RawMaterial : TicketLineKind::ModifBook;
    panel.rawMaterial = Select_Raw_Mat->text();
    panel.modifBook = Select_Modif_Book->text();
    panel.quantity = Edt_Quantity->text();
    panel.maxDiffUp = Edt_Max_Up->text();
    panel.maxDiffDown = Edt_Max_Down->text();
    // The last argument is the row being updated, or -1 when the line is new and replaces none.
    const QString refusal = Ticket_Line_Refusal(lines, panel, New_Mix_Comp ? -1 : current);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    TicketLine l;
    l.kind = panel.kind;
    l.code = wholeOrZero(l.kind == TicketLineKind::RawMaterial ? panel.rawMaterial : panel.modifBook);
    l.quantity = panel.quantity.trimmed();
    l.maxDiffUp = panel.maxDiffUp.trimmed();
    l.maxDiffDown = panel.maxDiffDown.trimmed();
    int row = current;
    {
        // Without this, selecting the new row would reach rowSelected while the line is still
        // being written.
        const QSignalBlocker quiet(Stg_Mix);
        if (New_Mix_Comp) {
            row = Stg_Mix->rowCount();
            Stg_Mix->insertRow(row);
            putLine(row, l);
            fillHidden(row);
            Stg_Mix->setCurrentCell(row, cType);
            New_Mix_Comp = false;
            Btn_New->setEnabled(Update_Permission);
            Btn_Add->setText(Translated_Caption("Update"));
            Btn_Delete->setText(Translated_Caption("Delete"));
            Btn_Delete->setEnabled(Update_Permission);
        }
        putLine(row, l);
    }
    (rawKind() ? Select_Raw_Mat : Select_Modif_Book)->setFocus();
    Lines_Changed = true;
    Calc_Properties();
}

// Has two meanings: in the middle of a new line it drops the entry and shows the current row
// again; otherwise it deletes a row after confirmation. Undo leaves Lines_Changed alone because
// the grid was not touched.
void TFrm_Batch_Ticket::Btn_DeleteClick() {
    if (New_Mix_Comp) {
        Btn_Delete->setText(Translated_Caption("Delete"));
        New_Mix_Comp = false;
        Btn_New->setEnabled(Update_Permission);
        Btn_Add->setText(Translated_Caption("Update"));
        loadRow(Stg_Mix->currentRow());
        return;
    }
    const int row = Confirmed_Row_To_Delete(Stg_Mix);
    if (row < 0)
        return;
    Lines_Changed = true;
    // Deleting the only line leaves nothing to select, so the panel goes straight to entering a
    // new one.
    if (Stg_Mix->rowCount() == 1) {
        buildGrid();
        Btn_NewClick();
    } else {
        {
            const QSignalBlocker quiet(Stg_Mix);
            Stg_Mix->removeRow(row);
            // Rows below the deleted one move up and are renumbered: removing the second of four
            // lines turns numbers 3 and 4 into 2 and 3.
            for (int r = row; r < Stg_Mix->rowCount(); ++r)
                Stg_Mix->item(r, cNo)->setText(QString::number(r + 1));
            // The selection stays at the same position, or moves to the new last row: after
            // deleting row index 3 of four, three rows remain and index 2 is selected.
            Stg_Mix->setCurrentCell(std::min(row, Stg_Mix->rowCount() - 1), cType);
        }
        loadRow(Stg_Mix->currentRow());
    }
    Calc_Properties();
}

void TFrm_Batch_Ticket::Calc_Properties() {
    // Before the form is shown the card has no key of its own yet: an opener's preloaded grid is
    // computed once the card is set up.
    if (!Batch_calc_ticket || Batch_calc_ticket->Date_time >= 0)
        return;
    // The lines come from the grid, so the figures include changes not yet saved.
    const MixProperties p =
        Mix_Properties(*Batch_calc_ticket, BBM_ITEM_CODE, Select_Base_Item->text(), Lines());
    Lbl_Weight->setText(Translate_Word(p.weight));
    Lbl_Volume->setText(Translate_Word(p.volume));
    Lbl_Fineness->setText(Translate_Word(p.fineness));
    Lbl_WC_Ratio->setText(Translate_Word(p.waterCement));
}

// Asks first, with Cancel as the default answer, then checks the form, and only then writes. On a
// refusal at any of these steps the edits and Lines_Changed remain as they were.
void TFrm_Batch_Ticket::Btn_SaveClick() {
    MessageSink& sink = appContext().sink();
    if (!New_Mix) {
        if (sink.ask(Translated_Caption("Create New Version ?!"), MessageSink::Ok | MessageSink::Cancel,
                     MessageSink::Cancel) != MessageSink::Ok) {
            Show_Msg(Translated_Caption("Changes Are Not Saved !"));
            return;
        }
    } else if (sink.ask(Translated_Caption("Save New Ticket ?!"), MessageSink::Ok | MessageSink::Cancel,
                        MessageSink::Cancel) != MessageSink::Ok) {
        Show_Msg(Translated_Caption("Ticket Is Not Saved !"));
        return;
    }
    const QList<TicketLine> lines = Lines();
    const QString refusal =
        Ticket_Save_Refusal(Select_Discharge->text(), Select_Grd_Spec->text(), int(lines.size()));
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    RecipeDraft d;
    // The members are filled by position, in the same order as the scope in Refresh_Grid.
    d.scope = {BBM_BOOK_NO, BBM_CUST_CODE, BBM_SITE_NUMBER, BBM_ITEM_CODE, BBM_MIX_PLANT, BBM_MIX_BATCH_UNIT};
    d.newMix = New_Mix;
    d.currentVersion = BBM_VER_NO;
    d.baseItem = Select_Base_Item->text().trimmed();
    d.weighOrder = Select_Weigh_Order->text();
    d.dischargeType = wholeOrZero(Select_Discharge->text());
    d.gradingSpec = wholeOrZero(Select_Grd_Spec->text());
    d.maxTimeToReturn = Edt_Max_Time_Return->text();
    d.activeDate = DateTime::fromQDateTime(QDateTime(Dtp_Active_Date->date(), Dtp_Active_Time->time()));
    d.explain = Edt_Explain->text();
    for (const TicketLine& l : lines) {
        double q = 0;
        parseNumber(l.quantity.trimmed(), q);
        const bool raw = l.kind == TicketLineKind::RawMaterial;
        // The code goes into one of the two fields and the other gets 0, the form in which
        // Refresh_Grid tells the kinds apart.
        d.lines << RecipeDraftLine{raw ? l.code : 0, raw ? 0 : l.code, q, l.maxDiffUp, l.maxDiffDown};
    }
    const RecipeSaveResult r = Save_Mix_Version(d);
    if (r.outcome == RecipeWrite::NoRight) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete!"));
        return;
    }
    // The form now stands on the version just written, so the next save and a later cancel both
    // start from it.
    BBM_VER_NO = r.version;
    Lines_Changed = false;
    Saved = true;
    const QDateTime now = Now().toQDateTime();
    Dtp_Active_Date->setDate(now.date());
    Dtp_Active_Time->setTime(now.time());
}

// Does nothing while the lines are unchanged. After confirmation the reload replaces header and
// lines together and clears the flag.
void TFrm_Batch_Ticket::Btn_CancelClick() {
    if (!Lines_Changed)
        return;
    if (appContext().sink().ask(Translated_Caption("Cancel All Current Changes ?!"),
                                MessageSink::Ok | MessageSink::Abort, MessageSink::Abort) == MessageSink::Ok)
        Refresh_Grid();
}

// The question appears only when lines were changed, with No as the default. Leaving goes through
// accept and so through done, which closes the card.
void TFrm_Batch_Ticket::Btn_ExitClick() {
    if (Lines_Changed &&
        appContext().sink().ask(Translated_Caption("Save Changes?"), MessageSink::Yes | MessageSink::No,
                                MessageSink::No) == MessageSink::Yes)
        Btn_SaveClick();
    accept();
}
