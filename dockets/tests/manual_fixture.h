#pragma once
// The fixture of manual docket entry: on top of the counter dockets' plant 3, customers 500 and 600
// and truck "T-7" (id 70, at most 12 units, own truck, driver 4 "Dan"):
//  - contract 900 of customer 500 (active, pricing required) prices B30 at 250; contract 901 (active,
//    supply without price allowed); contract 902 is not active; C40 has no price anywhere;
//  - customer 500's site 1 brings contract 900; walk-in customer 77 of branch 3 books under account
//    650, whose site 5 brings contract 901 under the walk-in key and contract 900 under branch 0;
//  - the user is 5: his staging dispatcher number is -100000005.
// An entry of customer 500 at site 1, 8 units of B30 on truck 70, loaded at 09:00 and off the site
// at 09:50, is ready in `entry` with the boxes that go with it.

#include "dockets/manual_entry.h"
#include "dockets/tests/counter_fixture.h"

class ManualTest : public CounterTest {
protected:
    static constexpr int kUser = 5;
    static constexpr int kStaging = -100000005;

    void SetUp() override;
    // The save recalculates balances through billing's settlement service, installed as in the
    // programs.
    void installTestProcess() override;

    ManualEntry entry;
    ManualEntryBoxes boxes;

    // Stores `entry` under the key as the user's staging entry, with the additions.
    void stage(int key, const QList<AdditionGridLine>& customer = {},
               const QList<AdditionGridLine>& carrier = {});
    int stagedRows(int dispatcher = kStaging);
    int docketCount();
};
