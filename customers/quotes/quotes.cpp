/*
 * Reads and writes the header rows of XQ_QUOTES for the quotes screen and decides when a change is
 * refused. A header travels as text: Load_Quote_Header turns the row into field texts, and
 * Save_Quote checks them and writes them back through headerColumns, which the insert and the
 * update share. A revision is a new row; the old row's QT_FORWARD_ID then points to it, and
 * Get_Prev_Quote follows that link backwards. For a status change, Quote_Status_Refusal comes
 * first and Apply_Quote_Status after the user's choice.
 */
#include "customers/quotes/quotes.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/sites/site_rows.h"
#include "core/types/date_routines.h"
#include "core/values/value_readers.h"
#include "customers/sites/sites.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// A code field as the OK writes it: 0 for an empty or non-numeric text.
int codeValue(const QString& text) {
    return Field_Number(text);
}

// Unlike codeValue, this keeps a bad text apart from a real 0: "0" gives 0, while "12a" gives no
// value, so the caller can refuse it.
std::optional<int> strictNumber(const QString& text) {
    int v = 0;
    return Is_Field_Number(text, &v) ? std::optional<int>(v) : std::nullopt;
}

QString notANumber(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed());
}

// The header's columns shared by the insert and the update.
SqlRow headerColumns(const QuoteHeader& h, int plant) {
    // Texts are cut to fixed lengths, so a longer one is shortened instead of refused: a
    // 60-character site name keeps its first 50. Dates lose their time of day and are stored as
    // day numbers. Quote number, status, winner, forward link and contract are not among these
    // columns, so an update of the header cannot touch them.
    return {{str("QT_BRANCH"), plant},
            {str("QT_CUST_CODE"), codeValue(h.custCode)},
            {str("QT_CUST_NAME"), h.custName.left(50)},
            {str("QT_PROJECT_NUM"), codeValue(h.project)},
            {str("QT_SITE_NAME"), h.siteName.left(50)},
            {str("QT_PROJECT_DESC"), h.projectDesc.left(80)},
            {str("QT_SITE_CSTATE_CODE"), h.siteState},
            {str("QT_SITE_CITY"), codeValue(h.siteCity)},
            {str("QT_SITE_CITY_NAME"), h.siteCityName.left(50)},
            {str("QT_SITE_ADDRESS"), h.siteAddress.left(50)},
            {str("QT_SITE_ZIP"), h.siteZip.left(15)},
            {str("QT_SITE_MIRROR_SITE"), codeValue(h.mirrorSite)},
            {str("QT_MAIL_CSTATE_CODE"), h.mailState},
            {str("QT_MAIL_CITY_CODE"), codeValue(h.mailCity)},
            {str("QT_MAIL_CITY_NAME"), h.mailCityName.left(50)},
            {str("QT_MAIL_ADDRESS"), h.mailAddress.left(50)},
            {str("QT_ZIP"), h.zip.left(15)},
            {str("QT_MAIL_FAX"), h.fax.left(15)},
            {str("QT_EMAIL"), h.email.left(50)},
            {str("QT_PHONE_1"), h.phone1.left(15)},
            {str("QT_PHONE_2"), h.phone2.left(15)},
            {str("QT_CONTACT_PERSON_CODE"), codeValue(h.contactPersonCode)},
            {str("QT_CONTACT_PERSON"), h.contactPerson.left(50)},
            {str("QT_SALESMAN"), codeValue(h.salesman)},
            {str("QT_TYPE"), codeValue(h.type)},
            {str("QT_PAY_TERMS"), codeValue(h.payTerms)},
            {str("QT_CURR"), codeValue(h.currency)},
            {str("QT_TRANS_CONTRACT"), codeValue(h.transContract)},
            {str("QT_DATE"), h.date.datePart().days()},
            {str("QT_VALID_UNTIL"), h.validUntil.datePart().days()},
            {str("QT_START_DATE"), h.startDate.datePart().days()},
            {str("QT_END_DATE"), h.endDate.datePart().days()}};
}

// Header codes are held as text, so an integer column becomes the digits that codeValue and
// strictNumber read again on saving.
QString number(TQZRZQQuery& q, const char* column) {
    return QString::number(bigintOf(q, str(column)));
}

