/*
 * Keeps the plant distance records of one site or destination: a grid lists them and an editor
 * below shows the current one. The SITE_ fields must be filled before the form is shown, because
 * the first show reads them for the captions and the query parameters, and each save or delete
 * uses them again as the key. New_Plant is the shared mode flag: while it is true the editor holds
 * an unsaved entry and grid scrolling leaves it alone, otherwise the editor follows the current
 * row. A save or a confirmed delete ends in reopen(), which rereads the query and refills the
 * editor.
 */
#include "customers/forms/site_distance_form.h"

#include "core/db/db_query.h"
#include "core/dispatch/dispatchers.h"
#include "core/forms/leave_check.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/site_form_parts.h"
#include "customers/site_distance.h"
#include "screens/forms/form_parts.h"
#include "screens/forms/slct_ado.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// Only builds and wires the widgets. No site data is read here, since the SITE_ fields are not
// used until showEvent.
Tfrm_Site_Distance::Tfrm_Site_Distance(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Site_Distance"));
    setWindowTitle(QStringLiteral("Site Distance"));
    // The query has to exist before the grid, which is built on it a few lines below.
    Qry_List = new TQZRZQQuery(this);
    Qry_List->setObjectName(QStringLiteral("Qry_List"));

    lbl_cust = Named_Label(this, "lbl_cust");
    lbl_cust_name = Named_Label(this, "lbl_cust_name");
    lbl_walkin = Named_Label(this, "lbl_walkin");
    lbl_walkin_name = Named_Label(this, "lbl_walkin_name");
    lbl_site = Named_Label(this, "lbl_site");
    lbl_site_name = Named_Label(this, "lbl_site_name");
    lbl_dest = Named_Label(this, "lbl_dest");
    lbl_dest_name = Named_Label(this, "lbl_dest_name");

    auto* gridPanel = new QWidget(this);
    DBGrid1 = Make_Record_Grid(gridPanel, Qry_List, m_model);
    (new QVBoxLayout(gridPanel))->addWidget(DBGrid1);

    lbl_plant = Named_Label(this, "lbl_plant");
    lbl_cust_dist = Named_Label(this, "lbl_cust_dist");
    lbl_carr_dist = Named_Label(this, "lbl_carr_dist");
    // The label goes into the picker as its DLabel, so the labels are created before the pickers.
    slct_plant = Make_Plant_Picker(this, "slct_plant", lbl_plant);
    slct_cust_dist =
        Make_Distance_Picker(this, "slct_cust_dist", lbl_cust_dist, QStringLiteral("Actual Distance"));
    slct_carr_dist =
        Make_Distance_Picker(this, "slct_carr_dist", lbl_carr_dist, QStringLiteral("Actual Distance"));
    edt_trip_time = Named_Edit(this, "edt_trip_time");
    edt_trip_time->setToolTip(
        QStringLiteral("Enter the trip time (in minutes) from the plant to this site/destination"));
    edt_return_time = Named_Edit(this, "edt_return_time");
    edt_return_time->setToolTip(
        QStringLiteral("Enter the trip time (in minutes) back to the plant from this site/destination"));
    edt_actual_dist = Named_Edit(this, "edt_actual_dist");
    gb_directions = new QGroupBox(QStringLiteral("Driving Directions"), this);
    gb_directions->setObjectName(QStringLiteral("gb_directions"));
    mem_directions = new QPlainTextEdit(gb_directions);
    mem_directions->setObjectName(QStringLiteral("mem_directions"));
    // QPlainTextEdit has no editingFinished signal, so the form watches its focus events in
    // eventFilter instead.
    mem_directions->installEventFilter(this);
    (new QVBoxLayout(gb_directions))->addWidget(mem_directions);

    btn_new = Make_Named_Button(this, "btn_new", "New");
    btn_add = Make_Named_Button(this, "btn_add", "Update");
    btn_delete = Make_Named_Button(this, "btn_delete", "Delete");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* header = new QFormLayout;
    // The stretch of 1 on the second label gives the name the spare width and keeps the number
    // narrow.
    auto pair = [](QLabel* a, QLabel* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b, 1);
        return row;
    };
    header->addRow(QStringLiteral("Customer"), pair(lbl_cust, lbl_cust_name));
    header->addRow(QStringLiteral("Walk-in"), pair(lbl_walkin, lbl_walkin_name));
    header->addRow(QStringLiteral("Site"), pair(lbl_site, lbl_site_name));
    header->addRow(QStringLiteral("Destination"), pair(lbl_dest, lbl_dest_name));
    auto* editor = new QFormLayout;
    auto withLabel = [](QWidget* edit, QLabel* label) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(label, 1);
        return row;
    };
    editor->addRow(QStringLiteral(" Plant "), withLabel(slct_plant, lbl_plant));
    editor->addRow(QStringLiteral("Customer Distance"), withLabel(slct_cust_dist, lbl_cust_dist));
    editor->addRow(QStringLiteral("Hauler Distance"), withLabel(slct_carr_dist, lbl_carr_dist));
    editor->addRow(QStringLiteral("Trip Time"), edt_trip_time);
    editor->addRow(QStringLiteral("Return Time"), edt_return_time);
    editor->addRow(QStringLiteral("Actual Dist."), edt_actual_dist);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(header);
    lay->addWidget(gridPanel, 1);
    lay->addLayout(editor);
    lay->addWidget(gb_directions);
    lay->addLayout(Button_Row({btn_new, btn_add, btn_delete, btn_exit}));
    lay->addWidget(StatusBar1);

    // Each handler captures its own picker pointer by value, so it stays right after the loop
    // ends. Leaving a picker runs Do_Tran and a double click runs Do_Select.
    for (TSlctAdo* p : {slct_plant, slct_cust_dist, slct_carr_dist}) {
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
        p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    }
    connect(btn_new, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Site_Distance.New", [this] { New(); }); });
    connect(btn_add, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Site_Distance.Add", [this] { Add(); }); });
    connect(btn_delete, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Site_Distance.Delete", [this] { Delete(); }); });
    // Closes at once without saving; text typed in the editor is dropped.
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the form on the first show only. Showing the same instance again keeps the old rows and
// captions, even if the SITE_ fields have changed since.
void Tfrm_Site_Distance::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before the load, so a load that fails is not tried again on the next show.
    m_shown = true;
    guarded("Tfrm_Site_Distance.FormShow", [this] {
        m_viewTable = Required_View_Table("SITE_DISTANCE_VIEW_TBL");
        if (m_viewTable == 0) {
            // The form is still inside its own show event here, so the close is queued for the
            // next turn of the event loop. Required_View_Table has already told the user why.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        CustSiteNames names;
        Get_Cust_Site_Names(SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, names, SITE_DEST_NUM);
        // Account 0 marks a mirror site, which has no customer name to show.
        lbl_cust_name->setText(SITE_ACCOUNT_NO == 0 ? Translate_Word(QStringLiteral("Mirror Site"))
                                                    : names.custName);
        lbl_site->setText(QString::number(SITE_NUMBER));
        lbl_site_name->setText(names.siteName);
        lbl_dest->setVisible(SITE_DEST_NUM > 0);
        lbl_dest_name->setVisible(SITE_DEST_NUM > 0);
        lbl_dest->setText(QString::number(SITE_DEST_NUM));
        lbl_dest_name->setText(names.destName);
        // With a branch above 0 the customer line shows the branch and the walk-in line the
        // account. Branch 12 with account 345 gives Customer 12 and Walk-in 345; branch 0 gives
        // Customer 345 and hides the walk-in labels.
        const bool walkin = SITE_ACC_BRANCH > 0;
        lbl_cust->setText(QString::number(walkin ? SITE_ACC_BRANCH : SITE_ACCOUNT_NO));
        lbl_walkin->setVisible(walkin);
        lbl_walkin_name->setVisible(walkin);
        lbl_walkin->setText(QString::number(SITE_ACCOUNT_NO));
        lbl_walkin_name->setText(names.branchName);
        // Mirror sites, with account 0, get no directions box.
        gb_directions->setVisible(SITE_ACCOUNT_NO > 0);

        // The order is branch, account, site, destination, passed as text; the view's query must
        // expect its parameters in this order.
        const QVariantList params = {QString::number(SITE_ACC_BRANCH), QString::number(SITE_ACCOUNT_NO),
                                     QString::number(SITE_NUMBER), QString::number(SITE_DEST_NUM)};
        // On failure the form stays open, but without the scroll handler and with no row loaded.
        if (!Build_View_Grid(DBGrid1, DBGrid1->parentWidget(), m_viewTable, params, m_model, Qry_List))
            return;
        // Attached after the grid is built, so building it cannot trigger this handler. The
        // New_Plant test keeps a scroll from overwriting a half-typed entry.
        Qry_List->AfterScroll = [this](TQZRZQQuery&) {
            if (!New_Plant)
                showRow();
        };
        // With no records yet the form opens straight in entry mode.
        if (Qry_List->IsEmpty())
            New();
        else
            showRow();
    });
}

// Checks the directions when focus leaves their box, unless Leaving_Form says the whole form is
// being left. The event is always handed on to the base class, so the editor still gets its normal
// focus handling.
bool Tfrm_Site_Distance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mem_directions && event->type() == QEvent::FocusOut && !Leaving_Form(mem_directions))
        guarded("Tfrm_Site_Distance.mem_directionsExit", [this] { directionsLeft(); });
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// These are warnings only: the text is not changed and the focus is not held. What can stop a save
// is checked in Add.
void Tfrm_Site_Distance::directionsLeft() {
    for (const QString& warning :
         Driving_Directions_Warnings(mem_directions->toPlainText().split(QLatin1Char('\n'))))
        Show_Msg(Translate_Word(warning));
}

// Copies the current row into the editor and ends in browse mode. With a closed or empty query it
// returns early and leaves both the editor and the mode as they were.
void Tfrm_Site_Distance::showRow() {
    if (!Qry_List->Active() || Qry_List->IsEmpty())
        return;
    auto field = [this](const char* name) { return Qry_List->FieldByName(QLatin1String(name)).AsString(); };
    slct_plant->setText(field("SID_PLANT_NUM"));
    // Setting the text from code does not fire OnExit, so Do_Tran is called by hand here and for
    // both distances.
    slct_plant->Do_Tran(slct_plant);
    slct_plant->setEnabled(false);
    // The distances go through an integer, so they appear as whole numbers, while the trip times
    // are shown as the text the field returns.
    slct_cust_dist->setText(
        QString::number(Qry_List->FieldByName(QStringLiteral("SID_DIST_CUST")).AsInteger()));
    slct_cust_dist->Do_Tran(slct_cust_dist);
    slct_carr_dist->setText(
        QString::number(Qry_List->FieldByName(QStringLiteral("SID_DIST_CARRIER")).AsInteger()));
    slct_carr_dist->Do_Tran(slct_carr_dist);
    edt_trip_time->setText(field("SID_TRIP_TIME"));
    edt_return_time->setText(field("SID_TRIP_TIME_FROM_DEST"));
    edt_actual_dist->setText(
        QString::number(Qry_List->FieldByName(QStringLiteral("SID_ACTUAL_DIST")).AsInteger()));
    QStringList lines;
    // The directions are stored in four numbered columns, and empty ones are skipped. If only
    // columns 1 and 3 are filled, the box shows two lines, and Add then passes them on as the
    // first and second.
    for (int i = 1; i <= 4; ++i) {
        const QString line = Qry_List->FieldByName(QStringLiteral("SID_DRV_DIRECTIONS_%1").arg(i)).AsString();
        if (!line.isEmpty())
            lines << line;
    }
    mem_directions->setPlainText(lines.join(QLatin1Char('\n')));
    setBrowse();
}

// Leaves entry mode. The two button captions show the mode: Update and Delete here, Add and Undo
// after New().
void Tfrm_Site_Distance::setBrowse() {
    New_Plant = false;
    btn_add->setText(Translate_Word(QStringLiteral("Update")));
    btn_delete->setText(Translate_Word(QStringLiteral("Delete")));
    btn_new->setEnabled(true);
    // The plant is part of the record's key, so it can be chosen only for a new record.
    slct_plant->setEnabled(false);
}

// Starts an unsaved entry; nothing reaches the database until Add.
void Tfrm_Site_Distance::New() {
    New_Plant = true;
    slct_plant->setEnabled(true);
    slct_plant->clear();
    // clear() does not run Do_Tran, so the label is reset by hand, or it would keep the name of
    // the previous plant.
    lbl_plant->setText(slct_plant->EMPTY_SELECT);
    for (QLineEdit* e : {static_cast<QLineEdit*>(slct_cust_dist), static_cast<QLineEdit*>(slct_carr_dist),
                         edt_trip_time, edt_return_time, edt_actual_dist})
        e->setText(QStringLiteral("0"));
    btn_add->setText(Translate_Word(QStringLiteral("Add")));
    btn_delete->setText(Translate_Word(QStringLiteral("Undo")));
    // Comes after the picker is enabled, since a disabled widget cannot take the focus.
    slct_plant->setFocus();
}

// Saves the editor as a new record or an update, depending on New_Plant. Both the entry check and
// the save report trouble as a message text, where empty means success; on a message the method
// returns with the typed values and the mode unchanged.
void Tfrm_Site_Distance::Add() {
    // Filled by position, so the order must match the members of DistanceFields.
    DistanceFields f{slct_plant->text(),
                     slct_cust_dist->text(),
                     slct_carr_dist->text(),
                     edt_trip_time->text(),
                     edt_return_time->text(),
                     edt_actual_dist->text(),
                     mem_directions->toPlainText().split(QLatin1Char('\n'))};
    // Splitting an empty text still yields one empty line, so the list is cleared to mean no
    // directions at all.
    if (mem_directions->toPlainText().isEmpty())
        f.directions.clear();
    const QString check = Check_Distance_Entry(f);
    if (!check.isEmpty()) {
        Show_Msg(Translate_Word(check));
        return;
    }
    const QString refusal =
        Save_Site_Distance({SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DEST_NUM}, f, New_Plant);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    // Returns to the saved plant; text such as " 7 " becomes 7.
    reopen(f.plant.trimmed().toInt());
}

void Tfrm_Site_Distance::reopen(int plant) {
    // Must come before the reopening: while New_Plant is true the scroll handler ignores row
    // changes.
    setBrowse();
    // If the plant is no longer there, Reopen_On falls back to the first row.
    Reopen_On(DBGrid1, Qry_List, QStringLiteral("SID_PLANT_NUM"), {plant});
    if (Qry_List->IsEmpty())
        New();
    else
        showRow();
}

// Serves both captions of the button: Undo for an unsaved entry, Delete for a stored record.
void Tfrm_Site_Distance::Delete() {
    if (New_Plant) {
        // Undo needs no database work, because the query still stands on the row shown before
        // New().
        setBrowse();
        showRow();
        return;
    }
    if (!Qry_List->Active() || Qry_List->IsEmpty())
        return;
    // Taken from the row and not from the picker, so the record asked about is the one deleted.
    const int plant = int(Qry_List->FieldByName(QStringLiteral("SID_PLANT_NUM")).AsInteger());
    // Any answer other than Ok keeps the record.
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Delete Distance record for plant")) +
                                    QStringLiteral(" : ") + QString::number(plant) + QStringLiteral(" ?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Site_Distance({SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DEST_NUM}, plant);
    // The deleted plant cannot be found again, so this lands on the first row, or in entry mode
    // when that was the last record.
    reopen(plant);
}
