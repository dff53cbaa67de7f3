// The geo-fences screen driven offscreen: the owner's fences shown in the chosen format, a new fence
// started on the empty last row, a refused coordinate that keeps the stored one and tells the user,
// the save of the grid, and the grid preference written back.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "customers/forms/registry/customers_forms.h"
#include "customers/forms/sites/geo_fences_form.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>

namespace geo_fences_form_test {

// Drives the form against a database holding one fence of site 4 and compares the grid as text,
// the form's records and the saved rows. SetUp() writes the settings and the fence, open() shows a
// form for that site, and row() turns the six cells of a grid line into strings so that a whole
// line compares at once. Edits change the records behind the grid first, and the table changes
// when Save_Geo_Fences() runs, so the save is checked with a separate query.
class GeoFencesForm : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The definition file names the translation file, so both must exist before
        // Load_General_Settings() reads that key. The three zeros are the starting grid preference
        // that the last save test changes.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() +
                                               "\n[TR_SRVR]\nGRID_TYPE=0\nDEF_LATITUDE=0\nDEF_LONGITUGE=0\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        // These two lines give the fence types their names: a stored status code 2 appears in the
        // grid as "2=Washout".
        Put_Value_Line(3215, 1, "Gate", {});
        Put_Value_Line(3215, 2, "Washout", {});
        // The location packs degrees, minutes and four decimals of a minute into one integer:
        // 45101234 is shown as 4510.1234 and 7205000 as 00720.5000.
        exec("insert into XQ_GEO_FENCES (GOF_ACCOUNT_NUM, GOF_WALKIN_NUM, GOF_SITE_NUM, GOF_DEST_NUM, "
             "GOF_STATUS_CODE, GOF_CODE, GOF_LOCATION_NS, GOF_LOCATION_EW, GOF_FENCE_NS, GOF_FENCE_EW, "
             "GOF_FIXED) "
             "values (0, 0, 4, 0, 2, 5, 45101234, 7205000, 30, 40, 'T')");
    }
    std::unique_ptr<Tfrm_geo_fences_def> open() {
        auto f = std::make_unique<Tfrm_geo_fences_def>();
        // The unique_ptr owns the form. If closing also deleted it, the pointer would free it a
        // second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->Gof_Site_NUMBER = 4;
        f->show();
        return f;
    }
    static QStringList row(Tfrm_geo_fences_def& f, int r) {
        QStringList out;
        for (int c = 0; c < 6; ++c)
            out << (f.grd_fences->item(r, c) ? f.grd_fences->item(r, c)->text() : QString());
        return out;
    }
};
SOVRANE_DB_TEST(GeoFencesForm);

TEST_P(GeoFencesForm, ShowsThePlantsFencesInTheChosenFormatWithAnEmptyLastRow) {
    auto f = open();
    EXPECT_FALSE(f->pnl_header->isVisible()) << "a plant has no customer header";
    ASSERT_EQ(f->grd_fences->rowCount(), 2);
    EXPECT_EQ(row(*f, 0), (QStringList{"1", "2=Washout", "4510.1234", "30", "00720.5000", "40"}));
    EXPECT_EQ(row(*f, 1), (QStringList{"2", "", "", "", "", ""}));
    // The decimal format divides the minutes by 60: 45 + 10.1234/60 gives 45.168723. The longitude
    // 7 + 20.5/60 is 7.3416666..., cut and not rounded to 007.341666.
    f->rb_decimal->setChecked(true);
    EXPECT_EQ(row(*f, 0), (QStringList{"1", "2=Washout", "45.168723", "30", "007.341666", "40"}));
}

