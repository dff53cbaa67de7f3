/*
 * Fills a combo box from an SQL query and reads or sets its selection by code.
 * Prepare_for_selection turns each row into a description and a code record; the records sit in
 * m_items, while the combo's items point to them. The read and set methods find their codes
 * through those pointers, so the two lists have to be emptied and filled together. Sel_Sql, the
 * field names and Sel_Str_Code must be set before filling.
 */
#include "screens/forms/lookup/cmbx_select.h"

#include "core/db/db_query.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

#include <algorithm>
#include <memory>
#include <vector>

TCMBX_Select::TCMBX_Select(QWidget* owner) : QComboBox(owner) {
    EMPTY_SELECT = generalSettings().emptySelect;
    NotFound_Select = generalSettings().notFoundSelect;
    setCursor(Qt::PointingHandCursor);
    setEditable(false); // a list to choose from, no free typing
}

TCMBX_Select::~TCMBX_Select() {
    // The combo's items carry plain pointers to the records, so they go before the records do.
    clear();
    Free_Strings_Objects(&m_items);
}

bool TCMBX_Select::Prepare_for_selection(QObject*) {
    struct Row {
        QString description;
        std::unique_ptr<TItem_object> item;
    };
    try {
        TQZRZQQuery q;
        if (!Sel_DATAbaseNAME.isEmpty())
            q.setDatabasename(Sel_DATAbaseNAME);
        q.setSqlText(Sel_Sql.join(QLatin1Char('\n')));
        Show_Debug_Msg(q.sqlText());
        q.Open();
        const int code = q.FieldByName(Sel_Code_FNAME).index();
        const int desc = q.FieldByName(Sel_Desc_FNAME).index();
        // Rows are collected aside first: an error while reading leaves the present items
        // untouched, and the unique pointers free the records read so far.
        std::vector<Row> rows;
        for (q.First(); !q.Eof(); q.Next()) {
            auto item = std::make_unique<TItem_object>();
            if (Sel_Str_Code)
                item->str_value = q.Fields(code).AsString().trimmed();
            else
                item->Int_value = int(q.Fields(code).AsInteger());
            rows.push_back({q.Fields(desc).AsString().trimmed(), std::move(item)});
        }
        clear();
        Free_Strings_Objects(&m_items);
        // Shown in the order of their descriptions; equal descriptions keep the rows' order.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return QString::compare(a.description, b.description, Qt::CaseInsensitive) < 0;
        });
        for (Row& r : rows) {
            // Ownership passes from the row to m_items here; the combo item only refers to the
            // record.
            TItem_object* item = r.item.release();
            m_items << item;
            addItem(r.description, QVariant::fromValue<QObject*>(item));
        }
        return true;
    } catch (const std::exception& e) {
        Show_Msg(QStringLiteral("Error preparing selection: ") + User_Error_Text(e));
        return false;
    }
}

const TItem_object* TCMBX_Select::selectedItem() const {
    if (count() == 0 || currentIndex() < 0)
        return nullptr;
    return qobject_cast<const TItem_object*>(currentData().value<QObject*>());
}

// In text mode the integer code was never filled, so a selected item gives 0 here, not -1.
int TCMBX_Select::read_int_val() const {
    const TItem_object* item = selectedItem();
    return item ? item->Int_value : -1;
}

QString TCMBX_Select::read_str_val() const {
    const TItem_object* item = selectedItem();
    return item ? item->str_value : QString();
}

void TCMBX_Select::set_int_val(int int_value_prm) {
    setCurrentIndex(-1);
    for (int i = 0; i < count(); ++i) {
        const auto* item = qobject_cast<const TItem_object*>(itemData(i).value<QObject*>());
        if (item && item->Int_value == int_value_prm) {
            setCurrentIndex(i);
            return;
        }
    }
}

// The comparison is exact and case-sensitive. Codes were trimmed when loaded, so "A1 " with a
// trailing blank finds nothing and the first item stays.
void TCMBX_Select::set_str_val(const QString& str_value_prm) {
    setCurrentIndex(count() > 0 ? 0 : -1);
    for (int i = 0; i < count(); ++i) {
        const auto* item = qobject_cast<const TItem_object*>(itemData(i).value<QObject*>());
        if (item && item->str_value == str_value_prm) {
            setCurrentIndex(i);
            return;
        }
    }
}
