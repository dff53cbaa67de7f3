#pragma once
// The batch card the office stores for a load request of the test plant when it releases it: the
// item's mix of book 1 (PlantTest::putItemMix) for the load's quantity.

#include "engines/batch/batch_card.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

struct RequestCard : PlantTest {
    static void Store(int requestNumber) {
        BatchCard card;
        card.Plant_no = kDispatcher;
        card.Date_time = requestNumber;
        card.Item_Code = kItem;
        card.Batch_book = 1;
        card.Prod_qnt = kLoadQnt;
        card.Calc_datetime = plantNow();
        ASSERT_EQ(card.Calc_qnt(), 0);
        card.Save_batch_card(true, false);
    }
};
