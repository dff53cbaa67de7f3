/*
 * Collects the key of a sieve analysis and opens the list of its tests. The base class holds the
 * material, grading type and entry mode; the two derived choosers add their own pair of codes and
 * lay out the fields. Leaving a field looks up its name for display, while the button starts again
 * from the typed text: Btn_DataClick calls the derived Fill_List, which checks its own codes, then
 * calls checkCommon, and fills the list when both agree. Presets are set by the opener before the
 * first show, and the warm bin chooser reads Supplier and Site as plant and batch unit.
 */
#include "production/forms/grading/frm_grading_choosers.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "production/forms/grading/frm_grading_list.h"
#include "production/grading/grading_data.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// The first column of the first row, or nothing.
std::optional<QString> lookup(const char* sql, SqlParams params) {
    // Values travel as named parameters, not as part of the SQL text. Eof straight after opening
    // means that no row matched.
    auto q = Open_Sql(QString::fromLatin1(sql), params);
    return q->Eof() ? std::nullopt : std::optional<QString>(q->Fields(0).AsString());
}

// An account that exists but is not a supplier counts as not found.
std::optional<QString> supplierName(int code) {
    const auto account = Read_Account(code);
    return account && account->isSupplier ? std::optional<QString>(account->name) : std::nullopt;
}

std::optional<QString> siteName(int supplier, int site) {
    const auto row = Read_Site({0, supplier, site});
    return row ? std::optional<QString>(row->description) : std::nullopt;
}

std::optional<QString> rawMatName(int code) {
    // A material whose group is 0 or less is not found, so checkCommon refuses its code as well.
    return lookup("SELECT RM_DESCRIPTION FROM XQ_RAW_MAT WHERE RM_GROUP > 0 AND RM_CODE = :c", {{"c", code}});
}

// A company row is treated as no plant, even though Read_Plant finds it.
std::optional<QString> plantName(int plant) {
    const auto row = Read_Plant(plant);
    return row && !row->isCompany ? std::optional<QString>(row->name) : std::nullopt;
}

std::optional<QString> batchUnitName(int plant, int unit) {
    return lookup("SELECT BTU_DESCRIPTION FROM XQ_BATCH_UNITS WHERE BTU_PLANT = :p AND BTU_NUMBER = :u",
                  {{"p", plant}, {"u", unit}});
}

void setIfFound(QLineEdit* e, const std::optional<QString>& name) {
    if (name)
        e->setText(*name);
}

} // namespace

// Makes and connects the shared controls but sets no layout: the derived constructors put their
// own rows above these and then place them.
TGrading_Chooser_Base::TGrading_Chooser_Base(QWidget* parent) : StartedForm<QDialog>(parent) {
    Edt_Raw_Mat = Make_Named_Edit(this, "Edt_Raw_Mat");
    Edt_Raw_Mat_Name = Make_Named_Edit(this, "Edt_Raw_Mat_Name", true);
    Cmb_Grading_By = Make_Named<QComboBox>(this, "Cmb_Grading_By");
    // The position in this box is the mode number that checkCommon hands to the list as
    // Grading_By. The list's header uses the same order, so a new entry or another order must be
    // made in both places.
    Cmb_Grading_By->addItems(
        {Translated_Caption("% Pass"), Translated_Caption("% Remain"), Translated_Caption("% Abs")});
    Cmb_Grading_By->setCurrentIndex(kPercentPass);
    Edt_Grd_Type = Make_Named_Edit(this, "Edt_Grd_Type");
    Edt_Grd_Type_Name = Make_Named_Edit(this, "Edt_Grd_Type_Name", true);
    Btn_Data = Make_Named_Button(this, "Btn_Data", "Sieve Analysis Data");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    connect(Edt_Raw_Mat, &QLineEdit::editingFinished, this,
            [this] { guarded("TGrading_Chooser.Edt_Raw_MatExit", [this] { rawMatExit(); }); });
    connect(Edt_Grd_Type, &QLineEdit::editingFinished, this,
            [this] { guarded("TGrading_Chooser.Edt_Grd_TypeExit", [this] { gradeTypeExit(); }); });
    connect(Btn_Data, &QPushButton::clicked, this,
            [this] { guarded("TGrading_Chooser.Btn_DataClick", [this] { Btn_DataClick(); }); });
    // close() sends the close event on which free_on_close depends.
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { close(); });
}

