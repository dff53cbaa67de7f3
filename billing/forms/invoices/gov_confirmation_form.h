#pragma once
// "Gov Confirmation": the invoices the tax authority has not approved yet, with requests for the
// chosen invoice or for every listed one. The requests are possible only while the hand-off is
// active; each runs the approval program and waits for it, then the list is read again.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kGovConfirmationForm = QStringLiteral("TForm_GovConfirmation");

class TForm_GovConfirmation : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TForm_GovConfirmation(QWidget* parent = nullptr);
    ~TForm_GovConfirmation() override;

    void setVisible(bool visible) override;

    void LoadGovInvoices();
    void RequestForSelected();
    // Requests each invoice listed at the press once, whatever the program answers for it.
    void RequestForAll();

    QTableView* Dbg_GovInvoices;
    QLabel* lblCount;
    QPushButton* btnRequestForSelected;
    QPushButton* btnRequestForAll;
    std::unique_ptr<TQZRZQQuery> Qry_GovInvoices;

private:
    QueryTableModel* m_model = nullptr;
};
