/*
 * Runs the order form's item group: the start, spacing, priority, usage, exposure level, item,
 * quantities and batch book. setup must come first, since the steps follow the pointers it stores
 * and react through the connections it makes. After it, loadNewOrder or load fills the controls,
 * and entry and fillOrderRow read them back. An item, whether typed, picked, loaded or proposed by
 * a usage, goes through takeItem, which keeps the production code, ratio and unit that the
 * quantity steps, the mix display and the plan work with. The customer, dispatcher and site parts
 * are only read here; what they must learn leaves as signals.
 */
#include "orders/forms/cus_order/item.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/site.h"

#include "core/books/batch_books.h"
#include "core/dispatch/dispatchers.h"
#include "core/forms/form_registry.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_book_rows.h"
#include "orders/entry/order_customer.h"
#include "orders/entry/order_item.h"
#include "orders/entry/order_plan_check.h"
#include "orders/forms/value_picker.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_item.h"

#include <QDialog>
#include <QEvent>

using namespace CusOrderValues;

CusOrderItem::CusOrderItem(QWidget* parent) : QGroupBox(parent), ui(std::make_unique<Ui::CusOrderItem>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

CusOrderItem::~CusOrderItem() = default;

// The state and the other parts are kept as pointers, so they must outlive this group, and the
// steps see later changes of the state. A second call would add the priorities again and double
// the signal connections.
void CusOrderItem::setup(const CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer,
                         const CusOrderDispatch& dispatch, const CusOrderSite& site) {
    f = &state;
    m_owner = owner;
    m_customer = &customer;
    m_dispatch = &dispatch;
    m_site = &site;
    // Table number 0 means that exposure levels are not in use: the field, its label and its
    // description are hidden. slct_elementExit tests the same number before it fills a level from
    // a usage.
    slct_exp_lvl_tbl = ini::concrete::exposureLevelTbl();
    if (slct_exp_lvl_tbl != 0) {
        Value_Picker(ui->slct_exp_lvl, ui->lbl_exp_lvl_desc, slct_exp_lvl_tbl);
    } else {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->slct_exp_lvl), static_cast<QWidget*>(ui->slct_exp_lvl_lbl),
              static_cast<QWidget*>(ui->lbl_exp_lvl_desc)})
            w->hide();
    }
    // The positions 0, 1 and 2 are what Itemindex_to_Preiority and Preiority_to_Itemindex
    // translate to and from the stored priority. A new or moved entry must be matched there, or
    // orders are saved with another priority than the one shown.
    ui->cmb_priority->addItems(
        {QStringLiteral("No Priority"), QStringLiteral("Regular Priority"), QStringLiteral("High Priority")});
    Value_Picker(ui->Slct_Element, ui->lbl_element_desc, kOrderUsages);
    // The priority may be typed; a text that is no item is put right on leaving.
    ui->cmb_priority->setEditable(true);
    // editingFinished comes on Return as well as on leaving, so these steps can run while their
    // field still has the focus.
    connect(ui->Edt_Frequency, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_FrequencyExit", [this] { Edt_FrequencyExit(); }); });
    connect(ui->Edt_Quantity, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityExit", [this] { Edt_QuantityExit(); }); });
    // Both pickers lead to the same step, because the start is one value made of date and time.
    // Their signals also come when code sets a new value, which is why the step tests In_Show.
    connect(ui->Dtp_Date, &QDateEdit::dateChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_DateChange", [this] { Dtp_DateChange(); }); });
    connect(ui->Dtp_Time, &QTimeEdit::timeChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_TimeChange", [this] { Dtp_DateChange(); }); });
    // The combo box has no signal for losing the focus, so its leaving is caught in eventFilter.
    ui->cmb_priority->installEventFilter(this);
    ui->Edt_Item_Id->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Edt_Item_IdExit", [this] { Edt_Item_IdExit(); });
    };
    // textEdited comes for the user's typing only, not for setText. Thus load can set the ordered
    // and the stored scheduled quantity without the second being worked out anew from the first.
    connect(ui->Edt_Quantity, &QLineEdit::textEdited, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityChange", [this] { Edt_QuantityChange(); }); });
    // For the same reason an alias that takeItem shows with setText does not count as modified.
    connect(ui->Edt_Item, &QLineEdit::textEdited, this, [this] { edt_item_alias_modified = true; });
    pickList(ui->slct_batch_book, Batch_Book_List_Sql(), QStringLiteral(" and BBK_NO="), "CODE", "NAME");
    ui->slct_batch_book->DLabel = ui->lbl_batch_book;
    // An empty field stands for the plant's own book. loadNewOrder and Select_Batch_BookExit show
    // the same words, so keep the three in step.
    ui->slct_batch_book->EMPTY_SELECT = Translated_Caption("Use plant default batch book");
    Guarded_Clicks<CusOrderItem>(
        this, {{ui->btn_show_mix, "Tfrm_Cus_Order.btn_show_mixClick", &CusOrderItem::btn_show_mixClick},
               {ui->btn_view_other_orders, "Tfrm_Cus_Order.btn_view_other_ordersClick",
                &CusOrderItem::btn_view_other_ordersClick}});
    ui->Slct_Element->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.slct_elementExit", [this] { slct_elementExit(); });
    };
    ui->slct_exp_lvl->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Order_Oper_TypeExit", [this] {
            // A level that cannot be translated is cleared, and is then read as 0 by entry and
            // fillOrderRow.
            if (!ui->slct_exp_lvl->Do_Tran(ui->slct_exp_lvl))
                ui->slct_exp_lvl->clear();
        });
    };
    ui->slct_batch_book->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Batch_BookExit", [this] { Select_Batch_BookExit(); });
    };
    ui->Edt_Item_Id->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Edt_Item_IdDblClick", [this] { Edt_Item_IdDblClick(); });
    };
    ui->lbl_alias->installEventFilter(this);
    connect(ui->edt_schdld_qnt, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_schdld_qntExit", [this] { edt_schdld_qntExit(); }); });
    // The item field is not in this list because its double click opens a picker form of its own.
    // The pointer is captured by value, as the loop variable is gone by the time of a click.
    for (TSlctAdo* e : {ui->Slct_Element, ui->slct_exp_lvl, ui->slct_batch_book})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
}

