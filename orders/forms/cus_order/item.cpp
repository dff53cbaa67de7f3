#include "orders/forms/cus_order/item.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/site.h"

#include "core/books/batch_books.h"
#include "core/dispatch/dispatchers.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_book_rows.h"
#include "orders/entry/order_item.h"
#include "orders/entry/order_plan_check.h"
#include "orders/forms/value_picker.h"
#include "screens/forms/dialogs/field_parts.h"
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

void CusOrderItem::setup(CusOrderState& state, QDialog* owner, const CusOrderCustomer& customer,
                         CusOrderDispatch& dispatch, const CusOrderSite& site) {
    f = &state;
    m_owner = owner;
    m_customer = &customer;
    m_dispatch = &dispatch;
    m_site = &site;
    if (f->slct_exp_lvl_tbl != 0) {
        Value_Picker(ui->slct_exp_lvl, ui->lbl_exp_lvl_desc, f->slct_exp_lvl_tbl);
    } else {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->slct_exp_lvl), static_cast<QWidget*>(ui->slct_exp_lvl_lbl),
              static_cast<QWidget*>(ui->lbl_exp_lvl_desc)})
            w->hide();
    }
    ui->cmb_priority->addItems(
        {QStringLiteral("No Priority"), QStringLiteral("Regular Priority"), QStringLiteral("High Priority")});
    Value_Picker(ui->Slct_Element, ui->lbl_element_desc, kOrderUsages);
    // The priority may be typed; a text that is no item is put right on leaving.
    ui->cmb_priority->setEditable(true);
    connect(ui->Edt_Frequency, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_FrequencyExit", [this] { Edt_FrequencyExit(); }); });
    connect(ui->Edt_Quantity, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityExit", [this] { Edt_QuantityExit(); }); });
    connect(ui->Dtp_Date, &QDateEdit::dateChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_DateChange", [this] { Dtp_DateChange(); }); });
    connect(ui->Dtp_Time, &QTimeEdit::timeChanged, this,
            [this] { guarded("Tfrm_Cus_Order.Dtp_TimeChange", [this] { Dtp_DateChange(); }); });
    ui->cmb_priority->installEventFilter(this);
    ui->Edt_Item_Id->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Edt_Item_IdExit", [this] { Edt_Item_IdExit(); });
    };
    connect(ui->Edt_Quantity, &QLineEdit::textEdited, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_QuantityChange", [this] { Edt_QuantityChange(); }); });
    connect(ui->Edt_Item, &QLineEdit::textEdited, this, [this] { f->edt_item_alias_modified = true; });
    pickList(ui->slct_batch_book, Batch_Book_List_Sql(), QStringLiteral(" and BBK_NO="), "CODE", "NAME");
    ui->slct_batch_book->DLabel = ui->lbl_batch_book;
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
    for (TSlctAdo* e : {ui->Slct_Element, ui->slct_exp_lvl, ui->slct_batch_book})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
}

// The alias label's click and the priority's leaving.
bool CusOrderItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == ui->cmb_priority)
        guarded("Tfrm_Cus_Order.Cmb_TermExit", [this] { Cmb_TermExit(); });
    else if (event->type() == QEvent::MouseButtonRelease && watched == ui->lbl_alias)
        guarded("Tfrm_Cus_Order.lbl_aliasClick", [this] { lbl_aliasClick(); });
    return QGroupBox::eventFilter(watched, event);
}

DateTime CusOrderItem::orderStart() const {
    return DateTime::fromQDateTime(QDateTime(ui->Dtp_Date->date(), ui->Dtp_Time->time()));
}

QDateEdit* CusOrderItem::startEdit() const {
    return ui->Dtp_Date;
}

QLineEdit* CusOrderItem::frequencyEdit() const {
    return ui->Edt_Frequency;
}

QComboBox* CusOrderItem::priorityBox() const {
    return ui->cmb_priority;
}

TSlctAdo* CusOrderItem::elementEdit() const {
    return ui->Slct_Element;
}

TSlctAdo* CusOrderItem::exposureEdit() const {
    return ui->slct_exp_lvl;
}

