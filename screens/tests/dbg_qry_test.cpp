// The query debug view: its clock panels and the field name behind a column title.

#include "core/tests/forms_env.h"

#include "screens/forms/startup/dbg_qry.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace dbg_qry_test {

// Drives the debug view over a two-column in-memory model with the clock pinned, then reads the
// status bar labels, the header titles and the message sink. The dictionary and the clock are set
// before the view is shown, because its panels are read right after.
class DebugView : public FormsEnv {};

TEST_F(DebugView, ShowsDateAndHoursAndMinutesAndNamesTheFieldOfAClickedTitle) {
    // With this entry loaded a translated title would read Customer, so the later checks can tell
    // a field name from its translation.
    install("ENG.txt", "CUST_NAME==Customer\n");
    clock->set(QDateTime(QDate(2025, 6, 30), QTime(7, 8, 9)));
    QStandardItemModel rows(2, 2);
    rows.setHorizontalHeaderLabels({"CUST_NO", "CUST_NAME"});
    TFrm_Dbg_Qry view;
    view.setDataSet(&rows);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "Debug_Qry");
    EXPECT_EQ(view.StatusBar1->findChild<QLabel*>("Panel2")->text(), "30/06/2025");
    EXPECT_EQ(view.StatusBar1->findChild<QLabel*>("Panel3")->text(), "07:08");
    // Titles stay the query's field names.
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal).toString(), "CUST_NAME");
    QHeaderView* titles = view.DBGrid1->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(sink->messages, QStringList{"CUST_NAME"});
}

} // namespace dbg_qry_test