// The alias label's click and the priority's leaving.
bool CusOrderItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == ui->cmb_priority)
        guarded("Tfrm_Cus_Order.Cmb_TermExit", [this] { Cmb_TermExit(); });
    else if (event->type() == QEvent::MouseButtonRelease && watched == ui->lbl_alias)
        guarded("Tfrm_Cus_Order.lbl_aliasClick", [this] { lbl_aliasClick(); });
    // The event is passed on in both cases, so the box and the label still react to it in their
    // usual way.
    return QGroupBox::eventFilter(watched, event);
}

DateTime CusOrderItem::orderStart() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Date->date(), ui->Dtp_Time->time()));
}

// Usage, exposure level and batch book are read as numbers, with 0 for an empty or unreadable
// text. Spacing, water and quantity stay as typed, which leaves their checking to the caller. The
// batch book is given both ways, so that a wrong text can be told from an empty field.
CusOrderItem::Entry CusOrderItem::entry() const {
    Entry e;
    e.spacing = ui->Edt_Frequency->text();
    e.element = intOr(ui->Slct_Element->text(), 0);
    e.exposure = intOr(ui->slct_exp_lvl->text(), 0);
    e.addWater = ui->Edt_Add_Water->text();
    e.item = ui->Edt_Item_Id->text().trimmed();
    e.quantity = ui->Edt_Quantity->text();
    e.batchBookText = ui->slct_batch_book->text().trimmed();
    e.batchBook = intOr(ui->slct_batch_book->text(), 0);
    return e;
}

void CusOrderItem::focus(Field field) const {
    // In the order of Field.
    QWidget* const fields[] = {ui->Dtp_Date,      ui->Edt_Frequency, ui->Slct_Element, ui->slct_exp_lvl,
                               ui->Edt_Add_Water, ui->Edt_Item_Id,   ui->Edt_Quantity, ui->slct_batch_book};
    // The enum value is the index and its range is not tested, so a new Field needs its control at
    // the same position in the array.
    fields[int(field)]->setFocus();
}

void CusOrderItem::fillEmptySpacing() {
    if (ui->Edt_Frequency->text().trimmed().isEmpty())
        ui->Edt_Frequency->setText(QStringLiteral("0"));
}

void CusOrderItem::openForItem() {
    Enable_Panel(this, true);
}