QLineEdit* CusOrderItem::addWaterEdit() const {
    return ui->Edt_Add_Water;
}

QLineEdit* CusOrderItem::trimWaterEdit() const {
    return ui->Edt_Trim_Water;
}

QLineEdit* CusOrderItem::itemEdit() const {
    return ui->Edt_Item_Id;
}

QLineEdit* CusOrderItem::aliasEdit() const {
    return ui->Edt_Item;
}

QLineEdit* CusOrderItem::quantityEdit() const {
    return ui->Edt_Quantity;
}

QLineEdit* CusOrderItem::scheduledEdit() const {
    return ui->edt_schdld_qnt;
}

QLineEdit* CusOrderItem::currentQuantityEdit() const {
    return ui->Edt_Curr_Qnt;
}

TSlctAdo* CusOrderItem::batchBookEdit() const {
    return ui->slct_batch_book;
}

void CusOrderItem::Edt_FrequencyExit() {
    const QString text = ui->Edt_Frequency->text().trimmed();
    bool ok = true;
    if (!text.isEmpty())
        text.toInt(&ok);
    if (ok)
        return;
    Show_Msg(Translated_Caption("Invalid Number"));
    if (f->In_Show)
        ui->Edt_Frequency->setFocus();
}

void CusOrderItem::Edt_QuantityExit() {
    double qnt = 0;
    if (!parseNumber(ui->Edt_Quantity->text(), qnt) || qnt == 0) {
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
        return;
    }
    if (f->prod_ratio != 1)
        ui->lbl_prod_qnt->setText(QStringLiteral("(") +
                                  formatNumber(Round_By(QStringLiteral("R"), qnt * f->prod_ratio, 0.01)) +
                                  QLatin1Char(' ') + f->prod_unit + QStringLiteral(")"));
    else
        ui->lbl_prod_qnt->clear();
}

void CusOrderItem::Dtp_DateChange() {
    // The load sets the pickers before the show; only the user's changes count.
    if (!f->In_Show)
        return;
    f->Time_Changed = true;
    m_dispatch->followStart(orderStart());
}

void CusOrderItem::Cmb_TermExit() {
    QComboBox* box = ui->cmb_priority;
    const QString text = box->currentText();
    if (text.isEmpty() || box->findText(text) >= 0)
        return;
    box->setCurrentIndex(0);
    box->setEditText(box->itemText(0));
    box->setFocus();
}

void CusOrderItem::Edt_Item_IdExit() {
    const OrderItemChoice item = Choose_Order_Item(ui->Edt_Item_Id->text());
    switch (item.result) {
    case OrderItemChoice::Result::Empty:
        return;
    case OrderItemChoice::Result::NotFound:
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->lbl_item_desc->clear();
        f->prod_unit.clear();
        if (f->In_Show)
            ui->Edt_Item_Id->setFocus();
        return;
    case OrderItemChoice::Result::NoUnit:
        f->edt_item_alias_modified = false;
        f->itm_production_code = item.productionCode;
        ui->lbl_item_desc->setText(item.description);
        Show_Msg(Translated_Caption("Unit Code Not Defined !"));
        ui->Edt_Item_Id->clear();
        ui->Edt_Item->clear();
        ui->Edt_Item_Id->setFocus();
        return;
    case OrderItemChoice::Result::Found:
        break;
    }
    f->edt_item_alias_modified = false;
    f->itm_production_code = item.productionCode;
    ui->lbl_item_desc->setText(item.description);
    f->prod_item_code = item.productionItem;
    f->prod_ratio = item.productionRatio;
    f->prod_Trim_water_ratio = item.trimWaterRatio;
    f->prod_unit = item.productionUnitDescription;
    if (!m_customer->walkin() && f->COR_CUST_CODE > 0 && f->COR_SITE_number > 0) {
        // Shown without marking the alias as the user's change.
        ui->Edt_Item->setText(
            Order_Item_Alias(item, f->COR_CUST_CODE, f->COR_SITE_number, f->item_alias_found));
    }
    if (f->In_Show)
        ui->Edt_Quantity->setFocus();
}

