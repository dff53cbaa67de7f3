// Currency rates: the rate check, the window heights of "Set Rates", and both screens through their
// controls: a day's rate added from the latest one, a row that already exists, and activation.

#include "billing/cash/currency_rates.h"
#include "billing/forms/cash/currency_rates_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/forms/form_registry.h"
#include "core/runtime/ini.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace currency_rates_test {

// The "today" of both screens; the rates put in below lie before it and on it.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

// Digits with at most one point and at most two decimals. A point with nothing after it passes,
// while a sign, a comma, an exponent or a leading blank does not.
TEST(CurrencyRates, RateTextCheck) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"3", true},      {"12.", true},  {"3.75", true},    {"0.5", true},
                 {"1.234", false}, {"1,5", false}, {"", false},       {"-1", false},
                 {"1e3", false},   {" 3", false},  {"1.2.34", false}, {"1.2.3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Rate_Text_Valid(c.text), c.valid) << c.text;
}

// The factor is a percentage and the result is cut down, not rounded: 263 at 150 is 394.5 and
// gives 394, at 90 it is 236.7 and gives 236. The third argument is the screen height, and without
// it, or with 0, there is no upper limit.
TEST(CurrencyRates, HeightsScaledByTheDisplayFactor) {
    EXPECT_EQ(Scaled_Height(450, 150, 600), 600); // 675 would pass the screen
    EXPECT_EQ(Scaled_Height(450, 100, 600), 450);
    EXPECT_EQ(Scaled_Height(263, 150), 394);
    EXPECT_EQ(Scaled_Height(263, 90, 0), 236);
}

class RatesForms : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(kNow);
        Put_Value_Line(1, 2, "Dollar", {});
        Put_Value_Line(1, 3, "Euro", {});
        // The dollar's latest rate is from yesterday and the euro's from today, so one currency
        // leads to an added row and the other to an update. The older dollar rate is put in last,
        // so that the latest cannot be taken from the order of insertion.
        putRate(2, QDate(2026, 3, 9), 1, 3.5, 3.6, 3.7);
        putRate(2, QDate(2026, 3, 2), 1, 3.4, 3.5, 3.6);
        putRate(3, QDate(2026, 3, 10), 1, 4.0, 4.1, 4.2);
    }
    // Both forms go before the base class is taken down; the one a test did not create is null.
    void TearDown() override {
        delete newRates;
        delete setRates;
        BillingFormTest::TearDown();
    }
    // Writes straight to the table, past the checks of the screens; the day is stored without a
    // time.
    void putRate(int code, QDate day, int units, double buy, double mid, double sell) {
        Insert_Row(
            "XQ_CURR_RATES",
            {"CRT_CURR_CODE", "CRT_DATE", "CRT_UNITS", "CRT_BUY_RATE", "CRT_MID_RATE", "CRT_SELL_RATE"},
            {code, DateTime::fromDate(day).days(), units, buy, mid, sell});
    }
    // The condition goes into the query as it stands, so it must be valid SQL.
    int rows(const QString& where) {
        return scalar("select count(*) from XQ_CURR_RATES where " + where).toInt();
    }
    TFrm_New_Rates* newRates = nullptr;
    TFrm_Set_Rate* setRates = nullptr;
};

TEST_P(RatesForms, NewRatesAddsTodaysRateFromTheLatest) {
    newRates = static_cast<TFrm_New_Rates*>(Create_Form(kNewRatesForm, {}));
    newRates->show();
    newRates->FormActivate();
    // One row for each currency, with its latest rate, though the table holds three rates.
    ASSERT_EQ(newRates->DBG_Curr->rowCount(), 2);
    EXPECT_EQ(newRates->DBG_Curr->item(0, 0)->text(), "Dollar");
    EXPECT_EQ(newRates->DBG_Curr->item(0, 1)->text(), "09/03/2026");

    // Choosing a row fills the editor with its rates but sets the date to today. The dollar has no
    // row for today, so the button offers "Add".
    newRates->DBG_Curr->setCurrentCell(0, 0);
    EXPECT_EQ(newRates->Sl_Curr_Code->text(), "2");
    EXPECT_EQ(newRates->editor.Edt_Mid_Rate->text(), "3.6");
    EXPECT_EQ(newRates->DTP_Date->date(), kNow.date());
    EXPECT_EQ(newRates->Btt_Add->text(), "Add");
    newRates->editor.Edt_Mid_Rate->setText("3.65");
    newRates->Btt_Add->click();
    // Two rows before, three now: yesterday's rate is kept.
    EXPECT_EQ(rows("CRT_CURR_CODE = 2"), 3);
    // QString::number writes six significant digits, so this comparison works only for a whole day
    // count of at most six digits, not for one with a time.
    EXPECT_DOUBLE_EQ(scalar("select CRT_MID_RATE from XQ_CURR_RATES where CRT_CURR_CODE = 2 and CRT_DATE = " +
                            QString::number(DateTime::fromDate(kNow.date()).days()))
                         .toDouble(),
                     3.65);
    EXPECT_EQ(newRates->DBG_Curr->item(0, 1)->text(), "10/03/2026");

    // Today's row is updated, not added again.
    newRates->DBG_Curr->setCurrentCell(1, 0);
    // The euro already has a row dated today, and this decides what the button does.
    EXPECT_EQ(newRates->Btt_Add->text(), "Update");
    newRates->editor.Edt_Sell_Rate->setText("4.25");
    newRates->Btt_Add->click();
    EXPECT_EQ(rows("CRT_CURR_CODE = 3"), 1);
    EXPECT_EQ(rows("CRT_CURR_CODE = 3 and CRT_SELL_RATE = 4.25"), 1);

    // A rate of three decimals is refused when left, and never written.
    sink->messages.clear();
    newRates->editor.Edt_Buy_Rate->setText("1.234");
    // Setting the text from code does not emit this signal, so the test sends it as leaving the
    // field would.
    emit newRates->editor.Edt_Buy_Rate->editingFinished();
    EXPECT_EQ(sink->messages, QStringList{"Illegal value"});
    // Pressed although the value was refused a moment ago: the message alone must not be what
    // keeps it out of the table.
    newRates->Btt_Add->click();
    EXPECT_EQ(rows("CRT_BUY_RATE = 1.234"), 0);

    // Activation clears the editor and reloads the grid.
    putRate(3, QDate(2026, 3, 11), 1, 5, 5, 5);
    // The rate of the 11th was put in behind the form's back and appears only once the grid is
    // loaded again.
    newRates->FormActivate();
    EXPECT_EQ(newRates->Sl_Curr_Code->text(), "");
    EXPECT_EQ(newRates->editor.Edt_Units->text(), "");
    EXPECT_EQ(newRates->Btt_Add->text(), "Add");
    // The latest rate is taken even when its date lies after today.
    EXPECT_EQ(newRates->DBG_Curr->item(1, 1)->text(), "11/03/2026");
}

