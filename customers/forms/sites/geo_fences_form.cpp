/*
 * Edits one owner's geo-fences in a table drawn from m_rows, a vector of optional fences in which
 * an empty optional is a row without a fence. The first show loads the settings, the types and the
 * fences, and setFormat then draws the grid. The overlaid editors and the offset cells write into
 * m_rows, and type and coordinate edits then redraw the whole grid from it. m_filling marks the
 * form's own writes so that their signals are not taken for user input. The Gof_ keys must be set
 * before the form is shown, because the first show reads them.
 */
#include "customers/forms/sites/geo_fences_form.h"

#include "core/dispatch/dispatchers.h"
#include "core/records/lookups.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTypeTable = 3215;
// The order is that of the table's columns, so the header labels in the constructor must follow
// it.
enum Column { ColRow, ColType, ColLat, ColLatOffset, ColLon, ColLonOffset };

QRadioButton* radio(QWidget* parent, const char* name, const char* caption) {
    auto* r = new QRadioButton(Translate_Word(QString::fromLatin1(caption)), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// Adding a button to the layout moves it from the form to the box. The button group belongs to the
// box and keeps at most one of these buttons checked, independently of the other boxes.
QGroupBox* group(QWidget* parent, const char* caption, const QList<QRadioButton*>& buttons) {
    auto* g = new QGroupBox(Translate_Word(QString::fromLatin1(caption)), parent);
    auto* lay = new QVBoxLayout(g);
    auto* exclusive = new QButtonGroup(g);
    for (QRadioButton* b : buttons) {
        lay->addWidget(b);
        exclusive->addButton(b);
    }
    return g;
}

} // namespace

Tfrm_geo_fences_def::Tfrm_geo_fences_def(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_geo_fences_def"));
    setWindowTitle(QStringLiteral("Geo Fences Definition"));
    // Closing destroys the form, so a pointer to it must not be used after that; fences not saved
    // by then are lost with m_rows.
    setAttribute(Qt::WA_DeleteOnClose);

    pnl_header = Make_Named<QGroupBox>(this, "pnl_header");
    const auto label = [this](const char* name) {
        auto* l = new QLabel(pnl_header);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbl_customer = label("lbl_customer");
    lbl_customer_name = label("lbl_customer_name");
    lbl_walkin = label("lbl_walkin");
    lbl_walkin_name = label("lbl_walkin_name");
    lbl_site = label("lbl_site");
    lbl_dest = label("lbl_dest");
    auto* header = new QGridLayout(pnl_header);
    header->addWidget(lbl_customer, 0, 0);
    header->addWidget(lbl_customer_name, 0, 1);
    header->addWidget(lbl_walkin, 1, 0);
    header->addWidget(lbl_walkin_name, 1, 1);
    header->addWidget(lbl_site, 2, 0, 1, 2);
    header->addWidget(lbl_dest, 3, 0, 1, 2);

    rb_nmea = radio(this, "rb_nmea", "NMEA (DDDMM.mmmm)");
    rb_decimal = radio(this, "rb_decimal", "Decimal Degrees (DDD.dddddd)");
    rb_degrees = radio(this, "rb_degrees", "Degrees (DDD,MM,SS.ss)");
    rb_north = radio(this, "rb_north", "North");
    rb_south = radio(this, "rb_south", "South");
    rb_east = radio(this, "rb_east", "East");
    rb_west = radio(this, "rb_west", "West");
    auto* choices = new QHBoxLayout;
    choices->addWidget(group(this, "Grid Preference", {rb_nmea, rb_decimal, rb_degrees}));
    choices->addWidget(group(this, "Lat", {rb_north, rb_south}));
    choices->addWidget(group(this, "Long", {rb_east, rb_west}));

    grd_fences = Make_Named<QTableWidget>(this, "grd_fences");
    grd_fences->setColumnCount(6);
    grd_fences->setHorizontalHeaderLabels(
        {QString(), Translate_Word(QStringLiteral("Hot Spot Type")),
         Translate_Word(QStringLiteral("Latitude")), Translate_Word(QStringLiteral("Lat. Offset")),
         Translate_Word(QStringLiteral("Longitude")), Translate_Word(QStringLiteral("Lon. Offset"))});
    grd_fences->verticalHeader()->hide();
    // These triggers matter only for the offset columns, since setCell takes the editable flag
    // from the cells of the others. Type, latitude and longitude are edited through the overlays
    // made next.
    grd_fences->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);

    // The three overlay editors are children of the viewport, not of the table, so the rectangle
    // visualRect returns can be used directly as their geometry.
    cmbx_type = new QComboBox(grd_fences->viewport());
    cmbx_type->setObjectName(QStringLiteral("cmbx_type"));
    cmbx_type->hide();
    edt_lat = new QLineEdit(grd_fences->viewport());
    edt_lat->setObjectName(QStringLiteral("edt_lat"));
    edt_lat->hide();
    edt_lon = new QLineEdit(grd_fences->viewport());
    edt_lon->setObjectName(QStringLiteral("edt_lon"));
    edt_lon->hide();

    btn_save = Make_Named_Button(this, "btn_save", "Save Geo Fences");
    btn_save_pref = Make_Named_Button(this, "btn_save_pref", "Save Grid Preference");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pnl_header);
    lay->addLayout(choices);
    lay->addWidget(grd_fences, 1);
    lay->addLayout(Button_Row({btn_save, btn_save_pref, btn_exit}));
    lay->addWidget(StatusBar1);

    // Switching formats toggles two buttons, one off and one on; testing "on" runs setFormat once
    // per switch. The m_filling test stops setFormat from calling itself through its own
    // setChecked.
    for (QRadioButton* r : {rb_nmea, rb_decimal, rb_degrees})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling)
                guarded("Tfrm_geo_fences_def.FormatClick", [this] { setFormat(format()); });
        });
    connect(grd_fences, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        guarded("Tfrm_geo_fences_def.SelectCell", [this, row, column] { placeEditor(row, column); });
    });
    // Every setText on a cell arrives here too. Only offset cells typed by the user go on; the
    // other columns reach m_rows through their overlay editors.
    connect(grd_fences, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || (item->column() != ColLatOffset && item->column() != ColLonOffset))
            return;
        guarded("Tfrm_geo_fences_def.SetEditText",
                [this, item] { enterOffset(item->row(), item->column(), item->text()); });
    });
    // activated comes only from a choice by the user, so filling the list or preselecting an entry
    // in placeEditor does not store a type. Index 0 is the blank entry and is passed on as an
    // empty string, which clears the type.
    connect(cmbx_type, &QComboBox::activated, this, [this](int index) {
        const int row = grd_fences->currentRow();
        cmbx_type->hide();
        guarded("Tfrm_geo_fences_def.TypeExit",
                [this, row, index] { chooseType(row, index > 0 ? cmbx_type->itemText(index) : QString()); });
    });
    for (QLineEdit* e : {edt_lat, edt_lon})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Hiding an edit that has the focus makes it lose the focus and can finish the editing
            // again. The edit is hidden before its text is stored, so that second signal stops
            // here and the coordinate is entered once.
            if (!e->isVisible())
                return;
            e->hide();
            const int row = grd_fences->currentRow();
            guarded("Tfrm_geo_fences_def.CoordinateExit",
                    [this, e, row] { enterCoordinate(row, e == edt_lat ? ColLat : ColLon, e->text()); });
        });
    connect(btn_save, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_geo_fences_def.SaveClick", [this] { Save_Geo_Fences(); }); });
    connect(btn_save_pref, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_geo_fences_def.SavePrefClick", [this] { Save_Grid_Preference(); }); });
    connect(btn_exit, &QPushButton::clicked, this, [this] { close(); });
}

// Built from the properties at each call, so loading and saving each use the keys as they stand at
// that moment.
GeoFenceOwner Tfrm_geo_fences_def::owner() const {
    return {Gof_ACCOUNT_NO, Gof_walkin_num, Gof_Site_NUMBER, Gof_DEST_NUM};
}

// Decimal degrees is also the answer when none of the three buttons is checked.
int Tfrm_geo_fences_def::format() const {
    return rb_nmea->isChecked()      ? GeoFormat::Nmea
           : rb_degrees->isChecked() ? GeoFormat::Degrees
                                     : GeoFormat::DecimalDegrees;
}

// A value that is neither Nmea nor Degrees checks the decimal button, and the format is then read
// back from the buttons, so the masks and the grid agree with what is shown. This also redraws the
// grid when the button was already checked and no toggled signal came.
void Tfrm_geo_fences_def::setFormat(int f) {
    m_filling = true;
    (f == GeoFormat::Nmea ? rb_nmea : f == GeoFormat::Degrees ? rb_degrees : rb_decimal)->setChecked(true);
    m_filling = false;
    const int chosen = format();
    // In a mask, 0 allows a digit without requiring it, and unfilled places show as * and are left
    // out of text(). Latitude has two places for degrees and longitude three, in all three
    // formats.
    edt_lat->setInputMask(chosen == GeoFormat::Nmea      ? QStringLiteral("0000.0000;*")
                          : chosen == GeoFormat::Degrees ? QStringLiteral("00,00,00.00;*")
                                                         : QStringLiteral("00.000000;*"));
    edt_lon->setInputMask(chosen == GeoFormat::Nmea      ? QStringLiteral("00000.0000;*")
                          : chosen == GeoFormat::Degrees ? QStringLiteral("000,00,00.00;*")
                                                         : QStringLiteral("000.000000;*"));
    Refresh_Fences_Grid();
}

void Tfrm_geo_fences_def::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (after_show)
        return;
    // Set before the loading, so that hiding and showing the form again does not reload the fences
    // over unsaved edits.
    after_show = true;
    guarded("Tfrm_geo_fences_def.FormShow", [this] {
        showHeader();
        // For the two hemisphere settings 1 means south and west, as Save_Grid_Preference writes
        // them; other values select north and east.
        const int f = ini::truckServer::gridType();
        (ini::truckServer::defLatitude() == 1 ? rb_south : rb_north)->setChecked(true);
        (ini::truckServer::defLongituge() == 1 ? rb_west : rb_east)->setChecked(true);
        m_types.clear();
        Fill_Values_List(kTypeTable, m_types);
        cmbx_type->clear();
        // The blank entry must stay first: the activated handler treats index 0 as "no type", and
        // placeEditor falls back to it.
        cmbx_type->addItem(QString());
        cmbx_type->addItems(m_types);
        m_rows.clear();
        for (const Tgeo_fence& fence : Load_Geo_Fences(owner()))
            m_rows.emplace_back(fence);
        m_rows.emplace_back(std::nullopt);
        // Comes last because it draws the grid, which needs m_rows for the fences and m_types for
        // their type texts.
        setFormat(f);
    });
}