// A prospect's contact persons, contact-log rows and competitors follow the quote to its revision.
void moveProspectRows(int from, int to) {
    // Prospects share customer code 0 and site code 0, so only the quote number tells the persons
    // of one quote from those of another.
    Exec_Sql(QStringLiteral("update XQ_CONTACT_PERSONS set CNP_QUOTE_ID = :NEW where CNP_CUST_CODE = 0 and "
                            "CNP_SITE_CODE = 0 and CNP_QUOTE_ID = :OLD"),
             {{"NEW", to}, {"OLD", from}});
    Exec_Sql(
        QStringLiteral("update XQ_CUST_CONTACTS set CCNT_REFERENCE_ID = :NEW where CCNT_CUSTOMER = 0 and "
                       "CCNT_SITE_CODE = 0 and CCNT_REFERENCE_ID = :OLD"),
        {{"NEW", to}, {"OLD", from}});
    // Competitors are keyed by the quote alone, so all of them move, registered accounts included,
    // and the revised quote keeps none.
    Exec_Sql(QStringLiteral("update XQ_QUOTE_CUSTOMERS set QTC_ID = :NEW where QTC_ID = :OLD"),
             {{"NEW", to}, {"OLD", from}});
}

} // namespace

int Default_Quote_State() {
    return ini::general::defCstateCode();
}

// For 10 March the quote is dated and starts on 10 March, and is valid and supplied until 10
// September. Code fields not set here stay empty, which a save writes as 0.
QuoteHeader Quote_Defaults(DateTime today) {
    QuoteHeader h;
    h.branch = ini::general::branch.text().trimmed();

    h.siteState = h.mailState = Default_Quote_State();
    h.date = h.startDate = today.datePart();
    h.validUntil = h.endDate = Add_Years_Months_Days(0, 6, 0, today.datePart());
    h.currency = str("0");
    return h;
}

std::optional<QuoteHeader> Load_Quote_Header(int quoteId) {
    const auto q = Open_Sql(QStringLiteral("select * from XQ_QUOTES where QT_ID = :Q"), {{"Q", quoteId}});
    if (q->IsEmpty())
        return std::nullopt;
    QuoteHeader h;
    h.branch = number(*q, "QT_BRANCH");
    h.custCode = number(*q, "QT_CUST_CODE");
    h.custName = textOf(*q, QStringLiteral("QT_CUST_NAME"));
    h.project = number(*q, "QT_PROJECT_NUM");
    h.siteName = textOf(*q, QStringLiteral("QT_SITE_NAME"));
    h.projectDesc = textOf(*q, QStringLiteral("QT_PROJECT_DESC"));
    h.siteState = intOf(*q, QStringLiteral("QT_SITE_CSTATE_CODE"));
    h.siteCity = number(*q, "QT_SITE_CITY");
    h.siteCityName = textOf(*q, QStringLiteral("QT_SITE_CITY_NAME"));
    h.siteAddress = textOf(*q, QStringLiteral("QT_SITE_ADDRESS"));
    h.siteZip = textOf(*q, QStringLiteral("QT_SITE_ZIP"));
    h.mirrorSite = number(*q, "QT_SITE_MIRROR_SITE");
    h.mailState = intOf(*q, QStringLiteral("QT_MAIL_CSTATE_CODE"));
    h.mailCity = number(*q, "QT_MAIL_CITY_CODE");
    h.mailCityName = textOf(*q, QStringLiteral("QT_MAIL_CITY_NAME"));
    h.mailAddress = textOf(*q, QStringLiteral("QT_MAIL_ADDRESS"));
    h.zip = textOf(*q, QStringLiteral("QT_ZIP"));
    h.fax = textOf(*q, QStringLiteral("QT_MAIL_FAX"));
    h.email = textOf(*q, QStringLiteral("QT_EMAIL"));
    h.phone1 = textOf(*q, QStringLiteral("QT_PHONE_1"));
    h.phone2 = textOf(*q, QStringLiteral("QT_PHONE_2"));
    h.contactPersonCode = number(*q, "QT_CONTACT_PERSON_CODE");
    h.contactPerson = textOf(*q, QStringLiteral("QT_CONTACT_PERSON"));
    h.salesman = number(*q, "QT_SALESMAN");
    h.type = number(*q, "QT_TYPE");
    h.payTerms = number(*q, "QT_PAY_TERMS");
    h.currency = number(*q, "QT_CURR");
    h.transContract = number(*q, "QT_TRANS_CONTRACT");
    h.date = dateOf(*q, QStringLiteral("QT_DATE"));
    h.validUntil = dateOf(*q, QStringLiteral("QT_VALID_UNTIL"));
    h.startDate = dateOf(*q, QStringLiteral("QT_START_DATE"));
    h.endDate = dateOf(*q, QStringLiteral("QT_END_DATE"));
    return h;
}

