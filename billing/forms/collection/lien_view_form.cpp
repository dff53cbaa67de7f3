/*
 * Lets the user set a range, then lists the matching liens and edits, prints or moves the chosen
 * one through its statuses. Control runs from the Range tab through Build_Lien_Condition to
 * reopenLiens, which fills the grid, and Lien_Chosen copies the current record into the entry
 * boxes. Open_Operations does the same for that lien's operations when the third tab is entered.
 * The position of Qry_Liens is the shared state: currentLien and currentStatus read it for saving,
 * printing and confirming. The flags newLien and newOperation mark an entry not yet stored, while
 * liensShown and pageChangeAllowed hold back the later tabs until a range is applied.
 */
#include "billing/forms/collection/lien_view_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/forms/widgets/view_grid_page.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/site_rows.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The validator is a child of the edit and goes with it. It limits typing to the listed characters
// only, so "[0-9.]*" still accepts "1.2.3" or an empty box; that is why the amounts are checked
// again with isNumber when the user leaves them.
void digitsOnly(QLineEdit* e, const char* pattern) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), e));
}

// Surrounding blanks are ignored, but empty text does not count as a number: " 12.5 " passes,
// while "" and "1.2.3" fail.
bool isNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// The connection keeps the bare pointer in where, so pass a string literal or other text that
// outlives the button. With owner as the context object, Qt drops the connection when the form is
// destroyed.
void click(QPushButton* b, QObject* owner, const char* where, const std::function<void()>& body) {
    QObject::connect(b, &QPushButton::clicked, owner, [where, body] { guarded(where, body); });
}

} // namespace

Tfrm_Lien_View::Tfrm_Lien_View(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("frm_Lien_View"));
    setWindowTitle(Translate_Word(QStringLiteral("Lien View")));
    setAttribute(Qt::WA_DeleteOnClose);
    Pc_Lien = new QTabWidget(this);
    Pc_Lien->setObjectName(QStringLiteral("Pc_Lien"));
    Ts_Range = new QWidget;
    Ts_Lien_Data = new QWidget;
    Ts_Lien_Oper = new QWidget;

    // The builders create the buttons and boxes that the connections further down use, so they
    // have to run before any connect. The tabs are added before currentChanged is connected, so
    // adding them does not run the page handler.
    buildRangeTab();
    buildLiensTab();
    buildOperationsTab();

    Pc_Lien->addTab(Ts_Range, Translate_Word(QStringLiteral("Range")));
    Pc_Lien->addTab(Ts_Lien_Data, Translate_Word(QStringLiteral("Liens")));
    Pc_Lien->addTab(Ts_Lien_Oper, Translate_Word(QStringLiteral("Lien Operations")));
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addWidget(Pc_Lien, 1);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    click(Btn_Apply_Range, this, "Tfrm_Lien_View.Apply_Range", [this] { Apply_Range(); });
    click(Btn_Clear_Range, this, "Tfrm_Lien_View.Clear_Range", [this] { Clear_Range(); });
    click(Btn_New, this, "Tfrm_Lien_View.New", [this] { New_Lien(); });
    click(Btn_Save, this, "Tfrm_Lien_View.Save", [this] { Save_Lien_Click(); });
    click(Btn_Cancel, this, "Tfrm_Lien_View.Cancel", [this] { Cancel_Lien(); });
    click(Btn_Print, this, "Tfrm_Lien_View.Print", [this] { Print_Lien(); });
    click(Btn_Oper_New, this, "Tfrm_Lien_View.OperNew", [this] { New_Operation(); });
    click(Btn_Confirm, this, "Tfrm_Lien_View.Confirm", [this] { Confirm_Operation(); });
    // Cancelling only drops the pending flag, after which Confirm_Operation writes nothing. The
    // values typed stay in the boxes until New or a reload of the operations replaces them.
    click(Btn_Oper_Cancel, this, "Tfrm_Lien_View.OperCancel", [this] {
        newOperation = false;
        Dbg_Oper->setFocus();
    });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    click(Sbtn_Cust, this, "Tfrm_Lien_View.SearchCust", [this] { Search_Customer(); });
    Edt_Cust_Code->installEventFilter(this);
    connect(Edt_Cust_Code, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Lien_View.CustExit", [this] { showCustomerName(); }); });
    connect(Edt_Real_Amount, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Lien_View.RealExit", [this] { Real_Amount_Exit(); }); });
    connect(Edt_Calc_Amount, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Lien_View.CalcExit", [this] { Calc_Amount_Exit(); }); });
    connect(Pc_Lien, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Tfrm_Lien_View.PageChange", [this, index] {
            // Until a range has been applied, a move to another tab is sent straight back to
            // Range. The signals are blocked so that this return does not run the handler a second
            // time.
            if (index != 0 && !pageChangeAllowed) {
                QSignalBlocker quiet(Pc_Lien);
                Pc_Lien->setCurrentIndex(0);
                return;
            }
            // An applied range that finds no liens leads directly to entering one: the customer
            // box opens and a save will go out as a new lien. The test on liensShown keeps this
            // from happening before a list has been opened.
            if (index == 1 && liensShown && Qry_Liens->IsEmpty()) {
                newLien = true;
                Edt_Cust_Code->setReadOnly(false);
            }
            if (index == 2)
                Open_Operations();
        });
    });
    // Runs last because it writes to boxes on the Range tab and to the tab control, which all have
    // to exist by then.
    Clear_Range();
}

