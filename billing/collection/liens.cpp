/*
 * Builds the selection for the list of liens, saves liens and moves them from one status to
 * another. The status table steers both writes: the line of the current status decides who may
 * change a lien, and the line of the status being set gives the active flag. Save_Lien sets status
 * and flag only on a new lien; later they change through Confirm_Lien_Operation, which commits the
 * operation's row and the lien's update together. Refusals come back as texts before anything is
 * written.
 */
#include "billing/collection/liens.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/money/customer_debt.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/text_clean.h"
#include "core/values/value_readers.h"

namespace {

// A whole number of 0 or more; an empty text is no value.
bool wholeNumber(const QString& text, int& value) {
    bool ok = false;
    // value is overwritten even when the text is refused, so it may be used only after a true
    // result.
    value = text.trimmed().toInt(&ok);
    return ok && value >= 0;
}

// An empty or unreadable text becomes 0, while a negative number is kept as it is.
int numberOrZero(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// The parts hold no joining word themselves; the join puts " and " between them. Customer 12 with
// a lowest status of 1 gives LN_CUST_CODE=12 and LN_STATUS >= 1, followed by the dates. The parsed
// numbers are written, not the typed texts. On a refusal sql stays empty, whatever was gathered
// before.
LienCondition Build_Lien_Condition(const LienRange& r) {
    LienCondition c;
    QStringList parts;
    int value = 0;
    if (!r.customer.trimmed().isEmpty()) {
        if (!wholeNumber(r.customer, value)) {
            c.refusal = QStringLiteral("The Customer Code have to be numeric!");
            return c;
        }
        parts << QStringLiteral(" LN_CUST_CODE=") + QString::number(value);
    }
    // An empty bound is left out, so either end of the status range can stay open. The two bounds
    // are not compared with each other.
    for (const auto& [text, op] : {std::pair{r.statusFrom, ">="}, std::pair{r.statusTo, "<="}}) {
        if (text.trimmed().isEmpty())
            continue;
        if (!wholeNumber(text, value)) {
            c.refusal = QStringLiteral("The Status have to be numeric!");
            return c;
        }
        parts << QStringLiteral(" LN_STATUS %1 %2").arg(QLatin1String(op)).arg(value);
    }
    // The date limits are there for every range, so an accepted condition is never empty. The
    // choice All adds no test of the flag.
    QString dates = QStringLiteral(" LN_ACTIVE_DATE >= ") + Sql_Date(0, r.from.datePart()) +
                    QStringLiteral(" And LN_ACTIVE_DATE <= ") + Sql_Date(0, r.to.datePart().addDays(1));
    if (r.active == LienActiveChoice::Active)
        dates += QStringLiteral(" and LN_ACTIVE='T'");
    else if (r.active == LienActiveChoice::NotActive)
        dates += QStringLiteral(" and LN_ACTIVE='F'");
    parts << dates;
    c.sql = parts.join(QStringLiteral(" and "));
    return c;
}

QString Lien_Status_Active(int status, bool* found) {
    QString description, data;
    const bool has = Get_Val_Row(kLienStatusTable, status, description, data);
    // Both an inactive status and an unlisted one return "F"; found, which may be null, tells them
    // apart.
    if (found)
        *found = has;
    // Without the line a lien does not count.
    return has && data.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? QStringLiteral("T")
                                                                         : QStringLiteral("F");
}

bool Can_Modify_Lien(int status) {
    int group = 0;
    // Without a group on the status's line the answer is left to Is_User_In_Group for group 0.
    if (!Get_Val_Fld_Int(kLienStatusTable, status, QStringLiteral("MODIFY_GROUP"), group))
        group = 0;
    return Is_User_In_Group(group);
}

LienSave Save_Lien(const LienEntry& e, int currentStatus) {
    LienSave s;
    // The permission is tested before the fields and depends on the status the caller passes, even
    // when the lien is new.
    if (!Can_Modify_Lien(currentStatus)) {
        s.refusal = QStringLiteral("Not Memebr of the Modify Group");
        return s;
    }
    if (e.customer.trimmed().isEmpty())
        s.refusal = QStringLiteral("Customer Code Is Missing");
    else if (e.type.trimmed().isEmpty())
        s.refusal = QStringLiteral("Lien Type Is Missing");
    else if (e.realAmount.trimmed().isEmpty())
        s.refusal = QStringLiteral("Real Amount Value Is Missing");
    if (!s.refusal.isEmpty())
        return s;
    // Read once, so a new lien's entry and modification times are identical.
    const DateTime now = Now();
    const int user = Current_User_Id();
    const int customer = numberOrZero(e.customer);
    if (e.id == 0) {
        s.id = int(Next_Counter(0, CounterType::Liens));
        Insert_Sql_Row(QStringLiteral("XQ_LIENS"),
                       {{QStringLiteral("LN_ID"), s.id},
                        {QStringLiteral("LN_STATUS"), 0},
                        {QStringLiteral("LN_ACTIVE"), Lien_Status_Active(0)},
                        {QStringLiteral("LN_REMARK"), e.remark},
                        {QStringLiteral("LN_TYPE"), numberOrZero(e.type)},
                        {QStringLiteral("LN_SITE_NUMBER"), numberOrZero(e.site)},
                        {QStringLiteral("LN_CUST_CODE"), customer},
                        {QStringLiteral("LN_ENTRY_DATETIME"), now.days()},
                        {QStringLiteral("LN_MODIF_DATETIME"), now.days()},
                        {QStringLiteral("LN_REAL_AMOUNT"), Str_To_Float_Def(e.realAmount, 0)},
                        {QStringLiteral("LN_CALC_AMOUNT"), Str_To_Float_Def(e.calcAmount, 0)},
                        {QStringLiteral("LN_ACTIVE_DATE"), double(e.expiry.dayNumber())},
                        {QStringLiteral("LN_ENTER_BY"), user},
                        {QStringLiteral("LN_MODIF_BY"), user},
                        {QStringLiteral("LN_REFERENCE"), e.reference}});
    } else {
        // Customer, status, active flag and the entry's own time and user are not part of this
        // update, so editing a lien leaves them as they are stored.
        s.id = e.id;
        Exec_Sql(
            QStringLiteral("update XQ_LIENS set LN_REMARK = :RM, LN_TYPE = :T, LN_SITE_NUMBER = :S, "
                           "LN_MODIF_DATETIME = :NOW, LN_REAL_AMOUNT = :RA, LN_CALC_AMOUNT = :CA, "
                           "LN_ACTIVE_DATE = :AD, LN_MODIF_BY = :U, LN_REFERENCE = :RF where LN_ID = :ID"),
            {{"RM", e.remark},
             {"T", numberOrZero(e.type)},
             {"S", numberOrZero(e.site)},
             {"NOW", now.days()},
             {"RA", Str_To_Float_Def(e.realAmount, 0)},
             {"CA", Str_To_Float_Def(e.calcAmount, 0)},
             {"AD", double(e.expiry.dayNumber())},
             {"U", user},
             {"RF", e.reference},
             {"ID", e.id}});
    }
    // Runs after the row is written, so that the recomputation can take the new amounts in. A
    // customer number of 0 or less is skipped.
    if (customer > 0)
        Recalc_Cust_Shd_Debit(customer);
    return s;
}

QString Confirm_Lien_Operation(const LienOperation& op) {
    if (!Can_Modify_Lien(op.currentStatus))
        return QStringLiteral("Not Memebr of the Modify Group");
    // The type is a line of the operation types; none is stored as 0.
    const QString type = op.operationType.trimmed();
    int typeLine = 0;
    QString description, data;
    // The type is checked only when one is given, so typeLine keeps its 0 for an empty text. The
    // table is read only once the text has passed as a number.
    if (!type.isEmpty() &&
        (!wholeNumber(type, typeLine) || !Get_Val_Row(kLienOperationsTable, typeLine, description, data)))
        return QStringLiteral("Operation Type Not Found");
    const int newStatus = numberOrZero(op.newStatus);
    bool listed = false;
    // Read before the transaction opens; listed decides below whether the lien moves at all.
    const QString active = Lien_Status_Active(newStatus, &listed);
    DbTransaction trn;
    // The operation is recorded even when the new status is not listed. The day and the time of
    // day come from separate values and are added: day number 45000 with 18:00 is stored as
    // 45000.75.
    Insert_Sql_Row(
        QStringLiteral("XQ_LIENS_OPER"),
        {{QStringLiteral("LNO_ID"), op.lien},
         {QStringLiteral("LNO_ENTRY_DATETIME"), Now().days()},
         {QStringLiteral("LNO_ACTIVE_DATETIME"), op.activeDay.dayNumber() + op.activeTime.timeFraction()},
         {QStringLiteral("LNO_PREV_STAT"), op.currentStatus},
         {QStringLiteral("LNO_NEW_STAT"), newStatus},
         {QStringLiteral("LNO_OPER_TYPE"), typeLine},
         {QStringLiteral("LNO_REMARK"), op.remark},
         {QStringLiteral("LNO_ENTER_BY"), Current_User_Id()}});
    // With an unlisted status the lien keeps its old status and flag, so the "F" returned for a
    // missing line is never written here.
    if (listed)
        Exec_Sql(QStringLiteral("update XQ_LIENS set LN_STATUS = :S, LN_ACTIVE = :A where LN_ID = :ID"),
                 {{"S", newStatus}, {"A", active}, {"ID", op.lien}});
    trn.commit();
    return {};
}
