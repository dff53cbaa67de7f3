#pragma once
// What the quotes screen decides and writes for a quote's header: the defaults of a new quote, the
// header read back from its row, the customer and project look-ups that fill it, the numbering, the
// OK of a new quote, a revision or an update, the revision chain and the status change.
//
// An OK runs in one transaction: the new row, the revised quote's forward link and the moved contact
// persons, contact-log rows and competitors are written together or not at all. The quote number is
// drawn from the counter before that transaction and is not given back, so a failed OK never hands
// the same number out twice. A quote is open while it has neither a forward link nor a contract; only
// an open quote is changed, revised or moved to another status.

#include "core/types/datetime.h"

#include <QString>
#include <optional>

namespace QuoteMode {
inline constexpr char Update = 'U';
inline constexpr char New = 'N';
inline constexpr char Revise = 'R';
} // namespace QuoteMode

inline constexpr int kQuoteStatuses = 180;
inline constexpr int kQuoteTypes = 181;

// The header as the screen holds it: codes as typed (0 for an empty or non-numeric field when saved,
// except the plant, which must be a number), states as chosen, dates as picked.
struct QuoteHeader {
    QString branch, custCode, custName, project, siteName, projectDesc;
    int siteState = 0;
    QString siteCity, siteCityName, siteAddress, siteZip, mirrorSite;
    int mailState = 0;
    QString mailCity, mailCityName, mailAddress, zip, fax, email, phone1, phone2;
    QString contactPersonCode, contactPerson, salesman, type, payTerms, currency, transContract;
    DateTime date, validUntil, startDate, endDate;
};

// What the list shows of a quote besides its header.
struct QuoteState {
    int id = 0, status = 0, forwardId = 0, contractNumber = 0;
    bool open() const { return forwardId == 0 && contractNumber == 0; }
};

// The header of a new quote: plant GENERAL/BRANCH, both states GENERAL/DEF_CSTATE_CODE, dated today,
// valid and supplied until today + 6 months, currency 0.
QuoteHeader Quote_Defaults(DateTime today);
int Default_Quote_State();

std::optional<QuoteHeader> Load_Quote_Header(int quoteId);
std::optional<QuoteState> Load_Quote_State(int quoteId);

// The quote that the given one replaced, 0 when none.
int Get_Prev_Quote(int quoteId);

// Whether the logged-in user may change a quote in that status (MODIFY_GROUP of value table 180).
bool May_Modify_Quote(int status);

// A registered customer's name and mailing address, filled into the header by its code.
struct QuoteCustomer {
    QString name, street, zip;
    int state = 0, city = 0;
};
std::optional<QuoteCustomer> Find_Quote_Customer(int code);

// The address of a project (a job-site row of branch -1), copied into the header's site fields.
struct ProjectAddress {
    int state = 0, mirror = 0, city = 0;
    QString cityName, address, zip;
};
std::optional<ProjectAddress> Get_Site_Address(int project);

// The pick list of a city field: the cities (value table 4) in the state's range of codes; no state
// (0 or less) means every city, and a last code of 0 means no upper end.
QString Quote_City_Sql(int state);

// The branch whose counter numbers a quote: GENERAL/BRANCH under setting 1, the chosen plant under
// 2, branch 0 otherwise.
int Quote_Counter_Branch(int counterPlantDef, const QString& plant);

// A number reserved for an unsaved entry, for the persons entered under it: always from branch 0.
int Reserve_Quote_Number();

// Deletes the prospect contact persons held under a reserved number.
void Delete_From_Contact_Persons(int reservedNumber);

struct QuoteOk {
    char mode = QuoteMode::Update;
    QuoteHeader header;
    int selectedId = 0; // mode U: the quote updated; mode R: the quote revised
    int reserved = 0;   // a number reserved for this entry, 0 none
    int counterPlantDef = -1;
};

struct QuoteOkResult {
    bool saved = false;
    int number = 0;
    QString report; // "Created ", "Revised " or "Updated "
    QString error;  // why nothing was saved; empty when nothing was said (a blank site name)
};

// The OK of the header. Nothing is written (and no number drawn) when the site name is blank, the
// plant is not a number, or, for an update, the project is not one; a revision also needs the
// user in its status's modify group. Database errors reach the caller with nothing written.
QuoteOkResult Save_Quote(const QuoteOk& ok);

// Change Status before the dialog: empty when the status may be changed, else the message.
QString Quote_Status_Refusal(const QuoteState& quote);
// After the dialog: true when the chosen status is a won one (ACTIVE), which the winner selection
// takes over; otherwise the status is written and false is returned.
bool Apply_Quote_Status(int quoteId, int nextStatus);
