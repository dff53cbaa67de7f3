#pragma once
// The fixture of the invoicing forms' tests: Dravik with a translation file and station branch 11,
// and the invoicing forms registered.

#include "billing/forms/registry/billing_forms.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "testsupport/db_test.h"

class BillingFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\nBRANCH=11\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Billing_Forms();
    }
};
