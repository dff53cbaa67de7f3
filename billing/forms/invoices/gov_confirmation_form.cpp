/*
 * Lists invoices with their government confirmation details and requests approval for the current
 * one or for the whole list. LoadGovInvoices fills the grid and sets the count and the buttons; it
 * runs when the dialog is shown and again after requests. Both request methods work from the one
 * query behind the grid, and their errors go to the log while the dialog stays open.
 */
#include "billing/forms/invoices/gov_confirmation_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/invoices/gov_invoices.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/money/gov_approval.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The Part's callers log a failed request under the selected-row button's name, "Request for all" too.
void logRequestError(const std::exception& e) {
    Log_Err(QStringLiteral("btnRequestForSelectedClick, Message :") + QString::fromUtf8(e.what()), 0);
}

} // namespace

TForm_GovConfirmation::TForm_GovConfirmation(QWidget* parent)
    : StartedForm<QDialog>(parent), Qry_GovInvoices(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("Form_GovConfirmation"));
    setWindowTitle(Translate_Word(QStringLiteral("Gov Confirmation")));
    Dbg_GovInvoices = Make_Record_Grid(this, Qry_GovInvoices.get(), m_model);
    Dbg_GovInvoices->setObjectName(QStringLiteral("Dbg_GovInvoices"));
    QList<GridColumn> columns;
    // The first entry spells out std::pair to give the whole list its type; the others can then be
    // plain braces. The left-hand names have to match the query's fields letter for letter.
    for (const auto& [field, title] : {std::pair{"INV_TYPE", "Type"},
                                       {"INV_BRANCH_NO", "Branch"},
                                       {"INVOICE_NO", "Invoice"},
                                       {"INVOICE_DATE", "Date"},
                                       {"INVOICE_DUE_DATE", "Due Date"},
                                       {"INV_ACCOUNT_NO", "Account"},
                                       {"DISCOUNT_TOTAL", "Discount"},
                                       {"INVOICE_TOTAL", "Total"},
                                       {"INV_STATUS", "Status"},
                                       {"ConfermationIDNotBoldPart", "Confirmation"},
                                       {"ConfermationIDBoldPart", "Confirmation (Bold Part)"},
                                       {"GovStatus", "Gov. Status"},
                                       {"GovStatusDescr", "Gov. Status Description"}})
        columns.append({QLatin1String(field), Translate_Word(QLatin1String(title)), 0});
    m_model->setColumns(columns);
    lblCount = Named_Caption(this, "lblCount");
    btnRequestForSelected = Make_Named_Button(this, "btnRequestForSelected", "Request for selected");
    btnRequestForAll = Make_Named_Button(this, "btnRequestForAll", "Request for all");
    auto* l = new QVBoxLayout(this);
    l->addWidget(Dbg_GovInvoices, 1);
    l->addWidget(lblCount);
    l->addLayout(Button_Row({btnRequestForSelected, btnRequestForAll}));

    connect(btnRequestForSelected, &QPushButton::clicked, this, [this] {
        guarded("TForm_GovConfirmation.RequestForSelected", [this] { RequestForSelected(); });
    });
    connect(btnRequestForAll, &QPushButton::clicked, this,
            [this] { guarded("TForm_GovConfirmation.RequestForAll", [this] { RequestForAll(); }); });
}

// Defined here because the unique_ptr needs the complete query type in order to delete it.
TForm_GovConfirmation::~TForm_GovConfirmation() = default;

void TForm_GovConfirmation::setVisible(bool visible) {
    // Loads only when going from hidden to shown, before the dialog appears; a repeated show of a
    // visible dialog does not query again.
    if (visible && !isVisible())
        LoadGovInvoices();
    StartedForm<QDialog>::setVisible(visible);
}

void TForm_GovConfirmation::LoadGovInvoices() {
    try {
        Open_Gov_Invoices(*Qry_GovInvoices);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("LoadGovInvoices, Message :") + QString::fromUtf8(e.what()), 0);
    }
    // A failed load is logged and still reaches this point, so the count and buttons follow
    // whatever is open: with no active query the count is 0 and both buttons are disabled.
    const int rows = Qry_GovInvoices->Active() ? Qry_GovInvoices->RecordCount() : 0;
    const bool can = Gov_Approval_Active() && rows > 0;
    btnRequestForSelected->setEnabled(can);
    btnRequestForAll->setEnabled(can);
    lblCount->setText(QString::number(rows));
}

void TForm_GovConfirmation::RequestForSelected() {
    try {
        if (Qry_GovInvoices->Active() && !Qry_GovInvoices->IsEmpty()) {
            const GovInvoiceRef ref = Gov_Invoice_At(*Qry_GovInvoices);
            Request_Gov_Approval(ref.branch, ref.number);
        }
        // Reloads even when there was nothing to request, but a request that throws skips it and
        // leaves the list as it was.
        LoadGovInvoices();
    } catch (const std::exception& e) {
        logRequestError(e);
    }
}

void TForm_GovConfirmation::RequestForAll() {
    if (!Qry_GovInvoices->Active())
        return;
    // The list as it stands now: an invoice left unapproved stays listed, yet is asked for once.
    const QList<GovInvoiceRef> listed = Listed_Gov_Invoices(*Qry_GovInvoices);
    // The try surrounds the whole loop, so the first request that throws ends the run and the
    // remaining invoices are not asked for.
    try {
        for (const GovInvoiceRef& ref : listed) {
            Request_Gov_Approval(ref.branch, ref.number);
            LoadGovInvoices();
            // Lets the window repaint and take input between requests, so the user can close it.
            // If five are listed and it is closed during the second, the visibility test ends the
            // run and three are left unasked.
            QCoreApplication::processEvents();
            if (!isVisible())
                break;
        }
    } catch (const std::exception& e) {
        logRequestError(e);
    }
}
