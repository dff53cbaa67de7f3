/*
 * Fills a check list from a value table on first show and turns the ticks back into line numbers
 * on Ok. The number travels inside the item text, in front of a separator, so filling and reading
 * back must agree on that format. Active_features is both input and result, and must be set before
 * the first show, the only time the ticks are taken from it.
 */
#include "customers/forms/sites/sites_features_form.h"

#include "core/db/db_statements.h"
#include "core/runtime/guard.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString kSeparator = QStringLiteral("->");
}

Tfrm_get_features::Tfrm_get_features(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_get_features"));
    setWindowTitle(QStringLiteral("Get Truck Features"));
    chklst_features = Make_Named<QListWidget>(this, "chklst_features");
    bbtn_ok = Make_Named_Button(this, "bbtn_ok", "Ok");
    bbtn_cancel = Make_Named_Button(this, "bbtn_cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(chklst_features, 1);
    lay->addLayout(Button_Row({bbtn_ok, bbtn_cancel}));
    lay->addWidget(StatusBar1);
    connect(bbtn_ok, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_get_features.Ok", [this] { Ok(); }); });
    connect(bbtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_get_features::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt sends a show event on each later show too; a second fill would double the items and drop
    // unsaved ticks.
    if (m_shown)
        return;
    m_shown = true;
    guarded("Tfrm_get_features.FormShow", [this] {
        const auto q = Open_Sql(
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3605 order by LINEID"));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString line = QString::number(q->Fields(0).AsInteger());
            auto* item = new QListWidgetItem(line + kSeparator + q->Fields(1).AsString(), chklst_features);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Active_features.contains(line) ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void Tfrm_get_features::Ok() {
    QStringList checked;
    for (int i = 0; i < chklst_features->count(); ++i) {
        const QListWidgetItem* item = chklst_features->item(i);
        // Cuts at the first separator, so "12->Crane->long" gives "12" even though the description
        // holds a separator itself.
        if (item->checkState() == Qt::Checked)
            checked << item->text().section(kSeparator, 0, 0);
    }
    Active_features = checked;
    accept();
}