void TGrading_Chooser_Base::closeEvent(QCloseEvent* e) {
    // Read at closing, because the opener sets the property after construction. It must stay false
    // for a dialog that lives on the stack or that its opener deletes.
    if (free_on_close)
        setAttribute(Qt::WA_DeleteOnClose);
    StartedForm<QDialog>::closeEvent(e);
}

// A material of 0 means none was given. The default type of -1 lies below both callers' firstType;
// a type of 0 is shown by the supplier's chooser, which passes 0, and ignored by the warm bins'
// one, which passes 1. The exit handlers are called by hand because setText does not emit
// editingFinished.
void TGrading_Chooser_Base::showPresetMaterial(int firstType) {
    if (Raw_Mat != 0) {
        Edt_Raw_Mat->setText(QString::number(Raw_Mat));
        rawMatExit();
    }
    if (Grd_Type >= firstType) {
        Edt_Grd_Type->setText(QString::number(Grd_Type));
        gradeTypeExit();
    }
}

void TGrading_Chooser_Base::rawMatExit() {
    const auto code = parseIntText(Edt_Raw_Mat->text());
    // Text that is not a number and a code without a material both empty the name.
    Edt_Raw_Mat_Name->setText(code ? rawMatName(*code).value_or(QString()) : QString());
}

void TGrading_Chooser_Base::gradeTypeExit() {
    const auto type = parseIntText(Edt_Grd_Type->text());
    QString name;
    // The name starts empty, so a type that is not a number or is negative clears the description
    // without a lookup.
    if (type && *type >= 0)
        Get_Val_Desc(kGradingTypes, *type, name);
    Edt_Grd_Type_Name->setText(name);
}

// Looks the material and type up again from the typed codes instead of relying on the displayed
// names. The list is written after the last check, so a refusal leaves it untouched; the derived
// Fill_List keeps this by making its own assignments after this call.
bool TGrading_Chooser_Base::checkCommon(TFrm_Grading_List& list) {
    const auto rawMat = parseIntText(Edt_Raw_Mat->text());
    const auto rawName = rawMat ? rawMatName(*rawMat) : std::nullopt;
    if (!rawName) {
        Show_Msg(Translated_Caption("Invalid Raw Material"));
        return false;
    }
    const auto type = parseIntText(Edt_Grd_Type->text());
    QString typeName;
    if (!type || *type < 0 || !Get_Val_Desc(kGradingTypes, *type, typeName)) {
        Show_Msg(Translated_Caption("Invalid Type"));
        return false;
    }
    // The index is -1 when nothing is selected, which would otherwise reach the list as a mode.
    if (Cmb_Grading_By->currentIndex() < 0) {
        Show_Msg(Translated_Caption("Grading Type Is Not Selected"));
        return false;
    }
    list.RTR_RAW_MAT_CODE = *rawMat;
    list.RAW_MAT_NAME = *rawName;
    list.RTR_TYPE = *type;
    list.RTR_Type_desc = typeName;
    list.Batch_book = Batch_Book;
    list.Grading_By = Cmb_Grading_By->currentIndex();
    return true;
}

void TGrading_Chooser_Base::Btn_DataClick() {
    // The list lives for one modal run. The chooser stays open behind it with its fields kept, so
    // another key can be entered afterwards.
    TFrm_Grading_List list(this);
    if (Fill_List(list))
        list.exec();
}

// ---- A supplier's site ----

