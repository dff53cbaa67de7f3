/*
 * Lists dockets that can go on an invoice and copies the picked ones into lists the opener owns.
 * The opener sets dynamic properties before the first show, which turns them into a filter and
 * opens the one query behind the grid, the query by form and the taking. Taking hands that open
 * query to Take_Dockets and accepts the dialog. Repricing works on a single docket and then opens
 * the query again.
 */
#include "billing/forms/invoices/select_trn_form.h"

#include "billing/invoices/docket_selection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "engines/runs/ship_dock_prices.h"
#include "orders/lifecycle/order_close.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/qbf_forms.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// The query is created before the body runs because the grid and the query by form are both handed
// its raw pointer, while the form keeps ownership.
TFRM_SELECT_TRN::TFRM_SELECT_TRN(QWidget* parent)
    : StartedForm<QDialog>(parent), Qry_Shd(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("FRM_SELECT_TRN"));
    setWindowTitle(Translate_Word(QStringLiteral("SELECT TRANSACTION")));
    // This call also sets m_model, which is null until then, so the columns can only be given
    // afterwards.
    Dbg_Shd = Make_Record_Grid(this, Qry_Shd.get(), m_model);
    Dbg_Shd->setObjectName(QStringLiteral("Dbg_Shd"));
    Dbg_Shd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_model->setColumns({{QStringLiteral("SHD_PLANT"), Translate_Word(QStringLiteral("Plant")), 0},
                         {QStringLiteral("B_P_NAME"), Translate_Word(QStringLiteral("Plant Name")), 0},
                         {QStringLiteral("SHD_NUMBER"), Translate_Word(QStringLiteral("Docket")), 0},
                         {QStringLiteral("SHD_DATE"), Translate_Word(QStringLiteral("Date")), 0},
                         {QStringLiteral("SHD_ITEM"), Translate_Word(QStringLiteral("Item")), 0},
                         {QStringLiteral("DESCRIPTION"), Translate_Word(QStringLiteral("Item Desc.")), 0},
                         {QStringLiteral("SHD_QNT"), Translate_Word(QStringLiteral("Quantity")), 0},
                         {QStringLiteral("SHD_CALC_PRICE"), Translate_Word(QStringLiteral("Price")), 0}});
    Dbg_Shd->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Btn_Continue = Make_Named_Button(this, "Btn_Continue", "Continue");
    Btn_select_all = Make_Named_Button(this, "Btn_select_all", "Select All");
    Btn_calc = Make_Named_Button(this, "Btn_calc", "ReCalc");
    Bbtn_close = Make_Named_Button(this, "Bbtn_close", "Close");
    // Query by form over the dockets listed, with its own filter definitions.
    Qbf_Shd = new TXQQBF(this);
    Qbf_Shd->setObjectName(QStringLiteral("Qbf_Shd"));
    Qbf_Shd->setText(QStringLiteral("QBF"));
    Qbf_Shd->XQ_QBF_QRY = Qry_Shd.get();
    Qbf_Shd->XQ_QBF_TYPE = QStringLiteral("A");
    Qbf_Shd->XQ_QBF_OBJ_NO = kDocketFilterDefinition;
    auto* l = new QVBoxLayout(this);
    l->addWidget(Dbg_Shd, 1);
    l->addLayout(Button_Row({Btn_Continue, Btn_select_all, Btn_calc, Qbf_Shd, Bbtn_close}));

    connect(Btn_Continue, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_TRN.Continue", [this] { Take(false); }); });
    connect(Btn_select_all, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_TRN.SelectAll", [this] { Take(true); }); });
    connect(Btn_calc, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_TRN.ReCalc", [this] { ReCalc(); }); });
    connect(Bbtn_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the query's full type is included, because unique_ptr needs it to delete the
// object.
TFRM_SELECT_TRN::~TFRM_SELECT_TRN() = default;

void TFRM_SELECT_TRN::setVisible(bool visible) {
    if (visible && !m_opened) {
        // Set before the opening, so a later show neither reruns the query nor retries one that
        // failed.
        m_opened = true;
        guarded("TFRM_SELECT_TRN.FormShow", [this] { Open_Dockets(); });
    }
    StartedForm<QDialog>::setVisible(visible);
}

// The properties are read again on each call, so a reopening after ReCalc follows their current
// values.
void TFRM_SELECT_TRN::Open_Dockets() {
    DocketSelectionFilter f;
    f.start = property("Start_Date").value<DateTime>();
    f.end = property("End_Date").value<DateTime>();
    // An unset site_num becomes -1, because toInt on an invalid variant gives 0 and would look
    // like a site numbered 0.
    f.site = property("site_num").isValid() ? property("site_num").toInt() : -1;
    f.walkinCustomer = property("Cust_Branch").toInt();
    f.account = property("Cust_Code").toInt();
    Open_Docket_Selection(*Qry_Shd, f);
    break_by_docket = Breaks_By_Docket(f.account);
}

// The two lists are borrowed from the opener through pointer properties. If either is missing,
// nothing is taken and the dialog stays open.
void TFRM_SELECT_TRN::Take(bool all) {
    auto* items = property("Item_List").value<TMyItemLines*>();
    auto* records = property("ship_record").value<Trecordlist*>();
    if (!items || !records)
        return;
    QList<int> rows;
    // Model rows count from 0 and Take_Dockets is given numbers from 1, so selected rows 0 and 3
    // become 1 and 4. For Select All the list stays empty and DocketTaking::All carries the
    // choice.
    if (!all && Dbg_Shd->selectionModel())
        for (const QModelIndex& index : Dbg_Shd->selectionModel()->selectedRows())
            rows << index.row() + 1;
    // The selection model promises no order, so sorting passes the dockets on in the order the
    // grid lists them.
    std::sort(rows.begin(), rows.end());
    Take_Dockets(*Qry_Shd, rows, all ? DocketTaking::All : DocketTaking::Chosen, break_by_docket,
                 DateTime::fromQDateTime(appContext().clock().now()), *items, *records);
    accept();
}

// Works on the query's current record, not on the marked rows, so one docket is priced however
// many are selected.
void TFRM_SELECT_TRN::ReCalc() {
    if (Qry_Shd->IsEmpty())
        return;
    Calc_One_Ship_Docket(int(Qry_Shd->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger()),
                         int(Qry_Shd->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger()), true);
    // The open query still holds the old price, so it is opened again to show the new one.
    Open_Dockets();
}
