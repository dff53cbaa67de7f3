/*
 * Maintains the distances, trip times and driving directions between plants and one site or
 * destination, with one record per plant. The SITE_ members hold the key and must be set before
 * the form is first shown, because showEvent uses them for the header and the list, and key()
 * reads them again for each save and deletion. The base classes provide the list and the record
 * buttons, while this class supplies the steps for one record: showing, clearing, checking and
 * saving, confirming and deleting. Nothing is read from the database until the first show.
 */
#include "customers/forms/sites/site_distance_form.h"

#include "core/db/db_query.h"
#include "core/dispatch/dispatchers.h"
#include "core/forms/leave_check.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/sites/site_distance.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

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

// Creates the widgets only; the labels in the header stay without values until showEvent knows the
// site.
Tfrm_Site_Distance::Tfrm_Site_Distance(QWidget* parent) : TPlantLinesForm(parent) {
    setObjectName(QStringLiteral("frm_Site_Distance"));
    setWindowTitle(QStringLiteral("Site Distance"));

    lbl_cust = Named_Label(this, "lbl_cust");
    lbl_cust_name = Named_Label(this, "lbl_cust_name");
    lbl_walkin = Named_Label(this, "lbl_walkin");
    lbl_walkin_name = Named_Label(this, "lbl_walkin_name");
    lbl_site = Named_Label(this, "lbl_site");
    lbl_site_name = Named_Label(this, "lbl_site_name");
    lbl_dest = Named_Label(this, "lbl_dest");
    lbl_dest_name = Named_Label(this, "lbl_dest_name");

    QWidget* gridPanel = makeListGrid(nullptr, nullptr);
    // A second name for the base's grid, so it can be taken only after makeListGrid has run.
    DBGrid1 = m_grid;
    buildEditors();
    makeRecordButtons("Update", "Tfrm_Site_Distance.New", "Tfrm_Site_Distance.Add",
                      "Tfrm_Site_Distance.Delete");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    makeStatusBar();
    // Comes after the calls that create the editors, buttons and status bar, because it puts those
    // widgets into the layouts.
    layOut(gridPanel);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Site_Distance::buildEditors() {
    lbl_plant = Named_Label(this, "lbl_plant");
    lbl_cust_dist = Named_Label(this, "lbl_cust_dist");
    lbl_carr_dist = Named_Label(this, "lbl_carr_dist");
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
    mem_directions = Make_Named<QPlainTextEdit>(gb_directions, "mem_directions");
    // QPlainTextEdit has no signal for the end of editing, so leaving the box is caught as a
    // FocusOut in eventFilter.
    mem_directions->installEventFilter(this);
    (new QVBoxLayout(gb_directions))->addWidget(mem_directions);
    // Each handler holds its own copy of the picker pointer, which stays valid after the loop
    // variable is gone.
    for (TSlctAdo* p : {slct_plant, slct_cust_dist, slct_carr_dist}) {
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
        p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    }
}

void Tfrm_Site_Distance::layOut(QWidget* gridPanel) {
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Customer"), With_Label(lbl_cust, lbl_cust_name));
    header->addRow(QStringLiteral("Walk-in"), With_Label(lbl_walkin, lbl_walkin_name));
    header->addRow(QStringLiteral("Site"), With_Label(lbl_site, lbl_site_name));
    header->addRow(QStringLiteral("Destination"), With_Label(lbl_dest, lbl_dest_name));
    auto* editor = new QFormLayout;
    editor->addRow(QStringLiteral(" Plant "), With_Label(slct_plant, lbl_plant));
    editor->addRow(QStringLiteral("Customer Distance"), With_Label(slct_cust_dist, lbl_cust_dist));
    editor->addRow(QStringLiteral("Hauler Distance"), With_Label(slct_carr_dist, lbl_carr_dist));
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
}

// Built from the members on each call, so a save and a deletion address the same site as the list.
// A destination of 0 stands for the site itself.
DistanceKey Tfrm_Site_Distance::key() const {
    return {SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DEST_NUM};
}

// The loading is tied to firstShow(), so showing the form again does not reload the list or
// disturb an entry.
void Tfrm_Site_Distance::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (!firstShow())
        return;
    guarded("Tfrm_Site_Distance.FormShow", [this] {
        m_viewTable = Required_View_Table(ini::concrete::siteDistanceViewTbl);
        if (m_viewTable == 0) {
            // Without a view table there is no list to work on. The closing waits for the event
            // loop, because rejecting here would hide the dialog while it is still being shown.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        CustSiteNames names;
        Get_Cust_Site_Names(SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, names, SITE_DEST_NUM);
        // Account 0 marks a mirror site, which has no customer whose name could be shown.
        lbl_cust_name->setText(SITE_ACCOUNT_NO == 0 ? Translate_Word(QStringLiteral("Mirror Site"))
                                                    : names.custName);
        lbl_site->setText(QString::number(SITE_NUMBER));
        lbl_site_name->setText(names.siteName);
        lbl_dest->setVisible(SITE_DEST_NUM > 0);
        lbl_dest_name->setVisible(SITE_DEST_NUM > 0);
        lbl_dest->setText(QString::number(SITE_DEST_NUM));
        lbl_dest_name->setText(names.destName);
        const bool walkin = SITE_ACC_BRANCH > 0;
        lbl_cust->setText(QString::number(walkin ? SITE_ACC_BRANCH : SITE_ACCOUNT_NO));
        lbl_walkin->setVisible(walkin);
        lbl_walkin_name->setVisible(walkin);
        lbl_walkin->setText(QString::number(SITE_ACCOUNT_NO));
        lbl_walkin_name->setText(names.branchName);
        gb_directions->setVisible(SITE_ACCOUNT_NO > 0);

        // Passed by position: branch, account, site, destination. The order has to agree with the
        // parameters of the view table's query.
        const QVariantList params = {QString::number(SITE_ACC_BRANCH), QString::number(SITE_ACCOUNT_NO),
                                     QString::number(SITE_NUMBER), QString::number(SITE_DEST_NUM)};
        // When the list cannot be opened, neither a first record nor a new entry is started.
        if (openLines(m_viewTable, params, "Tfrm_Site_Distance.Qry_ListAfterScroll"))
            showFirstOrNew();
    });
}

// The directions are checked when the focus moves elsewhere within the form, but not when the form
// itself is being left, so closing it brings up no warnings.
bool Tfrm_Site_Distance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mem_directions && event->type() == QEvent::FocusOut && !Leaving_Form(mem_directions))
        guarded("Tfrm_Site_Distance.mem_directionsExit", [this] { directionsLeft(); });
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// Shows one message per warning and changes nothing: the text stays as typed and the focus is not
// pulled back.
void Tfrm_Site_Distance::directionsLeft() {
    for (const QString& warning :
         Driving_Directions_Warnings(mem_directions->toPlainText().split(QLatin1Char('\n'))))
        Show_Msg(Translate_Word(warning));
}

