#pragma once
// The shared test plant of the plant program's and the dispatch board's tests. On a fresh database of
// either kind it writes one plant as an installation holds it:
//  - the plant's row in the company tree, and two dispatchers of value table 3208 (a master and the
//    plant's own dispatcher under it);
//  - one batch unit of every link type, each with its terminal, its link settings in a trailer record
//    (none for the database-linked unit, which has none), and four silos on three weighing channels
//    (value table 3570) over the plant's physical silos and their raw materials;
//  - two trucks at the plant, each with its current work-plan row;
//  - an active order in the dispatcher's supply queue, and one load request of that order for each
//    batch unit, at the status the suite asks for;
//  - the ini keys both programs read to know their plant and dispatcher, the board's four view tables
//    as the installation ships them, the clock at a fixed moment, and the recording sink of every test.
// Everything is written by plain inserts, value lines and trailer records, not by the routines under
// test, so a case sees what the plant holds rather than what a routine made of it; only the supply
// queue's priority key comes from the shared key routine, so the queue sorts as the programs sort it.
// Suites add the rows their cases need on top.

#include "core/types/datetime.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QList>
#include <QString>

class PlantTest : public DbTest {
protected:
    void SetUp() override;

    // The plant, its dispatchers and the order.
    static constexpr int kCompany = 1;
    static constexpr int kPlant = 7;
    static constexpr int kZone = 1;
    static constexpr int kMasterDispatcher = 1;
    static constexpr int kDispatcher = 2;
    static constexpr int kCustomer = 3001;
    static constexpr int kSite = 1;
    static constexpr int kDestination = 1;
    static constexpr int kOrder = 501;
    static constexpr const char* kItem = "B30";
    static constexpr double kOrderQnt = 30;
    static constexpr double kLoadQnt = 8;
    // The value table of the units' weighing channels when a unit names none.
    static constexpr int kChannelTable = 3570;

    struct BatchUnit {
        int number;
        int linkType;     // BTU_PRODUCTION_TYPE: 1 IP messages, 2 UL, 3 UDP, 10 files, 11 database
        int settingsType; // record type of its link settings, 0 when it has none
    };
    // One unit per link type; each unit's terminal has the unit's number.
    static QList<BatchUnit> batchUnits();

    struct Truck {
        int id;
        QString number;
        QString driver;
    };
    static QList<Truck> trucks();

    // The moment the test clock shows: a Tuesday morning.
    static DateTime plantNow();
    static DateTime minutesFromNow(int minutes);
    // The folder of the file-exchange unit's files, inside the test's installation.
    QString exchangeDir() const;

    // The status the load requests of SetUp get; a suite overrides it for another stage of a load.
    virtual int loadRequestStatus() const { return 1; }
    // The load request number of a unit's request, and a writer of one more request of the order.
    static int requestNumberOf(int unit) { return 1000 + unit; }
    void putLoadRequest(int number, int unit, int status);
    // The item's mix in batch book 1 (300, 800, 1000 and 150 of raw materials 1 to 4 per unit), the
    // materials' groups and units, and every load request on that book: what a start needs to build a card.
    void putItemMix();
    // Technical addition type 7 of value table 3205: modification book 40 adds 10 of raw material 4
    // (water) per unit of product.
    void putExtraWaterAddition();

private:
    void putPlantTree();
    void putSilosAndMaterials();
    void putTrucks();
    void putOrder();
    void putSettings();
};
