#pragma once
// A released request made ready for the unit: its batch card with the additions and the silo split,
// and its docket number.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

class BatchCard;
class BatchUnit;
struct LoadRequestRow;

// Starts a unit's card on the plant's general recipe of the item (no customer, no site) at this
// moment, from the concrete plant's mix setting; the trim water per unit scaled by the production
// ratio when there is one.
void Start_Production_Card(BatchCard& card, const QString& item, double trimWater, double trimRatio);
// Applies the technical additions of the unit (0: the plant's) whose period starts at bookDate and
// that fit the quantity and the moment; bySite also keeps only those of the customer and site when
// the installation has site additions.
void Apply_Tech_Additions(BatchUnit& unit, int unitNumber, DateTime bookDate, bool saveModif, double prodQnt,
                          int customer, int site, bool bySite = true);
// The additions of the computed card, in their order: the plant's technical additions (only with the
// book's period start bookDate), the additions of the card's request (Plant_no, Date_time), the
// unit's technical additions (recorded). The negative codes of customer additions met.
QList<int> Apply_Card_Additions(BatchUnit& unit, DateTime bookDate, int customer, int site);
// The adjustment books of the unit's silos whose raw material the card batches.
void Apply_Silo_Adjustments(BatchUnit& unit);
// Prepares a released request: batch card, additions, silo split; status 99, or 0 with the error.
void Kelvane_Start(BatchUnit& unit, const LoadRequestRow& request);
// Takes the docket number of a request whose discharge or end was reported.
void Kelvane_Prepare_shd_temp(BatchUnit& unit, const LoadRequestRow& request);
// Takes the next docket number of the docket plant of the customer's company and the item.
int Take_Docket_Number(const BatchUnit& unit, const QString& who, int customer, const QString& item,
                       int& plant);
