#include "screens/forms/buttons/print_buttons.h"

#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "screens/forms/buttons/shortcuts_form.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/layout/shortcuts.h"

#include <QTableWidget>
#include <stdexcept>

namespace {

// Where the print buttons look for print.bmp when the installation names no pictures folder.
QString defaultPicturesFolder() {
    return QStringLiteral("C:\\Quenta\\pictures");
}

void setupPrintButton(QPushButton* b) {
    GeneralSettings& s = generalSettings();
    if (s.picDir.trimmed().size() < 3)
        s.picDir = defaultPicturesFolder();
    const QString pic = Picture_File(QStringLiteral("print.bmp"));
    if (!pic.isEmpty())
        b->setIcon(QIcon(pic));
    b->resize(75, 25);
    b->setCursor(Qt::PointingHandCursor);
    // Without its picture (an installation whose pictures folder lacks it) the button keeps a caption,
    // so it is not a blank button nobody knows the use of.
    b->setText(pic.isEmpty() ? Translate_Word(QStringLiteral("Print")) : QString());
}

} // namespace

Txqprint::Txqprint(QWidget* owner) : QPushButton(owner) {
    setupPrintButton(this);
    connect(this, &QPushButton::clicked, this,
            [this] { guarded("Txqprint.Click", [this] { XQ_Print_Click(this); }); });
}

void Txqprint::XQ_Print_Click(QObject*) {
    try {
        if (shortcutState().designMode)
            Design_Shortcut(this, QStringLiteral("XQPRINT"));
        if (!XQ_REP_QRY)
            throw std::runtime_error("no query");
        if (XQ_REP_QRY->Active())
            Report_Service().Report_Manage(XQ_REP_TYPE, XQ_REP_OBJ_NO, XQ_REP_QRY, XQ_REP_QRY_DET);
        else
            Show_Msg(Translate_Word(QStringLiteral("Query not Active")));
    } catch (...) {
        Show_Msg(Translate_Word(QStringLiteral("Query not Created")));
    }
}

TXqPrint_Stg::TXqPrint_Stg(QWidget* owner) : QPushButton(owner) {
    setupPrintButton(this);
    connect(this, &QPushButton::clicked, this,
            [this] { guarded("TXqPrint_Stg.Click", [this] { XQ_Print_Stg_Click(this); }); });
}

void TXqPrint_Stg::XQ_Print_Stg_Click(QObject*) {
    Report_Service().Report_Manage_Stg(XQ_REP_OBJ_NO, XQ_REP_STG, XQ_REP_STG_Desc);
}
