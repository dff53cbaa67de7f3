#include "production/forms/stock/entry_form_parts.h"

#include "core/runtime/translate.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QLabel>
#include <QLineEdit>

namespace entry_forms {

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

TSlctAdo* picker(QWidget* parent, const char* name, const char* code, const char* desc) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->EMPTY_SELECT = tr_("(Empty)");
    p->Sel_Code_FNAME = QLatin1String(code);
    p->Sel_Desc_FNAME = QLatin1String(desc);
    p->Loc_Sql = QStringLiteral(" and ") + p->Sel_Code_FNAME + QStringLiteral(" = ");
    p->Sel_Order_By = p->Sel_Code_FNAME;
    return p;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

int codeOf(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool isNumber(const QString& text) {
    bool ok = false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&ok);
    return ok;
}

} // namespace entry_forms
