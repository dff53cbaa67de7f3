/*
 * Runs charge orders for a company and type, lists the stored orders, exports one to a file and
 * shows its receipts and their lines. Open_Orders keeps the orders that pass the filter in
 * m_orders, in the order of the grid rows, and the current row decides what is exported and whose
 * receipts appear. Refresh_Output composes the output path that both the run and the export take
 * from EdOutput. The tabs are addressed by number throughout: 0 process, 1 view, 2 receipts, 3
 * lines, so their order must not change.
 */
#include "billing/forms/collection/charge_orders_form.h"

#include "billing/collection/charge_file.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/rows/invoice_codes.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

DateTime valueOf(const QDateTimeEdit* p) {
    return DateTime::fromQDateTime(p->dateTime());
}

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = Make_List_Grid(parent, name, titles);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

// Row must exist already, so callers set the row count first. The grid takes ownership of the
// items and deletes those they replace.
void fillRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString dayText(DateTime d) {
    return d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// No thousands separators here: 1234.5 becomes "1234.50".
QString money(double v) {
    return QString::number(v, 'f', 2);
}

TSlctAdo* companyBox(QWidget* parent, const char* name) {
    // The last argument starts with "and" because it continues the where clause of the select, so
    // that clause has to stay. The temporary behind constData lives until the whole statement
    // ends, which covers the calls made in it.
    return Lookup_Box(parent, name, Named_Caption(parent, (QByteArray(name) + "_Desc").constData()),
                      QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 "
                                     "where B_P_IS_COMPANY = 'T'")
                          .arg(Plant_Row_Shape().table()),
                      QStringLiteral(" and B_P_NUM="));
}

QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b, 1);
    return row;
}

} // namespace

TFrm_Msv_Cr::TFrm_Msv_Cr(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Msv_Cr"));
    setWindowTitle(Translate_Word(QStringLiteral("Charge Orders")));
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Ts_Process = new QWidget;
    Ts_Process->setObjectName(QStringLiteral("Ts_Process"));
    Ts_View = new QWidget;
    Ts_View->setObjectName(QStringLiteral("Ts_View"));

    buildProcessTab();
    buildViewTab();

    PageControl1->addTab(Ts_Process, Translate_Word(QStringLiteral("Process")));
    PageControl1->addTab(Ts_View, Translate_Word(QStringLiteral("View Charge Orders")));
    // Receipts and their lines
    Make_View_Grid_Page(PageControl1, Receipts, "Ts_Receipts", "Charge Receipts");
    Make_View_Grid_Page(PageControl1, Lines, "Ts_Lines", "Receipt Lines");
    Ts_Receipts = Receipts.page;
    Ts_Lines = Lines.page;
    // The lines tab stays hidden until a receipt is clicked, as it has nothing to show before
    // that.
    PageControl1->setTabVisible(3, false);

    // The output folder and path, under the process and view tabs.
    Gb_Output = new QWidget(this);
    Gb_Output->setObjectName(QStringLiteral("Gb_Output"));
    Edt_Folder = Named_Box(Gb_Output, "Edt_Folder");
    EdOutput = Named_Box(Gb_Output, "EdOutput");
    auto* fo = new QFormLayout(Gb_Output);
    fo->addRow(Translate_Word(QStringLiteral("Folder")), Edt_Folder);
    fo->addRow(Translate_Word(QStringLiteral("Output")), EdOutput);

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addWidget(Gb_Output);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    const QDateTime now = appContext().clock().now();
    // The dates are set before wireControls connects them. Setting them later would count as a
    // change of the filter and bring up the Apply button on a fresh screen.
    for (QDateTimeEdit* d : {Dtp_Date, Dtp_From, Dtp_To})
        d->setDateTime(now);
    QString folder = ini::general::msvDir();
    // The folder ends in a slash because the file name is appended to it directly. An empty folder
    // stays empty, since a lone slash would point to the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    Edt_Folder->setText(folder);

    wireControls();
    connect(Receipts.grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        guarded("TFrm_Msv_Cr.ReceiptClick", [this, at] { Show_Receipt_Lines(at.row()); });
    });
    // Connected only now because adding the first tab already sends currentChanged, and tabChosen
    // uses Gb_Output, which does not exist at that time.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { guarded("TFrm_Msv_Cr.TabChange", [this, index] { tabChosen(index); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_Msv_Cr::buildProcessTab() {
    select_company = companyBox(Ts_Process, "select_company");
    SELECT_TYPE = Value_Lookup_Box(Ts_Process, "SELECT_TYPE", Named_Caption(Ts_Process, "SELECT_TYPE_Desc"),
                                   kChargeTypesTable);
    Dtp_Date = Named_Day_Time_Box(Ts_Process, "Dtp_Date");
    Bt_Go = Make_Named_Button(Ts_Process, "Bt_Go", "Process Charge Orders");
    auto* fp = new QFormLayout;
    fp->addRow(Translate_Word(QStringLiteral("Company")), pair(select_company, select_company->DLabel));
    fp->addRow(Translate_Word(QStringLiteral("Type")), pair(SELECT_TYPE, SELECT_TYPE->DLabel));
    fp->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Date);
    auto* lp = new QVBoxLayout(Ts_Process);
    lp->addLayout(fp);
    lp->addWidget(Bt_Go);
    lp->addStretch(1);
}

