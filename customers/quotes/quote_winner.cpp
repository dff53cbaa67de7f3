/*
 * Maintains the list of competitors on a quote and records the outcome when a quote is won.
 * Competitor data travels as one QuoteCompetitor between the database and the caller, keyed by
 * quote and a number counted within that quote. For a win, the account and contract must be known
 * first: Quote_Winner_Account supplies an account code, and Record_Quote_Win then creates the site
 * and links quote, customer, site and contract in one transaction. The QuoteParty functions serve
 * the quote's captions, its revision notice and printing.
 */
#include "customers/quotes/quote_winner.h"

#include "core/accounts/auto_accounts.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/auto_sites.h"
#include "core/sites/site_writes.h"
#include "customers/quotes/quotes.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// Holds everything but the key, so insert and update write the same columns. Texts are cut to
// fixed lengths, 50 characters for names, address and mail and 15 for zip and phone numbers; the
// rest is dropped without a message.
SqlRow competitorColumns(const QuoteCompetitor& c) {
    return {{str("QTC_CUST_CODE"), c.code},
            {str("QTC_CUST_NAME"), c.name.left(50)},
            {str("QTC_MAIL_CSTATE"), c.mailState},
            {str("QTC_MAIL_CITY_CODE"), c.mailCity},
            {str("QTC_MAIL_CITY_NAME"), c.mailCityName.left(50)},
            {str("QTC_MAIL_ADDRESS"), c.mailAddress.left(50)},
            {str("QTC_MAIL_ZIP"), c.mailZip.left(15)},
            {str("QTC_CUST_ACTIVE"), c.active ? str("T") : str("F")},
            {str("QTC_CONTACT_PERSON_CODE"), c.contactCode},
            {str("QTC_CONTACT_PERSON"), c.contactName.left(50)},
            {str("QTC_PHONE_1"), c.phone1.left(15)},
            {str("QTC_PHONE_2"), c.phone2.left(15)},
            {str("QTC_FAX"), c.fax.left(15)},
            {str("QTC_EMAIL"), c.email.left(50)}};
}

} // namespace

std::optional<QuoteCompetitor> Load_Quote_Competitor(int quote, int number) {
    const auto q = Open_Sql(QStringLiteral("select * from XQ_QUOTE_CUSTOMERS where QTC_ID = :Q and "
                                           "QTC_CUST_NUM = :N"),
                            {{"Q", quote}, {"N", number}});
    if (q->IsEmpty())
        return std::nullopt;
    QuoteCompetitor c;
    c.code = intOf(*q, QStringLiteral("QTC_CUST_CODE"));
    c.name = textOf(*q, QStringLiteral("QTC_CUST_NAME"));
    c.mailState = intOf(*q, QStringLiteral("QTC_MAIL_CSTATE"));
    c.mailCity = intOf(*q, QStringLiteral("QTC_MAIL_CITY_CODE"));
    c.mailCityName = textOf(*q, QStringLiteral("QTC_MAIL_CITY_NAME"));
    c.mailAddress = textOf(*q, QStringLiteral("QTC_MAIL_ADDRESS"));
    c.mailZip = textOf(*q, QStringLiteral("QTC_MAIL_ZIP"));
    // A lower-case "t" counts as active too; anything else, an empty value included, is inactive.
    c.active = textOf(*q, QStringLiteral("QTC_CUST_ACTIVE")).toUpper() == str("T");
    c.contactCode = intOf(*q, QStringLiteral("QTC_CONTACT_PERSON_CODE"));
    c.contactName = textOf(*q, QStringLiteral("QTC_CONTACT_PERSON"));
    c.phone1 = textOf(*q, QStringLiteral("QTC_PHONE_1"));
    c.phone2 = textOf(*q, QStringLiteral("QTC_PHONE_2"));
    c.fax = textOf(*q, QStringLiteral("QTC_FAX"));
    c.email = textOf(*q, QStringLiteral("QTC_EMAIL"));
    return c;
}

int Next_Quote_Competitor(int quote) {
    const auto q = Open_Sql(
        QStringLiteral("select max(QTC_CUST_NUM) from XQ_QUOTE_CUSTOMERS where QTC_ID = :Q"), {{"Q", quote}});
    // max() over no rows still returns one row holding null, which counts as 0, so the first
    // competitor gets 1. Existing numbers 1 and 3 give 4: gaps are not filled.
    return (q->IsEmpty() || q->Fields(0).IsNull() ? 0 : int(q->Fields(0).AsInteger())) + 1;
}

CompetitorSave Save_Quote_Competitor(int quote, int number, const QuoteCompetitor& c) {
    CompetitorSave result;
    const auto state = Load_Quote_State(quote);
    // A quote whose state cannot be loaded is judged as if its status were 0.
    if (!May_Modify_Quote(state ? state->status : 0)) {
        result.refusal = str("Not Memebr of the Modify Group");
        return result;
    }
    // Either part is enough: a code without a name is accepted, and so is a free name with code 0.
    if (c.name.trimmed().isEmpty() && c.code == 0) {
        result.refusal = str("Customer data is Missing");
        return result;
    }
    // A number of 0 or less asks for a new competitor; a positive one must be the number of an
    // existing row.
    if (number <= 0) {
        number = Next_Quote_Competitor(quote);
        SqlRow row{{str("QTC_ID"), quote}, {str("QTC_CUST_NUM"), number}};
        row << competitorColumns(c);
        Insert_Sql_Row(str("XQ_QUOTE_CUSTOMERS"), row);
    } else {
        Update_Sql_Row(str("XQ_QUOTE_CUSTOMERS"), competitorColumns(c),
                       {{str("QTC_ID"), quote}, {str("QTC_CUST_NUM"), number}});
    }
    // After a save, refusal stays empty and number holds the row's key, which is how the caller
    // learns a newly assigned one.
    result.number = number;
    return result;
}

