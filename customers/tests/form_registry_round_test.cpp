// Every form the office program registers, opened by class name through the registry and closed as
// the user closes it (its window's close, as an Exit button does), the modal way and the modeless
// way, with no presets. A form that deletes itself on close must not be touched afterwards: under
// the address sanitizer a read of a deleted form fails here, without it the double delete crashes.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/forms/registry/customers_forms.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "screens/tests/screen_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace form_registry_round_test {

class FormRegistryRound : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The installation's shipped settings, joined to the test's own GENERAL section.
        QByteArray shipped;
        const QStringList own{"[GENERAL]", "LOG_QZR", "db_", "tranfile="};
        for (const QString& line : readLines(sourceDir() + QStringLiteral("/data/install/sovrane.ini")))
            if (std::none_of(own.begin(), own.end(), [&](const QString& o) { return line.startsWith(o); }))
                shipped += line.toUtf8().replace("@ROOT@", path("root").toUtf8()) + "\n";
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n" + shipped);
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Masterdata_Forms();
        Register_Customers_Forms();
        // As the program does: exec(), each window closed as soon as its loop runs. One that will not
        // close within two seconds fails the case instead of hanging it.
        appContext().modalHandler = nullptr;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, &closer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                ticks = 0;
                return;
            }
            if (++ticks < 200)
                return void(modal->close());
            ADD_FAILURE() << "does not close: " << modal->objectName().toStdString();
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->done(QDialog::Rejected);
        });
        closer.start();
    }
    QTimer closer;
    int ticks = 0;
    // Questions a form asks on its way are answered No; what matters here is what is left after.
    void answerAll() {
        for (int i = 0; i < 20; ++i)
            sink->willAnswer(0);
    }
};
SOVRANE_DB_TEST(FormRegistryRound);

TEST_P(FormRegistryRound, EveryRegisteredFormOpensAndClosesModallyAndModelessly) {
    const QStringList names = Registered_Forms();
    ASSERT_TRUE(names.contains("Tfrm_geo_fences_def")) << "the registrations did not run";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        answerAll();
        QWidget* probe = Create_Form(name, {});
        ASSERT_NE(probe, nullptr);
        const bool dialog = qobject_cast<QDialog*>(probe) != nullptr;
        delete probe;

        if (dialog) {
            const OpenedForm modal = Open_Form(name, {}, true);
            EXPECT_TRUE(modal.available);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const OpenedForm modeless = Open_Form(name, {}, false);
        ASSERT_TRUE(modeless.available);
        if (modeless.form)
            modeless.form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(modeless.form.isNull()) << "a modeless form is deleted when the user closes it";
    }
}

} // namespace form_registry_round_test