void TFrm_Msv_Cr::buildViewTab() {
    Edt_Company_View = companyBox(Ts_View, "Edt_Company_View");
    Edt_Type_View = Value_Lookup_Box(Ts_View, "Edt_Type_View", Named_Caption(Ts_View, "Edt_Type_View_Desc"),
                                     kChargeTypesTable);
    Dtp_From = Named_Day_Time_Box(Ts_View, "Dtp_From");
    Dtp_To = Named_Day_Time_Box(Ts_View, "Dtp_To");
    Btn_Apply = Make_Named_Button(Ts_View, "Btn_Apply", "Apply     -->");
    // Appears once the filter differs from what the grid shows; filterChanged shows it and
    // Open_Orders hides it again.
    Btn_Apply->setVisible(false);
    Dbg_Charge_Orders =
        grid(Ts_View, "Dbg_Charge_Orders", {"Company", "NAME", "Date", "No", "TYPE", "total"});
    Btn_Export = Make_Named_Button(Ts_View, "Btn_Export", "Export Charge Order");
    auto* fv = new QFormLayout;
    fv->addRow(Translate_Word(QStringLiteral("Company")), pair(Edt_Company_View, Edt_Company_View->DLabel));
    fv->addRow(Translate_Word(QStringLiteral("Type")), pair(Edt_Type_View, Edt_Type_View->DLabel));
    fv->addRow(Translate_Word(QStringLiteral("From Date")), Dtp_From);
    fv->addRow(Translate_Word(QStringLiteral("To Date")), Dtp_To);
    auto* lv = new QVBoxLayout(Ts_View);
    lv->addLayout(fv);
    lv->addWidget(Btn_Apply);
    lv->addWidget(Dbg_Charge_Orders, 1);
    lv->addWidget(Btn_Export);
}

void TFrm_Msv_Cr::wireControls() {
    select_company->OnExit = [this](QObject*) {
        guarded("TFrm_Msv_Cr.select_companyExit", [this] {
            // The output path depends on company and type together, so leaving either box composes
            // it anew from both.
            select_company->Do_Tran(select_company);
            Refresh_Output(select_company->text(), SELECT_TYPE->text(), true);
        });
    };
    SELECT_TYPE->OnExit = [this](QObject*) {
        guarded("TFrm_Msv_Cr.SELECT_TYPEExit", [this] {
            // A type that is not found is emptied.
            if (!SELECT_TYPE->text().trimmed().isEmpty() && !SELECT_TYPE->Do_Tran(SELECT_TYPE))
                SELECT_TYPE->clear();
            Refresh_Output(select_company->text(), SELECT_TYPE->text(), true);
        });
    };
    for (TSlctAdo* box : {Edt_Company_View, Edt_Type_View}) {
        box->OnExit = [this, box](QObject*) {
            guarded("TFrm_Msv_Cr.RangeExit", [this, box] {
                box->Do_Tran(box);
                Refresh_Output(Edt_Company_View->text(), Edt_Type_View->text(), false);
            });
        };
        // textEdited is sent for typing only. Company and type put in by the program through
        // setText therefore do not bring up the Apply button.
        connect(box, &QLineEdit::textEdited, this, [this] { filterChanged(); });
    }
    for (QDateTimeEdit* d : {Dtp_From, Dtp_To})
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { filterChanged(); });
    connect(Edt_Folder, &QLineEdit::editingFinished, this, [this] {
        guarded("TFrm_Msv_Cr.FolderExit", [this] {
            // The folder box serves two tabs, so the tab in front decides whether the process or
            // the view fields supply company and type.
            const bool process = PageControl1->currentIndex() == 0;
            Refresh_Output(process ? select_company->text() : Edt_Company_View->text(),
                           process ? SELECT_TYPE->text() : Edt_Type_View->text(), process);
        });
    });
    connect(Bt_Go, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Msv_Cr.Bt_GoClick", [this] { Bt_GoClick(); }); });
    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Msv_Cr.Apply", [this] { Apply_Filter(); }); });
    connect(Btn_Export, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Msv_Cr.Export", [this] { Export_Click(); }); });
    // Moving through the orders keeps the output path on the current one. The row is checked
    // because it is -1 when no cell is current.
    connect(Dbg_Charge_Orders, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded("TFrm_Msv_Cr.OrderChanged", [this, row] {
            if (row >= 0 && row < m_orders.size())
                Refresh_Output(QString::number(m_orders.at(row).company),
                               QString::number(m_orders.at(row).type), false);
        });
    });
    // The lines tab belongs to a receipt of the order chosen before, so it is hidden when an order
    // is clicked.
    connect(Dbg_Charge_Orders, &QTableWidget::cellClicked, this,
            [this] { PageControl1->setTabVisible(3, false); });
}