// The ordered quantity comes from the caller and is not read from its field here. The production
// values are those kept by the last item found, so the item must have been taken before the order
// is filled.
void CusOrderItem::fillOrderRow(OrderRow& o, double quantity, bool isNew) const {
    double scheduled = 0;
    // An empty, unreadable or zero scheduled quantity counts as not typed; it is then worked out
    // from the ordered quantity and the production ratio.
    const bool scheduledTyped = parseNumber(ui->edt_schdld_qnt->text(), scheduled) && scheduled != 0;
    o.reqDate = orderStart();
    o.freq = intOr(ui->Edt_Frequency->text(), 0);
    o.priority = Itemindex_to_Preiority(ui->cmb_priority->currentIndex());
    o.element = intOr(ui->Slct_Element->text(), 0);
    o.exposureLevel = intOr(ui->slct_exp_lvl->text(), 0);
    o.addWaterOnSite = Str_To_Float_Def(ui->Edt_Add_Water->text(), 0);
    o.item = ui->Edt_Item_Id->text().trimmed();
    o.prodItem = prod_item_code.trimmed();
    o.qnt = quantity;
    // Only a new order lets a typed scheduled quantity decide the production quantity. With 10
    // ordered, 12 scheduled and a ratio of 2, a new order gets 24 and a stored one 20.
    o.prodQty = (isNew && scheduledTyped ? scheduled : quantity) * prod_ratio;
    // The batch book is stored in extraFactor, and load reads it back from there. 0 means the
    // plant's default book.
    o.extraFactor = intOr(ui->slct_batch_book->text(), 0);
    o.trimWater = Str_To_Float_Def(ui->Edt_Trim_Water->text(), 0);
    o.prodTrimWaterRatio = prod_Trim_water_ratio;
    o.scheduledQty = scheduledTyped ? scheduled : Scheduled_Quantity(quantity, prod_ratio);
    o.currQnt = Str_To_Float_Def(ui->Edt_Curr_Qnt->text(), 0);
}

// Both conditions are needed: an alias shown for the item is text but not the user's, and one the
// user has emptied is modified but holds nothing.
bool CusOrderItem::aliasTyped() const {
    return !ui->Edt_Item->text().trimmed().isEmpty() && edt_item_alias_modified;
}

QString CusOrderItem::alias() const {
    return ui->Edt_Item->text();
}

void CusOrderItem::markAliasModified(bool modified) {
    edt_item_alias_modified = modified;
}

// ------------------------------------------------------------------------------------------------
// The show and the load

void CusOrderItem::translatePriorities() {
    // The texts are replaced in place, so each entry keeps its position and with it the priority
    // it stands for.
    for (int i = 0; i < ui->cmb_priority->count(); ++i)
        ui->cmb_priority->setItemText(i, Translate_Word(ui->cmb_priority->itemText(i)));
}

void CusOrderItem::loadNewOrder() {
    Prev_item_code.clear();
    prod_item_code.clear();
    // A ratio of 1 means that ordered and production quantity are the same, so no converted
    // quantity is shown until an item brings another ratio.
    prod_ratio = 1;
    ui->slct_batch_book->clear();
    ui->lbl_batch_book->setText(Translated_Caption("Use plant default batch book"));
    cor_Supp_qty = 0;
    ui->Edt_Frequency->setText(QStringLiteral("0"));
    ui->lbl_prod_qnt->clear();
    startNow();
}

