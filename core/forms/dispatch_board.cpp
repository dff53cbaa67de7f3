/*
 * Builds the main window's frame, with an empty central widget and a status bar showing the
 * company caption, and runs a menu item by triggering it.
 */
#include "core/forms/dispatch_board.h"

#include "core/runtime/app_context.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

TFrm_LDispatch::TFrm_LDispatch(QWidget* parent) : TGlobalForm(parent) {
    setObjectName(QStringLiteral("Frm_LDispatch"));
    // The company caption of every status bar and of the supervisor prompt.
    appContext().companyCaption = QStringLiteral("Sovrane");
    setWindowTitle(appContext().title);
    setCentralWidget(new QWidget(this));
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // The label takes the caption as it stands now; a later change of companyCaption does not
    // reach it.
    bar->addWidget(new QLabel(appContext().companyCaption, bar));
    setStatusBar(bar);
    resize(1024, 700);
}
void TFrm_LDispatch::Main_Do_Operation(QAction* item) {
    if (item)
        item->trigger();
}

#include "moc_dispatch_board.cpp"
