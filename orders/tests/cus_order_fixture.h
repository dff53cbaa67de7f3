#pragma once
// The customer order form's fixture: a translation file, a logged-in user, customer 41 (Granite
// Works) in good standing at exactly its limit, walk-in branch 5 whose walk-ins are booked to account
// 99, and walk-in customer 12 (Dana Levi).

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "orders/forms/cus_order_form.h"
#include "orders/tests/orders_fixture.h"

#include <QLineEdit>
#include <QTest>

// A control of the form by its name.
template <class T, class F> T* ctl(const F& form, const char* name) {
    T* w = form->template findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class CusOrderFormTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        appContext().login.userId = 5;
        // An installation's translation file, which every form's start-up reads.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        Put_INI("Concrete", "Dispatcher", "7");
        putValueLine(102, 1, "Good", {{"OK", true}, {"DEF_ORDER_STATUS", 2}});
        putValueLine(102, 2, "Blocked", {{"OK", false}});
        // Customer 41 (Granite Works), in good standing, owes exactly its limit.
        account(41, "Granite Works", 1, 1000, 1000);
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO", "B_P_WALK_IN_PRICE_LIST"}, {5, 99, 77});
        account(99, "Walk-in sales", 1, 0, 0);
        insertRow("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {12, "Dana Levi"});
    }
    void account(int code, const char* name, int status, double owed, double limit, int contract = 0) {
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CUSTOMERS_STATUS",
                   "DEBIT_SHIPING_DOCUMENTS", "MAXIMUM_CREDIT", "BA_CONTRACT_NUMBER", "ID_PC"},
                  {code, name, "T", status, owed, limit, contract, 30000 + code});
    }
    void contract(int number, int customer, double fromDays, double toDays) {
        insertRow("XQ_CONTRACTS",
                  {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_DESCRIPTION", "CTR_START_DATE", "CTR_END_DATE"},
                  {number, customer, QString("Contract %1").arg(number), ten().addDays(fromDays).days(),
                   ten().addDays(toDays).days()});
    }
    std::unique_ptr<Tfrm_Cus_Order> form(int number = 0) {
        auto f = std::make_unique<Tfrm_Cus_Order>();
        f->COR_PLANT = kPlant;
        f->COR_NUMBER = number;
        f->Local_Plant = 5;
        return f;
    }
    static void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
};