// The Range tab: the list's conditions.
void Tfrm_Lien_View::buildRangeTab() {
    Edt_Range_Customer = Named_Box(Ts_Range, "Edt_Range_Customer");
    Edt_Status_From = Named_Box(Ts_Range, "Edt_Status_From");
    Edt_Status_To = Named_Box(Ts_Range, "Edt_Status_To");
    // The order of these entries is part of the logic: Apply_Range casts the chosen index straight
    // to LienActiveChoice. Moving or inserting an entry without changing that enum to match would
    // select the wrong liens.
    Rg_Active = new QComboBox(Ts_Range);
    Rg_Active->setObjectName(QStringLiteral("Rg_Active"));
    for (const char* t : {"Active", "Not Active", "All"})
        Rg_Active->addItem(Translate_Word(QLatin1String(t)));
    Dtp_Range_From = Named_Day_Time_Box(Ts_Range, "Dtp_Range_From");
    Dtp_Range_To = Named_Day_Time_Box(Ts_Range, "Dtp_Range_To");
    Btn_Apply_Range = Make_Named_Button(Ts_Range, "Btn_Apply_Range", "Apply Range");
    Btn_Clear_Range = Make_Named_Button(Ts_Range, "Btn_Clear_Range", "Clear Range");
    auto* fr = new QFormLayout;
    fr->addRow(Translate_Word(QStringLiteral("Customer")), Edt_Range_Customer);
    fr->addRow(Translate_Word(QStringLiteral("Status From")), Edt_Status_From);
    fr->addRow(Translate_Word(QStringLiteral("Status To")), Edt_Status_To);
    fr->addRow(Translate_Word(QStringLiteral("Active")), Rg_Active);
    fr->addRow(Translate_Word(QStringLiteral("Expiry From")), Dtp_Range_From);
    fr->addRow(Translate_Word(QStringLiteral("Expiry To")), Dtp_Range_To);
    auto* lr = new QVBoxLayout(Ts_Range);
    lr->addLayout(fr);
    lr->addLayout(Button_Row({Btn_Apply_Range, Btn_Clear_Range}));
    lr->addStretch(1);
}