void Tfrm_Site_Distance::showRecord() {
    if (List_Empty())
        return;
    auto field = [this](const char* name) { return Qry_List->FieldByName(QLatin1String(name)).AsString(); };
    slct_plant->setText(field("SID_PLANT_NUM"));
    slct_plant->Do_Tran(slct_plant);
    // The plant identifies the record within the site, so it cannot be changed while an existing
    // record is shown.
    slct_plant->setEnabled(false);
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
    // The directions are stored in four columns and empty ones are skipped. With only columns 1
    // and 3 filled, the box shows two adjacent lines, and a later save passes them on as the first
    // and second.
    for (int i = 1; i <= 4; ++i) {
        const QString line = Qry_List->FieldByName(QStringLiteral("SID_DRV_DIRECTIONS_%1").arg(i)).AsString();
        if (!line.isEmpty())
            lines << line;
    }
    mem_directions->setPlainText(lines.join(QLatin1Char('\n')));
    enterBrowse();
}

// New is enabled first, so the base's own step runs last and can still change the button.
void Tfrm_Site_Distance::browseStarted() {
    btn_new->setEnabled(true);
    TPlantLinesForm::browseStarted();
}

// After the base has cleared the record, the numeric fields get 0 instead of a blank, so a new
// record starts with valid numbers. The casts give the list one pointer type.
void Tfrm_Site_Distance::clearRecord() {
    TPlantLinesForm::clearRecord();
    for (QLineEdit* e : {static_cast<QLineEdit*>(slct_cust_dist), static_cast<QLineEdit*>(slct_carr_dist),
                         edt_trip_time, edt_return_time, edt_actual_dist})
        e->setText(QStringLiteral("0"));
}

// Checks the entry first and writes only if that finds nothing. A text from either step is
// returned as the refusal; success returns an empty text, true and the plant's number.
TListRecordForm::RecordSave Tfrm_Site_Distance::saveRecord() {
    DistanceFields f{slct_plant->text(),
                     slct_cust_dist->text(),
                     slct_carr_dist->text(),
                     edt_trip_time->text(),
                     edt_return_time->text(),
                     edt_actual_dist->text(),
                     mem_directions->toPlainText().split(QLatin1Char('\n'))};
    // Splitting an empty text yields one empty line, not none, so the list is cleared to save no
    // directions at all.
    if (mem_directions->toPlainText().isEmpty())
        f.directions.clear();
    if (const QString check = Check_Distance_Entry(f); !check.isEmpty())
        return {check};
    if (const QString refusal = Save_Site_Distance(key(), f, New_Plant); !refusal.isEmpty())
        return {refusal};
    // The plant is returned as a number, so " 12 " becomes 12.
    return {{}, true, f.plant.trimmed().toInt()};
}

// Only an explicit Ok allows the deletion; Cancel or any other answer keeps the record.
bool Tfrm_Site_Distance::confirmDelete(int plant) {
    return appContext().sink().ask(Translate_Word(QStringLiteral("Delete Distance record for plant")) +
                                       QStringLiteral(" : ") + QString::number(plant) + QStringLiteral(" ?"),
                                   MessageSink::Ok | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Ok;
}

// key() fixes the site and destination and the plant picks the one record, so the distances of
// other plants remain.
void Tfrm_Site_Distance::deleteRecord(int plant) {
    Delete_Site_Distance(key(), plant);
}
