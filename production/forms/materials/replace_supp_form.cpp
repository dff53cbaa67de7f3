#include "production/forms/materials/replace_supp_form.h"

#include "core/accounts/account_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "production/recipes/raw_sources.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The row's remarks ride with its first cell.
constexpr int kActivateRemark = Qt::UserRole;
constexpr int kInactivateRemark = Qt::UserRole + 1;

QTableWidget* table(QWidget* parent, const char* name) {
    auto* t = new QTableWidget(0, 5, parent);
    t->setObjectName(QLatin1String(name));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setHorizontalHeaderLabels({Translated_Caption("Supplier Code"), Translated_Caption("Supplier Name"),
                                  Translated_Caption("Plant Code"), Translated_Caption("Plant Name"),
                                  Translated_Caption("Activation Date")});
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

TSlctAdo* picker(QWidget* parent, const char* name, const QString& code, const QString& desc) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->EMPTY_SELECT = Translated_Caption("Not Selected");
    p->Loc_Sql = QStringLiteral(" and ") + code + QStringLiteral(" = ");
    p->Sel_Code_FNAME = code;
    p->Sel_Desc_FNAME = desc;
    p->Sel_Order_By = code;
    return p;
}

int wholeOrZero(const QString& text) {
    double v = 0;
    return parseNumber(text.trimmed(), v) && v == int(v) ? int(v) : 0;
}

} // namespace

Tfrm_bbk_replace_supp::Tfrm_bbk_replace_supp(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_bbk_replace_supp"));
    setWindowTitle(Translated_Caption("Replacement Suppliers"));
    Lbl_Title = Make_Named<QLabel>(this, "Lbl_Title");
    PageControl1 = new QTabWidget(this);
    Grd_Active = table(PageControl1, "Grd_Active");
    Grd_History = table(PageControl1, "Grd_History");
    PageControl1->addTab(Grd_Active, Translated_Caption("Active Replacements"));
    PageControl1->addTab(Grd_History, Translated_Caption("History"));
    Lbl_Remarks = Make_Named<QLabel>(this, "Lbl_Remarks");
    Lbl_Remarks->setWordWrap(true);
    Select_Supplier =
        picker(this, "Select_Supplier", QStringLiteral("SUPPLIER_CUSTOMER_CODE"), QStringLiteral("NAME"));
    Select_Supplier->Sel_Sql = {
        QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from %1 where SUPPLIER = 'T'")
            .arg(Account_Row_Shape().table())};
    Select_Plant =
        picker(this, "Select_Plant", QStringLiteral("SITE_NUMBER"), QStringLiteral("SITE_DESCRIPTION"));
    Dtp_Activation = Make_Named<QDateEdit>(this, "Dtp_Activation");
    Dtp_Activation->setCalendarPopup(true);
    Dtp_Activation->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Edt_Remark_Activate = Make_Named<QLineEdit>(this, "Edt_Remark_Activate");
    Edt_Remark_Activate->setMaxLength(250);
    Edt_Remark_Inactivate = Make_Named<QLineEdit>(this, "Edt_Remark_Inactivate");
    Edt_Remark_Inactivate->setMaxLength(250);
    Btn_Add = Make_Named_Button(this, "Btn_Add", "Add");
    Btn_Inactivate = Make_Named_Button(this, "Btn_Inactivate", "InActivate");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(Translated_Caption("Supplier"), this), 0, 0);
    entry->addWidget(Select_Supplier, 0, 1);
    entry->addWidget(Select_Supplier->DLabel.data(), 0, 2);
    entry->addWidget(new QLabel(Translated_Caption("Plant"), this), 1, 0);
    entry->addWidget(Select_Plant, 1, 1);
    entry->addWidget(Select_Plant->DLabel.data(), 1, 2);
    entry->addWidget(new QLabel(Translated_Caption("Activation Date"), this), 2, 0);
    entry->addWidget(Dtp_Activation, 2, 1);
    entry->addWidget(new QLabel(Translated_Caption("Activation Remark"), this), 3, 0);
    entry->addWidget(Edt_Remark_Activate, 3, 1, 1, 2);
    entry->addWidget(new QLabel(Translated_Caption("InActivation Remark"), this), 4, 0);
    entry->addWidget(Edt_Remark_Inactivate, 4, 1, 1, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Lbl_Title);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(Lbl_Remarks);
    lay->addLayout(entry);
    lay->addLayout(Button_Row({Btn_Add, Btn_Inactivate, Btn_Exit}));

    Select_Supplier->OnDblClick = [this](QObject* s) { Select_Supplier->Do_Select(s); };
    Select_Supplier->OnExit = [this](QObject*) {
        guarded("Tfrm_bbk_replace_supp.Supplier_Exit", [this] { Supplier_Exit(); });
    };
    Select_Plant->OnDblClick = [this](QObject* s) {
        // The plant list opens only once a supplier has limited it to its sites.
        if (!Select_Plant->Sel_Sql.isEmpty())
            Select_Plant->Do_Select(s);
    };
    Select_Plant->OnExit = [this](QObject*) {
        guarded("Tfrm_bbk_replace_supp.Plant_Exit", [this] { Plant_Exit(); });
    };
    connect(Btn_Add, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_bbk_replace_supp.Btn_AddClick", [this] { Btn_AddClick(); }); });
    connect(Btn_Inactivate, &QPushButton::clicked, this, [this] {
        guarded("Tfrm_bbk_replace_supp.Btn_InactivateClick", [this] { Btn_InactivateClick(); });
    });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
    for (QTableWidget* g : {Grd_Active, Grd_History})
        connect(g, &QTableWidget::currentCellChanged, this, [this, g] { rowSelected(g); });
}