// The Liens tab: the list and the lien worked on.
void Tfrm_Lien_View::buildLiensTab() {
    Qry_Liens = new TQZRZQQuery(this);
    Qry_Liens->setObjectName(QStringLiteral("Qry_Liens"));
    Dbg_Liens = Make_Record_Grid(Ts_Lien_Data, Qry_Liens, Dts_Liens);
    Dbg_Liens->setObjectName(QStringLiteral("Dbg_Liens"));
    // Once here: the grid keeps its model and selection through every rebuild of the list.
    connect(Dbg_Liens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded("Tfrm_Lien_View.LienScroll", [&] {
                    // Grid rows count from 0 and query records from 1, so row 0 is record 1. The
                    // query has to be moved before Lien_Chosen, which reads the fields of its
                    // current record. The bounds test covers a row that no longer exists after the
                    // list has been rebuilt shorter.
                    if (current.isValid() && Qry_Liens->Active() && current.row() < Qry_Liens->RecordCount())
                        Qry_Liens->setRecNo(current.row() + 1);
                    Lien_Chosen();
                });
            });
    Edt_Cust_Code = Named_Box(Ts_Lien_Data, "Edt_Cust_Code");
    digitsOnly(Edt_Cust_Code, "[0-9]*");
    Sbtn_Cust = Make_Named_Button(Ts_Lien_Data, "Sbtn_Cust", "...");
    Lbl_Cust_Name = Named_Caption(Ts_Lien_Data, "Lbl_Cust_Name");
    Lbl_Lien_Type = Named_Caption(Ts_Lien_Data, "Lbl_Lien_Type");
    Edt_Lien_Type = Value_Lookup_Box(Ts_Lien_Data, "Edt_Lien_Type", Lbl_Lien_Type, kLienTypesTable);
    digitsOnly(Edt_Lien_Type, "[0-9]*");
    Lbl_Site = Named_Caption(Ts_Lien_Data, "Lbl_Site");
    // The select starts out empty because it depends on the customer; Show_Descriptions supplies
    // it. The condition begins with "and" since that select already ends in a where clause.
    Edt_Site = Lookup_Box(Ts_Lien_Data, "Edt_Site", Lbl_Site, QString(), QStringLiteral(" and SITE_NUMBER="));
    digitsOnly(Edt_Site, "[0-9]*");
    // The sites are the customer's: no pick list or lookup without a customer.
    Edt_Site->OnDblClick = [this](QObject* sender) {
        guarded("Tfrm_Lien_View.SitePick", [&] {
            // The select is refreshed first so that it matches the customer code as it stands in
            // the box now, even if that was just changed. An empty Sel_Sql afterwards means there
            // is no customer, and no pick list is opened.
            Show_Descriptions();
            if (!Edt_Site->Sel_Sql.isEmpty() && !Edt_Site->isReadOnly())
                Edt_Site->Do_Select(sender);
        });
    };
    for (TSlctAdo* box : {Edt_Lien_Type, Edt_Site})
        box->OnExit = [this](QObject*) {
            guarded("Tfrm_Lien_View.CodeExit", [this] { Show_Descriptions(); });
        };
    Dtp_Active_Date = Named_Day_Time_Box(Ts_Lien_Data, "Dtp_Active_Date");
    Edt_Real_Amount = Named_Box(Ts_Lien_Data, "Edt_Real_Amount");
    digitsOnly(Edt_Real_Amount, "[0-9.]*");
    Edt_Calc_Amount = Named_Box(Ts_Lien_Data, "Edt_Calc_Amount");
    digitsOnly(Edt_Calc_Amount, "[0-9.]*");
    Edt_Remark = Named_Box(Ts_Lien_Data, "Edt_Remark");
    Edt_Reference = Named_Box(Ts_Lien_Data, "Edt_Reference");
    Btn_New = Make_Named_Button(Ts_Lien_Data, "Btn_New", "New");
    Btn_Save = Make_Named_Button(Ts_Lien_Data, "Btn_Save", "Update");
    Btn_Cancel = Make_Named_Button(Ts_Lien_Data, "Btn_Cancel", "Cancel");
    Btn_Print = Make_Named_Button(Ts_Lien_Data, "Btn_Print", "Print");
    auto* fl = new QFormLayout;
    auto* cust = new QHBoxLayout;
    cust->addWidget(Edt_Cust_Code);
    cust->addWidget(Sbtn_Cust);
    cust->addWidget(Lbl_Cust_Name, 1);
    fl->addRow(Translate_Word(QStringLiteral("Customer")), cust);
    auto* type = new QHBoxLayout;
    type->addWidget(Edt_Lien_Type);
    type->addWidget(Lbl_Lien_Type, 1);
    fl->addRow(Translate_Word(QStringLiteral("Lien Type")), type);
    auto* site = new QHBoxLayout;
    site->addWidget(Edt_Site);
    site->addWidget(Lbl_Site, 1);
    fl->addRow(Translate_Word(QStringLiteral("Job Site")), site);
    fl->addRow(Translate_Word(QStringLiteral("Expiry Date")), Dtp_Active_Date);
    fl->addRow(Translate_Word(QStringLiteral("Real Amount")), Edt_Real_Amount);
    fl->addRow(Translate_Word(QStringLiteral("Counted Amount")), Edt_Calc_Amount);
    fl->addRow(Translate_Word(QStringLiteral("Remark")), Edt_Remark);
    fl->addRow(Translate_Word(QStringLiteral("Reference")), Edt_Reference);
    auto* ll = new QVBoxLayout(Ts_Lien_Data);
    ll->addWidget(Dbg_Liens, 1);
    ll->addLayout(fl);
    xqprint_Liens = new Txqprint(Ts_Lien_Data);
    xqprint_Liens->setObjectName(QStringLiteral("xqprint_Liens"));
    XQQBF_Liens = new TXQQBF(Ts_Lien_Data);
    XQQBF_Liens->setObjectName(QStringLiteral("XQQBF_Liens"));
    ll->addLayout(Button_Row({Btn_New, Btn_Save, Btn_Cancel, Btn_Print, xqprint_Liens, XQQBF_Liens}));
}

