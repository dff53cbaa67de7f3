/*
 * Offers the fonts of a font file in a combo box or a tree list, and remembers on a control which
 * font number it was given. The index in the loaded list serves as item data.
 */
#include "screens/forms/controls/font_targets.h"

#include <QComboBox>
#include <QTreeWidget>

bool Load_Font_File(const QString& fileName, QComboBox* combo) {
    TFontList fonts;
    const bool ok = Load_Font_File(fileName, fonts);
    for (size_t i = 0; i < fonts.size(); ++i)
        combo->addItem(fonts[i].caption, int(i));
    return ok;
}

bool Load_Font_File(const QString& fileName, QTreeWidget* list) {
    TFontList fonts;
    const bool ok = Load_Font_File(fileName, fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        auto* item = new QTreeWidgetItem(list, {fonts[i].caption, fonts[i].subCaption});
        item->setData(0, Qt::UserRole, int(i));
        item->setFont(0, fonts[i].font());
        item->setForeground(0, fonts[i].color());
    }
    return ok;
}

bool Apply_Font_Number(QWidget* control, int number) {
    // Looked up before the control is touched, so an unknown number leaves font, colours and
    // stored number alone.
    const TFontItem* font = Font_Of_Number(number);
    if (!font)
        return false;
    control->setFont(font->font());
    // The designer stores the number back; a look comparison could not tell equal-looking entries apart.
    control->setProperty(kFontNumberProperty, number);
    // Three text roles are set because different kinds of widgets draw their text with different
    // ones.
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, font->color());
    p.setColor(QPalette::Text, font->color());
    p.setColor(QPalette::ButtonText, font->color());
    control->setPalette(p);
    return true;
}

int Font_Number_Of(const QWidget* control) {
    bool ok = false;
    const int n = control->property(kFontNumberProperty).toInt(&ok);
    // The result 0 can also mean that font 0 was applied.
    return ok ? n : 0;
}
