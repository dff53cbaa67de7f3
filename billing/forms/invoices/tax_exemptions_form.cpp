/*
 * Edits a grid of exemption marks, one row per group and one column per tax, with a code and an
 * expiry date behind each mark. Load fills m_grid for the current scope and the table shows only
 * its marks. Edits in the table and in the detail box go straight into m_grid, and Save passes on
 * that same grid, so nothing is stored before then. m_filling keeps the form's own writes to the
 * table from being taken for the user's.
 */
#include "billing/forms/invoices/tax_exemptions_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

TFrm_Tax_Exemptions::TFrm_Tax_Exemptions(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Tax_Exemptions"));
    setWindowTitle(Translate_Word(QStringLiteral("Tax Exemptions")));
    Lbl_Cust = Named_Caption(this, "Lbl_Cust");
    Lbl_Walkin = Named_Caption(this, "Lbl_Walkin");
    Lbl_Site = Named_Caption(this, "Lbl_Site");
    cmbx_tax_code = new QComboBox(this);
    cmbx_tax_code->setObjectName(QStringLiteral("cmbx_tax_code"));
    Btn_load = Make_Named_Button(this, "Btn_load", "Retrieve");
    // Column 0 holds the group name and columns 1 to 4 the taxes.
    stg_exemptions = new QTableWidget(1, 5, this);
    stg_exemptions->setObjectName(QStringLiteral("stg_exemptions"));
    stg_exemptions->verticalHeader()->hide();
    stg_exemptions->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Titled by the tax code once one is retrieved; until then the grid's own numbers would show.
    stg_exemptions->horizontalHeader()->hide();
    Gb_Exemption = new QGroupBox(Translate_Word(QStringLiteral("Exemption Code And Expiry Date")), this);
    Gb_Exemption->setObjectName(QStringLiteral("Gb_Exemption"));
    Edt_Exempt_Code = Named_Box(Gb_Exemption, "Edt_Exempt_Code");
    Dtp_Expiry = new QDateTimeEdit(Gb_Exemption);
    Dtp_Expiry->setObjectName(QStringLiteral("Dtp_Expiry"));
    Dtp_Expiry->setCalendarPopup(true);
    Dtp_Expiry->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* g = new QFormLayout(Gb_Exemption);
    g->addRow(Translate_Word(QStringLiteral("Exemption Code")), Edt_Exempt_Code);
    g->addRow(Translate_Word(QStringLiteral("Expiry Date")), Dtp_Expiry);
    // The details stay disabled until an exempted cell becomes the current one.
    Gb_Exemption->setEnabled(false);
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Save->setEnabled(false);
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* top = new QHBoxLayout;
    top->addWidget(cmbx_tax_code, 1);
    top->addWidget(Btn_load);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Lbl_Cust);
    l->addWidget(Lbl_Walkin);
    l->addWidget(Lbl_Site);
    l->addLayout(top);
    l->addWidget(stg_exemptions, 1);
    l->addWidget(Gb_Exemption);
    l->addLayout(Button_Row({Btn_Save, Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    connect(Btn_load, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Tax_Exemptions.Retrieve", [this] { Retrieve(); }); });
    connect(Btn_Save, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Tax_Exemptions.Save", [this] { Save(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // The signal also carries the previous cell; the lambda takes only the new one.
    connect(stg_exemptions, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { cellChosen(row, column); });
    // cellChanged also fires when code sets an item or its text, so m_filling has to be checked
    // here.
    connect(stg_exemptions, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_filling)
            guarded("TFrm_Tax_Exemptions.CellEdit", [&] { cellEdited(row, column); });
    });
    // editingFinished comes on Enter or when the box loses focus, so the details are stored
    // without a button of their own.
    connect(Edt_Exempt_Code, &QLineEdit::editingFinished, this, [this] { storeDetails(); });
    connect(Dtp_Expiry, &QDateTimeEdit::editingFinished, this, [this] { storeDetails(); });
}

// Built afresh on each call from tax_code_selected, not from the combo box. Choosing another code
// without Retrieve therefore leaves Save working on the code that was loaded.
ExemptionScope TFrm_Tax_Exemptions::scope() const {
    return {tax_code_selected, Cust_code_public, walkin_code_public, Job_site_public};
}

void TFrm_Tax_Exemptions::setVisible(bool visible) {
    if (visible && !m_opened) {
        m_opened = true;
        guarded("TFrm_Tax_Exemptions.FormShow", [this] {
            Lbl_Cust->setText(cust_name_public);
            Lbl_Walkin->setText(Walkin_name_Public);
            Lbl_Site->setText(Job_site_name_public);
            // A negative code, the default, means none was preset: the user picks one and nothing
            // loads until Retrieve. The return leaves only the lambda, so the form is still shown.
            if (Tax_code_public < 0) {
                cmbx_tax_code->addItems(Tax_Code_Choices());
                // Adding items to an empty combo box selects the first one, so the selection is
                // cleared to make the user choose.
                cmbx_tax_code->setCurrentIndex(-1);
                return;
            }
            // With a preset code the choice is fixed: Retrieve is hidden, the box shows just the
            // description and the grid loads at once.
            tax_code_selected = Tax_code_public;
            Btn_load->hide();
            QString description;
            Get_Val_Desc(kTaxCodesTable, tax_code_selected, description);
            cmbx_tax_code->addItem(description);
            cmbx_tax_code->setEnabled(false);
            Load();
        });
    }
    StartedForm<QDialog>::setVisible(visible);
}

void TFrm_Tax_Exemptions::Retrieve() {
    const QString chosen = cmbx_tax_code->currentText();
    if (cmbx_tax_code->currentIndex() < 0 || !chosen.contains(QLatin1Char('=')))
        return;
    // The code is the part before the first equals sign, so an entry "12 = Reduced" gives "12 ",
    // trimmed and read as 12.
    tax_code_selected = chosen.section(QLatin1Char('='), 0, 0).trimmed().toInt();
    Load();
}

void TFrm_Tax_Exemptions::Load() {
    // Replaces the whole grid, so edits not yet saved are dropped and pointers from cell() no
    // longer hold.
    m_grid = Load_Exemptions(scope(), Now());
    Btn_Save->setEnabled(Can_Save_Exemptions(scope(), m_grid));
    m_filling = true;
    // Clears the items and header labels but keeps the row and column counts, so the row count is
    // set in both branches below.
    stg_exemptions->clear();
    if (m_grid.groups.isEmpty()) {
        stg_exemptions->setRowCount(1);
        stg_exemptions->horizontalHeader()->hide();
    } else {
        stg_exemptions->horizontalHeader()->show();
        stg_exemptions->setHorizontalHeaderLabels(QStringList{QString()} + m_grid.taxTitles);
        stg_exemptions->setRowCount(int(m_grid.groups.size()));
        for (int r = 0; r < m_grid.groups.size(); ++r) {
            auto* name = new QTableWidgetItem(m_grid.groupNames.at(r));
            // Names are read-only because cell() maps just the four tax columns, and an edited
            // name would have nowhere to go.
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            stg_exemptions->setItem(r, 0, name);
            for (int t = 0; t < 4; ++t)
                stg_exemptions->setItem(
                    r, t + 1,
                    new QTableWidgetItem(m_grid.cells[r][t].is_exempted ? QStringLiteral("X") : QString()));
        }
    }
    m_filling = false;
    // Reported last, once the table is filled and edits count again.
    if (!m_grid.loadError.isEmpty())
        appContext().sink().message(m_grid.loadError);
}

// Maps a table position to its entry in m_grid, so column 3 is tax index 2. Column 0, and the -1
// that Qt gives when no cell is current, return null, which callers must check.
Texempt_object* TFrm_Tax_Exemptions::cell(int row, int column) {
    if (row < 0 || row >= m_grid.cells.size() || column < 1 || column > 4)
        return nullptr;
    return &m_grid.cells[row][column - 1];
}

void TFrm_Tax_Exemptions::cellChosen(int row, int column) {
    const Texempt_object* o = cell(row, column);
    // Blocked so that no editingFinished raised while the boxes change can run storeDetails.
    QSignalBlocker a(Edt_Exempt_Code), b(Dtp_Expiry);
    if (o && o->is_exempted) {
        Gb_Exemption->setEnabled(true);
        Edt_Exempt_Code->setText(o->exemption_code);
        Dtp_Expiry->setDateTime(o->expiry_date.toQDateTime());
    } else {
        Gb_Exemption->setEnabled(false);
        Edt_Exempt_Code->clear();
        // This default expiry is only shown; it is not written to the cell's entry.
        Dtp_Expiry->setDateTime(Now().addDays(kSaveExpiryDays).toQDateTime());
    }
}

void TFrm_Tax_Exemptions::cellEdited(int row, int column) {
    Texempt_object* o = cell(row, column);
    if (!o)
        return;
    QTableWidgetItem* item = stg_exemptions->item(row, column);
    // Any text other than blanks marks the cell, so "yes" is turned into "X", and clearing the
    // text removes the mark. The entry's code and expiry date are left as they were.
    o->is_exempted = item && !item->text().trimmed().isEmpty();
    // Without the flag, setText would fire cellChanged and enter this method again.
    m_filling = true;
    if (item)
        item->setText(o->is_exempted ? QStringLiteral("X") : QString());
    m_filling = false;
    // The current cell need not have changed, so the detail box is refreshed here to follow the
    // new mark.
    cellChosen(row, column);
}

// Writes to the cell that is current when editing ends, and drops the time of day from the expiry
// date.
void TFrm_Tax_Exemptions::storeDetails() {
    Texempt_object* o = cell(stg_exemptions->currentRow(), stg_exemptions->currentColumn());
    if (!o)
        return;
    o->exemption_code = Edt_Exempt_Code->text();
    o->expiry_date = DateTime::fromQDateTime(Dtp_Expiry->dateTime()).datePart();
}

// Passes the whole grid, not just the changed cells, and leaves the dialog open.
void TFrm_Tax_Exemptions::Save() {
    Save_Exemptions(scope(), m_grid, Now());
}