// The Lien Operations tab: the chosen lien's operations and the one entered.
void Tfrm_Lien_View::buildOperationsTab() {
    Qry_Oper = new TQZRZQQuery(this);
    Qry_Oper->setObjectName(QStringLiteral("Qry_Oper"));
    Dbg_Oper = Make_Record_Grid(Ts_Lien_Oper, Qry_Oper, Dts_Oper);
    Dbg_Oper->setObjectName(QStringLiteral("Dbg_Oper"));
    Dtp_Oper_Date = Named_Day_Time_Box(Ts_Lien_Oper, "Dtp_Oper_Date");
    Tp_Oper_Time = new QTimeEdit(Ts_Lien_Oper);
    Tp_Oper_Time->setObjectName(QStringLiteral("Tp_Oper_Time"));
    Edt_New_Status = Named_Box(Ts_Lien_Oper, "Edt_New_Status");
    // The status cannot be typed. It changes through a double click, which the event filter passes
    // to Choose_Status, or when the form fills the box itself.
    Edt_New_Status->setReadOnly(true);
    Edt_New_Status->installEventFilter(this);
    Lbl_Oper_Type = Named_Caption(Ts_Lien_Oper, "Lbl_Oper_Type");
    Edt_Oper_Type = Value_Lookup_Box(Ts_Lien_Oper, "Edt_Oper_Type", Lbl_Oper_Type, kLienOperationsTable);
    digitsOnly(Edt_Oper_Type, "[0-9]*");
    Edt_Oper_Type->OnExit = [this](QObject*) {
        guarded("Tfrm_Lien_View.OperTypeExit", [this] { Show_Oper_Type(); });
    };
    Edt_Oper_Remark = Named_Box(Ts_Lien_Oper, "Edt_Oper_Remark");
    Btn_Oper_New = Make_Named_Button(Ts_Lien_Oper, "Btn_Oper_New", "New");
    Btn_Confirm = Make_Named_Button(Ts_Lien_Oper, "Btn_Confirm", "Confirm");
    Btn_Oper_Cancel = Make_Named_Button(Ts_Lien_Oper, "Btn_Oper_Cancel", "Cancel");
    auto* fo = new QFormLayout;
    auto* when = new QHBoxLayout;
    when->addWidget(Dtp_Oper_Date);
    when->addWidget(Tp_Oper_Time);
    fo->addRow(Translate_Word(QStringLiteral("Active From")), when);
    fo->addRow(Translate_Word(QStringLiteral("Status")), Edt_New_Status);
    auto* operType = new QHBoxLayout;
    operType->addWidget(Edt_Oper_Type);
    operType->addWidget(Lbl_Oper_Type, 1);
    fo->addRow(Translate_Word(QStringLiteral("Operation")), operType);
    fo->addRow(Translate_Word(QStringLiteral("Remark")), Edt_Oper_Remark);
    auto* lo = new QVBoxLayout(Ts_Lien_Oper);
    lo->addWidget(Dbg_Oper, 1);
    lo->addLayout(fo);
    lo->addLayout(Button_Row({Btn_Oper_New, Btn_Confirm, Btn_Oper_Cancel}));
}

