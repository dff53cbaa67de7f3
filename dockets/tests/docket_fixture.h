#pragma once
// The fixture of the docket management tests: the dispatch-domain database with plant 3 ("North")
// and its batch unit 2, dispatchers 7 and 8 under master dispatcher 1, and a writer of dockets. The
// clock stands at 10:00 on 5 March 2026.

#include "screens/data/data_modules.h"
#include "testsupport/dispatch_fixture.h"

#include <QVariant>
#include <memory>

class Tfrm_Shd_Manag;

class DocketTest : public DispatchTest {
protected:
    static constexpr int kPlant = 3;
    static constexpr int kUnit = 2;

    void SetUp() override;

    // A produced docket of item B30 (book 1) for truck "T-7", dated 08:00 of the test's day.
    void docket(int number, int status, double qntProd = 1, int prodUnit = kUnit, int dispatcher = 7);
    // A mix of item B30 in book 1: raw material 10 at 300 and 20 at 100 per unit.
    void mixOfB30();
    // A modification book (raw-material operations) adding the quantity to raw material rm.
    void addingBook(int book, int rm, double qnt);
    void addition(int number, const char* type, int code, double qnt);

    QVariant docketValue(const char* column, int number);
    int rawQntRows(int number);
    double rawQnt(int number, int rm);

    static DateTime ten(double minutes = 0) { return at(2026, 3, 5, 10).addDays(minutes / 1440); }
};

// The docket screens' fixture: an installation's translation file and settings, the screens
// registered, and the screen engine's data modules that their grids read.
class DocketFormTest : public DocketTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Docket management opened for a docket of plant 3 by dispatcher 7 at this station, shown.
    std::unique_ptr<Tfrm_Shd_Manag> openManag(int op, int number, int plant = kPlant);

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};