std::optional<QuoteParty> Load_Quote_Party(int quote) {
    const auto q = Open_Sql(QStringLiteral("select QT_CUST_CODE, QT_CUST_NAME, QT_SITE_CODE, QT_SITE_NAME, "
                                           "QT_FORWARD_ID, QT_TYPE from XQ_QUOTES where QT_ID = :Q"),
                            {{"Q", quote}});
    if (q->IsEmpty())
        return std::nullopt;
    // The values follow the member order of QuoteParty, numbers first and then the two names, not
    // the order of the select. Swapping two of the same type would compile and mix up the codes.
    return QuoteParty{intOf(*q, QStringLiteral("QT_CUST_CODE")),  intOf(*q, QStringLiteral("QT_SITE_CODE")),
                      intOf(*q, QStringLiteral("QT_FORWARD_ID")), intOf(*q, QStringLiteral("QT_TYPE")),
                      textOf(*q, QStringLiteral("QT_CUST_NAME")), textOf(*q, QStringLiteral("QT_SITE_NAME"))};
}

QString Revised_Quote_Refusal(const QuoteParty& party) {
    if (party.forwardId == 0)
        return {};
    // One text with the number in it, as the dictionary holds it.
    return Translate_Word(str("The Quote Revised Quote Number") + QString::number(party.forwardId));
}

QString Quote_Site_Caption(const QuoteParty& party) {
    // The caption is empty only when both code and name are missing. Code 0 with the name "North"
    // still gives the translated prefix followed by "0,North".
    if (party.siteCode < 1 && party.siteName.isEmpty())
        return {};
    return Translate_Word(str(" Site: ")) + QString::number(party.siteCode) + QLatin1Char(',') +
           party.siteName;
}

void Print_Quote_Form(int quote, int competitor) {
    if (quote <= 0 || competitor <= 0)
        return;
    // The quote is loaded for its type, which selects the document to print. An unknown quote
    // prints nothing and raises no error.
    const auto party = Load_Quote_Party(quote);
    if (!party)
        return;
    Report_Service().Print_Obj_Document(kQuoteTypes, party->type, quote, 2, competitor);
}

// The name is used only when code is 0 or less. Pass the returned code on as the customer of the
// QuoteWin instead of calling this again.
int Quote_Winner_Account(int code, const QString& name) {
    return code > 0 ? code : Insert_Walkin_Cust(0, name, true);
}

int Record_Quote_Win(const QuoteWin& win) {
    DbTransaction tx;
    const auto q = Open_Sql(QStringLiteral("select * from XQ_QUOTES where QT_ID = :Q"), {{"Q", win.quote}});
    // Thrown before anything is written, so a missing quote never leaves a site behind.
    if (q->IsEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("Quote %1 not found").arg(win.quote));
    // The site comes first because its number is needed by the site update, the quote row and the
    // default destination below. It starts with just customer and name; the address, city, project
    // and contract follow through placed.
    const int site = Insert_Site(0, win.customer, textOf(*q, QStringLiteral("QT_SITE_NAME")));
    SiteRow placed;
    placed.branch = 0;
    placed.account = win.customer;
    placed.number = site;
    placed.contract = win.contract;
    placed.stateCode = intOf(*q, QStringLiteral("QT_SITE_CSTATE_CODE"));
    placed.cityCode = intOf(*q, QStringLiteral("QT_SITE_CITY"));
    placed.mirror = intOf(*q, QStringLiteral("QT_SITE_MIRROR_SITE"));
    placed.project = intOf(*q, QStringLiteral("QT_PROJECT_NUM"));
    placed.cityName = textOf(*q, QStringLiteral("QT_SITE_CITY_NAME"));
    placed.zip = textOf(*q, QStringLiteral("QT_SITE_ZIP"));
    placed.address = textOf(*q, QStringLiteral("QT_SITE_ADDRESS"));
    Update_Site_Row(SiteWrite::QuoteWin, placed);
    // The customer's name as the editor showed it; a code without an account keeps the quote's.
    QString name = textOf(*q, QStringLiteral("QT_CUST_NAME"));
    if (const auto customer = Find_Quote_Customer(win.customer))
        name = customer->name;
    // Status, customer, site, winner and contract are written together, so the quote never shows
    // the new status without the site and contract that belong to it. The customer code replaces
    // the one the quote had.
    Update_Sql_Row(str("XQ_QUOTES"),
                   {{str("QT_STATUS"), win.status},
                    {str("QT_CUST_CODE"), win.customer},
                    {str("QT_CUST_NAME"), name.left(50)},
                    {str("QT_SITE_CODE"), site},
                    {str("QT_CUST_NUM_WIN"), win.winner},
                    {str("QT_CONTRACT_NUMBER"), win.contract}},
                   {{str("QT_ID"), win.quote}});
    Create_Site_Default_Destination(0, win.customer, site);
    // The default destination is created before this commit, so it belongs to the same unit as the
    // site and the quote update; an exception in any step skips the commit.
    tx.commit();
    return site;
}
