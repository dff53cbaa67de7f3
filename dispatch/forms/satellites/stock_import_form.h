#pragma once
// "Stock Import": the supplier delivery files waiting in the import folder. "Import" opens the single
// stock-entry screen filled from the chosen file (that screen stores the entry and handles the file);
// "Reject" moves the file to the reject folder. The list is read again every second, and its count is
// the board's count of waiting files. The board makes this screen once and keeps it.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

inline const QString kStockSingleImportForm = QStringLiteral("TFrm_Stock_Single_Import");

class TFrm_Stock_Single_Import : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString ImportFolder MEMBER ImportFolder)
    Q_PROPERTY(QString RejectFolder MEMBER RejectFolder)
public:
    explicit TFrm_Stock_Single_Import(QWidget* parent = nullptr);

    QString ImportFolder, RejectFolder;

    QListWidget* files_to_import = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnReject = nullptr;
    QPushButton* btnExit = nullptr;
    QTimer* TimerRefresh = nullptr;

    void RefreshList();
    void Import();
    void btnRejectClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void files_to_importChange();
    QString selectedFile() const;
};
