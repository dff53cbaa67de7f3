#pragma once
// The competitors of a quote and the win that ends it. Several customers, registered accounts or
// prospects, compete for one quote, each under a number of its own (one past the highest, never
// reused). A quote is won for one of them: once the contract editor has saved a contract, the
// customer's site of the quote's site name is found or made, gets the contract and the quote's
// address, the quote records customer, site, winner and contract and takes the won status, and the
// site's default destination is made again from the site row.
//
// The writes of a win run in one transaction: a failure leaves the quote open and every site as it
// was (the saved contract stays; it was made by the editor before). The account of a prospect winner
// is made before the editor opens, since the contract names it.

#include <QString>
#include <optional>

// A competitor as the Customers tab holds it; a prospect has code 0.
struct QuoteCompetitor {
    int code = 0;
    QString name;
    int mailState = 0, mailCity = 0;
    QString mailCityName, mailAddress, mailZip;
    bool active = true;
    int contactCode = 0;
    QString contactName, phone1, phone2, fax, email;
};

std::optional<QuoteCompetitor> Load_Quote_Competitor(int quote, int number);

// The number of the quote's next competitor: one past the highest, 1 for the first.
int Next_Quote_Competitor(int quote);

struct CompetitorSave {
    int number = 0;  // the competitor written; 0 when nothing was
    QString refusal; // why nothing was written (untranslated)
};
// Add (number 0) or Update of a competitor. The user must be in the modify group of the quote's
// status, and the competitor needs a name or a code.
CompetitorSave Save_Quote_Competitor(int quote, int number, const QuoteCompetitor& c);

// What the Customers tab needs of the quote itself.
struct QuoteParty {
    int custCode = 0, siteCode = 0, forwardId = 0, type = 0;
    QString custName, siteName;
};
std::optional<QuoteParty> Load_Quote_Party(int quote);

// Empty for a quote that was not revised, else what the contact buttons answer instead of opening.
QString Revised_Quote_Refusal(const QuoteParty& party);

// The caption parts of the contact screens opened for the quote: " Site: " + number + "," + name
// when the quote names a site, else nothing.
QString Quote_Site_Caption(const QuoteParty& party);

// Prints the quote form for a competitor (table 181, the quote's type); nothing without a quote or
// a competitor.
void Print_Quote_Form(int quote, int competitor);

// The account a competitor wins as: its own code, or for a prospect the customer account of its
// name, made when there is none.
int Quote_Winner_Account(int code, const QString& name);

struct QuoteWin {
    int quote = 0, customer = 0, status = 0, winner = 0, contract = 0;
};
// Records a win whose contract the editor saved; returns the site. Database errors reach the caller
// with nothing of the win written.
int Record_Quote_Win(const QuoteWin& win);
