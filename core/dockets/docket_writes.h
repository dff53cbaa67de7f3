#pragma once
// The writes that make a new delivery docket: its row, the name of a driver without a code, its
// additions, and the start of its truck's trip on the truck's current work-plan row. The plant's
// docket step is their caller; database errors reach it.

#include "core/db/db_statements.h"
#include "core/types/datetime.h"

#include <memory>

struct DocketRow;

// The kinds of new docket. Each writes its own set of the docket's columns and leaves the others unset
// (NULL), as readers and the head-office files have always seen them.
enum class NewDocket {
    // Built by the plant's docket step from its load request: a time the request never had stays
    // unset, the trip's times are 0.
    Built,
    // A counter docket, copied from its source: a time the source never had stays unset.
    Counter,
    // The replacement of a docket whose destination changed: its production times as the old docket
    // had them, the trip's times 0, no tax and payment-term key until the price run.
    Replacement,
    // Entered by hand: every time written as given, the plant's load and production columns unset.
    Manual,
};
// Inserts the new docket of the kind.
void Insert_Docket(NewDocket kind, const DocketRow& row);

void Insert_Docket_Driver(int plant, int number, const QString& driverName);

void Insert_Docket_Addition(int plant, int number, const QString& type, int code, const QString& item,
                            double qnt);
struct DocketAdditionRow;
// The money a new addition is written with; what it is not written with stays unset (NULL) until the
// price run.
enum class NewAdditionMoney {
    None,            // entered on a screen
    Amount,          // entered by hand with its docket: the amount as given
    AmountAndCalcQnt // copied onto a counter docket: the amount and calculated quantity as given
};
// Inserts one addition of a docket.
void Insert_Docket_Addition(const DocketAdditionRow& row, NewAdditionMoney money);
struct DocketAdditionLine;
// Adds a customer addition ('C') of each line to the docket, its quantity the line's times `sign`, its
// money unset until the price run, its explanation cut to its column's 50 characters.
void Insert_Customer_Additions(int plant, int number, const QList<DocketAdditionLine>& lines, double sign);

// Marks a docket voided by its counter docket: status 999, never invoiced (branch 999999999), the
// counter docket's plant in SHD_INVOICE_NO and its number in SHD_CANCEL_REF. False when missing.
bool Write_Docket_Voided(int plant, int number, int counterPlant, int counterNumber);
// Sets the docket's carrier (0: the carrier is not paid for it); false when missing.
bool Write_Docket_Transporter(int plant, int number, int transporter);
// Sets the docket's produced quantity; false when missing.
bool Write_Docket_Qnt_Prod(int plant, int number, double qntProd);

// A truck step's write of its docket: the status and the columns given (names the caller checked
// against the table), guarded by the status phase the step was planned from (SHD_STATUS%1000 = guard).
// The rows written.
int Write_Docket_Truck_Step(int plant, int number, int guard, int status, const SqlRow& columns);

// The accounting export's selection (SHD_ERP_LINK 50): the earlier selection goes back to 0, then
// every docket due for the ERP link (0) becomes selected, only those dated from..to when dated. One
// transaction.
void Select_Dockets_For_Accounting_Export(bool dated, DateTime from, DateTime to);
// Marks the docket to be sent again by the ERP link (SHD_ERP_LINK 0); false when missing.
bool Mark_Docket_For_Erp_Resend(int plant, int number);

// The head-office transfer markers of a docket. Each writes only while the status is still the value
// the caller read, and says whether it did.
// An open docket (0) left too long becomes 1, so that a later pass sends it.
bool Release_Open_Docket(int plant, int number);
// A sent docket: its status + 1000.
bool Mark_Docket_Sent(int plant, int number, int statusRead);
// A docket sent again (status -s): its status becomes 1000 + s.
bool Mark_Docket_Resent(int plant, int number, int statusRead);

// The price run's writes on a docket and its additions. Each statement is prepared once for the run
// (kept on the server too) and run again with the values of every docket the run prices. Amounts in
// hundredths.
class DocketPriceWrites {
public:
    DocketPriceWrites();
    ~DocketPriceWrites();
    DocketPriceWrites(const DocketPriceWrites&) = delete;
    DocketPriceWrites& operator=(const DocketPriceWrites&) = delete;

    // Removes the customer additions the run generated (code below 0).
    void deleteGeneratedAdditions(int plant, int number);
    // A generated customer addition, amount 0; the explanation cut to its column's 50 characters.
    void insertGeneratedAddition(int plant, int number, int code, const QString& item, double qnt,
                                 const QString& explain);
    // The priced values of a carrier addition ('P').
    void setCarrierAddition(int plant, int number, int code, qint64 amount, qint64 amountBase,
                            double calcQnt);
    // The priced values and the item of a customer addition ('C').
    void setCustomerAddition(int plant, int number, int code, qint64 amount, qint64 amountBase,
                             double calcQnt, const QString& item);
    // Sets the docket's columns to the values. A run writes a few lists of columns, each under its own
    // slot (0 or 1): a slot's statement is built on its first use and again only when its columns
    // change. Returns the statement's text.
    QString writeDocket(int slot, int plant, int number, const SqlRow& columns);

    // Which of a priced docket's values a write sets.
    struct Sides {
        bool invoiced = false; // only the actual distance and (with cost) the cost side
        bool price = false;    // the customer side, unless invoiced
        bool cost = false;
        bool erpLink = false; // with the customer side: the docket is sent to the ERP link again
    };
    // Writes the run's values of the docket from its row: the actual distance always; unless invoiced,
    // the invoice key (the negated company and account) and, with price, the status, contract, tax
    // and payment-term key, waiting, short load, distance and money of the customer side; with cost,
    // the carrier side's waiting, short load, distance and the costs. Returns the statement's text.
    QString writePriced(const DocketRow& row, const Sides& sides);
    // The docket as read (`stored`) takes the values a write of the row with the sides set, so it is
    // the docket as stored afterwards.
    static void takePriced(DocketRow& stored, const DocketRow& row, const Sides& sides);

private:
    struct Statements;
    std::unique_ptr<Statements> m;
};