TEST_P(GeoFencesForm, EditsAndSavesTheGridNumberingTheFencesByRow) {
    auto f = open();
    f->chooseType(1, "1=Gate");
    ASSERT_EQ(f->grd_fences->rowCount(), 3) << "a new fence on the last row brings a new empty row";
    // The hemisphere comes from the radio button and not from the typed text, so 3352.0000 is
    // saved as -33520000.
    f->rb_south->setChecked(true);
    f->enterCoordinate(1, 2, "3352.0000");
    f->enterCoordinate(1, 4, "01820.0000");
    f->grd_fences->item(1, 3)->setText("12");
    f->grd_fences->item(1, 5)->setText("x");
    EXPECT_EQ(f->rows()[1]->Gof_lat_offset, 12);
    EXPECT_EQ(f->rows()[1]->Gof_lon_offset, 0) << "no integer: the offset stays";
    // Rebuilds the cells from the records, which turns the rejected "x" back into the offset 0
    // that was kept.
    f->Refresh_Fences_Grid();
    EXPECT_EQ(row(*f, 1), (QStringList{"2", "1=Gate", "3352.0000", "12", "01820.0000", "0"}));

    sink->messages.clear();
    f->enterCoordinate(0, 2, "9000.0000");
    EXPECT_EQ(row(*f, 0)[2], "4510.1234") << "a refused coordinate leaves the stored one";
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(f->rows()[0]->Gof_fixed) << "nothing was stored";

    f->Save_Geo_Fences();
    // The loaded fence had code 5 and comes back as 1, because the save numbers the fences by
    // their grid row.
    const auto q =
        Open_Sql("select GOF_CODE, GOF_STATUS_CODE, GOF_LOCATION_NS, GOF_LOCATION_EW, GOF_FENCE_NS, "
                 "GOF_FIXED from XQ_GEO_FENCES where GOF_SITE_NUM = 4 order by GOF_CODE");
    QStringList saved;
    // The locations go through qint64 because QString::arg() would print a double of this size in
    // exponent form.
    for (q->First(); !q->Eof(); q->Next())
        saved << QString("%1 %2 %3 %4 %5 %6")
                     .arg(q->Fields(0).AsInteger())
                     .arg(q->Fields(1).AsInteger())
                     .arg(qint64(q->Fields(2).AsFloat()))
                     .arg(qint64(q->Fields(3).AsFloat()))
                     .arg(qint64(q->Fields(4).AsFloat()))
                     .arg(q->Fields(5).AsString());
    EXPECT_EQ(saved, (QStringList{"1 2 45101234 7205000 30 T", "2 1 -33520000 18200000 12 F"}));

    // Clearing the last fence's type makes its row the empty last row; it is not saved.
    f->chooseType(1, "");
    EXPECT_EQ(f->grd_fences->rowCount(), 2);
    f->Save_Geo_Fences();
    // One row is left, so a save also removes the fence that the earlier save had written.
    EXPECT_EQ(scalar("select count(*) from XQ_GEO_FENCES where GOF_SITE_NUM = 4").toInt(), 1);
}

TEST_P(GeoFencesForm, SavesTheGridPreference) {
    auto f = open();
    EXPECT_TRUE(f->rb_nmea->isChecked());
    f->rb_degrees->setChecked(true);
    f->rb_south->setChecked(true);
    f->rb_west->setChecked(true);
    f->Save_Grid_Preference();
    EXPECT_EQ(Get_INI("TR_SRVR", "GRID_TYPE"), "2");
    EXPECT_EQ(Get_INI("TR_SRVR", "DEF_LATITUDE"), "1");
    EXPECT_EQ(Get_INI("TR_SRVR", "DEF_LONGITUGE"), "1");
}

TEST_P(GeoFencesForm, IsOpenedByItsClassName) {
    Register_Customers_Forms();
    // The field is handed over by its name and read back as a property of the same name.
    const OpenedForm o = Open_Form("Tfrm_geo_fences_def", {{"Gof_Site_NUMBER", 4}}, false);
    ASSERT_TRUE(o.available);
    EXPECT_EQ(o.form->property("Gof_Site_NUMBER").toInt(), 4);
    o.form->close();
}

} // namespace geo_fences_form_test
