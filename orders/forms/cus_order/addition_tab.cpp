/*
 * Runs the item, transport and technical addition tabs of the order form on one shared base. Each
 * subclass builds its page and hands the base a set of widget pointers, null where the page has no
 * such control, and the base works through those and the kind. The lines live in m_list; the grid
 * and the buttons are derived from it, and the edit boxes hold one line until additionAdd puts it
 * back. The setup call must come before the handlers run, because they read the form's state
 * through the pointer it stores. Showing the tab then selects the first line or starts a new one.
 */
#include "orders/forms/cus_order/addition_tab.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/value_picker.h"

#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "orders/forms/remarks_grid.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_item_additions_tab.h"
#include "ui_tech_additions_tab.h"
#include "ui_trans_additions_tab.h"

#include <QDialog>
#include <QEvent>

namespace {

QString itemDesc(const QString& item) {
    QString desc;
    Get_Item_Desc(item.trimmed(), desc);
    return desc;
}

// The names an addition tab's handlers are logged under.
struct AdditionNames {
    const char* newClick;
    const char* addClick;
    const char* deleteClick;
    const char* codeExit;
};

// None shares the names of the item tab: both cases break out of the switch to the last return.
AdditionNames additionNames(OrderAdditionKind kind) {
    switch (kind) {
    case OrderAdditionKind::Transport:
        return {"Tfrm_Cus_Order.Btn_Order_trans_Additions_NewClick",
                "Tfrm_Cus_Order.Btn_Order_trans_Additions_AddClick",
                "Tfrm_Cus_Order.Btn_Order_trans_Additions_DeleteClick",
                "Tfrm_Cus_Order.Select_Order_trans_Add_CodeExit"};
    case OrderAdditionKind::Technical:
        return {"Tfrm_Cus_Order.Btn_Tech_add_newClick", "Tfrm_Cus_Order.Btn_Tech_add_addClick",
                "Tfrm_Cus_Order.Btn_Tech_add_deleteClick", "Tfrm_Cus_Order.Select_Tech_add_codeExit"};
    case OrderAdditionKind::Item:
    case OrderAdditionKind::None:
        break;
    }
    return {"Tfrm_Cus_Order.Btn_Order_Additions_NewClick", "Tfrm_Cus_Order.Btn_Order_Additions_AddClick",
            "Tfrm_Cus_Order.Btn_Order_Additions_DeleteClick", "Tfrm_Cus_Order.Select_Order_Add_CodeExit"};
}

} // namespace

