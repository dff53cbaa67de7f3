// The walk-in record dialog driven offscreen: a new customer saved with its number and expiry, a
// missing detail refused with its message, a repeated name and ID reported, and an edit that shows
// the stored expiry and a masked PIN, keeping the PIN unless it is typed again.

#include "core/access/crypto.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "customers/accounts/walkin.h"
#include "customers/forms/accounts/walkin_insert_form.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace walkin_insert_form_test {

const char kSecret[] = "pin-key";

class WalkinInsertForm : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\nWALKIN_PIN_SECRET=" + QByteArray(kSecret) + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Put_Value_Line(3, 0, "Home", {{"FIRST_CITY_CODE", 1}, {"LAST_CITY_CODE", 9}});
        exec("delete from XQ_COUNTERS");
        exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 10, 7)");
    }
    std::unique_ptr<TWalkin_Insert_F> open(int number) {
        auto f = std::make_unique<TWalkin_Insert_F>();
        f->The_Branch_No = 2;
        f->The_New_Walkin = number;
        f->show();
        return f;
    }
    static void type(TWalkin_Insert_F& f) {
        f.Edt_n->setText("  Dana Levi ");
        f.Edt_ip->setText("12345");
        f.Edt_NC->setText("Harbour");
        f.Edt_a->setText("1 Quay Road");
    }
    QString stored(int number, const QString& column) {
        return scalar(QString("select %1 from XQ_WALKIN_CUST where CUSTOMER_NO = %2").arg(column).arg(number))
            .toString();
    }
};
SOVRANE_DB_TEST(WalkinInsertForm);

TEST_P(WalkinInsertForm, ANewCustomerTakesTheNextNumberAndTheChosenExpiry) {
    auto f = open(-1);
    type(*f);
    f->edt_pin->setText("4321");
    emit f->edt_pin->textEdited("4321");
    f->cmbx_month->setCurrentIndex(9);
    f->cmbx_year->setCurrentIndex(1);
    f->Ok();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->The_New_Walkin, 8);
    EXPECT_EQ(stored(8, "CUSTOMER_NAME"), "Dana Levi");
    EXPECT_EQ(stored(8, "BRANCH_NO"), "2");
    EXPECT_EQ(Load_Walkin(8)->expiry.toDate(), QDate(f->local_year + 1, 10, 31));
    EXPECT_EQ(Open_Sealed_Text(stored(8, "COD_CREDIT_CARD_PIN"), kSecret), std::optional<QString>("4321"));
}

TEST_P(WalkinInsertForm, AMissingDetailIsRefusedAndTheDialogStays) {
    const struct {
        const char* what;
        std::function<void(TWalkin_Insert_F&)> clear;
    } cases[] = {
        {"Name", [](TWalkin_Insert_F& f) { f.Edt_n->clear(); }},
        {"ID / Passport", [](TWalkin_Insert_F& f) { f.Edt_ip->setText("  "); }},
        {"Address", [](TWalkin_Insert_F& f) { f.Edt_a->clear(); }},
        {"City", [](TWalkin_Insert_F& f) { f.Edt_NC->clear(); }},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        auto f = open(-1);
        type(*f);
        c.clear(*f);
        f->Ok();
        // The refusal names the field left empty.
        EXPECT_EQ(sink->messages, QStringList{QString("Please Fill All Necessary Detailes !\n") + c.what});
        EXPECT_EQ(f->The_New_Walkin, -1) << c.what;
        EXPECT_EQ(f->result(), 0) << c.what;
    }
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST").toInt(), 0);
}

TEST_P(WalkinInsertForm, ARepeatedNameAndIdIsReportedOnceAndStillSaves) {
    WalkinRecord r;
    r.branch = 1;
    r.name = "Dana Levi";
    r.idPassport = "12345";
    r.cityName = "x";
    r.address = "y";
    Save_Walkin(-1, r);
    auto f = open(-1);
    type(*f);
    emit f->Edt_n->textEdited("Dana Levi");
    f->checkDuplicate();
    f->checkDuplicate();
    EXPECT_EQ(sink->messages, QStringList{"The CUSTOMER Dana Levi Is In Customers List"});
    f->Ok();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST where CUSTOMER_NAME = 'Dana Levi'").toInt(), 2);
}

