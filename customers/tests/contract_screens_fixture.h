#pragma once
// The fixture of the contract screens' tests: the customers' forms registered, captions translated
// through an empty translation file (so they stay as written), and Dravik running.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/forms/registry/customers_forms.h"
#include "testsupport/db_test.h"

class ContractScreensTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        writeDefinition(definitionLines(), "tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Customers_Forms();
    }
};
