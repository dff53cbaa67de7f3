/*
 * Builds the item cost screen and keeps its four cost figures in step with the inputs. Leaving the
 * plant or the item, or changing the range, runs a handler that can end in Calculate, which reads
 * all three inputs, gets the figures from Item_Cost and fills the labels. Calculate in turn calls
 * the plant and item handlers to refresh their descriptions, and bLocking stops them from calling
 * it back. The contract, truck size and caches used by each calculation are loaded once, in the
 * constructor.
 */
#include "customers/forms/prices/item_cost_form.h"

#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/records/lookups.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

// The locale is fixed, so the figures do not follow the machine's regional settings. Clearing the
// number options keeps the group separators on: 1234.5 gives 1,234.50.
QString Item_Cost_Text(double value) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    english.setNumberOptions({});
    return english.toString(value, 'f', 2);
}

Tfrm_Item_Cost::Tfrm_Item_Cost(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("frm_Item_Cost"));
    setWindowTitle(Translate_Word(QStringLiteral("Items cost")));
    // Qt deletes the form when it closes, so it must be created with new and not used through a
    // kept pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* params = new QGroupBox(Translate_Word(QStringLiteral("Parameters")), this);
    Lbl_Plant = Named_Label(params, "Lbl_Plant");
    Select_Plant = Make_Plant_Picker(params, "Select_Plant", Lbl_Plant);
    Edt_Item = Named_Edit(params, "Edt_Item", 16);
    Lbl_Item = Named_Label(params, "Lbl_Item");
    Edt_Range = Named_Edit(params, "Edt_Range");
    // Set before textChanged is connected below, so the starting 0 does not run a calculation
    // while the contract and caches are still unloaded.
    Edt_Range->setText(QStringLiteral("0"));
    Edt_Contract = Named_Edit(params, "Edt_Contract");
    Edt_Contract->setEnabled(false);
    Lbl_Contract = Named_Label(params, "Lbl_Contract");
    auto* pl = new QFormLayout(params);
    pl->addRow(Translate_Word(QStringLiteral("Plant")), With_Label(Select_Plant, Lbl_Plant));
    pl->addRow(Translate_Word(QStringLiteral("Item")), With_Label(Edt_Item, Lbl_Item));
    pl->addRow(Translate_Word(QStringLiteral("Transport Range")), Edt_Range);
    pl->addRow(Translate_Word(QStringLiteral("Transport Contract")), With_Label(Edt_Contract, Lbl_Contract));

    auto* costs = new QGroupBox(Translate_Word(QStringLiteral("Item Cost")), this);
    Lbl_Material = Named_Label(costs, "Lbl_Material");
    Lbl_Transport = Named_Label(costs, "Lbl_Transport");
    Lbl_Tkarot = Named_Label(costs, "Lbl_Tkarot");
    Lbl_Total = Named_Label(costs, "Lbl_Total");
    auto* cl = new QFormLayout(costs);
    cl->addRow(Translate_Word(QStringLiteral("Material Cost")), Lbl_Material);
    cl->addRow(Translate_Word(QStringLiteral("Transport Cost")), Lbl_Transport);
    cl->addRow(Translate_Word(QStringLiteral("Tkarot")), Lbl_Tkarot);
    cl->addRow(Translate_Word(QStringLiteral("Item Cost")), Lbl_Total);

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(params);
    l->addWidget(costs);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(StatusBar1);

    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    Select_Plant->OnDblClick = [this](QObject* sender) { Select_Plant->Do_Select(sender); };
    Select_Plant->OnExit = [this](QObject*) { guarded("Tfrm_Item_Cost.PlantExit", [this] { PlantLeft(); }); };
    // QLineEdit has no double-click signal, so eventFilter catches that event, and the loss of
    // focus along with it.
    Edt_Item->installEventFilter(this);
    connect(Edt_Range, &QLineEdit::textChanged, this,
            [this] { guarded("Tfrm_Item_Cost.RangeChange", [this] { RangeChanged(); }); });

    guarded("Tfrm_Item_Cost.FormCreate", [this] {
        transContract = Default_Trans_Contract();
        Edt_Contract->setText(QString::number(transContract));
        const QString description = Trans_Contract_Description(transContract);
        Lbl_Contract->setText(description.isEmpty() ? Translate_Word(QStringLiteral("CONTRACT NOT DEFINED"))
                                                    : description);
        caches = Make_Item_Cost_Caches();
        avg_truck_size = Average_Truck_Size();
    });
    for (QLabel* figure : {Lbl_Material, Lbl_Transport, Lbl_Tkarot, Lbl_Total})
        figure->setText(Item_Cost_Text(0));
}

