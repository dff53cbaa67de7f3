#pragma once
// The walk-in customer, job site, destination and distance a dispatcher typed on an order that the
// database does not hold yet. The order's save creates them inside its transaction once its checks
// have passed. The rows belong to the customers folder and are written by its writers; this side
// only says which values of the order go where.

#include <QString>
#include <QStringList>

// The values of the order form the creations read.
struct NewMastersInput {
    int walkin = 0;      // the walk-in customer (0 for an account's order), set once it is created
    int account = 0;     // the account; for a walk-in the walk-in account of its branch
    int site = 0;        // the chosen or created site
    int destination = 0; // the chosen or created destination
    int walkinBranch = 0;
    QString customerName;
    int state = 0; // a line of value table 3
    QString cityCode, cityName, address, zip, phone1, phone2;
    QString siteCode; // as typed: a number the new site takes, or empty
    QString siteDescription, destDescription;
    int contract = 0; // the contract shown on the order; 0 takes the customer's
    int customerContract = 0;
    int distanceCode = 0; // a line of value table 3211, 0 when none
    QString tripTime, actualDistance;
    QStringList directions;
    QString project, mirror, vatCode, agent, maxLoad;
    int siteType = 0, siteStatus = 0;
    QString contactName;
    int localPlant = 0;     // the export mark of the rows written
    int requestedPlant = 0; // the plant the distance row is for
    bool siteDistanceExists = false;
};

// The walk-in customer under a number drawn before the save's transaction (Draw_Walkin_Number).
int Create_Walkin_Customer(const NewMastersInput& in, int number);
// The site (the typed number, else the next one), its first contact and destination 0; returns the
// site's number and leaves it in the input. May add a named distance first (below).
int Create_New_Site(NewMastersInput& in);
// The next destination of the input's site; returns its number and leaves it in the input.
int Create_New_Destination(NewMastersInput& in);
// The distance row of the input's site or destination from the requested plant.
void Insert_Site_Distance(NewMastersInput& in);

// A site without a distance code gets a named distance of its own (customer - site) when the
// installation asks for it (GENERAL/CREATE_SITE_DISTANCE); the code is left in the input.
void Ensure_Distance_Code(NewMastersInput& in);