TFrm_Msv_Cr::~TFrm_Msv_Cr() {
    // The grids let go of their models before the queries under them go.
    for (ViewGridPage* p : {&Receipts, &Lines})
        Release_View_Grid_Page(*p);
}

void TFrm_Msv_Cr::setVisible(bool visible) {
    // The first loading happens once, before the window appears. The flag is set before the work,
    // so later shows keep the user's entries, even if the loading was cut short.
    if (visible && !m_shown) {
        m_shown = true;
        guarded("TFrm_Msv_Cr.FormShow", [this] {
            select_company->setText(ini::general::company.text().trimmed());
            select_company->Do_Tran(select_company);
            SELECT_TYPE->setText(QStringLiteral("0"));
            Open_Orders();
            Refresh_Output(select_company->text(), SELECT_TYPE->text(), true);
        });
    }
    StartedForm<QWidget>::setVisible(visible);
}

// Builds the path as folder plus stored file name. A company or type that is not a number, or a
// type of 0, gives no name and leaves just the folder: "out" with "may.txt" gives "out/may.txt",
// without a name "out/".
void TFrm_Msv_Cr::Refresh_Output(const QString& company, const QString& type, bool processTab) {
    bool okCompany = false, okType = false;
    const int c = company.trimmed().toInt(&okCompany);
    const int t = type.trimmed().toInt(&okType);
    QString name = okCompany && okType && t > 0 ? Get_FileName(t, c) : QString();
    if (processTab && name.contains(QLatin1Char('/'))) {
        // A stored name with a folder moves the folder chooser there and keeps the bare name.
        const QFileInfo info(name);
        // For a stored name "in/may.txt" the folder box becomes "in/" and the name "may.txt",
        // which join to the same path below. setText does not send editingFinished, so this does
        // not call the method again.
        Edt_Folder->setText(info.path() + QLatin1Char('/'));
        name = info.fileName();
    }
    QString folder = Edt_Folder->text().trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    EdOutput->setText(folder + name);
}

void TFrm_Msv_Cr::Bt_GoClick() {
    // The path is taken from the box as it stands, so a change the user typed there counts. An
    // empty company becomes 0.
    const ChargeRunResult r = Process_Charge_Orders(select_company->text().trimmed().toInt(),
                                                    SELECT_TYPE->text(), valueOf(Dtp_Date), EdOutput->text());
    if (!r.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(r.refusal));
        return;
    }
    // Reached only after a run without refusal. The orders are read again so that a new one can
    // appear, provided it passes the filter of the view tab.
    Open_Orders();
}

// Reads all orders and filters them here, not in the query. Grid rows and m_orders are rebuilt
// together, because the rest of the form uses a row number as an index into m_orders.
void TFrm_Msv_Cr::Open_Orders() {
    const ChargeOrderFilter f{Edt_Company_View->text(), Edt_Type_View->text(), valueOf(Dtp_From),
                              valueOf(Dtp_To)};
    m_orders.clear();
    for (const ChargeOrderRow& row : Read_Charge_Orders())
        if (Charge_Order_Passes(row, f))
            m_orders << row;
    // Without the blocker, changing rows and the current cell would run the handler that rewrites
    // the output path. The grid still repaints, since its model is a separate object whose signals
    // go on.
    QSignalBlocker quiet(Dbg_Charge_Orders);
    Dbg_Charge_Orders->setRowCount(int(m_orders.size()));
    for (int i = 0; i < m_orders.size(); ++i) {
        const ChargeOrderRow& o = m_orders.at(i);
        fillRow(Dbg_Charge_Orders, i,
                {QString::number(o.company), o.companyName, dayText(o.date), QString::number(o.number),
                 QString::number(o.type), money(o.total)});
    }
    // Makes the first order current so that export and receipts have one to work on without a
    // click.
    if (!m_orders.isEmpty())
        Dbg_Charge_Orders->setCurrentCell(0, 0);
    m_receiptsOf = -1;
    Btn_Apply->setVisible(false);
}