void CusOrderItem::Edt_QuantityChange() {
    if (!f->In_Show)
        return;
    double ordered = 0;
    parseNumber(ui->Edt_Quantity->text(), ordered);
    ui->edt_schdld_qnt->setText(formatNumber(Scheduled_Quantity(ordered, f->prod_ratio)));
}

void CusOrderItem::Edt_Item_IdDblClick() {
    // Items whose unit code is above 0; with customer and site known, the picker may offer theirs.
    FormFields presets{{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}};
    if (f->COR_CUST_CODE > 0 && f->COR_SITE_number > 0) {
        presets.insert(QStringLiteral("cust_code"), f->COR_CUST_CODE);
        presets.insert(QStringLiteral("site_code"), f->COR_SITE_number);
        presets.insert(QStringLiteral("cust_name"), m_customer->name());
        presets.insert(QStringLiteral("site_desc"), m_site->siteDescEdit()->text());
    }
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"), presets, true, m_owner);
    if (!picker.available)
        return;
    const QString item = picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString();
    ui->Edt_Item_Id->setText(item);
    Edt_Item_IdExit();
}

void CusOrderItem::lbl_aliasClick() {
    ui->Edt_Item->setEnabled(true);
    ui->Edt_Item->setFocus();
}

void CusOrderItem::edt_schdld_qntExit() {
    if (Str_To_Float_Def(ui->edt_schdld_qnt->text(), 0) == 0)
        Show_Msg(Translated_Caption("Qty must be a numeric value"));
}

void CusOrderItem::slct_elementExit() {
    if (!ui->Slct_Element->Do_Tran(ui->Slct_Element) || !ui->Edt_Item_Id->text().trimmed().isEmpty())
        return;
    const int usage = intOr(ui->Slct_Element->text(), 0);
    QString item;
    Get_Val_Fld_Str(kOrderUsages, usage, QStringLiteral("ITEM_CODE"), item);
    int level = 0;
    if (Get_Val_Fld_Int(kOrderUsages, usage, QStringLiteral("EXP_LVL"), level) && f->slct_exp_lvl_tbl != 0) {
        ui->slct_exp_lvl->setText(QString::number(level));
        if (!ui->slct_exp_lvl->Do_Tran(ui->slct_exp_lvl))
            ui->slct_exp_lvl->clear();
    }
    item = item.trimmed();
    if (item.isEmpty())
        return;
    ui->Edt_Item_Id->setText(item);
    // Filled from the usage: no focus moves and nothing that depends on the item is cleared.
    const bool shown = f->In_Show;
    f->In_Show = false;
    Edt_Item_IdExit();
    f->In_Show = shown;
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
    if (book == 0) {
        int plant = m_dispatch->requiredPlant();
        if (plant == 0)
            plant = f->Local_Plant;
        DateTime at = Now();
        book = Get_Plant_Batch_Book(plant, at);
    }
    Open_Form(QStringLiteral("TFrm_Batch_Ticket"),
              {{QStringLiteral("f->Update_Permission"), false},
               {QStringLiteral("BBM_BOOK_NO"), book},
               {QStringLiteral("BBM_ITEM_CODE"), f->prod_item_code},
               {QStringLiteral("BBM_VER_NO"), -1},
               {QStringLiteral("BBM_CUST_CODE"), 0},
               {QStringLiteral("BBM_MIX_PLANT"), 0},
               {QStringLiteral("BBM_MIX_BATCH_UNIT"), 0},
               {QStringLiteral("BBK_DESCRIPTION"), QString()}},
              true, m_owner);
}