// Account 0 means the fences belong to a plant: Gof_Site_NUMBER is then read as the branch number,
// and the plant's name goes into the title in place of the header panel.
void Tfrm_geo_fences_def::showHeader() {
    if (Gof_ACCOUNT_NO == 0) {
        pnl_header->hide();
        QString plant;
        Get_Branch_Name(Gof_Site_NUMBER, plant);
        setWindowTitle(windowTitle() + QStringLiteral(" : ") + plant);
        return;
    }
    CustSiteNames names;
    Get_Cust_Site_Names(Gof_walkin_num, Gof_ACCOUNT_NO, Gof_Site_NUMBER, names, Gof_DEST_NUM);
    lbl_customer_name->setText(names.custName);
    lbl_site->setText(QString::number(Gof_Site_NUMBER) + QStringLiteral(" ") + names.siteName);
    lbl_dest->setVisible(Gof_DEST_NUM > 0);
    lbl_dest->setText(QString::number(Gof_DEST_NUM) + QStringLiteral(" ") + names.destName);
    // With a walk-in the numbers move down a line: walk-in 12 under account 500 shows 12 in
    // lbl_customer and 500 in lbl_walkin. Without one, lbl_customer shows 500 and the second line
    // is hidden.
    const bool walkin = Gof_walkin_num > 0;
    lbl_customer->setText(QString::number(walkin ? Gof_walkin_num : Gof_ACCOUNT_NO));
    lbl_walkin->setVisible(walkin);
    lbl_walkin_name->setVisible(walkin);
    lbl_walkin->setText(QString::number(Gof_ACCOUNT_NO));
    lbl_walkin_name->setText(names.branchName);
}

