#include "plant/forms/second_instance.h"

#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "plant/plant_startup.h"
#include "plant/zolt_log.h"
#include "platform/stop_signals.h"

#include <QMessageBox>
#include <cstdio>

namespace {
// The text in the installation's language, when its ini names a dictionary; the refused program loads
// nothing else.
QString userText() {
    const QString tranKey = QStringLiteral("tranfile");
    if (ini::general::translationFile.text(tranKey).size() > 1)
        Load_General_Settings(tranKey);
    return Translate_Word(Second_Instance_Text());
}
} // namespace

int Refuse_Second_Instance(bool screen) {
    Log_Zolt(Second_Instance_Text(), 1);
    Write_Log(Second_Instance_Text());
    const QString text = userText();
    std::fputs((appContext().title + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8().constData(),
               stderr);
    std::fflush(stderr);
    if (!screen)
        return 1; // nobody to see a box
    QMessageBox box(QMessageBox::Critical, appContext().title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    // A service manager that stops the program does not wait for somebody to press OK.
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &box, &QDialog::reject);
    Show_Modal(&box);
    return 1;
}
