/*
 * Lists the stock delivery files waiting in ImportFolder and lets the user open one in the stock
 * entry form or reject it. A timer reads the folder again every second, publishes the number of
 * files through the shared stockImport() object and keeps the user's choice by file name. Import
 * and Reject work on the selected file and then refresh the list. The two buttons are enabled only
 * while a file is selected, which each refresh checks again.
 */
#include "dispatch/forms/satellites/stock_import_form.h"

#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "dispatch/board/board_data.h"
#include "dispatch/board/stock_import.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kStockLogCode = 2408;
// The entry form is reached by its registered name, so this screen needs no header of it and can
// check whether it is there.
const QString kStockEntryForm = QStringLiteral("TFrm_StockEnt_Single");
} // namespace

TFrm_Stock_Single_Import::TFrm_Stock_Single_Import(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Stock_Single_Import"));
    setWindowTitle(QStringLiteral("Stock Import"));
    files_to_import = Make_Named<QListWidget>(this, "files_to_import");
    files_to_import->setSelectionMode(QAbstractItemView::SingleSelection);
    btnRefresh = Make_Named_Button(this, "btnRefresh", "Refresh");
    // The timer makes a manual refresh unnecessary, so the button is hidden, though it stays
    // connected to the same RefreshList.
    btnRefresh->hide();
    btnImport = Make_Named_Button(this, "btnImport", "Import");
    btnReject = Make_Named_Button(this, "btnReject", "Reject");
    btnExit = Make_Named_Button(this, "btnExit", "Exit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files_to_import, 1);
    layout->addLayout(Button_Row({btnRefresh, btnImport, btnReject, btnExit}));
    resize(420, 360);
    connect(btnRefresh, &QPushButton::clicked, this,
            [this] { guarded("btnRefreshClick", [this] { RefreshList(); }); });
    connect(btnImport, &QPushButton::clicked, this,
            [this] { guarded("btnImportClick", [this] { Import(); }); });
    connect(btnReject, &QPushButton::clicked, this,
            [this] { guarded("btnRejectClick", [this] { btnRejectClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // Covers changes made by the user; RefreshList silences this signal and calls the handler
    // itself.
    connect(files_to_import, &QListWidget::currentRowChanged, this,
            [this] { guarded("files_to_importChange", [this] { files_to_importChange(); }); });
    TimerRefresh = Make_Named<QTimer>(this, "TimerRefresh");
    TimerRefresh->setInterval(1000);
    connect(TimerRefresh, &QTimer::timeout, this,
            [this] { guarded("TimerRefreshTimer", [this] { RefreshList(); }); });
    // The list is read while the screen is hidden too: its count makes the board's button blink.
    TimerRefresh->start();
}

void TFrm_Stock_Single_Import::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Runs on every show, not just the first, so the list is current at once and does not wait for
    // the next tick.
    guarded("FormShow", [this] { RefreshList(); });
}

QString TFrm_Stock_Single_Import::selectedFile() const {
    const QListWidgetItem* item = files_to_import->currentItem();
    // In Qt the current item need not be selected, for instance after a Ctrl+click that deselects
    // it, so both are required. An empty name means no file is chosen, and the callers test for
    // that.
    return item && item->isSelected() ? item->text() : QString();
}

void TFrm_Stock_Single_Import::files_to_importChange() {
    const bool chosen = !selectedFile().isEmpty();
    btnImport->setEnabled(chosen);
    btnReject->setEnabled(chosen);
}

void TFrm_Stock_Single_Import::RefreshList() {
    // Must be read before the list is cleared, as clearing loses the selection.
    const QString remembered = selectedFile();
    const QStringList files = Stock_Files(ImportFolder);
    {
        // Clearing and refilling would otherwise fire currentRowChanged and run the handler on a
        // half-built list. The block ends with this scope, and the handler is called once
        // afterwards.
        const QSignalBlocker quiet(files_to_import);
        files_to_import->clear();
        files_to_import->addItems(files);
        // The choice is found again by name because rows shift as files come and go. With A, B and
        // C listed and B chosen, B moves from row 1 to row 0 once A is gone and is still selected.
        // If the chosen file itself has gone, nothing is selected.
        const int again = files.indexOf(remembered);
        if (!remembered.isEmpty() && again >= 0)
            files_to_import->setCurrentRow(again, QItemSelectionModel::ClearAndSelect);
        else
            files_to_import->setCurrentRow(-1);
    }
    // Shared with the board, so it is updated even when no file is selected.
    stockImport().Stock_Files_Waiting = int(files.size());
    // Needed because the signal was blocked: a choice that vanished has to disable both buttons.
    files_to_importChange();
}

void TFrm_Stock_Single_Import::Import() {
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    try {
        // Reading needs the full path, while the entry form below is given only the file name. A
        // file that cannot be read throws here, so no form is opened for it.
        const StockDeliveryFile values = Read_Stock_File(QDir(ImportFolder).filePath(file));
        // If the entry form is not registered the user is told so, and the file is not handed on.
        if (!Is_Form_Registered(kStockEntryForm)) {
            Tell_Not_Available(QStringLiteral("Stock Import"), btnImport->text(), kStockEntryForm);
        } else {
            // The keys are the entry form's property names and must match them exactly;
            // bImportFromFile tells it that the values come from a file.
            Open_Form(kStockEntryForm,
                      {{QStringLiteral("ImportFileName"), file},
                       {QStringLiteral("sDate"), values.sDate},
                       {QStringLiteral("spakCode"), values.spakCode},
                       {QStringLiteral("siteCode"), values.siteCode},
                       {QStringLiteral("materialCode"), values.materialCode},
                       {QStringLiteral("netoWeight"), values.netoWeight},
                       {QStringLiteral("companycode"), values.companycode},
                       {QStringLiteral("truckNum"), values.truckNum},
                       {QStringLiteral("bImportFromFile"), true},
                       {QStringLiteral("Entry_Type"), 1}},
                      true, this);
        }
        RefreshList();
    } catch (const std::exception& e) {
        // Failures are written to the log together with the file name and go no further, so the
        // screen stays usable. The refresh above is then skipped, and the timer makes up for it.
        Log_By_App(QStringLiteral("Global error on Stock Import, File: ") + file +
                       QStringLiteral(", error msg: ") + QString::fromUtf8(e.what()),
                   kStockLogCode);
    }
}

void TFrm_Stock_Single_Import::btnRejectClick() {
    const QString file = selectedFile();
    if (file.isEmpty())
        return;
    const StockRejectOutcome outcome = Reject_Stock_File(ImportFolder, file, RejectFolder);
    // A missing reject folder is shown to the user with its path, and the list is left as it is.
    // In other cases the folder is read again, so the list shows what is really there.
    if (outcome.folderMissing)
        return Show_Msg(Translate_Word(QStringLiteral("Stock Reject Folder is missing")) +
                        QStringLiteral(": ") + RejectFolder);
    RefreshList();
}