TEST_P(RatesForms, SetRatesViewsAddsAndFoldsBack) {
    // Added to the end of the present ini text, so that the settings of the fixture stay. With 150
    // the opened window is to be 450 * 1.5 = 675 high.
    setIni(readBytes(iniPath()) + "Display_Factor=150\n");
    setRates = static_cast<TFrm_Set_Rate*>(Create_Form(kSetRatesForm, {}));
    setRates->show();
    EXPECT_FALSE(setRates->Pnl_Lower->isVisible());

    // The time of noon must not matter, since the rates are stored by whole day.
    setRates->DTP_Date->setDateTime(QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
    setRates->Btt_By_Date->click();
    EXPECT_TRUE(setRates->Pnl_Lower->isVisible());
    // The height is limited by the screen the test runs on, so the expected value is worked out
    // from that screen.
    const int screenHeight = setRates->screen()->geometry().height();
    EXPECT_EQ(setRates->height(), std::min(675, screenHeight)) << screenHeight;
    // Only the dollar has a rate on the 9th. Its row is taken into the editor at once, hence
    // "Update" and code 2.
    ASSERT_EQ(setRates->DBG_Rates->rowCount(), 1);
    EXPECT_EQ(setRates->Btt_Add->text(), "Update");
    EXPECT_EQ(setRates->Sl_Curr_Curr_Code->text(), "2");

    // A currency that already has a row that day.
    setRates->Btt_New->click();
    // "New" leaves the chosen row. The day is still the 9th, so entering the dollar again meets
    // the row that exists.
    EXPECT_EQ(setRates->Btt_Add->text(), "Add");
    setRates->Sl_Curr_Curr_Code->setText("2");
    setRates->editor.Edt_Units->setText("1");
    setRates->editor.Edt_Buy_Rate->setText("9");
    setRates->editor.Edt_Mid_Rate->setText("9");
    setRates->editor.Edt_Sell_Rate->setText("9");
    setRates->Btt_Add->click();
    EXPECT_EQ(sink->messages, QStringList{"Already exist currency code"});
    // The refused addition has not overwritten the existing row either.
    EXPECT_EQ(rows("CRT_BUY_RATE = 9"), 0);

    // Another currency is added that day, then deleted.
    sink->messages.clear();
    setRates->Sl_Curr_Curr_Code->setText("3");
    // Only the currency was changed; the rates of 9 are still in the editor after the refusal.
    setRates->Btt_Add->click();
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(rows("CRT_CURR_CODE = 3 and CRT_BUY_RATE = 9"), 1);
    // The row just added becomes the current one, so a second press would update it and not add it
    // again.
    EXPECT_EQ(setRates->Btt_Add->text(), "Update");
    ASSERT_EQ(setRates->DBG_Rates->rowCount(), 2);
    setRates->DBG_Rates->setCurrentCell(1, 0);
    setRates->Btt_Delete->click();
    // The one euro row left is that of the 10th from SetUp; the delete took only the day shown.
    EXPECT_EQ(rows("CRT_CURR_CODE = 3"), 1);

    // By currency: one row per day, the first column the date.
    setRates->Sl_Curr->setText("2");
    setRates->Btt_View_Curr->click();
    // The dollar's two days, oldest first, so the row of the 2nd stands at the top.
    ASSERT_EQ(setRates->DBG_Rates->rowCount(), 2);
    EXPECT_EQ(setRates->DBG_Rates->item(0, 0)->text(), "02/03/2026");
    EXPECT_EQ(setRates->Lbl_Curr_Date->text(), "Date");

    // Activation folds the window back.
    setRates->FormActivate();
    // Activation also empties the currency and resets the view, so nothing of the last search is
    // left.
    EXPECT_FALSE(setRates->Pnl_Lower->isVisible());
    EXPECT_EQ(setRates->Sl_Curr->text(), "");
    EXPECT_EQ(setRates->view, TFrm_Set_Rate::View::None);
}

SOVRANE_DB_TEST(RatesForms);

} // namespace currency_rates_test
