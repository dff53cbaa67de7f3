#pragma once
// Registering laboratory samples: what the sample entry form decides, without widgets.
//
// A save writes, per sample, the XQ_SAMPLES row, a copy of the remarks (XQ_SAMPLES_REM) and one
// requested test row per chosen test (XQ_SAMPLE_TESTS), in one transaction per sample; the sample's
// number (counter 1901 of branch 0) is drawn before its transaction, so a failed sample leaves a gap,
// never a number twice. A sample type with a frequency makes several samples of one save, each that
// many minutes after the one before.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

inline constexpr int kSampleTypes = 3311;
inline constexpr int kSampleRemarkTypes = 3321;
inline constexpr int kSampleCounter = 1901;
// A sample waiting for the head-office export; the export adds this back.
inline constexpr int kSampleExportMark = -1000000;

// A test offered for an item: the test, the mask that matched and how it is offered (TID_DEF: 0
// optional, above 0 compulsory, 2 entered at once when due at once).
struct TXQTest_Item_Obj {
    int TID_TEST_ID = 0;
    QString TID_ITEM_CODE;
    int TID_DEF = 0;
    QString text; // "<id>-<description>"
};
struct SampleTestLists {
    std::vector<TXQTest_Item_Obj> compulsory; // always all ticked
    std::vector<TXQTest_Item_Obj> available;  // ticked by the user
};
// The main tests whose masks match the item; a test compulsory by one mask is never offered as
// optional by another.
SampleTestLists Refresh_Clb_Tests(const QString& itemCode);

// What a sample type asks for (value table 3311). freq: minutes between the samples of one save
// (0: one sample); a frequency that cannot be read is logged and counts as 0.
struct SampleTypeRules {
    bool known = false;
    bool order = false, customer = false, intRef = false, extRef = false, batchNumber = false,
         lotNumber = false, truck = false;
    int freq = 0;
};
SampleTypeRules Sample_Type_Rules(int type);

// The refusal of a plant code typed in the form: "Invalid Value!" for empty, 0, 9999 or not a
// number, "Value is not in Select List!" for a plant that is not one; empty when it is.
QString Sample_Plant_Refusal(const QString& plantText);

// The first refusal of the fields every sample needs, in the form's order; empty when they are there.
QString Sample_Required_Refusal(const QString& plantText, const QString& batchUnitText,
                                const QString& typeText, const QString& itemCode);

struct SampleRemark {
    int type = 0;
    DateTime when; // date and time as entered
    QString text;
};

struct SampleSaveInput {
    int plant = 0, batchUnit = 0, type = 0;
    QString itemCode;
    DateTime date, time; // the date part of one and the time of day of the other
    QString countText;   // "# of Samples"
    int freq = 0;        // of the sample type
    int smoSource = 0, smoNumber = 0;
    int intRef = 0;
    QString extRef;
    int truckId = 0;
    QString truckCode;
    QString manId;
    bool walkin = false;
    int walkinBranch = 0;
    QString customerCode, customerName, siteCode, siteName;
    QString batchNumber, lotNumber;
    std::vector<SampleRemark> remarks;
    std::vector<TXQTest_Item_Obj> compulsory, chosen; // chosen: the ticked optional tests
    int exportSetting = 0;                            // Concrete/SAMPLE_XML_E
};

struct SampleSaveResult {
    QString refusal; // the message that stopped the save before any sample
    bool focusCustomerName = false;
    QList<int> numbers;   // created, in order
    QString customerCode; // the code after a customer was created from its name
    QString siteCode;     // the site after one was created from its name
    int testToOpen = 0;   // a compulsory test to enter at once (0: none)
    int testSubCount = 0;
};
// The number of samples a save makes: 1 without a frequency, else the typed count (1 when it is not
// a number).
int Sample_Count(int freq, const QString& countText);
// Creates the customer or site typed by name, then the samples. A sample whose rows fail rolls back
// alone and the error reaches the caller, the samples before it stay.
SampleSaveResult Save_Samples(const SampleSaveInput& in);

// A sample order (XQ_SMPL_ORDERS, written outside the system): the customer order whose dockets may be
// sampled (plant above 0 and number 1 or more), else the item, customer and site of its samples.
struct SampleOrder {
    int number = 0, source = 0;
    int orderPlant = 0, orderNumber = 0;
    int walkin = 0, customer = 0, site = 0;
    QString item;
    bool hasCustomerOrder() const { return orderPlant > 0 && orderNumber >= 1; }
};
std::optional<SampleOrder> Find_Order_Number(int number);

// The latest sample of a sample order, whose fields preset the next one.
struct OrderSample {
    int manId = 0, intRef = 0, type = 0, truckId = 0, plant = 0, batchUnit = 0;
    QString extRef, batchNumber, lotNumber;
    DateTime when;
};
std::optional<OrderSample> Last_Order_Sample(int source, int number);

// The refusal of a docket sampled under a sample order ("Wrong order Values!", "Wrong Values!"), empty
// when it belongs to the order.
QString Sample_Order_Docket_Refusal(const SampleOrder& order, int docketOrderPlant, int docketOrderNumber,
                                    const QString& docketItem, int docketWalkin, int docketCustomer,
                                    int docketSite);

// "Created Successfully Sample No " and the numbers joined by ", ".
QString Samples_Created_Text(const QList<int>& numbers);