void Tfrm_Lien_View::setVisible(bool visible) {
    // Done on the first showing only; hiding and showing the form again does not read the settings
    // again. Both table numbers are needed before a list can be opened, since reopenLiens and
    // Open_Operations build their grids from them.
    if (visible && !m_opened) {
        m_opened = true;
        m_lienTable = ini::general::lienViewTbl();
        m_operTable = ini::general::lienOperViewTbl();
        if (m_lienTable <= 0 || m_operTable <= 0) {
            appContext().sink().message(Translate_Word(QStringLiteral("Liens module is not installed")));
            // The close is queued instead of called here, so the showing that is still under way
            // can finish first. With WA_DeleteOnClose set, closing also deletes the form.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
    StartedForm<QWidget>::setVisible(visible);
}

void Tfrm_Lien_View::changeEvent(QEvent* event) {
    // Qt sends ActivationChange both when a window gains and when it loses activation;
    // isActiveWindow picks out the gain. Each such gain puts the range back to its defaults and
    // returns to the Range tab, so the list has to be applied again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded("Tfrm_Lien_View.FormActivate", [this] { Clear_Range(); });
    StartedForm<QWidget>::changeEvent(event);
}

bool Tfrm_Lien_View::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edt_New_Status && event->type() == QEvent::MouseButtonDblClick) {
        guarded("Tfrm_Lien_View.StatusDblClick", [this] { Choose_Status(); });
        // Returning true ends the event here, so the edit does not also treat the double click as
        // a word selection.
        return true;
    }
    if (watched == Edt_Cust_Code && event->type() == QEvent::MouseButtonDblClick) {
        guarded("Tfrm_Lien_View.CustDblClick", [this] { Search_Customer(); });
        return true;
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

void Tfrm_Lien_View::Clear_Range() {
    for (QLineEdit* e : {Edt_Range_Customer, Edt_Status_From, Edt_Status_To})
        e->clear();
    Rg_Active->setCurrentIndex(0);
    // The default expiry range runs from today to 10000 days ahead, a little over 27 years, so it
    // leaves out liens whose expiry date has already passed.
    const QDate today = Now().toDate();
    Dtp_Range_From->setDate(today);
    Dtp_Range_To->setDate(today.addDays(10000));
    // The open query is not closed, but with both flags down the other tabs cannot be entered and
    // Open_Operations returns at once. Apply_Range raises them again.
    liensShown = false;
    pageChangeAllowed = false;
    QSignalBlocker quiet(Pc_Lien);
    Pc_Lien->setCurrentIndex(0);
}

void Tfrm_Lien_View::Apply_Range() {
    LienRange r;
    r.customer = Edt_Range_Customer->text();
    r.statusFrom = Edt_Status_From->text();
    r.statusTo = Edt_Status_To->text();
    r.from = DateTime::fromDate(Dtp_Range_From->date());
    r.to = DateTime::fromDate(Dtp_Range_To->date());
    r.active = static_cast<LienActiveChoice>(Rg_Active->currentIndex());
    const LienCondition c = Build_Lien_Condition(r);
    // A refused range leaves the form as it was: the earlier condition, the list and the flags
    // stay, and the user remains on the Range tab to correct it.
    if (!c.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(c.refusal));
        return;
    }
    // Kept in a member because reopenLiens runs again after a save or a confirmed operation and
    // has to list by the same condition, even if the range boxes have been edited since.
    m_condition = c.sql;
    reopenLiens(0);
    // Both flags must be up before the tab is switched. The page handler runs inside
    // setCurrentIndex: without pageChangeAllowed it would jump back to Range, and without
    // liensShown an empty list would not start a new lien.
    liensShown = true;
    pageChangeAllowed = true;
    Pc_Lien->setCurrentIndex(1);
}

void Tfrm_Lien_View::reopenLiens(int onLien) {
    // Rebuilds the list from the stored condition and then tries to stand on the lien onLien; 0
    // means no particular lien. The print and filter buttons are bound again to the reopened query
    // each time.
    QVariantList values{m_condition};
    Build_GrID_Sql_API(Dbg_Liens, Ts_Lien_Data, nullptr, true, false, QString(), QString(), values,
                       m_lienTable, false, Dts_Liens, Qry_Liens);
    Bind_Print_Qbf(xqprint_Liens, XQQBF_Liens, Qry_Liens, "T", m_lienTable);
    if (onLien > 0)
        Qry_Liens->Locate(QStringLiteral("LN_ID"), {onLien});
    // Brings the grid's current row in line with the query's record, which Locate may have moved:
    // record 3 is grid row 2.
    if (Qry_Liens->Active() && !Qry_Liens->IsEmpty())
        Dbg_Liens->setCurrentIndex(Dbg_Liens->model()->index(Qry_Liens->RecNo() - 1, 0));
    // Called directly because currentRowChanged is not sent when the current row stays the same,
    // for example when the saved lien was already selected. An empty list also has to reach it, to
    // clear the boxes.
    Lien_Chosen();
}

int Tfrm_Lien_View::currentLien() const {
    // A result of 0 stands for no lien: Open_Operations and Print_Lien stop on it.
    return Qry_Liens->Active() && !Qry_Liens->IsEmpty()
               ? int(Qry_Liens->FieldByName(QStringLiteral("LN_ID")).AsInteger())
               : 0;
}

int Tfrm_Lien_View::currentStatus() const {
    // Gives 0 as well when no list is open or it is empty, so a caller cannot tell that from a
    // lien whose stored status is 0.
    return Qry_Liens->Active() && !Qry_Liens->IsEmpty()
               ? int(Qry_Liens->FieldByName(QStringLiteral("LN_STATUS")).AsInteger())
               : 0;
}

void Tfrm_Lien_View::Lien_Chosen() {
    // With no record to show, the boxes are emptied, so no values of an earlier lien are left on
    // screen.
    if (!Qry_Liens->Active() || Qry_Liens->IsEmpty()) {
        Clear_Lien_Detailes();
        return;
    }
    auto f = [this](const char* name) { return Qry_Liens->FieldByName(QLatin1String(name)); };
    Edt_Cust_Code->setText(QString::number(f("LN_CUST_CODE").AsInteger()));
    Lbl_Cust_Name->setText(f("NAME").AsString());
    Edt_Remark->setText(f("LN_REMARK").AsString());
    Edt_Lien_Type->setText(QString::number(f("LN_TYPE").AsInteger()));
    Edt_Site->setText(QString::number(f("LN_SITE_NUMBER").AsInteger()));
    Dtp_Active_Date->setDate(DateTime(f("LN_ACTIVE_DATE").AsFloat()).toDate());
    Edt_Real_Amount->setText(QString::number(f("LN_REAL_AMOUNT").AsFloat()));
    Edt_Calc_Amount->setText(QString::number(f("LN_CALC_AMOUNT").AsFloat()));
    Edt_Reference->setText(f("LN_REFERENCE").AsString());
    // Must come after the customer, type and site codes are in their boxes, because the
    // descriptions and the site select are worked out from those texts.
    Show_Descriptions();
    // The customer of a stored lien cannot be changed here; the box is open only while a new lien
    // is being entered. Callers that end an entry therefore have to lower newLien before they get
    // here.
    Edt_Cust_Code->setReadOnly(!newLien);
    Btn_Save->setText(Translate_Word(QStringLiteral("Update")));
}

void Tfrm_Lien_View::Clear_Lien_Detailes() {
    // The two lookup boxes are cast because a braced list in a range loop needs all its elements
    // to be of one type.
    for (QLineEdit* e :
         {Edt_Cust_Code, static_cast<QLineEdit*>(Edt_Lien_Type), static_cast<QLineEdit*>(Edt_Site),
          Edt_Real_Amount, Edt_Calc_Amount, Edt_Remark, Edt_Reference})
        e->clear();
    const QString empty = ini::general::emptySelect();

    for (QLabel* l : {Lbl_Cust_Name, Lbl_Lien_Type, Lbl_Site})
        l->setText(empty);
    // Without a customer there are no sites to pick from, and an empty select is what keeps the
    // double click on the site box from opening a list.
    Edt_Site->Sel_Sql.clear();
    Dtp_Active_Date->setDate(Now().toDate());
}

void Tfrm_Lien_View::Show_Descriptions() {
    // Empty text, or a code too large for an int, converts to 0 and is treated as no customer. For
    // customer 120 the select ends in "SITE_ACCOUNT_NO = 120", so only that customer's sites are
    // offered and looked up.
    const int customer = Edt_Cust_Code->text().trimmed().toInt();
    if (customer > 0)
        Edt_Site->Sel_Sql = {
            QStringLiteral("select SITE_NUMBER as CODE, SITE_DESCRIPTION as NAME from %1 where "
                           "SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = %2")
                .arg(Site_Row_Shape().table())
                .arg(customer)};
    else
        Edt_Site->Sel_Sql.clear();
    if (Edt_Lien_Type->text().trimmed().isEmpty())
        Lbl_Lien_Type->clear();
    else
        Edt_Lien_Type->Do_Tran(Edt_Lien_Type);
    // Site 0 stands for no site. Lien_Chosen writes "0" into the box for such a lien, and the
    // caption is then blanked instead of looked up.
    if (customer > 0 && !Edt_Site->text().trimmed().isEmpty() &&
        Edt_Site->text().trimmed() != QLatin1String("0"))
        Edt_Site->Do_Tran(Edt_Site);
    else
        Lbl_Site->clear();
}

void Tfrm_Lien_View::Search_Customer() {
    // A read-only code belongs to a stored lien, so neither the button nor the double click may
    // replace it.
    if (Edt_Cust_Code->isReadOnly())
        return;
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ACCOUNT"),
        {{QStringLiteral("Obj_TYPE"), 1}, {QStringLiteral("Locate_Account"), Edt_Cust_Code->text().toInt()}},
        true, this);
    if (!picker.available || picker.result != QDialog::Accepted)
        return;
    // The same field carries the current code into the picker and the chosen one back. If it is
    // absent the conversion gives 0, and the box keeps its old code.
    const int code = picker.fields.value(QStringLiteral("Locate_Account")).toInt();
    if (code <= 0)
        return;
    Edt_Cust_Code->setText(QString::number(code));
    // Setting the text from code does not send editingFinished, so the name has to be refreshed by
    // hand.
    showCustomerName();
    Show_Descriptions();
}