TFrm_Grading_Data_Entry::TFrm_Grading_Data_Entry(QWidget* parent) : TGrading_Chooser_Base(parent) {
    setObjectName(QStringLiteral("Frm_Grading_Data_Entry"));
    setWindowTitle(Translated_Caption("Sieve Analysis Data Entry"));
    Edt_Supplier = Make_Named_Edit(this, "Edt_Supplier");
    Btn_Supplier = Make_Named_Captioned<QToolButton>(this, "Btn_Supplier", QStringLiteral("..."));
    Edt_Supplier_Name = Make_Named_Edit(this, "Edt_Supplier_Name", true);
    Edt_Site = Make_Named_Edit(this, "Edt_Site");
    Edt_Site_Name = Make_Named_Edit(this, "Edt_Site_Name", true);
    // The third widget goes between the other two: the supplier row reads code, "..." button,
    // name. The name takes the spare width.
    const auto pair = [](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        if (c)
            row->addWidget(c);
        row->addWidget(b, 1);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Supplier"), pair(Edt_Supplier, Edt_Supplier_Name, Btn_Supplier));
    form->addRow(Translated_Caption("Site"), pair(Edt_Site, Edt_Site_Name));
    form->addRow(Translated_Caption("Raw Material"), pair(Edt_Raw_Mat, Edt_Raw_Mat_Name));
    form->addRow(Translated_Caption("Grading By"), Cmb_Grading_By);
    form->addRow(Translated_Caption("Grading Type"), pair(Edt_Grd_Type, Edt_Grd_Type_Name));
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(Button_Row({Btn_Data, Btn_Exit}));
    connect(Edt_Supplier, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Grading_Data_Entry.Edt_SupplierExit", [this] { Edt_SupplierExit(); }); });
    connect(Btn_Supplier, &QToolButton::clicked, this,
            [this] { guarded("TFrm_Grading_Data_Entry.Select_Supplier", [this] { Select_Supplier(); }); });
    connect(Edt_Site, &QLineEdit::editingFinished, this, [this] {
        const auto supplier = parseIntText(Edt_Supplier->text());
        const auto site = parseIntText(Edt_Site->text());
        // A site's number has a meaning only within its supplier, so both codes must be numbers
        // before the lookup.
        Edt_Site_Name->setText(supplier && site ? siteName(*supplier, *site).value_or(QString()) : QString());
    });
}

void TFrm_Grading_Data_Entry::showEvent(QShowEvent* e) {
    TGrading_Chooser_Base::showEvent(e);
    // Later show events must not put the presets back over what the user has typed.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Grading_Data_Entry.FormShow", [this] {
        // Supplier comes before site, matching the order of the fields; 0 means that no preset was
        // given for either.
        if (Supplier != 0) {
            Edt_Supplier->setText(QString::number(Supplier));
            Edt_SupplierExit();
        }
        if (Site != 0) {
            Edt_Site->setText(QString::number(Site));
            Edt_Site_Name->setText(siteName(Supplier, Site).value_or(QString()));
        }
        showPresetMaterial(0);
    });
}

void TFrm_Grading_Data_Entry::Edt_SupplierExit() {
    const auto code = parseIntText(Edt_Supplier->text());
    if (!code) {
        Edt_Supplier_Name->clear();
        return;
    }
    setIfFound(Edt_Supplier_Name, supplierName(*code));
}

void TFrm_Grading_Data_Entry::Select_Supplier() {
    // Locate_Account goes in as the code to start from and comes back as the chosen one. An empty,
    // unreadable or negative code starts from 0: a typed -5 is passed as 0.
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ACCOUNT"),
        {{QStringLiteral("Obj_TYPE"), 2},
         {QStringLiteral("Locate_Account"), std::max(0, parseIntText(Edt_Supplier->text()).value_or(0))}},
        true, this);
    // With no picker available, or when it is cancelled, the typed supplier stays as it was.
    if (!picker.available || picker.result != QDialog::Accepted)
        return;
    Edt_Supplier->setText(QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
    // Setting the text does not trigger the exit handler, so the name is fetched here.
    Edt_SupplierExit();
}

// Checks run in the order of the fields, and the first failure shows its message and stops.
// Supplier and site are asked to be whole numbers here; material and type must also be found in
// the database by checkCommon.
bool TFrm_Grading_Data_Entry::Fill_List(TFrm_Grading_List& list) {
    const auto supplier = parseIntText(Edt_Supplier->text());
    if (!supplier) {
        Show_Msg(Translated_Caption("Invalid Supplier Code"));
        return false;
    }
    const auto site = parseIntText(Edt_Site->text());
    if (!site) {
        Show_Msg(Translated_Caption("Invalid Site"));
        return false;
    }
    // Must come before the assignments below, so that a refused material or type leaves the list
    // without a half-filled key.
    if (!checkCommon(list))
        return false;
    list.RTR_SUPP_CODE = *supplier;
    list.SUPP_NAME = Edt_Supplier_Name->text();
    list.RTR_SUPP_PLANT_CODE = *site;
    list.PLANT_NAME = siteName(*supplier, *site).value_or(QString());
    return true;
}

// ---- A plant's warm bin ----

