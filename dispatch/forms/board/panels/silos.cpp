/*
 * Shows a strip of silo gauges on the dispatch board and reports alarms on silo stock. A timer
 * tick reloads the rows, matches the number of views to them and refreshes captions, levels and
 * keys, then looks for a new alarm. The on/off flag, the views and their count live in the shared
 * board state. A failed query or an empty result switches the strip off, and nothing in this class
 * switches it on again.
 */
#include "dispatch/forms/board/panels/silos.h"

#include "core/db/db.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "dispatch/board/silo_details.h"
#include "dispatch/forms/widgets/silo_view.h"
#include "ui_board_silos.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

BoardSilos::BoardSilos(BoardState& state, QWidget* board)
    : QFrame(board), ui(std::make_unique<Ui::BoardSilos>()), st(state), m_board(board) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

BoardSilos::~BoardSilos() = default;

// Keeps the existing views and changes just the difference in number, so a tick does not rebuild
// the strip.
void BoardSilos::LoadSilosView() {
    if (!st.SilosModule)
        return;
    // Collapses the frame, lowers the flag that the other methods test, and stops the timer, so no
    // more queries run.
    const auto switchOff = [this] {
        st.SilosModule = false;
        setMinimumHeight(0);
        setFixedHeight(0);
        st.tmrSilosView->stop();
    };
    QList<SiloStripRow> rows;
    try {
        rows = Board_Silo_Rows(st.local_Plant);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("LoadSilosView Query failed, Message :") + QString::fromUtf8(e.what()), 0);
        return switchOff();
    }
    if (rows.isEmpty())
        return switchOff();
    try {
        constexpr int kMaxSilos = 20;
        const int old = st.SilosCount;
        // At most 20 views are made: 23 rows give 20, and the excess is logged when the previous
        // count was 0, not at each tick.
        st.SilosCount = std::min(int(rows.size()), kMaxSilos);
        if (rows.size() > kMaxSilos && old == 0)
            Log_Err(Translate_Word(QStringLiteral("There are more silos than")) + QStringLiteral(" 20 : ") +
                        QString::number(rows.size()),
                    2006);
        // Adds the missing views at the end: going from 3 to 5 creates numbers 3 and 4.
        for (int i = old; i < st.SilosCount; ++i) {
            auto* view = new TTavrinSiloView(this);
            view->setObjectName(QStringLiteral("SiloViews") + QString::number(i));
            QObject::connect(view, &TTavrinSiloView::captionClicked, m_board, [this](TTavrinSiloView* v) {
                guarded("OnSiloViewsClick", [this, v] { OnSiloViewsClick(v); });
            });
            view->move(view->x(), 0);
            // A child added to a parent that is already visible stays hidden until it is shown.
            view->show();
            st.SiloViews.append(view);
        }
        // takeLast removes the pointer from the list before the view is deleted, so the list holds
        // no dead entry.
        while (st.SiloViews.size() > st.SilosCount)
            delete st.SiloViews.takeLast();
        // Each view is refreshed along with its keys, since a row may now belong to another silo;
        // OnSiloViewsClick opens the details by these keys.
        for (int i = 0; i < st.SilosCount; ++i) {
            TTavrinSiloView* view = st.SiloViews[i];
            view->Label1->setText(Silo_Strip_Caption(rows[i]));
            view->SetPercentage(Silo_Gauge_Percent(rows[i].weightKg, rows[i].capacityKg));
            view->BUS_PLANT = st.local_Plant;
            view->BUS_BU_NUMBER = rows[i].unitNumber;
            view->BUS_NUM = rows[i].silo;
        }
        if (st.SilosCount != old)
            ResizeSiloView();
    } catch (const std::exception& e) {
        // An error at this stage is logged and the strip stays on, so the next tick tries again.
        Log_Err(QStringLiteral("LoadSilosView error :") + QString::fromUtf8(e.what()), 0);
    }
}

// Skips the layout while the board's timer is idle, the strip is off or the frame is under 4 high,
// as it is once collapsed.
void BoardSilos::ResizeSiloView() {
    if (!st.Timer1->isActive() || !st.SilosModule || height() < 4)
        return;
    try {
        QList<int> units;
        for (int i = 0; i < st.SilosCount; ++i)
            units << st.SiloViews[i]->BUS_BU_NUMBER;
        // Places come back in the order of the units passed, so one index serves both lists.
        const QList<SiloFramePlace> places = Silo_Strip_Places(units, width(), height());
        for (int i = 0; i < places.size(); ++i) {
            st.SiloViews[i]->setGeometry(places[i].left, 0, places[i].width, places[i].height);
            st.SiloViews[i]->Gauge->setFixedWidth(places[i].gaugeWidth);
        }
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("ResizeSiloView error :") + QString::fromUtf8(e.what()), 0);
    }
}

void BoardSilos::tmrSilosViewTimer() {
    if (!st.SilosModule) {
        st.tmrSilosView->stop();
        return;
    }
    LoadSilosView();
    // Still called if the load has just switched the strip off; the method tests the flag itself.
    CheckDownTonsAlarm();
}

void BoardSilos::OnSiloViewsClick(TTavrinSiloView* view) {
    const QString details = QStringLiteral("TFrm_Silo_Details");
    if (!Is_Form_Registered(details))
        return Tell_Not_Available(QStringLiteral("Board silo ") + view->objectName(),
                                  Translate_Word(QStringLiteral("Silo Detailed Info")), details);
    Open_Form(details,
              {{QStringLiteral("BUS_PLANT"), view->BUS_PLANT},
               {QStringLiteral("BUS_BU_NUMBER"), view->BUS_BU_NUMBER},
               {QStringLiteral("BUS_NUM"), view->BUS_NUM}},
              true, m_board);
}

void BoardSilos::CheckDownTonsAlarm() {
    if (!st.SilosModule || ini::general::downtonsAlarm() != 1)
        return;
    const QString tag = QStringLiteral("QZR_ZQ");
    try {
        QString last = Read_INI_Fresh(QStringLiteral("GENERAL"), QStringLiteral("LAST_ALARM_DATE")).trimmed();
        // Text shorter than two characters, an empty one included, counts as day number 0.
        if (last.size() < 2)
            last = QStringLiteral("0");
        std::optional<DownTonsAlarm> alarm;
        try {
            alarm =
                Newest_Down_Tons_Alarm(st.local_Plant, QString(last).replace(u',', u'.').toDouble(), Now());
        } catch (const DbError& e) {
            return Log_Err(QStringLiteral("CheckDownTonsAlarm Query failed, Message :") +
                               QString::fromUtf8(e.what()),
                           0);
        }
        if (!alarm) {
            Write_Log(QStringLiteral("CheckDownTonsAlarm : no alarms"), tag);
            return;
        }
        // Stored before the message is shown, so a check that runs meanwhile already starts from
        // this alarm's date.
        Put_INI(QStringLiteral("GENERAL"), QStringLiteral("LAST_ALARM_DATE"),
                shortestNumberText(alarm->at.days()));
        Write_Log(QStringLiteral("CheckDownTonsAlarm fired at ") +
                      formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), alarm->at) +
                      QStringLiteral(" : ") + alarm->message,
                  tag);
        Show_Msg(alarm->message);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("CheckDownTonsAlarm ERROR :") + QString::fromUtf8(e.what()), 0);
    }
}