void Tfrm_Lien_View::New_Lien() {
    // Nothing is stored yet. The flag makes Save_Lien_Click send id 0 in place of the selected
    // lien's id, and it stays up until a save succeeds or the entry is cancelled.
    newLien = true;
    Edt_Cust_Code->setReadOnly(false);
    Clear_Lien_Detailes();
    Btn_Save->setText(Translate_Word(QStringLiteral("Add")));
}

void Tfrm_Lien_View::showCustomerName() {
    if (Edt_Cust_Code->text().trimmed().isEmpty())
        return;
    // A code with no account blanks the name, which shows the user that the code is unknown; the
    // code itself stays in the box.
    const std::optional<AccountRow> a = Read_Account(Edt_Cust_Code->text().trimmed().toInt());
    Lbl_Cust_Name->setText(a ? a->name : QString());
    Show_Descriptions();
}

void Tfrm_Lien_View::Real_Amount_Exit() {
    if (!isNumber(Edt_Real_Amount->text())) {
        appContext().sink().message(Translate_Word(QStringLiteral("The Amount Value have to be Real!")));
        Edt_Real_Amount->clear();
        Edt_Real_Amount->setFocus();
        return;
    }
    // The counted amount follows the real one each time this check passes. Entering 1500 as the
    // real amount sets both to 1500; a lower counted amount, say 900, has to be typed afterwards
    // and is overwritten if this runs again.
    Edt_Calc_Amount->setText(Edt_Real_Amount->text().trimmed());
}