void CusOrderItem::load(const OrderRow& o) {
    cor_Supp_qty = o.qntSupp;
    ui->Edt_Curr_Qnt->setText(formatNumber(o.currQnt));
    ui->slct_batch_book->setText(numberOrEmpty(o.extraFactor));
    // Shows the stored book's description, or clears the field and names the plant default when
    // the number is 0 or cannot be translated.
    Select_Batch_BookExit();
    setTranslated(ui->Slct_Element, numberOrEmpty(o.element));
    setTranslated(ui->slct_exp_lvl, numberOrEmpty(o.exposureLevel));
    ui->Edt_Add_Water->setText(rounded(o.addWaterOnSite, 0.001));
    ui->Edt_Trim_Water->setText(rounded(o.trimWater, 0.001));
    ui->cmb_priority->setCurrentIndex(Preiority_to_Itemindex(o.priority));
    // With option 2 the new order takes over only what is still to be supplied. With 30 ordered
    // and 12.5 supplied, both quantities become 17.5; with 32 supplied the rest is negative and 0
    // is shown instead.
    if (f->create_like_option == 2) {
        const double left = Round_By(QStringLiteral("R"), o.qnt - o.qntSupp, 0.01);
        const QString text = left > 0 ? formatNumber(left) : QStringLiteral("0");
        ui->Edt_Quantity->setText(text);
        ui->edt_schdld_qnt->setText(text);
    } else {
        ui->Edt_Quantity->setText(rounded(o.qnt, 0.01));
        ui->edt_schdld_qnt->setText(rounded(o.scheduledQty, 0.001));
    }
    // An order that may no longer change shows when its next load is due.
    DateTime start = o.reqDate;
    ui->Dtp_Date_lbl->setText(Translated_Caption("Request DateTime"));
    if (!f->Update_Permission) {
        const DateTime next = Get_Next_Date(o.plant, o.number);
        // A next date of 0 days means there is none; the label and the requested start then stay
        // as they are.
        if (next.days() != 0) {
            ui->Dtp_Date_lbl->setText(Translated_Caption("Next Supply DateTime"));
            start = next;
        }
    }
    const QDateTime s = start.toQDateTime();
    ui->Dtp_Date->setDate(s.date());
    ui->Dtp_Time->setTime(s.time());
    ui->Edt_Frequency->setText(QString::number(o.freq));
    Prev_item_code = o.item;
    // An order stored without a production item uses the ordered item. This value lasts only if
    // takeItem does not find the item, as a found one brings its own production code.
    prod_item_code = o.prodItem.trimmed().isEmpty() ? o.item : o.prodItem;
    ui->Edt_Item_Id->setText(o.item);
    // The item comes before the quantity because it sets the ratio and unit with which
    // Edt_QuantityExit shows the production quantity.
    Edt_Item_IdExit();
    Edt_QuantityExit();
}

void CusOrderItem::startNow() {
    const QDateTime now = Now().toQDateTime();
    ui->Dtp_Date->setDate(now.date());
    ui->Dtp_Time->setTime(now.time());
}

void CusOrderItem::startWithoutPriority() {
    ui->cmb_priority->setCurrentIndex(0);
}

void CusOrderItem::focusStart() {
    ui->Dtp_Date->setFocus();
}

// Setting the text does not run the leaving step, so it is called here, and the item is looked up
// just as if the user had typed it and left the field.
void CusOrderItem::enterItem(const QString& item) {
    ui->Edt_Item_Id->setText(item);
    if (ui->Edt_Item_Id->OnExit)
        ui->Edt_Item_Id->OnExit(ui->Edt_Item_Id);
}

// ------------------------------------------------------------------------------------------------
// The group's steps

void CusOrderItem::Edt_FrequencyExit() {
    const QString text = ui->Edt_Frequency->text().trimmed();
    bool ok = true;
    // An empty spacing is accepted and saved as 0. Only whole numbers pass, so 2.5 is refused.
    if (!text.isEmpty())
        text.toInt(&ok);
    if (ok)
        return;
    Show_Msg(Translated_Caption("Invalid Number"));
    // Before the form is shown there is no user to send back to the field, so only the message
    // appears.
    if (f->In_Show)
        ui->Edt_Frequency->setFocus();
}

void CusOrderItem::Edt_QuantityExit() {
    double qnt = 0;
    if (!parseNumber(ui->Edt_Quantity->text(), qnt) || qnt == 0) {
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
        return;
    }
    // The production quantity is shown only where it differs from the ordered one: 10 at a ratio
    // of 2.4 gives 24 with the production unit, in brackets.
    if (prod_ratio != 1)
        ui->lbl_prod_qnt->setText(QStringLiteral("(") +
                                  formatNumber(Round_By(QStringLiteral("R"), qnt * prod_ratio, 0.01)) +
                                  QLatin1Char(' ') + prod_unit + QStringLiteral(")"));
    else
        ui->lbl_prod_qnt->clear();
}

void CusOrderItem::Dtp_DateChange() {
    // The load sets the pickers before the show; only the user's changes count.
    if (!f->In_Show)
        return;
    Time_Changed = true;
    // The dispatcher panel needs the new start to move a termination that would now lie before it.
    emit startChanged(orderStart());
}

