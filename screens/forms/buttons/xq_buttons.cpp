/*
 * Gives picture buttons their look and passes their clicks on. A click reaches the button's
 * OnClick inside guarded. Start_Picture_Button works from Btn_Kind, which must be set before the
 * call, and looks up the bitmap through Picture_File; with an empty kind, picture and caption stay
 * as they are.
 */
#include "screens/forms/buttons/xq_buttons.h"

#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "platform/paths.h"
#include "screens/layout/shortcuts.h"

#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

QString Picture_File(const QString& name) {
    const QString folder = generalSettings().picDir.trimmed();
    // A folder setting of one character or none, such as "/", counts as not set, and no directory
    // is searched.
    if (folder.size() <= 1)
        return {};
    const QDir dir(Local_Path(folder));
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    // For file systems that regard case: "OK.Bmp" still finds a file stored as "ok.bmp".
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

TXQ_PIC_BTN::TXQ_PIC_BTN(QWidget* owner) : QPushButton(owner) {
    resize(75, 25);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
        guarded("TXQ_PIC_BTN.Click", [this] {
            // OnClick is looked up at the click, so a handler exchanged after construction takes
            // effect.
            if (OnClick)
                OnClick(this);
        });
    });
}

// Hovered, the caption is bold and underlined; left, it returns to the plain style.
static void hoverStyle(QPushButton* b, bool on) {
    QFont f = b->font();
    f.setBold(on);
    f.setUnderline(on);
    b->setFont(f);
}

void TXQ_PIC_BTN::enterEvent(QEnterEvent* e) {
    hoverStyle(this, true);
    QPushButton::enterEvent(e);
}

void TXQ_PIC_BTN::leaveEvent(QEvent* e) {
    hoverStyle(this, false);
    QPushButton::leaveEvent(e);
}

void Start_Picture_Button(TXQ_PIC_BTN* btn) {
    const GeneralSettings& s = generalSettings();
    QString kind = btn->Btn_Kind.toUpper();
    if (!kind.isEmpty()) {
        if (btn->BTN_STANDART && kind == QLatin1String("OK"))
            btn->setDefault(true);
        if (s.rightToLeft) {
            // "L_NEXT" becomes "R_NEXT" and the reverse; the else keeps a swapped kind from being
            // swapped back.
            if (kind.startsWith(QLatin1String("L_")))
                kind.replace(0, 2, QStringLiteral("R_"));
            else if (kind.startsWith(QLatin1String("R_")))
                kind.replace(0, 2, QStringLiteral("L_"));
        }
        const QString pic = Picture_File(kind + QStringLiteral(".Bmp"));
        if (!pic.isEmpty())
            btn->setIcon(QIcon(pic));
        const QString caption = btn->text();
        // A caption of "NONE", in any case, asks for a button without text; an empty caption takes
        // the kind instead.
        if (caption.toUpper() == QLatin1String("NONE"))
            btn->setText(QString());
        else if (!caption.isEmpty())
            btn->setText(Translate_Word(caption));
        else
            btn->setText(Translate_Word(kind));
        if (btn->BTN_STANDART) {
            // The swapped kind is what gets stored, "R_NEXT" as "R_next", so a second
            // right-to-left run would swap it again.
            btn->Btn_Kind = kind.left(1) + kind.mid(1).toLower();
            QFont f = btn->font();
            f.setBold(true);
            btn->setFont(f);
        }
    }
    // Design mode reaches every picture button but OK, named ones too: those take form assignments.
    if (shortcutState().designMode && kind != QLatin1String("OK")) {
        btn->setToolTip(QStringLiteral("BMP File:") + s.picDir + QStringLiteral("/") + kind +
                        QStringLiteral(".bmp"));
    }
}