void Tfrm_Lien_View::Calc_Amount_Exit() {
    if (isNumber(Edt_Calc_Amount->text()))
        return;
    appContext().sink().message(Translate_Word(QStringLiteral("The Amount Value have to be Real!")));
    // A counted amount that is not a number falls back to the text of the real amount, so the user
    // need not retype it.
    Edt_Calc_Amount->setText(Edt_Real_Amount->text());
}

void Tfrm_Lien_View::Save_Lien_Click() {
    LienEntry e;
    // Id 0 asks Save_Lien for a new lien; otherwise the lien selected in the list is updated with
    // what is in the boxes.
    e.id = newLien ? 0 : currentLien();
    e.customer = Edt_Cust_Code->text();
    e.type = Edt_Lien_Type->text();
    e.site = Edt_Site->text();
    e.realAmount = Edt_Real_Amount->text();
    e.calcAmount = Edt_Calc_Amount->text();
    e.expiry = DateTime::fromDate(Dtp_Active_Date->date());
    e.remark = Edt_Remark->text();
    e.reference = Edt_Reference->text();
    const LienSave s = Save_Lien(e, currentStatus());
    // After a refusal newLien and the typed values are kept, so the user can correct the entry and
    // save again in the same mode.
    if (!s.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(s.refusal));
        return;
    }
    // Lowered before the list is reopened, because Lien_Chosen would otherwise unlock the customer
    // box again. Reopening with the returned id then looks for the saved lien, a new one included.
    newLien = false;
    Edt_Cust_Code->setReadOnly(true);
    reopenLiens(s.id);
}

void Tfrm_Lien_View::Cancel_Lien() {
    newLien = false;
    // Needed for an empty list, where Lien_Chosen returns before it reaches its own read-only
    // setting. Otherwise Lien_Chosen puts the stored values back over whatever was typed.
    Edt_Cust_Code->setReadOnly(true);
    Lien_Chosen();
    Dbg_Liens->setFocus();
}