void CusOrderItem::Cmb_TermExit() {
    QComboBox* box = ui->cmb_priority;
    const QString text = box->currentText();
    // An empty text is left alone. The comparison is exact, upper and lower case included.
    if (text.isEmpty() || box->findText(text) >= 0)
        return;
    // A refused text gives way to the first entry, the one without priority, and the focus returns
    // so that the user notices the change.
    box->setCurrentIndex(0);
    box->setEditText(box->itemText(0));
    box->setFocus();
}

void CusOrderItem::Edt_Item_IdExit() {
    takeItem(f->In_Show);
}

// Looks up the text in the item field and keeps the result for the other steps. An empty field
// changes nothing, and only a found item replaces the production code, ratio and unit together.
// shown tells whether the focus may follow the result: to the quantity for a found item, back to
// the item for an unknown one.
void CusOrderItem::takeItem(bool shown) {
    const OrderItemChoice item = Choose_Order_Item(ui->Edt_Item_Id->text());
    switch (item.result) {
    case OrderItemChoice::Result::Empty:
        return;
    case OrderItemChoice::Result::NotFound:
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->lbl_item_desc->clear();
        prod_unit.clear();
        if (shown)
            ui->Edt_Item_Id->setFocus();
        return;
    // The item exists but has no unit, so it is not accepted. Its description stays on view to
    // show which item the message is about, while the code and the alias are cleared.
    case OrderItemChoice::Result::NoUnit:
        edt_item_alias_modified = false;
        itm_production_code = item.productionCode;
        ui->lbl_item_desc->setText(item.description);
        Show_Msg(Translated_Caption("Unit Code Not Defined !"));
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->Edt_Item_Id->setFocus();
        return;
    case OrderItemChoice::Result::Found:
        break;
    }
    edt_item_alias_modified = false;
    itm_production_code = item.productionCode;
    ui->lbl_item_desc->setText(item.description);
    // These are set before the focus goes to the quantity, whose steps calculate with the ratio
    // and show the unit.
    prod_item_code = item.productionItem;
    prod_ratio = item.productionRatio;
    prod_Trim_water_ratio = item.trimWaterRatio;
    prod_unit = item.productionUnitDescription;
    // An alias belongs to an account customer's site, so a walk-in customer or a missing site
    // leaves the alias field untouched.
    if (!m_customer->walkin() && m_customer->account() > 0 && m_site->siteNumber() > 0) {
        // Shown without marking the alias as the user's change.
        ui->Edt_Item->setText(
            Order_Item_Alias(item, m_customer->account(), m_site->siteNumber(), item_alias_found));
    }
    if (shown)
        ui->Edt_Quantity->setFocus();
}

void CusOrderItem::Edt_QuantityChange() {
    if (!f->In_Show)
        return;
    double ordered = 0;
    parseNumber(ui->Edt_Quantity->text(), ordered);
    // The scheduled quantity follows each change the user types into the ordered one and replaces
    // what stood there. A different scheduled quantity must therefore be entered afterwards.
    ui->edt_schdld_qnt->setText(formatNumber(Scheduled_Quantity(ordered, prod_ratio)));
}

void CusOrderItem::Edt_Item_IdDblClick() {
    // Items whose unit code is above 0; with customer and site known, the picker may offer theirs.
    FormFields presets{{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}};
    if (m_customer->account() > 0 && m_site->siteNumber() > 0) {
        presets.insert(QStringLiteral("cust_code"), m_customer->account());
        presets.insert(QStringLiteral("site_code"), m_site->siteNumber());
        presets.insert(QStringLiteral("cust_name"), m_customer->name());
        presets.insert(QStringLiteral("site_desc"), m_site->entry().siteDescription);
    }
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"), presets, true, m_owner);
    if (!picker.available)
        return;
    // The picked code takes the same way as a typed one, so alias, ratio and unit are renewed. If
    // the picker hands back no code, the text 0 is looked up instead.
    const QString item = picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString();
    ui->Edt_Item_Id->setText(item);
    Edt_Item_IdExit();
}

// Opens the alias for typing. The typing then sets the modified mark that aliasTyped asks for.
void CusOrderItem::lbl_aliasClick() {
    ui->Edt_Item->setEnabled(true);
    ui->Edt_Item->setFocus();
}

