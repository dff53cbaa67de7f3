/*
 * Runs a dialog in which the operator types what was added by hand to a batch. The caller sets the
 * plant, the unit and prod_qnt before showing, because showing is what reads the hand-fed silos
 * and builds one row per silo. m_silos and silos run in parallel, index by index, and the OK
 * button relies on that when it hands the typed texts over for saving. With no hand-fed silo the
 * dialog accepts itself, so a caller waiting for the close is not held up.
 */
#include "plant/forms/frm_manual_wght.h"

#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// Two decimals are written first, so the text has a decimal point and the pattern can cut zeros at
// the end without touching whole tens: 12.50 becomes 12.5, 3.00 becomes 3 and 100.00 becomes 100.
QString num(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

Tfrm_manual_wght::Tfrm_manual_wght(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_manual_wght"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(word("Manually Entered Materials"));
    resize(640, 420);
    font_size1 = ini::concrete::font1Size();

    auto* layout = new QVBoxLayout(this);
    auto* header = Make_Named<QWidget>(this, "pnl_header");
    header->setStyleSheet(QStringLiteral("background: yellow;"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->addStretch(1);
    for (const char* caption : {"Qty / Unit", "Total Qty", "Qty Batched"})
        headerRow->addWidget(new QLabel(word(caption), header));
    layout->addWidget(header);

    Sb_Manual = Make_Named<QScrollArea>(this, "Sb_Manual");
    Sb_Manual->setWidgetResizable(true);
    layout->addWidget(Sb_Manual, 1);

    auto* bottom = Make_Named<QWidget>(this, "Panel2");
    auto* bottomRow = new QHBoxLayout(bottom);
    auto* label = new QLabel(word("Enter the Quantities  That Were Added Manualy to The Batch "), bottom);
    label->setObjectName(QStringLiteral("Label4"));
    bottomRow->addWidget(label, 1);
    BTN_EXIT = Make_Named_Captioned<TXQ_PIC_BTN>(bottom, "BTN_EXIT", word("OK"));
    BTN_EXIT->OnClick = [this](QObject*) { guarded("BTN_EXIT", [this] { BTN_EXITClick(); }); };
    bottomRow->addWidget(BTN_EXIT);
    layout->addWidget(bottom);

    StatusBar1 = Make_Named<QStatusBar>(this, "StatusBar1");
    layout->addWidget(StatusBar1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this, [this] { showClock(); });
}

void Tfrm_manual_wght::showClock() {
    const QDateTime now = QDateTime::currentDateTime();
    StatusBar1->showMessage(QLocale().toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                            QLocale().toString(now.time(), QLocale::ShortFormat));
}

void Tfrm_manual_wght::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    Silo_height = 40;
    m_silos = Hand_Fed_Silos(Plant_num, Bu_num);
    if (m_silos.isEmpty()) {
        // accept() waits for the next turn of the event loop, so the dialog is not closed while
        // its own show event is still running. No rows are built and the clock timer stays off.
        QTimer::singleShot(0, this, &QDialog::accept);
        return;
    }
    if (m_silos.size() > kMaxRows) {
        Write_Log(QStringLiteral("Manual weighing: %1 hand-fed silos, the first %2 shown")
                      .arg(m_silos.size())
                      .arg(kMaxRows),
                  QStringLiteral("BATCH"));
        // The list is cut together with the rows, so saving pairs 20 entries with 20 silos; with
        // 23 hand-fed silos the last 3 are neither shown nor passed on.
        m_silos = m_silos.mid(0, kMaxRows);
    }
    buildRows();
    showClock();
    Timer1->start();
}

void Tfrm_manual_wght::buildRows() {
    auto* rows = new QWidget(Sb_Manual);
    auto* column = new QVBoxLayout(rows);
    QFont font = rows->font();
    font.setPointSize(font_size1);
    // setWidget below deletes the previous container and its edits, so the old row pointers are
    // dropped here before new ones are collected.
    silos.clear();
    no_of_silos = int(m_silos.size());
    for (int i = 0; i < m_silos.size(); ++i) {
        const HandFedSilo& h = m_silos[i];
        const QString n = QString::number(i + 1);
        TMan_Silo_Obj row;
        row.Silo_num = h.siloNum;
        row.Silo_Serial = i + 1;
        row.Qnt_Req = h.qntReq;
        row.silo_desc = h.rawMatDesc + QLatin1Char(' ') + word("in silo") + QLatin1Char(' ') + h.siloDesc +
                        QLatin1Char('(') + QString::number(h.siloNum) + QLatin1Char(')');
        row.Grp_box = new QWidget(rows);
        row.Grp_box->setFixedHeight(Silo_height);
        row.Grp_box->setFont(font);
        auto* line = new QHBoxLayout(row.Grp_box);
        line->setContentsMargins(2, 2, 2, 2);
        row.Pnl_Silo_Desc =
            new QLabel(h.rawMatDesc + QStringLiteral(" (") + h.siloDesc + QLatin1Char(')'), row.Grp_box);
        row.Pnl_Silo_Desc->setObjectName(QStringLiteral("Silo_Desc_") + n);
        row.Pnl_Silo_Desc->setFixedWidth(220);
        line->addWidget(row.Pnl_Silo_Desc);
        line->addStretch(1);
        auto readOnly = [&](const QString& name, const QString& text) {
            auto* e = new QLineEdit(text, row.Grp_box);
            e->setObjectName(name);
            e->setReadOnly(true);
            e->setFixedWidth(50);
            line->addWidget(e);
            return e;
        };
        // The quantity per unit divides by prod_qnt, so it is left blank when that is 0 or less. A
        // silo asking 12.5 for a prod_qnt of 5 shows 2.5.
        row.Edt_Req_Unit = readOnly(
            QStringLiteral("REQUNIT_") + n,
            prod_qnt > 0 ? num(Round_By(QStringLiteral("R"), h.qntReq / prod_qnt, 0.01)) : QString());
        row.Edt_Req = readOnly(QStringLiteral("REQ_") + n, num(h.qntReq));
        row.Edt_Actual = new QLineEdit(QStringLiteral("*"), row.Grp_box);
        row.Edt_Actual->setObjectName(QStringLiteral("Pnl_ACTUAL_") + n);
        row.Edt_Actual->setFixedWidth(50);
        line->addWidget(row.Edt_Actual);
        column->addWidget(row.Grp_box);
        silos.append(row);
    }
    column->addStretch(1);
    Sb_Manual->setWidget(rows);
    if (!silos.isEmpty())
        silos.first().Edt_Actual->setFocus();
}

// The texts are passed on as typed, in row order, with an untouched row still holding its "*";
// parsing them is left to the save. The save comes before accept(), because closing lets the
// discharge go on.
void Tfrm_manual_wght::BTN_EXITClick() {
    QStringList entries;
    for (const TMan_Silo_Obj& row : silos)
        entries << row.Edt_Actual->text();
    Save_Hand_Fed_Quantities(Plant_num, Bu_num, m_silos, entries);
    accept();
}