QString Tfrm_geo_fences_def::typeEntry(int type) const {
    // The equals sign belongs to the prefix so that type 1 finds "1=..." and not "12=...". A type
    // without an entry gives an empty string.
    const QString prefix = QString::number(type) + QLatin1Char('=');
    for (const QString& entry : m_types)
        if (entry.startsWith(prefix))
            return entry;
    return {};
}

// Creates the cell's item at its first use, and the table then owns it; later calls change only
// the text. Since setText raises itemChanged, an offset cell may be written only while m_filling
// is set, or the text would come back as user input.
void Tfrm_geo_fences_def::setCell(int row, int column, const QString& text) {
    QTableWidgetItem* item = grd_fences->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column != ColLatOffset && column != ColLonOffset)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grd_fences->setItem(row, column, item);
    }
    item->setText(text);
}

void Tfrm_geo_fences_def::Refresh_Fences_Grid() {
    // Restores the rule that the last row is empty. Choosing a type in the empty third row turns
    // it into a fence, and the fourth row is added here.
    if (m_rows.empty() || m_rows.back())
        m_rows.emplace_back(std::nullopt);
    m_filling = true;
    grd_fences->setRowCount(int(m_rows.size()));
    const int f = format();
    for (int r = 0; r < int(m_rows.size()); ++r) {
        setCell(r, ColRow, QString::number(r + 1));
        const auto& fence = m_rows[size_t(r)];
        setCell(r, ColType, fence ? typeEntry(fence->Hot_spot_type) : QString());
        setCell(r, ColLat, fence ? fence->get_lat_lon(f, true) : QString());
        setCell(r, ColLatOffset, fence ? QString::number(fence->Gof_lat_offset) : QString());
        setCell(r, ColLon, fence ? fence->get_lat_lon(f, false) : QString());
        setCell(r, ColLonOffset, fence ? QString::number(fence->Gof_lon_offset) : QString());
    }
    m_filling = false;
}