bool Tfrm_Item_Cost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edt_Item) {
        if (event->type() == QEvent::FocusOut && !Leaving_Form(Edt_Item))
            guarded("Tfrm_Item_Cost.ItemExit", [this] { ItemLeft(); });
        else if (event->type() == QEvent::MouseButtonDblClick)
            guarded("Tfrm_Item_Cost.ItemDblClick", [this] { PickItem(); });
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

// Serves both as the picker's exit handler and as Calculate's way to refresh the plant label.
// Without the bLocking test the two would call each other without end.
void Tfrm_Item_Cost::PlantLeft() {
    Select_Plant->Do_Tran(Select_Plant);
    if (!bLocking)
        Calculate();
}

// Puts the trimmed code back and shows its description. A blank code clears the label and a code
// without a description shows the not-defined text; the costs are recalculated in either case,
// unless Calculate made the call.
void Tfrm_Item_Cost::ItemLeft() {
    const QString code = Edt_Item->text().trimmed();
    Edt_Item->setText(code);
    if (!code.isEmpty()) {
        QString description;
        Get_Item_Desc(code, description);
        Lbl_Item->setText(description.isEmpty() ? Translate_Word(QStringLiteral("ITEM NOT DEFINED"))
                                                : description);
    } else {
        Lbl_Item->clear();
    }
    if (!bLocking)
        Calculate();
}

void Tfrm_Item_Cost::RangeChanged() {
    if (!bLocking && Range_Text_Recalculates(Edt_Range->text()))
        Calculate();
}

void Tfrm_Item_Cost::PickItem() {
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                                        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")},
                                         {QStringLiteral("GROUP_CODE"), QString()},
                                         {QStringLiteral("Unit_Code"), 2}},
                                        true, this);
    // Setting the text neither looks up the description nor recalculates; ItemLeft does both when
    // the edit loses focus. A result without ITEM_CODE puts 0 in the edit.
    Edt_Item->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), QStringLiteral("0")).toString());
}

void Tfrm_Item_Cost::Calculate() {
    // Zeroed first, so a calculation that throws leaves zeros on the screen and not the figures of
    // the previous item.
    for (QLabel* figure : {Lbl_Material, Lbl_Transport, Lbl_Tkarot, Lbl_Total})
        figure->setText(Item_Cost_Text(0));
    const int plant = Item_Cost_Plant(Select_Plant->text());
    const QString item = Edt_Item->text().trimmed();
    const int distance = Range_Distance(Edt_Range->text());
    // The plant goes back as the number actually used, the item trimmed. The range is left as
    // typed, since changing its text here would fire RangeChanged again.
    Select_Plant->setText(QString::number(plant));
    Edt_Item->setText(item);
    bLocking = true;
    PlantLeft();
    ItemLeft();
    bLocking = false;
    // Override cursors stack, so this one needs exactly one restore on either way out of
    // Item_Cost. The catch block exists for that alone and passes the exception on.
    if (!item.isEmpty())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    ItemCostFigures f;
    try {
        f = Item_Cost(item, plant, distance, transContract, avg_truck_size, caches);
    } catch (...) {
        if (!item.isEmpty())
            QApplication::restoreOverrideCursor();
        throw;
    }
    if (!item.isEmpty())
        QApplication::restoreOverrideCursor();
    Lbl_Material->setText(Item_Cost_Text(f.material));
    Lbl_Transport->setText(Item_Cost_Text(f.transport));
    Lbl_Tkarot->setText(Item_Cost_Text(f.addition));
    Lbl_Total->setText(Item_Cost_Text(f.total));
}