void Tfrm_Lien_View::Open_Operations() {
    if (!liensShown || currentLien() == 0)
        return;
    QVariantList values{currentLien()};
    Build_GrID_Sql_API(Dbg_Oper, Ts_Lien_Oper, nullptr, true, false, QString(), QString(), values,
                       m_operTable, false, Dts_Oper, Qry_Oper);
    // A lien without operations gets the entry defaults: the present time and its current status.
    // Otherwise the boxes show the record the query stands on after opening.
    if (!Qry_Oper->Active() || Qry_Oper->IsEmpty()) {
        Clear_Lien_Oper_Detailes();
        return;
    }
    const DateTime when = Qry_Oper->FieldByName(QStringLiteral("LNO_ACTIVE_DATETIME")).AsDateTime();
    Dtp_Oper_Date->setDate(when.toDate());
    Tp_Oper_Time->setTime(when.toTime());
    Edt_New_Status->setText(
        QString::number(Qry_Oper->FieldByName(QStringLiteral("LNO_NEW_STAT")).AsInteger()));
    Edt_Oper_Type->setText(
        QString::number(Qry_Oper->FieldByName(QStringLiteral("LNO_OPER_TYPE")).AsInteger()));
    Show_Oper_Type();
    Edt_Oper_Remark->setText(Qry_Oper->FieldByName(QStringLiteral("LNO_REMARK")).AsString());
}

void Tfrm_Lien_View::Clear_Lien_Oper_Detailes() {
    const QDateTime now = Now().toQDateTime();
    Dtp_Oper_Date->setDate(now.date());
    Tp_Oper_Time->setTime(now.time());
    // Proposes the status the lien already has, so an operation that does not change it needs no
    // choice of status.
    Edt_New_Status->setText(QString::number(currentStatus()));
    Edt_Oper_Type->clear();
    Show_Oper_Type();
    Edt_Oper_Remark->clear();
}

void Tfrm_Lien_View::Show_Oper_Type() {
    if (Edt_Oper_Type->text().trimmed().isEmpty())
        Lbl_Oper_Type->clear();
    else
        Edt_Oper_Type->Do_Tran(Edt_Oper_Type);
}

void Tfrm_Lien_View::New_Operation() {
    // Filling the defaults alone writes nothing. Raising the flag is what lets Confirm_Operation
    // store the operation, so values merely shown from an earlier operation are not recorded a
    // second time.
    Clear_Lien_Oper_Detailes();
    newOperation = true;
}

void Tfrm_Lien_View::Choose_Status() {
    Edt_New_Status->setText(QString::number(Get_Next_Status(kLienStatusTable, currentStatus())));
}

void Tfrm_Lien_View::Confirm_Operation() {
    // The right to modify is tested first, so a user without it gets the message even when no new
    // operation was started. With the right but no new operation, the button does nothing.
    if (!Can_Modify_Lien(currentStatus())) {
        appContext().sink().message(Translate_Word(QStringLiteral("Not Memebr of the Modify Group")));
        return;
    }
    if (!newOperation)
        return;
    LienOperation op;
    op.lien = currentLien();
    op.currentStatus = currentStatus();
    op.newStatus = Edt_New_Status->text();
    op.operationType = Edt_Oper_Type->text();
    op.remark = Edt_Oper_Remark->text();
    op.activeDay = DateTime::fromDate(Dtp_Oper_Date->date());
    // 1899-12-30 is day zero of the Delphi and OLE date count, so this value carries a time of day
    // and no day part; 06:00 is 0.25 in that count. The day travels separately in activeDay.
    op.activeTime = DateTime::fromDateAndTime(QDate(1899, 12, 30), Tp_Oper_Time->time());
    const QString refusal = Confirm_Lien_Operation(op);
    // A refusal leaves newOperation up, so the corrected entry can be confirmed without pressing
    // New again.
    if (!refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(refusal));
        return;
    }
    newOperation = false;
    // The liens are read again first, so that currentStatus gives the status as stored after the
    // operation. Open_Operations then lists by the lien the query stands on, which is why the
    // order matters.
    reopenLiens(op.lien);
    Open_Operations();
}

void Tfrm_Lien_View::Print_Lien() {
    if (currentLien() == 0)
        return;
    // The document is chosen by the type stored with the lien, not by what may have been typed
    // into the type box and not yet saved.
    Report_Service().Print_Obj_Document(kLienTypesTable,
                                        int(Qry_Liens->FieldByName(QStringLiteral("LN_TYPE")).AsInteger()),
                                        currentLien(), 2, 0);
}
