// A laid-out sample form started in a Hebrew and in an English installation: the Hebrew one reads
// from the right. With SOVRANE_SCREENSHOT_DIR set, both are saved as pictures for a person to look at
// (run under Xvfb with QT_QPA_PLATFORM=xcb for real fonts).

#include "core/tests/forms_env.h"

#include "core/runtime/app_context.h"
#include "screens/forms/buttons/xq_buttons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>

namespace sample_form_test {

// A small form built by hand with captions, edits, a table, picture buttons and a status bar. Its
// English texts are the keys of the Hebrew dictionary in the test below, so a caption changed here
// must be changed there too.
struct CustomerForm : StartedForm<QWidget> {
    CustomerForm() {
        setObjectName("Frm_Customer");
        setWindowTitle("Customers");
        resize(560, 380);
        auto* lay = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        const char* captions[] = {"Customer number", "Name *", "Phone"};
        for (int i = 0; i < 3; ++i) {
            labels[i] = new QLabel(captions[i], this);
            edits[i] = new QLineEdit(this);
            grid->addWidget(labels[i], i, 0);
            grid->addWidget(edits[i], i, 1);
        }
        // Only the phone edit gets a tag, and it is the edit whose input mask the test reads.
        Set_Control_Tag(edits[2], 1001);
        lay->addLayout(grid);
        model.setHorizontalHeaderLabels({"Code", "Name", "City"});
        model.appendRow(
            {new QStandardItem("1001"), new QStandardItem("Hadar Building"), new QStandardItem("Haifa")});
        model.appendRow(
            {new QStandardItem("1002"), new QStandardItem("North Roads"), new QStandardItem("Akko")});
        auto* table = new QTableView(this);
        // setModel does not take ownership, so the model is a member of the form and not a local
        // of this constructor.
        table->setModel(&model);
        lay->addWidget(table, 1);
        auto* buttons = new QHBoxLayout;
        save = new TXQ_PIC_BTN(this);
        save->Btn_Kind = "SAVE";
        auto* exit = new TXQ_PIC_BTN(this);
        exit->Btn_Kind = "EXIT";
        buttons->addWidget(save);
        buttons->addWidget(exit);
        // The stretch comes last and pushes the buttons to the starting side: left in English,
        // right when the layout is mirrored.
        buttons->addStretch();
        lay->addLayout(buttons);
        auto* bar = new QStatusBar(this);
        bar->setObjectName("StatusBar1");
        lay->addWidget(bar);
    }
    QLabel* labels[3];
    QLineEdit* edits[3];
    TXQ_PIC_BTN* save;
    QStandardItemModel model;
};

class SampleForm : public FormsEnv {};

TEST_F(SampleForm, HebrewInstallationReadsFromTheRightAndEnglishFromTheLeft) {
    // Each line is an English text, ==, and its translation in UTF-8 bytes. A hex escape swallows
    // every hex digit that follows it, so a digit or a letter from A to F must not stand directly
    // after one.
    const QByteArray hebrew =
        "Customers==\xD7\x9C\xD7\xA7\xD7\x95\xD7\x97\xD7\x95\xD7\xAA\n"
        "Customer number==\xD7\x9E\xD7\xA1\xD7\xA4\xD7\xA8 \xD7\x9C\xD7\xA7\xD7\x95\xD7\x97\n"
        "Name *==\xD7\xA9\xD7\x9D *\n"
        "Phone==\xD7\x98\xD7\x9C\xD7\xA4\xD7\x95\xD7\x9F\n"
        "SAVE==\xD7\xA9\xD7\x9E\xD7\x95\xD7\xA8\n"
        "EXIT==\xD7\x99\xD7\xA6\xD7\x99\xD7\x90\xD7\x94\n"
        "Code==\xD7\xA7\xD7\x95\xD7\x93\n"
        "Name==\xD7\xA9\xD7\x9D\n"
        "City==\xD7\xA2\xD7\x99\xD7\xA8\n";
    const struct {
        const char* file;
        QByteArray dictionary;
        bool labelOnTheRight;
        const char* shot;
    } cases[] = {{"HEB.txt", hebrew, true, "sample_form_hebrew.png"},
                 {"ENG.txt", "", false, "sample_form_english.png"}};
    for (const auto& c : cases) {
        // Both installations run in one process, so the state left by the Hebrew case must go
        // before the English one is installed. The form is built last, when the settings are in
        // place.
        restartProcessState();
        install(c.file, c.dictionary, "", "[MASK_DEF]\nMASK_PHONE_NUM=!999-9999999;1;_\n");
        appContext().companyCaption = "Sovrane Concrete";
        CustomerForm form;
        form.show();
        // Let the pending layout events run, so that the x positions compared below are the final
        // ones.
        QApplication::processEvents();
        // The label is in grid column 0 and the edit in column 1; mirroring puts column 0 on the
        // right, which gives the label the larger x.
        EXPECT_EQ(form.labels[0]->x() > form.edits[0]->x(), c.labelOnTheRight) << c.file;
        // The ini mask !999-9999999;1;_ has to arrive in Qt's form: each 9 becomes 0, the leading
        // ! and the middle field go, and the blank character _ stays. In a Qt mask 9 demands a
        // digit, while 0 lets the place stay empty.
        EXPECT_EQ(form.edits[2]->inputMask(), "000-0000000;_");
        const QByteArray dir = qgetenv("SOVRANE_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            form.grab().save(QString::fromLocal8Bit(dir) + "/" + c.shot);
    }
}

} // namespace sample_form_test