TEST_P(WalkinInsertForm, AnEditShowsTheStoredExpiryAndAMaskedPinItKeeps) {
    auto first = open(-1);
    type(*first);
    first->edt_pin->setText("4321");
    emit first->edt_pin->textEdited("4321");
    first->cmbx_month->setCurrentIndex(2);
    first->cmbx_year->setCurrentIndex(3);
    first->Ok();
    const int number = first->The_New_Walkin;
    const QString sealed = stored(number, "COD_CREDIT_CARD_PIN");

    auto f = open(number);
    EXPECT_EQ(f->Edt_n->text(), "Dana Levi");
    EXPECT_EQ(f->cmbx_month->currentText(), "03");
    EXPECT_EQ(f->cmbx_year->currentIndex(), 3);
    EXPECT_NE(f->edt_pin->text(), "4321");
    EXPECT_EQ(f->edt_pin->echoMode(), QLineEdit::Password);
    f->Edt_a->setText("2 Quay Road");
    f->Ok();
    EXPECT_EQ(f->The_New_Walkin, number);
    EXPECT_EQ(stored(number, "ADDRESS"), "2 Quay Road");
    EXPECT_EQ(stored(number, "COD_CREDIT_CARD_PIN"), sealed);
    EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST").toInt(), 1);
}

// OK refuses what the record cannot hold, naming the field: a card number with other than digits
// (blanks and dashes between them are kept, and a masked number's *, X or #), a city code that is not
// a city of the chosen state. The dialog stays with everything typed, City and Address too.
TEST_P(WalkinInsertForm, OkRefusesACardNumberOrCityCodeTheRecordCannotHold) {
    Put_Value_Line(4, 3, "Harbour town", {});
    Put_Value_Line(4, 12, "Far town", {}); // a city of no state of this installation
    const struct {
        const char* card;
        const char* cityCode;
        QString refusal; // empty: saved
    } cases[] = {
        {"abcd", "",
         "Number (Credit Card Details) must hold digits only (*, X or # for masked ones), not \"abcd\""},
        {"4580 **** ab 5678", "",
         "Number (Credit Card Details) must hold digits only (*, X or # for masked ones), not \"4580 **** ab "
         "5678\""},
        {"4580 1234-5678", "99", "City Code 99 is not in the list"},
        {"", "12", "City Code 12 is not in the list"},
        {"4580 1234-5678", "3", ""},
        {"**** **** **** 1234", "3", ""},
        {"XXXX-XXXX-XXXX-1234", "3", ""},
        {"####-####-####-1234", "3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card + std::string(" / ") + c.cityCode);
        sink->messages.clear();
        auto f = open(-1);
        type(*f);
        f->edt_card_number->setText(c.card);
        f->Select_City->setText(c.cityCode);
        QTest::mouseClick(f->btn_ok, Qt::LeftButton);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
            EXPECT_EQ(f->result(), QDialog::Accepted);
            EXPECT_EQ(stored(f->The_New_Walkin, "COD_CREDIT_CARD_NUM"), c.card);
            EXPECT_EQ(stored(f->The_New_Walkin, "CITY_CODE"), c.cityCode);
            continue;
        }
        EXPECT_EQ(sink->messages, QStringList{c.refusal});
        EXPECT_EQ(f->result(), 0);
        EXPECT_EQ(f->edt_card_number->text(), c.card);
        EXPECT_EQ(f->Select_City->text(), c.cityCode);
        EXPECT_EQ(f->Edt_NC->text(), "Harbour");
        EXPECT_EQ(f->Edt_a->text(), "1 Quay Road");
        EXPECT_EQ(scalar("select count(*) from XQ_WALKIN_CUST").toInt(), 0);
    }
}

// A name pasted past the box's 50 characters is stored as the whole characters that fit, not as a
// character cut in two (which a database keeps as a replacement mark); a line end inside a pasted name
// becomes a blank.
TEST_P(WalkinInsertForm, APastedNameIsStoredAsWholeCharactersAndALineEndInsideIsABlank) {
    auto f = open(-1);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    type(*f);
    const auto paste = [&](const QString& text) {
        f->Edt_n->clear();
        f->Edt_n->setFocus();
        QApplication::clipboard()->setText(text);
        f->Edt_n->paste();
    };
    paste("Dana\r\nLevi");
    EXPECT_EQ(f->Edt_n->text(), "Dana Levi");
    const QString fits = QString(48, QChar('a')) + QString::fromUtf8("\xC3\xA9"); // 49 characters
    paste(fits + QString::fromUtf8("\xF0\x9F\x98\x80") + "z");
    EXPECT_EQ(f->Edt_n->text(), fits);
    QTest::mouseClick(f->btn_ok, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join('|').toStdString();
    EXPECT_EQ(stored(f->The_New_Walkin, "CUSTOMER_NAME"), fits);
}

} // namespace walkin_insert_form_test