void Tfrm_bbk_replace_supp::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("Tfrm_bbk_replace_supp.FormShow", [this] {
        Lbl_Title->setText(Pblc_book_name + QStringLiteral(" : ") + Pblc_raw_mat_desc);
        Dtp_Activation->setDate(Today().toDate());
        List_Replacements();
        Select_Supplier->Do_Tran(Select_Supplier);
        Select_Plant->Do_Tran(Select_Plant);
    });
}

void Tfrm_bbk_replace_supp::List_Replacements() {
    for (const bool active : {true, false}) {
        QTableWidget* g = active ? Grd_Active : Grd_History;
        const QSignalBlocker quiet(g);
        g->setRowCount(0);
        for (const RawReplacementRow& r : Read_Raw_Replacements(Pblc_book_num, Pblc_raw_mat, active)) {
            // Listed only with the supplier's account and the plant as one of its sites.
            const auto account = Read_Account(r.supplier);
            const auto site = Read_Site({0, r.supplier, r.supplierPlant});
            if (!account || !site)
                continue;
            const int row = g->rowCount();
            g->insertRow(row);
            const QStringList texts = {QString::number(r.supplier), account->name,
                                       QString::number(r.supplierPlant), site->description,
                                       Format_Short_Date(r.activationDate.toDate())};
            for (int c = 0; c < texts.size(); ++c) {
                auto* cell = new QTableWidgetItem(texts[c]);
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                g->setItem(row, c, cell);
            }
            g->item(row, 0)->setData(kActivateRemark, r.remarkActivate);
            g->item(row, 0)->setData(kInactivateRemark, r.remarkInactivate);
        }
        if (g->rowCount() > 0)
            g->setCurrentCell(0, 0);
    }
    rowSelected(PageControl1->currentWidget() == Grd_History ? Grd_History : Grd_Active);
}

void Tfrm_bbk_replace_supp::rowSelected(QTableWidget* grid) {
    const int row = grid->currentRow();
    if (row < 0 || !grid->item(row, 0)) {
        Lbl_Remarks->clear();
        return;
    }
    QString text = grid->item(row, 0)->data(kActivateRemark).toString();
    if (grid == Grd_History)
        text += QStringLiteral("\n") + grid->item(row, 0)->data(kInactivateRemark).toString();
    Lbl_Remarks->setText(text);
}

void Tfrm_bbk_replace_supp::Supplier_Exit() {
    const int supplier = wholeOrZero(Select_Supplier->text());
    const auto account = supplier > 0 ? Read_Account(supplier) : std::nullopt;
    if (!account || !account->isSupplier) {
        Select_Supplier->setText(QStringLiteral("0"));
        Select_Supplier->DLabel->setText(Select_Supplier->EMPTY_SELECT);
        Select_Plant->Sel_Sql.clear();
        return;
    }
    Select_Supplier->DLabel->setText(account->name);
    Select_Plant->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 "
                                            "where SITE_ACC_BRANCH = 0 and SITE_ACCOUNT_NO = %2")
                                 .arg(Site_Row_Shape().table())
                                 .arg(supplier)};
}

void Tfrm_bbk_replace_supp::Plant_Exit() {
    if (Select_Plant->Sel_Sql.isEmpty())
        return;
    const auto site = Read_Site({0, wholeOrZero(Select_Supplier->text()), wholeOrZero(Select_Plant->text())});
    if (!site) {
        Select_Plant->setText(QStringLiteral("0"));
        Select_Plant->DLabel->setText(Select_Plant->EMPTY_SELECT);
        return;
    }
    Select_Plant->DLabel->setText(site->description);
}

void Tfrm_bbk_replace_supp::Btn_AddClick() {
    const QString refusal =
        Add_Raw_Replacement(Pblc_book_num, Pblc_raw_mat, Select_Supplier->text(), Select_Plant->text(),
                            DateTime::fromDate(Dtp_Activation->date()), Edt_Remark_Activate->text());
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        if (refusal != QLatin1String("This Source was InActivated for the same date !"))
            return;
    }
    List_Replacements();
    Select_Supplier->clear();
    Select_Plant->clear();
    Select_Plant->Sel_Sql.clear();
    Dtp_Activation->setDate(Today().toDate());
}

void Tfrm_bbk_replace_supp::Btn_InactivateClick() {
    const int row = Grd_Active->currentRow();
    if (Grd_Active->rowCount() == 0 || row < 0)
        return;
    if (appContext().sink().ask(Translated_Caption("Are you sure you want to InActivate this source ?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Inactivate_Raw_Replacement(Pblc_book_num, Pblc_raw_mat, Grd_Active->item(row, 0)->text().toInt(),
                               Grd_Active->item(row, 2)->text().toInt(), Edt_Remark_Inactivate->text());
    Edt_Remark_Activate->clear();
    List_Replacements();
}