std::optional<QuoteState> Load_Quote_State(int quoteId) {
    const auto q =
        Open_Sql(QStringLiteral("select QT_STATUS, QT_FORWARD_ID, QT_CONTRACT_NUMBER from XQ_QUOTES "
                                "where QT_ID = :Q"),
                 {{"Q", quoteId}});
    if (q->IsEmpty())
        return std::nullopt;
    return QuoteState{quoteId, intOf(*q, QStringLiteral("QT_STATUS")),
                      intOf(*q, QStringLiteral("QT_FORWARD_ID")),
                      intOf(*q, QStringLiteral("QT_CONTRACT_NUMBER"))};
}

// If quote 12 was revised as 15, row 12 holds QT_FORWARD_ID 15, so asking for 15 gives 12. This
// goes one step back; a longer chain needs repeated calls until 0 comes back. Pass a real quote
// number, since new rows start with 0 in that column.
int Get_Prev_Quote(int quoteId) {
    const auto q =
        Open_Sql(QStringLiteral("select QT_ID from XQ_QUOTES where QT_FORWARD_ID = :Q"), {{"Q", quoteId}});
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

// The status row names the group and the session answers for the user, so rights change with the
// value table and not with this code.
bool May_Modify_Quote(int status) {
    int group = 0;
    Get_Val_Fld_Int(kQuoteStatuses, status, str("MODIFY_GROUP"), group);
    return Is_User_In_Group(group);
}

// An account that is only a supplier counts as not found, because the row must also have CUSTOMER
// = 'T'.
std::optional<QuoteCustomer> Find_Quote_Customer(int code) {
    const auto q =
        // Its own select list: the street number and zip are no members of the account row, and the city
        // (a text column) is read as a city code.
        Open_Sql(QStringLiteral("select NAME, CST_CSTATE_CODE, CST_STREET_NO, CST_CITY, CST_ZIP from ") +
                     Account_Row_Shape().table() +
                     QStringLiteral(" where CUSTOMER = 'T' and SUPPLIER_CUSTOMER_CODE = :C"),
                 {{"C", code}});
    if (q->IsEmpty())
        return std::nullopt;
    // The members are filled by position, so this order must follow the declaration of
    // QuoteCustomer: name, street, zip, state, city.
    return QuoteCustomer{textOf(*q, QStringLiteral("NAME")), textOf(*q, QStringLiteral("CST_STREET_NO")),
                         textOf(*q, QStringLiteral("CST_ZIP")), intOf(*q, QStringLiteral("CST_CSTATE_CODE")),
                         intOf(*q, QStringLiteral("CST_CITY"))};
}

std::optional<ProjectAddress> Get_Site_Address(int project) {
    const auto row = Read_Project(project);
    if (!row)
        return std::nullopt;
    return ProjectAddress{row->stateCode, row->mirror, row->cityCode, row->cityName, row->address, row->zip};
}

QString Quote_City_Sql(int state) {
    constexpr int kNoEnd = 999999999;
    int first = 0, last = kNoEnd;
    if (state > 0) {
        Get_Val_Fld_Int(3, state, str("FIRST_CITY_CODE"), first);
        Get_Val_Fld_Int(3, state, str("LAST_CITY_CODE"), last);
        // A state with first code 100 and last code 0 lists every city from 100 up; without this
        // step the range 100 to 0 would match no city.
        if (last == 0)
            last = kNoEnd;
    }
    return QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 4 and LINEID >= %1 and "
                          "LINEID <= %2")
        .arg(first)
        .arg(last);
}

// The setting decides which branch's counter is advanced. Under 2 the plant text goes through
// codeValue, so "3" gives branch 3 and an empty text branch 0. The default of -1 in QuoteOk also
// ends at branch 0.
int Quote_Counter_Branch(int counterPlantDef, const QString& plant) {
    switch (counterPlantDef) {
    case 1:
        return ini::general::branch();
    case 2:
        return codeValue(plant);
    default:
        return 0;
    }
}

// The number becomes the quote's own when it is passed on as QuoteOk::reserved; Save_Quote then
// draws no second one, and persons already entered under it belong to the new quote without being
// moved.
int Reserve_Quote_Number() {
    return int(Next_Counter(0, CounterType::ContactsAndQuotes));
}

// Meant for an entry that is given up. Persons of a saved prospect quote are keyed the same way,
// so passing the number of such a quote would delete its persons too.
void Delete_From_Contact_Persons(int reservedNumber) {
    Exec_Sql(
        QStringLiteral("delete from XQ_CONTACT_PERSONS where CNP_CUST_CODE = 0 and CNP_SITE_CODE = 0 and "
                       "CNP_QUOTE_ID = :Q"),
        {{"Q", reservedNumber}});
}