void CusOrderItem::btn_view_other_ordersClick() {
    if (f->COR_CUST_CODE <= 0)
        return;
    const bool walkin = m_customer->walkin();
    Open_Form(QStringLiteral("TFrm_Cus_Orders_View"),
              {{QStringLiteral("local_Dispatcher"), f->Local_Dispatcher},
               {QStringLiteral("f->Dispatchers_Lst"), f->Dispatchers_Lst},
               {QStringLiteral("f->Plants_Lst"), f->Plants_Lst},
               {QStringLiteral("Is_Local"), f->is_local},
               {QStringLiteral("plant_prm"), -1},
               {QStringLiteral("order_num_prm"), -1},
               {QStringLiteral("Called_From_Menu"), true},
               {QStringLiteral("from_cus_order"), true},
               {QStringLiteral("customer_prm"), f->COR_CUST_CODE},
               {QStringLiteral("Walkin_prm"), walkin ? m_customer->code() : 0},
               {QStringLiteral("site_prm"), f->COR_SITE_number}},
              true, m_owner);
}

void CusOrderItem::Btn_PlanClick() {
    if (f->From_Plan)
        return;
    OrderPlanInput in;
    in.orderPlant = f->COR_PLANT;
    in.orderNumber = f->COR_NUMBER;
    in.localPlant = f->Local_Plant;
    in.localDispatcher = f->Local_Dispatcher;
    in.hasDispatcherList = f->Dispatchers_Lst.metaType() == QMetaType::fromType<DestinationList>()
                               ? !f->Dispatchers_Lst.value<DestinationList>().isEmpty()
                               : !f->Dispatchers_Lst.toStringList().isEmpty();
    in.orderedQnt = ui->Edt_Quantity->text();
    in.scheduledQnt = ui->edt_schdld_qnt->text();
    in.spacing = ui->Edt_Frequency->text();
    in.dispatcher = m_dispatch->dispatcherText();
    in.requiredPlant = m_dispatch->requiredPlantText();
    in.maxLoad = m_site->maxLoadEdit()->text();
    in.defaultTripTime = m_site->tripTimeEdit()->text();
    in.itemCode = ui->Edt_Item_Id->text();
    in.prodRatio = f->prod_ratio;
    if (f->COR_SITE_number > 0) {
        in.customer = f->COR_CUST_CODE;
        in.walkin = f->COR_WALKIN_BRANCH;
        in.site = f->COR_SITE_number;
        in.destination = intOr(m_site->destinationEdit()->text(), 0);
    }
    in.mirrorSite = intOr(m_site->mirrorEdit()->text(), 0);
    in.arrival = DateTime::fromDateAndTime(ui->Dtp_Date->date(), ui->Dtp_Time->time());
    const OrderPlanCheck check = Build_Order_Plan_Check(in, Now());
    if (!check.failure.isEmpty())
        return Show_Msg(Translate_Word(check.failure));

    const DateTime arrival(check.fields.value(QStringLiteral("Next_Arrive_Req_DateTime")).toDouble());
    const OpenedForm plan = Open_Form(QStringLiteral("TFrm_Concrete_Plan"),
                                      {{QStringLiteral("From_Date"), arrival.toDate()},
                                       {QStringLiteral("f->From_Cus_Order"), true},
                                       {QStringLiteral("Auto"), true},
                                       {QStringLiteral("Is_Local"), f->is_local},
                                       {QStringLiteral("f->Local_Plant"), f->Local_Plant},
                                       {QStringLiteral("Current_Dispatcher"), f->Local_Dispatcher},
                                       {QStringLiteral("f->Regional_Dispatcher"), f->Regional_Dispatcher},
                                       {QStringLiteral("Dispatchers_Brothers"), f->Dispatchers_Lst},
                                       {QStringLiteral("f->Plants_Lst"), f->Plants_Lst},
                                       {QStringLiteral("Order_to_check"), check.fields}},
                                      true, m_owner);
    if (!plan.available || plan.result != QDialog::Accepted)
        return;
    const AcceptedOrderPlan accepted =
        Accepted_Order_Plan(plan.fields.value(QStringLiteral("Order_to_check")).toMap());
    ui->Dtp_Date->setDate(accepted.arrival.toDate());
    ui->Dtp_Time->setTime(accepted.arrival.toTime());
    ui->Edt_Frequency->setText(QString::number(accepted.spacing));
    if (!f->is_local) {
        m_dispatch->showPlanned(accepted.dispatcher, accepted.requiredPlant);
        emit siteDistanceDue();
    }
}