// Moves the editor that fits the column over the current cell, after hiding all three so that none
// stays behind on the old cell. Row -1 means there is no current cell. Offset columns get no
// overlay, as the table edits them itself.
void Tfrm_geo_fences_def::placeEditor(int row, int column) {
    cmbx_type->hide();
    edt_lat->hide();
    edt_lon->hide();
    if (row < 0)
        return;
    const QRect cell = grd_fences->visualRect(grd_fences->model()->index(row, column));
    const QString text = grd_fences->item(row, column) ? grd_fences->item(row, column)->text() : QString();
    if (column == ColType) {
        // findText gives -1 for a text that is not in the list, which max turns into 0, the blank
        // entry.
        cmbx_type->setCurrentIndex(std::max(0, cmbx_type->findText(text)));
        cmbx_type->setGeometry(cell);
        cmbx_type->show();
        cmbx_type->setFocus();
    } else if (column == ColLat || column == ColLon) {
        QLineEdit* e = column == ColLat ? edt_lat : edt_lon;
        e->setText(text);
        e->setGeometry(cell);
        e->show();
        e->setFocus();
    }
}

// Choosing a type is the one way a new fence starts: on an empty row it creates the fence and
// numbers it from the row, so row index 2 gets Gof_Code 3. Only the part before the equals sign is
// stored, 12 for "12=Gate".
void Tfrm_geo_fences_def::chooseType(int row, const QString& entry) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    auto& fence = m_rows[size_t(row)];
    if (!entry.isEmpty()) {
        if (!fence) {
            fence = Tgeo_fence{};
            fence->Gof_Code = row + 1;
        }
        fence->Hot_spot_type = entry.section(QLatin1Char('='), 0, 0).toInt();
    } else if (fence) {
        // A fence cleared in the middle of the grid keeps its row, coordinates and offsets, with
        // -1 as its type.
        fence->Hot_spot_type = -1;
        // The last fence cleared becomes the empty row the grid ends in.
        if (row == int(m_rows.size()) - 2 && !m_rows.back()) {
            // With three fences and the empty row the size is 4; clearing row 2 matches 4 - 2, the
            // empty row 3 is dropped and row 2 takes its place. Removing the last element leaves
            // the reference to row 2 valid, so it can still be reset.
            m_rows.pop_back();
            fence.reset();
        }
    }
    Refresh_Fences_Grid();
    // Blanks the cell whatever typeEntry found for -1. The row still exists, because at most the
    // one below it was removed, and the item handler ignores this column.
    if (entry.isEmpty())
        setCell(row, ColType, QString());
}

// Ignored on a row without a fence, so the type has to be chosen first. The north and east buttons
// give the sign for the text being entered; switching them does not change coordinates already
// stored.
void Tfrm_geo_fences_def::enterCoordinate(int row, int column, const QString& text) {
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[size_t(row)])
        return;
    Tgeo_fence& fence = *m_rows[size_t(row)];
    const bool latitude = column == ColLat;
    const bool positive = latitude ? rb_north->isChecked() : rb_east->isChecked();
    if (fence.set_lat_lon(format(), latitude, positive, text) != kGeoStored)
        Show_Msg(Translate_Word(QStringLiteral("Invalid Coordinate")) + QStringLiteral(" : ") + text);
    // Needed after a refusal as well as a success: the cell is written again from the fence, in
    // the current format.
    Refresh_Fences_Grid();
}

void Tfrm_geo_fences_def::enterOffset(int row, int column, const QString& text) {
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[size_t(row)])
        return;
    bool ok = false;
    // Offsets are whole numbers: " 12 " is stored as 12, while "1.5" or an empty text leaves the
    // stored offset as it was.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        (column == ColLatOffset ? m_rows[size_t(row)]->Gof_lat_offset : m_rows[size_t(row)]->Gof_lon_offset) =
            v;
}

void Tfrm_geo_fences_def::Save_Geo_Fences() {
    // The codes of the loaded type list, passed along with the rows. The rows go as they are,
    // including the empty last one and fences whose type was cleared to -1.
    QSet<int> known;
    for (const QString& entry : m_types)
        known.insert(entry.section(QLatin1Char('='), 0, 0).toInt());
    ::Save_Geo_Fences(owner(), m_rows, known);
}

// Writes the three settings that the first show reads back; the fences are not saved here.
void Tfrm_geo_fences_def::Save_Grid_Preference() {
    ini::truckServer::gridType.store(QString::number(format()));
    ini::truckServer::defLatitude.store(rb_south->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ini::truckServer::defLongituge.store(rb_west->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
