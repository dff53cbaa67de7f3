/*
 * Shows the rows of a table model in a grid, with the date and time in the status bar. setDataSet
 * attaches the model and notes its column headings, which a click on a title reports through the
 * message sink. showClock runs from a timer and whenever the window is shown or activated; it
 * writes to labels that it looks up by name in the status bar and that the constructor does not
 * create.
 */
#include "screens/forms/startup/dbg_qry.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFrm_Dbg_Qry::TFrm_Dbg_Qry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Dbg_Qry"));
    setWindowTitle(QStringLiteral("Debug_Qry"));
    resize(700, 450);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Set_Control_Tag(DBGrid1, 1); // the field names stay as the query gives them
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(8);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(Panel1);
    lay->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The time is shown without seconds, so a tick every six seconds keeps it at most about that
    // far behind.
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("Frm_Dbg_Qry.Timer1", [this] { showClock(); }); });
    Timer1->start();
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        guarded("Frm_Dbg_Qry.TitleClick", [&] { appContext().sink().message(m_fieldNames.value(section)); });
    });
}

void TFrm_Dbg_Qry::setDataSet(QAbstractItemModel* ds) {
    DBGrid1->setModel(ds);
    // The headings are copied at this moment, so a click still reports the model's own names if
    // the grid's titles change later. A null model leaves the list empty.
    m_fieldNames.clear();
    if (ds)
        for (int i = 0; i < ds->columnCount(); ++i)
            m_fieldNames << ds->headerData(i, Qt::Horizontal).toString();
}

bool TFrm_Dbg_Qry::event(QEvent* e) {
    // The event is only observed: it still goes on to the base class, which does the real
    // handling.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        guarded("Frm_Dbg_Qry.Activate", [this] { showClock(); });
    return StartedForm<QDialog>::event(e);
}

void TFrm_Dbg_Qry::showClock() {
    const QDateTime now = appContext().clock().now();
    auto* date = StatusBar1->findChild<QLabel*>(QStringLiteral("Panel2"));
    auto* time = StatusBar1->findChild<QLabel*>(QStringLiteral("Panel3"));
    // A label that is not there is skipped, so the form also works with a bare status bar.
    if (date)
        date->setText(Format_Short_Date(now.date()));
    // The first five characters keep hours and minutes when the hour has two digits: "14:05:33"
    // becomes "14:05".
    if (time)
        time->setText(formatDateTime(formats().longTimeFormat, DateTime::fromQDateTime(now)).left(5));
}
