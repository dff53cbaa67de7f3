/*
 * Keeps three forms of one choice in step: the radio buttons, the number field and
 * Option_selected. A click on a button writes its number into the field, and leaving the field
 * checks the button of that number. An option's position in the list is its button id, its typed
 * number and its result, so the order of the Add_Option calls decides what each number means.
 * Confirming checks the range and closes; exiting closes without touching Confirmed.
 */
#include "plant/forms/frm_change_silo.h"

#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The click handlers keep the name pointer itself, not a copy of the text, so pass a string
// literal or text that outlives the button.
TXQ_PIC_BTN* button(QWidget* parent, const char* name, const char* caption, std::function<void()> onClick) {
    auto* b = new TXQ_PIC_BTN(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(word(caption));
    b->OnClick = [onClick, name](QObject*) { guarded(name, onClick); };
    b->OnDblClick = [onClick, name](QObject*) { guarded(name, onClick); };
    return b;
}

} // namespace

TFrm_Change_silo::TFrm_Change_silo(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Change_silo"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(word("Change Silo"));
    auto* layout = new QVBoxLayout(this);

    Panel1 = Make_Named<QWidget>(this, "Panel1");
    auto* top = new QVBoxLayout(Panel1);
    Label2 = new QLabel(word("Flow problem was found on this silo"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Lbl_empty_silo = Make_Named<QLabel>(Panel1, "Lbl_empty_silo");
    QFont bold = Lbl_empty_silo->font();
    bold.setBold(true);
    Lbl_empty_silo->setFont(bold);
    auto* select = new QHBoxLayout;
    Label1 = new QLabel(word("Select one of the options : "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The 0 matches the initial Option_selected, so confirming at once takes option 0, provided an
    // option was added.
    edt_select_silo = new QLineEdit(QStringLiteral("0"), Panel1);
    edt_select_silo->setObjectName(QStringLiteral("edt_select_silo"));
    edt_select_silo->setMaximumWidth(60);
    connect(edt_select_silo, &QLineEdit::editingFinished, this,
            [this] { guarded("edt_select_siloExit", [this] { edt_select_siloExit(); }); });
    select->addWidget(Label1);
    select->addWidget(edt_select_silo);
    select->addStretch(1);
    top->addWidget(Label2);
    top->addWidget(Lbl_empty_silo);
    top->addLayout(select);
    layout->addWidget(Panel1);

    rdg_options = new QGroupBox(word("Selection List"), this);
    rdg_options->setObjectName(QStringLiteral("rdg_options"));
    new QVBoxLayout(rdg_options);
    m_group = new QButtonGroup(this);
    // idClicked comes from the user's clicks only; setChecked in edt_select_siloExit does not come
    // back through here.
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { guarded("rdg_optionsClick", [this, id] { rdg_optionsClick(id); }); });
    layout->addWidget(rdg_options, 1);

    auto* buttons = new QHBoxLayout;
    btn_confirm = button(this, "btn_confirm", "Confirm", [this] { btn_confirmClick(); });
    BTN_EXIT = button(this, "BTN_EXIT", "Exit", [this] { BTN_EXITClick(); });
    buttons->addWidget(btn_confirm);
    buttons->addStretch(1);
    buttons->addWidget(BTN_EXIT);
    layout->addLayout(buttons);

    StatusBar1 = Make_Status_Bar1(this);
    layout->addWidget(StatusBar1);
    Timer1 = Make_Named<QTimer>(this, "Timer1");
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("Timer1Timer", [this] { Form_Activated(this); }); });
    Timer1->start();
}

TFrm_Change_silo::~TFrm_Change_silo() = default;

void TFrm_Change_silo::Add_Option(const QString& text) {
    auto* option = new QRadioButton(text, rdg_options);
    option->setObjectName(QStringLiteral("option_%1").arg(m_options.size()));
    // The id is the list size before the append: the first option gets 0, the third gets 2. Append
    // after this line, or ids and list positions drift apart.
    m_group->addButton(option, int(m_options.size()));
    rdg_options->layout()->addWidget(option);
    m_options << option;
}

void TFrm_Change_silo::rdg_optionsClick(int index) {
    edt_select_silo->setText(QString::number(index));
    Option_selected = index;
}

void TFrm_Change_silo::rdg_optionsExit() {
    // checkedId is -1 while no button is checked; the earlier choice then stands.
    if (m_group->checkedId() >= 0)
        rdg_optionsClick(m_group->checkedId());
    btn_confirm->setFocus();
}

void TFrm_Change_silo::edt_select_siloExit() {
    bool ok = false;
    int typed = edt_select_silo->text().trimmed().toInt(&ok);
    // Text that is not a number counts as option 0.
    if (!ok)
        typed = 0;
    if (typed >= 0 && typed < m_options.size()) {
        m_options.at(typed)->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // A number beyond the list selects nothing.
        m_group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one call.
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    // An out-of-range number is kept on purpose of the later check: with three options, 7 is
    // stored here and btn_confirmClick then leaves Confirmed false.
    Option_selected = typed;
}

void TFrm_Change_silo::btn_confirmClick() {
    // With no options even 0 fails this test.
    Confirmed = Option_selected >= 0 && Option_selected < m_options.size();
    close();
}

void TFrm_Change_silo::BTN_EXITClick() {
    close();
}
