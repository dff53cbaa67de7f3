#pragma once
// The fixture of the job-site and project screens' tests: Dravik running with user 7 logged in, the
// customers' forms registered, captions translated through a dictionary that keeps them as written,
// and the screen engine's data modules the view-table grids are built with.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/forms/registry/customers_forms.h"
#include "screens/data/data_modules.h"
#include "testsupport/dispatch_fixture.h"

#include <memory>

class SiteScreensTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 7;
        Register_Customers_Forms();
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
    }
    void TearDown() override {
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        DispatchTest::TearDown();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};