void CusOrderItem::edt_schdld_qntExit() {
    // This only warns and keeps the text. If it stays 0, fillOrderRow works out the scheduled
    // quantity itself.
    if (Str_To_Float_Def(ui->edt_schdld_qnt->text(), 0) == 0)
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
}

void CusOrderItem::slct_elementExit() {
    // An item already entered wins over the usage's proposal, and then the exposure level is left
    // as it is too.
    if (!ui->Slct_Element->Do_Tran(ui->Slct_Element) || !ui->Edt_Item_Id->text().trimmed().isEmpty())
        return;
    const int usage = intOr(ui->Slct_Element->text(), 0);
    QString item;
    Get_Val_Fld_Str(kOrderUsages, usage, QStringLiteral("ITEM_CODE"), item);
    int level = 0;
    // The level is taken only if the usage has one and exposure levels are in use. It is set
    // before the item is tested, so a usage without an item can still propose its level.
    if (Get_Val_Fld_Int(kOrderUsages, usage, QStringLiteral("EXP_LVL"), level) && slct_exp_lvl_tbl != 0) {
        ui->slct_exp_lvl->setText(QString::number(level));
        if (!ui->slct_exp_lvl->Do_Tran(ui->slct_exp_lvl))
            ui->slct_exp_lvl->clear();
    }
    item = item.trimmed();
    if (item.isEmpty())
        return;
    ui->Edt_Item_Id->setText(item);
    // Filled from the usage: no focus moves and nothing that depends on the item is cleared.
    takeItem(false);
}

void CusOrderItem::Select_Batch_BookExit() {
    // A stored book shows its description; anything else means the book valid at the order's plant.
    if (intOr(ui->slct_batch_book->text(), 0) > 0 && ui->slct_batch_book->Do_Tran(ui->slct_batch_book))
        return;
    ui->slct_batch_book->clear();
    ui->lbl_batch_book->setText(Translated_Caption("Use plant default batch book"));
}

void CusOrderItem::btn_show_mixClick() {
    int book = intOr(ui->slct_batch_book->text(), 0);
    // With no book chosen, the mix is shown from the book valid now at the required plant, or at
    // the local plant if none is entered.
    if (book == 0) {
        int plant = m_dispatch->requiredPlant();
        if (plant == 0)
            plant = f->Local_Plant;
        DateTime at = Now();
        book = Get_Plant_Batch_Book(plant, at);
    }
    // The mix is opened for the production item, which can differ from the item ordered.
    Open_Form(QStringLiteral("TFrm_Batch_Ticket"),
              {{QStringLiteral("Update_Permission"), false},
               {QStringLiteral("BBM_BOOK_NO"), book},
               {QStringLiteral("BBM_ITEM_CODE"), prod_item_code},
               {QStringLiteral("BBM_VER_NO"), -1},
               {QStringLiteral("BBM_CUST_CODE"), 0},
               {QStringLiteral("BBM_MIX_PLANT"), 0},
               {QStringLiteral("BBM_MIX_BATCH_UNIT"), 0},
               {QStringLiteral("BBK_DESCRIPTION"), QString()}},
              true, m_owner);
}

void CusOrderItem::btn_view_other_ordersClick() {
    if (m_customer->account() <= 0)
        return;
    const bool walkin = m_customer->walkin();
    // The account is passed for every customer, and a walk-in customer's own code goes with it;
    // for others that code is 0.
    Open_Form(QStringLiteral("TFrm_Cus_Orders_View"),
              {{QStringLiteral("local_Dispatcher"), f->Local_Dispatcher},
               {QStringLiteral("Dispatchers_Lst"), f->Dispatchers_Lst},
               {QStringLiteral("Plants_Lst"), f->Plants_Lst},
               {QStringLiteral("Is_Local"), f->is_local},
               {QStringLiteral("plant_prm"), -1},
               {QStringLiteral("order_num_prm"), -1},
               {QStringLiteral("Called_From_Menu"), true},
               {QStringLiteral("from_cus_order"), true},
               {QStringLiteral("customer_prm"), m_customer->account()},
               {QStringLiteral("Walkin_prm"), walkin ? m_customer->code() : 0},
               {QStringLiteral("site_prm"), m_site->siteNumber()}},
              true, m_owner);
}

