#pragma once
// A batch unit of the test plant built from its row as the plant's start-up builds it, without a
// window or a link: its row read, its link settings (unless a case wants them left unread) and its
// weighing channels. Suites set on the unit what else their cases need.

#include "core/db/db_statements.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"
#include "testsupport/plant_fixture.h"

#include <memory>

struct TestUnit : PlantTest {
    template <class Unit = ::BatchUnit>
    static std::unique_ptr<Unit> Build(int number, int terminal, bool linkSettings = true) {
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", number}});
        auto u = std::make_unique<Unit>();
        u->Bu_Plant = kPlant;
        u->Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        u->Bu_Num = number;
        u->Bu_terminal = terminal;
        u->Bu_Serial = 1;
        u->Start_Build(*q);
        if (linkSettings)
            Read_Link_Settings(*u);
        u->Build_Channels(600);
        return u;
    }
};