TFrm_Warm_Silo_Grading_Entry::TFrm_Warm_Silo_Grading_Entry(QWidget* parent) : TGrading_Chooser_Base(parent) {
    setObjectName(QStringLiteral("Frm_Warm_Silo_Grading_Entry"));
    setWindowTitle(Translated_Caption("Warm Bins sieve analysis data entry"));
    Edt_Plant = Make_Named_Edit(this, "Edt_Plant");
    Edt_Plant_Name = Make_Named_Edit(this, "Edt_Plant_Name", true);
    Edt_Batch_Unit = Make_Named_Edit(this, "Edt_Batch_Unit");
    // Stays locked until Edt_PlantExit accepts a plant, since a batch unit is looked up within its
    // plant.
    Edt_Batch_Unit->setEnabled(false);
    Edt_Batch_Unit_Name = Make_Named_Edit(this, "Edt_Batch_Unit_Name", true);
    const auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b, 1);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Plant"), pair(Edt_Plant, Edt_Plant_Name));
    form->addRow(Translated_Caption("Batch Unit"), pair(Edt_Batch_Unit, Edt_Batch_Unit_Name));
    form->addRow(Translated_Caption("Raw Material"), pair(Edt_Raw_Mat, Edt_Raw_Mat_Name));
    form->addRow(Translated_Caption("Grading By"), Cmb_Grading_By);
    form->addRow(Translated_Caption("Grading Type"), pair(Edt_Grd_Type, Edt_Grd_Type_Name));
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(Button_Row({Btn_Data, Btn_Exit}));
    connect(Edt_Plant, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Warm_Silo_Grading_Entry.Edt_PlantExit", [this] { Edt_PlantExit(); }); });
    connect(Edt_Batch_Unit, &QLineEdit::editingFinished, this, [this] {
        const auto plant = parseIntText(Edt_Plant->text());
        const auto unit = parseIntText(Edt_Batch_Unit->text());
        Edt_Batch_Unit_Name->setText(plant && unit ? batchUnitName(*plant, *unit).value_or(QString())
                                                   : QString());
    });
}

void TFrm_Warm_Silo_Grading_Entry::showEvent(QShowEvent* e) {
    TGrading_Chooser_Base::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Warm_Silo_Grading_Entry.FormShow", [this] {
        // Supplier holds the plant's own positive number here, not the negated one of the stored
        // key: Supplier 3 with Site 2 shows plant 3, batch unit 2. Edt_PlantExit clears a negative
        // number.
        if (Supplier != 0) {
            Edt_Plant->setText(QString::number(Supplier));
            Edt_PlantExit();
        }
        if (Site != 0) {
            Edt_Batch_Unit->setText(QString::number(Site));
            Edt_Batch_Unit_Name->setText(batchUnitName(Supplier, Site).value_or(QString()));
        }
        // Types start from 1 here, so a preset type of 0 leaves the field empty.
        showPresetMaterial(1);
    });
}

void TFrm_Warm_Silo_Grading_Entry::Edt_PlantExit() {
    const auto plant = parseIntText(Edt_Plant->text());
    // Zero and negative plants are wiped along with text that is not a number, and the batch unit
    // is locked again. A positive number unlocks it even when no plant name is found.
    if (!plant || *plant <= 0) {
        Edt_Plant->clear();
        Edt_Plant_Name->clear();
        Edt_Batch_Unit->setEnabled(false);
        return;
    }
    Edt_Plant_Name->setText(plantName(*plant).value_or(QString()));
    Edt_Batch_Unit->setEnabled(true);
}

bool TFrm_Warm_Silo_Grading_Entry::Fill_List(TFrm_Grading_List& list) {
    const auto plant = parseIntText(Edt_Plant->text());
    // The plant must be above zero because its sign is turned below: 0 would stay 0 and no longer
    // differ from a supplier code of 0.
    if (!plant || *plant <= 0) {
        Show_Msg(Translated_Caption("Invalid Plant Code"));
        return false;
    }
    const auto unit = parseIntText(Edt_Batch_Unit->text());
    if (!unit) {
        Show_Msg(Translated_Caption("Invalid Site"));
        return false;
    }
    if (!checkCommon(list))
        return false;
    // The negative sign keeps warm bin tests apart from suppliers' tests in the same key fields:
    // plant 3 with batch unit 2 is stored as supplier code -3 and site 2.
    list.RTR_SUPP_CODE = -*plant;
    list.SUPP_NAME = plantName(*plant).value_or(QString());
    list.RTR_SUPP_PLANT_CODE = *unit;
    list.PLANT_NAME = batchUnitName(*plant, *unit).value_or(QString());
    return true;
}
