/*
 * Builds the lists of entries from which record panels are made, and checks the number typed into
 * the first one. Field entries come from Trlr_Record_Entries and are only filtered here. Code
 * entries are made by codeEntry, which takes their places and fonts from the kind's XQKIND row.
 * The line number must stay the first code entry, because Check_Info_List_Key looks only at the
 * front of the list.
 */
#include "screens/records/record_panel.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/show_msg.h"
#include "screens/records/trailers.h"

namespace {

// One code entry from the kind's row: the columns named prefix + TOP, LEFT, WIDTH, HEIGHT and CFONT
// place the edit, labelPrefix + TOP, LEFT, WIDTH, HEIGHT the caption.
std::unique_ptr<TInfo> codeEntry(TQZRZQQuery* kind, int kindId, const QString& field, const QString& caption,
                                 int type, const QString& text, const QString& prefix,
                                 const QString& labelPrefix, const QString& labelFont) {
    auto info = std::make_unique<TInfo>();
    info->FIELDNAME = field;
    info->FIELDDISPLAYLABEL = caption;
    info->TheHINT = caption;
    info->FIELDTYPEID = type;
    info->text = text;
    info->KindId = kindId;
    // Field number 0 and fonts -1 are the starting values; the fonts are replaced below when the
    // kind has a row.
    info->FieldId = 0;
    info->Font = -1;
    info->LABELFONT = -1;
    // Without a kind row the entry still carries its name, type and text, but no position or size
    // is set.
    if (kind == nullptr || kind->IsEmpty())
        return info;
    const auto num = [&](const QString& name) { return int(kind->FieldByName(name).AsInteger()); };
    // Column names are put together: prefix CODE gives CODETOP, labelPrefix CODELABEL gives
    // CODELABELTOP. The caption's font column does not follow this pattern and is passed by its
    // full name.
    info->Top = num(prefix + "TOP");
    info->Left = num(prefix + "LEFT");
    info->wIDth = num(prefix + "WIDTH");
    info->height = num(prefix + "HEIGHT");
    info->Font = num(prefix + "CFONT");
    info->LABELTOP = num(labelPrefix + "TOP");
    info->LABELLEFT = num(labelPrefix + "LEFT");
    info->LABELWIDTH = num(labelPrefix + "WIDTH");
    info->LABELHEIGHT = num(labelPrefix + "HEIGHT");
    info->LABELFONT = num(labelFont);
    info->HEBREW_ENABLED = kind->FieldByName(QStringLiteral("HEBREW_ENABLED")).AsString();
    return info;
}

std::unique_ptr<TQZRZQQuery> openKind(int kindId) {
    return Open_Sql(QStringLiteral("select * from XQKIND where KINDID = :K"), {{"K", kindId}});
}

} // namespace

TInfoList Record_Entries(int kindId, const QString& record, bool allFields) {
    TInfoList entries = Trlr_Record_Entries(kindId, record);
    // Entries with GreedP of 0 or less stay. Removing an entry also destroys it, since the list
    // owns its entries.
    if (!allFields)
        std::erase_if(entries, [](const std::unique_ptr<TInfo>& info) { return info->GreedP > 0; });
    return entries;
}

TInfoList Tran_Code_Entries(int kindId, int lineId, const QString& description) {
    // The query lives only for this call; the entries keep the numbers they have read from it.
    const auto kind = openKind(kindId);
    TInfoList list;
    list.push_back(codeEntry(kind.get(), kindId, QStringLiteral("LINEID"), QStringLiteral("Code"),
                             FieldTypeCode::Integer, QString::number(lineId), QStringLiteral("CODE"),
                             QStringLiteral("CODELABEL"), QStringLiteral("CODECLABELFONT")));
    list.push_back(codeEntry(kind.get(), kindId, QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION"),
                             FieldTypeCode::Text, description, QStringLiteral("DESCRIPTION"),
                             QStringLiteral("DESCLABEL"), QStringLiteral("DESCRIPTIONCLABELFONT")));
    return list;
}

TInfoList Trlr_Code_Entries(int kindId, int recordId) {
    const auto kind = openKind(kindId);
    TInfoList list;
    list.push_back(codeEntry(kind.get(), kindId, QStringLiteral("LINEID"), QStringLiteral("Record No"),
                             FieldTypeCode::Integer, QString::number(recordId), QStringLiteral("CODE"),
                             QStringLiteral("CODELABEL"), QStringLiteral("CODECLABELFONT")));
    return list;
}

bool Check_Info_List_Key(const TInfoList& codeEntries) {
    if (codeEntries.empty()) {
        Show_Msg(QStringLiteral("Info List Not Assigned"));
        return false;
    }
    // The edit holds what the user typed; the entry's text is what the line was opened with.
    const TInfo& key = *codeEntries.front();
    // Before a control exists, ME is null and the opening text is checked instead. Blanks around
    // the number are allowed, because the text is trimmed before the check.
    const QString text = key.ME ? key.ME->property("text").toString() : key.text;
    return Check_Field_Value(FieldTypeCode::Integer, text.trimmed());
}