void CusOrderItem::Btn_PlanClick() {
    // An order form that came from the plan does not open another plan on top of it.
    if (f->From_Plan)
        return;
    OrderPlanInput in;
    in.orderPlant = f->COR_PLANT;
    in.orderNumber = f->COR_NUMBER;
    in.localPlant = f->Local_Plant;
    in.localDispatcher = f->Local_Dispatcher;
    // The dispatcher list may be held as a DestinationList or as a list of strings. The type is
    // tested first, since reading the variant as the wrong one would give an empty list and hide
    // the dispatchers.
    in.hasDispatcherList = f->Dispatchers_Lst.metaType() == QMetaType::fromType<DestinationList>()
                               ? !f->Dispatchers_Lst.value<DestinationList>().isEmpty()
                               : !f->Dispatchers_Lst.toStringList().isEmpty();
    // Quantities and spacing go over as typed; Build_Order_Plan_Check reads them and names the
    // first obstacle in failure.
    in.orderedQnt = ui->Edt_Quantity->text();
    in.scheduledQnt = ui->edt_schdld_qnt->text();
    in.spacing = ui->Edt_Frequency->text();
    in.dispatcher = m_dispatch->dispatcherText();
    in.requiredPlant = m_dispatch->requiredPlantText();
    const CusOrderSite::Entry site = m_site->entry();
    in.maxLoad = site.maxLoad;
    in.defaultTripTime = site.tripTime;
    in.itemCode = ui->Edt_Item_Id->text();
    in.prodRatio = prod_ratio;
    // Without a site, the customer, the walk-in customer and the destination are left out too, and
    // keep the input's initial values.
    if (m_site->siteNumber() > 0) {
        in.customer = m_customer->account();
        in.walkin = m_customer->walkinCustomer();
        in.site = m_site->siteNumber();
        in.destination = site.destination;
    }
    in.mirrorSite = site.mirror;
    in.arrival = DateTime::fromDateAndTime(ui->Dtp_Date->date(), ui->Dtp_Time->time());
    const OrderPlanCheck check = Build_Order_Plan_Check(in, Now());
    // A failed check ends here, before the plan opens, and the order's fields stay unchanged.
    if (!check.failure.isEmpty())
        return Show_Msg(Translate_Word(check.failure));

    // The check holds the arrival as a number, which is turned back into a date here so that the
    // plan opens on the day of the delivery.
    const DateTime arrival(check.fields.value(QStringLiteral("Next_Arrive_Req_DateTime")).toDouble());
    const OpenedForm plan = Open_Form(QStringLiteral("TFrm_Concrete_Plan"),
                                      {{QStringLiteral("From_Date"), arrival.toDate()},
                                       {QStringLiteral("From_Cus_Order"), true},
                                       {QStringLiteral("Auto"), true},
                                       {QStringLiteral("Is_Local"), f->is_local},
                                       {QStringLiteral("Local_Plant"), f->Local_Plant},
                                       {QStringLiteral("Current_Dispatcher"), f->Local_Dispatcher},
                                       {QStringLiteral("Regional_Dispatcher"), f->Regional_Dispatcher},
                                       {QStringLiteral("Dispatchers_Brothers"), f->Dispatchers_Lst},
                                       {QStringLiteral("Plants_Lst"), f->Plants_Lst},
                                       {QStringLiteral("Order_to_check"), check.fields}},
                                      true, m_owner);
    // Only an accepted plan changes the order; closing it in another way leaves start, spacing,
    // dispatcher and plant as they were.
    if (!plan.available || plan.result != QDialog::Accepted)
        return;
    const AcceptedOrderPlan accepted =
        Accepted_Order_Plan(plan.fields.value(QStringLiteral("Order_to_check")).toMap());
    // While the form is shown, each picker whose value changes reports the start by itself, so a
    // new date is first reported with the old time and then with the new one.
    ui->Dtp_Date->setDate(accepted.arrival.toDate());
    ui->Dtp_Time->setTime(accepted.arrival.toTime());
    ui->Edt_Frequency->setText(QString::number(accepted.spacing));
    // A local form keeps its dispatcher and plant. Otherwise planAccepted goes first, so that the
    // plant is already the new one when the site's distance is read again.
    if (!f->is_local) {
        emit planAccepted(accepted.dispatcher, accepted.requiredPlant);
        emit siteDistanceDue();
    }
}