// Only offers the Apply button. The grid keeps the orders of the former filter until the button is
// pressed.
void TFrm_Msv_Cr::filterChanged() {
    Btn_Apply->setVisible(true);
}

void TFrm_Msv_Cr::Apply_Filter() {
    Open_Orders();
}

// Returns null when no order is current. The pointer leads into m_orders and must not be kept
// beyond the next Open_Orders, which clears the list.
const ChargeOrderRow* TFrm_Msv_Cr::currentOrder() const {
    const int row = Dbg_Charge_Orders->currentRow();
    return row >= 0 && row < m_orders.size() ? &m_orders.at(row) : nullptr;
}

void TFrm_Msv_Cr::Export_Click() {
    const ChargeOrderRow* o = currentOrder();
    if (!o) {
        appContext().sink().message(Translate_Word(QStringLiteral("No Records In the View")));
        return;
    }
    // The order's own type, company and number are used, not the filter boxes, which may have been
    // changed since the list was read. The time is cut from the date.
    Write_To_Charge(o->type, o->company, o->number, o->date.datePart(), EdOutput->text());
}

void TFrm_Msv_Cr::tabChosen(int index) {
    if (index == 0 || index == 1) {
        Gb_Output->setVisible(true);
        PageControl1->setTabVisible(3, false);
        if (index == 1) {
            // Each showing starts from the installation's company and any type.
            QSignalBlocker a(Edt_Company_View), b(Edt_Type_View);
            Edt_Company_View->setText(ini::general::company.text().trimmed());

            Edt_Company_View->Do_Tran(Edt_Company_View);
            Edt_Type_View->setText(QStringLiteral("0"));
            // The path follows the current order, not the company and type just put into the
            // boxes. Without an order it stays as it was.
            if (const ChargeOrderRow* o = currentOrder())
                Refresh_Output(QString::number(o->company), QString::number(o->type), false);
        }
    } else {
        Gb_Output->setVisible(false);
        // Back from a receipt's lines the receipts are kept.
        if (index == 2 && m_lastTab != 3)
            Show_Receipts();
    }
    // Must come last: the test above needs the number of the tab that was left.
    m_lastTab = index;
}

void TFrm_Msv_Cr::Show_Receipts() {
    const ChargeOrderRow* o = currentOrder();
    m_receiptsOf = Dbg_Charge_Orders->currentRow();
    // Without an order the view lists nothing rather than every receipt.
    const QString condition =
        o ? QStringLiteral(" RCT_BRANCH_NO = %1 and RCT_REFERENCE_TYPE_1 = %2 and RCT_REFERENCE_NO_1 = %3")
                .arg(o->company)
                .arg(ReceiptReference::DirectDebit)
                .arg(o->number)
          : QStringLiteral(" 1 = 0");
    const bool built =
        Rebuild_View_Grid_Page(Receipts, this, ini::general::receiptsViewTbl(), {condition}, QString());
    // The query is touched only after a successful rebuild, and the message appears only when it
    // is open and has no rows.
    if (built && Receipts.query->Active() && Receipts.query->IsEmpty())
        appContext().sink().message(Translate_Word(QStringLiteral("Receipts Not Found")));
}

void TFrm_Msv_Cr::Show_Receipt_Lines(int row) {
    TQZRZQQuery* q = Receipts.query.get();
    if (!q || !q->Active() || row < 0 || row >= q->RecordCount())
        return;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The move must come before
    // the key values are read, as they come from the current record.
    q->setRecNo(row + 1);
    const auto key = [q](const char* name) { return q->FieldByName(QLatin1String(name)).AsInteger(); };
    // Starts with "and" because it is added to a statement that already has a condition, and it
    // ends with the sort order, so nothing may follow it.
    const QString condition = QStringLiteral(" and RCTL_TYPE = %1 and RCTL_BRANCH_NO = %2 and RCTL_NO = %3 "
                                             "order by RCTL_LINE_NO")
                                  .arg(key("RCT_TYPE"))
                                  .arg(key("RCT_BRANCH_NO"))
                                  .arg(key("RCT_NO"));
    const bool built =
        Rebuild_View_Grid_Page(Lines, this, ini::general::receiptslinesViewTbl(), {}, QString(),
                               Sql_Trn(QStringLiteral("Frm_msv_cr_u_1"), {}), condition);
    // The tab becomes visible even when the receipt has no lines; the message below then tells the
    // user why it is empty.
    PageControl1->setTabVisible(3, true);
    if (built && Lines.query->Active() && Lines.query->IsEmpty())
        appContext().sink().message(Translate_Word(QStringLiteral("Lines Not Found")));
}