// The widget set is still unfilled here, because the page is built in the subclass constructor.
// Nothing in this constructor may use it.
CusOrderAdditionTab::CusOrderAdditionTab(OrderAdditionKind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_list(kind) {
    Mark_Form_Part(this);
}

CusOrderAdditionTab::~CusOrderAdditionTab() = default;

CusOrderItemAdditionsTab::CusOrderItemAdditionsTab(QWidget* parent)
    : CusOrderAdditionTab(OrderAdditionKind::Item, parent),
      ui(std::make_unique<Ui::CusOrderItemAdditionsTab>()) {
    ui->setupUi(this);
    // Matched by position: grid, code, code label, item group, item, item description, quantity,
    // remark, dispatcher control, then the new, add and delete buttons. A new entry must go in the
    // same place in all three tabs.
    c = {ui->Stg_Order_Additions,
         ui->Select_Order_Add_Code,
         ui->lbl_order_add_code,
         ui->Grp_Add_ITEM,
         ui->Edt_Add_Item_Id,
         ui->Edt_Add_Item,
         ui->Edt_Add_Qnt,
         ui->Edt_Add_Explain,
         ui->cbx_plant_control,
         ui->Btn_Order_Additions_New,
         ui->Btn_Order_Additions_Add,
         ui->Btn_Order_Additions_Delete};
}

// Defined here because deleting the page through its unique_ptr needs the complete generated
// class, which only the ui header included above provides.
CusOrderItemAdditionsTab::~CusOrderItemAdditionsTab() = default;

CusOrderTransAdditionsTab::CusOrderTransAdditionsTab(QWidget* parent)
    : CusOrderAdditionTab(OrderAdditionKind::Transport, parent),
      ui(std::make_unique<Ui::CusOrderTransAdditionsTab>()) {
    ui->setupUi(this);
    // The null is the dispatcher control, so lines entered on this tab are put with that flag
    // false.
    c = {ui->Stg_Order_trans_Additions,
         ui->Select_Order_trans_Add_Code,
         ui->lbl_order_trans_add_code,
         ui->Grp_trans_Add_ITEM,
         ui->Edt_trans_Add_Item_Id,
         ui->Edt_trans_Add_Item,
         ui->Edt_trans_Add_Qnt,
         ui->Edt_trans_Add_Explain,
         nullptr,
         ui->Btn_Order_trans_Additions_New,
         ui->Btn_Order_trans_Additions_Add,
         ui->Btn_Order_trans_Additions_Delete};
}

CusOrderTransAdditionsTab::~CusOrderTransAdditionsTab() = default;

CusOrderTechAdditionsTab::CusOrderTechAdditionsTab(QWidget* parent)
    : CusOrderAdditionTab(OrderAdditionKind::Technical, parent),
      ui(std::make_unique<Ui::CusOrderTechAdditionsTab>()) {
    ui->setupUi(this);
    // With no item group, item or description, the item steps in the base are skipped and an
    // entered line carries an empty item.
    c = {ui->Stg_Order_Tech_Add,
         ui->Select_Tech_add_code,
         ui->lbl_tech_add_code,
         nullptr,
         nullptr,
         nullptr,
         ui->Edt_Tech_add_qnt,
         ui->Edt_Tech_add_explain,
         nullptr,
         ui->Btn_Tech_add_new,
         ui->Btn_Tech_add_add,
         ui->Btn_Tech_add_delete};
}

CusOrderTechAdditionsTab::~CusOrderTechAdditionsTab() = default;

// Replaces the lines only; the grid keeps its old content until the next fillGrid.
void CusOrderAdditionTab::load(int plant, int number) {
    m_list.setRows(Load_Order_Additions(plant, number, m_kind));
}

void CusOrderAdditionTab::loadNewOrder() {
    m_list.setRows({});
}

// Keeps a pointer to the state, not a copy, so the state must outlive the tab, and a changed
// permission is seen the next time the buttons are set.
void CusOrderAdditionTab::setup(const CusOrderState& state, QDialog* owner) {
    f = &state;
    m_owner = owner;
    Prepare_String_Grid(c.grid);
    Value_Picker(c.code, c.codeLabel, Addition_Code_Table(m_kind));
    // The item follows the addition's code: the group opens only for a code to be chosen.
    if (c.itemDesc)
        c.itemDesc->setReadOnly(true);
    fillGrid();
    setButtons();
    const AdditionNames names = additionNames(m_kind);
    Guarded_Clicks<CusOrderAdditionTab>(
        this, {{c.btnNew, names.newClick, &CusOrderAdditionTab::additionNew},
               {c.btnAdd, names.addClick, &CusOrderAdditionTab::additionAdd},
               {c.btnDelete, names.deleteClick, &CusOrderAdditionTab::additionDelete}});
    Pick_Then_Run(c.code, names.codeExit, [this] { additionCodeExit(); });
    // While a new line is being entered, a click on the grid neither moves the selection nor fills
    // the boxes, since additionClick returns at once. What was typed stays.
    connect(c.grid, &QTableWidget::cellClicked, this, [this](int row, int) {
        guarded("Tfrm_Cus_Order.Stg_Order_AdditionsClick", [&] {
            if (!m_list.newRow())
                m_list.select(row - kListFirstRow);
            additionClick();
        });
    });
    connect(c.qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_Add_QntExit", [&] { Edt_Add_QntExit(); }); });
    if (c.item) {
        connect(c.item, &QLineEdit::editingFinished, this,
                [this] { guarded("Tfrm_Cus_Order.Edt_Add_Item_IdExit", [&] { additionItemExit(); }); });
        c.item->installEventFilter(this);
    }
}

// A double click in the addition's item opens the item picker.
bool CusOrderAdditionTab::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on in either case, so the edit box still handles the double click
    // itself.
    if (event->type() == QEvent::MouseButtonDblClick && watched == c.item)
        guarded("Tfrm_Cus_Order.Edt_Add_Item_IdDblClick", [&] { additionItemPick(); });
    return QWidget::eventFilter(watched, event);
}

// The add and delete buttons double as Update and Undo. Undo needs a stored line to go back to: on
// an empty list with update permission, Add is enabled, while New and Undo are not.
void CusOrderAdditionTab::setButtons() {
    const bool isNew = m_list.newRow();
    const bool hasCurrent = m_list.current() >= 0;
    c.btnNew->setEnabled(f->Update_Permission && !isNew);
    c.btnAdd->setText(Translated_Caption(isNew ? "Add" : "Update"));
    c.btnAdd->setEnabled(f->Update_Permission && (isNew || hasCurrent));
    c.btnDelete->setText(Translated_Caption(isNew ? "Undo" : "Delete"));
    c.btnDelete->setEnabled(f->Update_Permission && (isNew ? !m_list.rows().isEmpty() : hasCurrent));
}

// The values of a row must follow the order of the headings given for the same kind below. The
// first, empty heading has neither a value nor a width: an item row has five values and five
// widths for six headings.
void CusOrderAdditionTab::fillGrid() {
    const int table = Addition_Code_Table(m_kind);
    QList<QStringList> rows;
    for (const OrderAdditionLine& l : m_list.rows()) {
        const QString code = valueDesc(table, l.code);
        const QString qnt = formatNumber(l.quantity);
        switch (m_kind) {
        case OrderAdditionKind::Item:
            rows << QStringList{code, itemDesc(l.item), qnt,
                                l.dispatcherControl ? QStringLiteral("X") : QStringLiteral(" "), l.remark};
            break;
        case OrderAdditionKind::Transport:
            rows << QStringList{code, itemDesc(l.item), qnt, l.remark};
            break;
        default:
            rows << QStringList{code, qnt, l.remark};
        }
    }
    const int current = m_list.current();
    switch (m_kind) {
    case OrderAdditionKind::Item:
        fillListGrid(c.grid,
                     {QString(), QStringLiteral("Code"), QStringLiteral("Product"), QStringLiteral("Qty"),
                      QStringLiteral("Disp. Cont."), QStringLiteral("Remark")},
                     {0.13, 0.3, 0.1, 0.17, 0.25}, rows, current);
        break;
    case OrderAdditionKind::Transport:
        fillListGrid(c.grid,
                     {QString(), QStringLiteral("Code"), QStringLiteral("Product"), QStringLiteral("Qty"),
                      QStringLiteral("Remark")},
                     {0.15, 0.35, 0.15, 0.3}, rows, current);
        break;
    default:
        fillListGrid(c.grid,
                     {QString(), QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Remark")},
                     {0.3, 0.15, 0.5}, rows, current);
    }
}

void CusOrderAdditionTab::additionTabShow() {
    if (!f->In_Show)
        return;
    if (m_list.rows().isEmpty()) {
        additionNew();
        return;
    }
    // A pending new line must be dropped first, because additionClick does nothing while one is
    // open.
    m_list.undoNew();
    m_list.select(0);
    m_newRow = false;
    fillGrid();
    additionClick();
}

// Copies the selected line into the edit boxes. With no selection, or during the entry of a new
// line, the boxes are left alone.
void CusOrderAdditionTab::additionClick() {
    const int i = m_list.current();
    if (i < 0 || m_list.newRow())
        return;
    const OrderAdditionLine& line = m_list.rows()[i];
    c.remark->setText(line.remark);
    c.code->setText(QString::number(line.code));
    // Must run before the item is set below: it fills in the item that belongs to the code, and
    // the line's own stored item then replaces it.
    additionCodeExit();
    if (c.item) {
        c.item->setText(line.item);
        additionItemExit();
    }
    if (c.control)
        c.control->setChecked(line.dispatcherControl);
    c.qnt->setText(formatNumber(line.quantity));
    // Moves the grid's cursor from code, which does not emit cellClicked, so this does not call
    // itself again.
    c.grid->setCurrentCell(i + kListFirstRow, 1);
    // Asks for the buttons to be set again through the signal instead of calling setButtons here.
    emit listButtonsDue();
    if (f->In_Show)
        c.code->setFocus();
}

// Empties the boxes for a new line and leaves the grid as it is; the grid is refilled once
// additionAdd has been accepted.
void CusOrderAdditionTab::additionNew() {
    m_list.startNew();
    m_newRow = true;
    c.code->clear();
    if (c.code->DLabel)
        c.code->DLabel->clear();
    c.remark->clear();
    c.qnt->clear();
    if (c.item) {
        c.item->clear();
        c.itemDesc->clear();
    }
    if (c.control)
        c.control->setChecked(false);
    emit listButtonsDue();
    if (f->In_Show)
        c.code->setFocus();
}

void CusOrderAdditionTab::additionAdd() {
    // Taken before put, because the focus at the end depends on how the list stood beforehand.
    // Without a selection the line also counts as appended.
    const bool appending = m_list.newRow() || m_list.current() < 0;
    OrderAdditionLine line;
    // Unreadable text becomes code -1 and quantity 0, and it is left to put to accept or refuse
    // the line.
    line.code = intOr(c.code->text(), -1);
    line.quantity = Str_To_Float_Def(c.qnt->text(), 0);
    line.remark = c.remark->text();
    if (c.item)
        line.item = c.item->text().trimmed();
    line.dispatcherControl = c.control && c.control->isChecked();
    // An empty answer means the line was taken. Otherwise the reasons are translated one by one
    // and shown in a single message, and the boxes keep their content so the user can correct it.
    const QStringList refused = m_list.put(line);
    if (!refused.isEmpty()) {
        QStringList shown;
        for (const QString& m : refused)
            shown << Translate_Word(m);
        Show_Msg(shown.join(QLatin1Char('\n')));
        return;
    }
    m_newRow = false;
    fillGrid();
    emit listButtonsDue();
    // After an append the focus goes to the New button, ready for the next line; after an update
    // it returns to the code. The cast gives both choices a common pointer type.
    if (f->In_Show)
        (appending ? static_cast<QWidget*>(c.btnNew) : c.code)->setFocus();
}

void CusOrderAdditionTab::additionDelete() {
    if (m_list.newRow()) { // "Undo"
        m_list.undoNew();
        m_newRow = false;
        // Sent before additionClick, which returns without sending it when no line is selected.
        emit listButtonsDue();
        additionClick();
        return;
    }
    const int i = m_list.current();
    if (i < 0) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    // Cancel is the preset answer, and anything other than Ok keeps the line.
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    m_list.remove(i);
    fillGrid();
    // Deleting the last line goes straight into entering a new one; otherwise the boxes show
    // whichever line the list now has selected.
    if (m_list.rows().isEmpty())
        additionNew();
    else
        additionClick();
}

// Checks the code and brings in what follows from it. A code that cannot be translated, or on tabs
// with an item one whose item cannot be read, is cleared from its box and nothing else changes.
void CusOrderAdditionTab::additionCodeExit() {
    if (!c.code->Do_Tran(c.code)) {
        c.code->clear();
        return;
    }
    if (c.item) {
        QString item;
        if (!Get_Val_Fld_Str(Addition_Code_Table(m_kind), intOr(c.code->text(), 0),
                             QStringLiteral("ITEM_CODE"), item)) {
            c.code->clear();
            return;
        }
        c.item->setText(item.trimmed());
        additionItemExit();
        // The item follows the code; it is not changed by hand.
        c.itemGroup->setEnabled(false);
    }
    // Only a new line moves on to the quantity. When additionClick calls this for a stored line,
    // the focus stays where it is.
    if (m_list.newRow() && f->In_Show)
        c.qnt->setFocus();
}

void CusOrderAdditionTab::additionItemExit() {
    if (c.item)
        c.itemDesc->setText(itemDesc(c.item->text()));
}

void CusOrderAdditionTab::additionItemPick() {
    // Does nothing on a tab without an item, or once choosing a code has disabled the item's
    // group.
    if (!c.item || !c.item->isEnabled())
        return;
    // Items whose unit code is above 0.
    const OpenedForm picker =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}},
                  true, m_owner);
    if (!picker.available)
        return;
    // A picker that returns no item code puts "0" in the box, and the description is then looked
    // up for that.
    c.item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
    additionItemExit();
}

// An empty quantity passes and is stored as 0 by additionAdd. Text such as "abc" brings the
// message and puts the focus back in the box; the signal handler in setup ignores the returned
// value.
bool CusOrderAdditionTab::Edt_Add_QntExit() {
    const QString text = c.qnt->text().trimmed();
    double value = 0;
    if (text.isEmpty() || parseNumber(text, value))
        return true;
    Show_Msg(Translated_Caption("Invalid Float Number"));
    c.qnt->setFocus();
    return false;
}