// The checks all come before the first write and the counter draw, so a refused OK changes
// nothing. Update then ends early with one statement, while New and Revise share the insert below
// and differ in the forward link and the moved rows.
QuoteOkResult Save_Quote(const QuoteOk& ok) {
    QuoteOkResult result;
    const QuoteHeader& h = ok.header;
    if (ok.mode == QuoteMode::Revise) {
        // The status is read from the database again, not taken from the caller, so a change made
        // since the list was filled counts. A quote that no longer exists gets the same refusal.
        const auto revised = Load_Quote_State(ok.selectedId);
        if (!revised || !May_Modify_Quote(revised->status)) {
            result.error = str("Not Memebr of the Modify Group");
            return result;
        }
    }
    if (h.siteName.trimmed().isEmpty()) {
        result.error = str("Enter the site name: every quote is for a site");
        return result;
    }
    const auto plant = strictNumber(h.branch);
    if (!plant) {
        result.error = notANumber(h.branch);
        return result;
    }

    if (ok.mode == QuoteMode::Update) {
        // Only an update insists on a numeric project; a new quote or a revision writes 0 for a
        // bad one through codeValue.
        if (!strictNumber(h.project)) {
            result.error = notANumber(h.project);
            return result;
        }
        Update_Sql_Row(str("XQ_QUOTES"), headerColumns(h, *plant), {{str("QT_ID"), ok.selectedId}});
        result.saved = true;
        result.number = ok.selectedId;
        result.report = str("Updated ");
        return result;
    }

    // The number is drawn outside the transaction: a failed OK does not give it back.
    const int quote = ok.reserved > 0 ? ok.reserved
                                      : int(Next_Counter(Quote_Counter_Branch(ok.counterPlantDef, h.branch),
                                                         CounterType::ContactsAndQuotes));
    // Leaving before commit() undoes the insert, the forward link and the moved rows together, so
    // no old quote points to a revision that was not stored.
    DbTransaction tx;
    SqlRow row{{str("QT_ID"), quote}};
    row << headerColumns(h, *plant);
    // With no forward link and no contract the new row counts as open. A revision also starts at
    // status 0 and does not take over the status of the quote it replaces.
    row << qMakePair(str("QT_CUST_NUM_WIN"), QVariant(0)) << qMakePair(str("QT_STATUS"), QVariant(0))
        << qMakePair(str("QT_FORWARD_ID"), QVariant(0)) << qMakePair(str("QT_CONTRACT_NUMBER"), QVariant(0))
        << qMakePair(str("QT_SITE_CODE"), QVariant(0)) << qMakePair(str("QT_FOLLOW_UP_DATE"), QVariant(0.0))
        << qMakePair(str("QT_ENTERED_DATETIME"), QVariant(Now().days()))
        << qMakePair(str("QT_ENTERED_BY"), QVariant(Current_User_Id()));
    Insert_Sql_Row(str("XQ_QUOTES"), row);
    if (ok.mode == QuoteMode::Revise) {
        Exec_Sql(QStringLiteral("update XQ_QUOTES set QT_FORWARD_ID = :NEW where QT_ID = :OLD"),
                 {{"NEW", quote}, {"OLD", ok.selectedId}});
        // The test uses the customer code of the new header. With a registered customer there, the
        // persons, contact-log rows and competitors stay under the old number.
        if (codeValue(h.custCode) == 0)
            moveProspectRows(ok.selectedId, quote);
    }
    tx.commit();
    result.saved = true;
    result.number = quote;
    result.report = ok.mode == QuoteMode::Revise ? str("Revised ") : str("Created ");
    return result;
}

// The group is tested first, so a user outside it gets that message even for a quote that already
// has a contract.
QString Quote_Status_Refusal(const QuoteState& quote) {
    if (!May_Modify_Quote(quote.status))
        return str("Not Memebr of the Modify Group");
    if (quote.contractNumber != 0)
        return str("Quote was Activated!");
    return {};
}

bool Apply_Quote_Status(int quoteId, int nextStatus) {
    bool active = false;
    // A status counts as won only when the look-up succeeds and its flag is set; nothing is
    // written then, because the status of a win is recorded together with its contract and site. A
    // failed look-up is treated as an ordinary status and written.
    if (Get_Val_Fld_Bool(kQuoteStatuses, nextStatus, str("ACTIVE"), active) && active)
        return true;
    Exec_Sql(QStringLiteral("update XQ_QUOTES set QT_STATUS = :S where QT_ID = :Q"),
             {{"S", nextStatus}, {"Q", quoteId}});
    return false;
}
