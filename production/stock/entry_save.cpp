/*
 * Checks, stores, takes back and reloads raw-material entry dockets, for a form with one material
 * and a form with several lines. A save turns the typed texts into numbers and returns with its
 * refusals before a docket number is drawn; after that it writes header, lines, stock rows and
 * silo quantities inside one transaction. An update follows the same path, but startHeader first
 * has Undo_Entry_Docket take back what the stored docket had booked. The undo has only the stored
 * rows to go by, so the header's raw material, the line numbers and the invoice keys must keep the
 * meaning the saves give them. The loads turn those rows back into form texts, with the key and
 * status the next save needs.
 */
#include "production/stock/entry_save.h"

#include "core/accounts/account_rows.h"
#include "core/books/batch_books.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "engines/runs/supp_dock_prices.h"
#include "engines/stock/entry_stock.h"
#include "engines/stock/silo_inventory.h"
#include "masterdata/plants/silo_quantities.h"

namespace {

// A whole number typed in a code field; nothing for an empty text or one that is not a number.
std::optional<int> codeOf(const QString& text) {
    // Missing and 0 are kept apart because 0 is an accepted supplier plant and an accepted
    // transporter, while an empty field is refused. A number too large for an int counts as
    // missing too.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// For fields where 0 means not given: an empty text, an unreadable one and a typed 0 all end up
// the same.
int codeOr0(const QString& text) {
    return codeOf(text).value_or(0);
}

// An unknown account gives contract 0 and does not stop the save.
int contractOf(int supplier) {
    const auto account = Read_Account(supplier);
    return account ? account->contract : 0;
}

// A transporter of the receiving plant's list; 0 is "none".
bool transporterListed(int transporter, int plant) {
    if (transporter == 0)
        return true;
    // A distance row with plant 0 lists the transporter for every plant, hence the two values in
    // the last condition.
    return !Open_Sql(QStringLiteral("select SID_CUST from XQ_SITE_DISTANCE where SID_CUST = :C and "
                                    "SID_CUST_BRANCH = -2 and SID_SITE_NUM = 0 and SID_PLANT_NUM in (0, :P)"),
                     {{"C", transporter}, {"P", plant}})
                ->Eof();
}

// The stock quantity of a raw-material quantity, through the material's factors or units.
double stockQuantityOf(const EntryRawMat& rm, double rmQuantity) {
    qint64 m = 0, d = 0;
    Entry_Factors(rm, m, d);
    return Stock_Quantity(rmQuantity, m, d);
}

// What the checks of a single entry work out for the save. checkHeader fills the parties,
// checkLine the material, quantities and silos from them, and checkSilo only reads the result, so
// the three must run in that order.
struct SingleChecked {
    int plant = 0, supplier = 0, supplierPlant = 0, transporter = 0;
    EntryRawMat rm;
    ItemAlias alias;
    // The same delivery in three units: the ticket's, the material's entry unit and its stock
    // unit.
    double ticketQnt = 0, rmQnt = 0, stockQnt = 0;
    // siloTyped is 0 when none was given and goes to the stock row as it is; targetSilo is the
    // silo whose quantity is checked and raised.
    int siloTyped = 0, targetSilo = 0;
    int status = 0;
    bool accepted = true;
    qint64 cost = 0, tranCost = 0;
};

// The receiving plant, supplier and supplier plant a docket lacks, each named as the user sees it.
QStringList missingSource(int plant, int supplier, const std::optional<int>& supplierPlant) {
    QStringList missing;
    if (plant <= 0)
        missing << QStringLiteral("Plant is Missing!");
    if (supplier <= 0)
        missing << QStringLiteral("Supplier is Missing!");
    // Supplier plant 0 passes, and it has to: internal receipts are stored with site 0 and come
    // back from the load as "0".
    if (!supplierPlant || *supplierPlant < 0)
        missing << QStringLiteral("Supplier plant is Missing!");
    return missing;
}

// Steps 1 to 4: presence, times, source, duplicate.
bool checkHeader(const SingleEntry& e, SingleChecked& c, EntrySaveResult& r) {
    c.plant = codeOr0(e.plant);
    c.supplier = codeOr0(e.supplier);
    const auto site = codeOf(e.supplierPlant);
    const auto transporter = codeOf(e.transporter);
    // Missing fields are collected so the user sees them together. The checks further down need
    // these values and stop at the first refusal.
    r.refusals << missingSource(c.plant, c.supplier, site);
    if (!transporter || *transporter < 0 || !transporterListed(*transporter, c.plant))
        r.refusals << QStringLiteral("Transporter is Missing!");
    if (codeOr0(e.ticket) == 0)
        r.refusals << QStringLiteral("Ticket number is Missing!");
    if (!r.refusals.isEmpty())
        return false;
    // Both optionals hold a value here, because an empty one has added a refusal above.
    c.supplierPlant = *site;
    c.transporter = *transporter;
    const DateTime now = Now();
    if (e.entryAt > now || e.docketAt > now) {
        r.refusals << QStringLiteral("Wrong Entry Time");
        return false;
    }
    if (!Check_Raw_Mat_Source(c.supplier, c.supplierPlant, codeOr0(e.rawMat), e.entryAt, c.plant)) {
        r.refusals << QStringLiteral(
            "Supplier is not authorized to supply this raw material to the specific plant !");
        return false;
    }
    // An update leaves out the docket being edited; otherwise saving it with an unchanged ticket
    // number would be refused as a duplicate of itself.
    const SuppDockKey except = e.updateMode ? e.edited : SuppDockKey{};
    // The site must be the one singleHeader stores, which is 0 for internal receipts, or their
    // duplicates would not be found. No range is passed, so an earlier docket counts however old
    // it is.
    if (Supp_Dock_Received(c.supplier, e.entryType == EntryType::Supplier ? c.supplierPlant : 0,
                           codeOr0(e.ticket), except)) {
        r.refusals << QStringLiteral("This Entry Docket was already Received!");
        return false;
    }
    return true;
}

// Step 5: the line and its target silo.
bool checkLine(const SingleEntry& e, SingleChecked& c, EntrySaveResult& r) {
    const int rawMat = codeOr0(e.rawMat);
    const auto rm = rawMat != 0 ? Read_Entry_Raw_Mat(rawMat) : std::nullopt;
    c.ticketQnt = Str_To_Float_Def(e.quantity, 0);
    if (rm) {
        c.rm = *rm;
        c.alias = Find_Item_Alias(c.rm, c.supplier, c.supplierPlant);
        // With a ticket quantity of 10 and an alias ratio of 25 this gives 250 in the entry unit;
        // factors 1 and 1000 then make 0.25 in the stock unit.
        c.rmQnt = Raw_Mat_Quantity(c.ticketQnt, c.alias.applies ? c.alias.ratio : 1);
        c.stockQnt = stockQuantityOf(c.rm, c.rmQnt);
    }
    c.siloTyped = codeOr0(e.silo);
    // The quantity tested is the converted one, so a ticket quantity that the ratio and the
    // rounding bring down to 0 is refused as well. A silo is demanded only while the form's silo
    // panel is enabled.
    if (codeOr0(e.group) <= 0 || !rm || c.rmQnt <= 0 || (e.siloPanelEnabled && c.siloTyped == 0)) {
        r.refusals << (c.rmQnt <= 0 ? QStringLiteral("Quantity must have a value")
                                    : QStringLiteral("Raw material not defined properly"));
        r.focusQuantity = c.rmQnt <= 0;
        return false;
    }
    // Without a typed silo the first one holding the material is used, so that checkSilo and the
    // silo booking work on the same silo.
    c.targetSilo = c.siloTyped != 0 ? c.siloTyped : First_Silo_Holding(c.plant, rawMat);
    return true;
}

// Step 6: the target silo takes the delivery.
bool checkSilo(SingleChecked& c, EntrySaveResult& r, const std::function<bool()>& confirmOverCapacity) {
    const auto silo = Read_Silo_Info(c.plant, c.targetSilo);
    // Capacity and maximum entry are compared when the silo holds this very material. Otherwise
    // the delivery passes only for a material not bound to a silo whose group is the silo's base.
    if (silo && silo->rawMat == c.rm.code) {
        const double stock = Get_Silo_Inventory(c.plant, c.targetSilo, c.rm.code);
        // With a maximum of 100 and 80 in stock, a delivery of 25 makes 105 and asks the user,
        // while one of 20 fits exactly and does not. A maximum of 0 sets no limit, and a missing
        // callback counts as a no. Declining adds no refusal, so the caller gets an unsaved result
        // with an empty list.
        if (silo->maxQnt > 0 && c.stockQnt + stock > silo->maxQnt &&
            !(confirmOverCapacity && confirmOverCapacity()))
            return false;
        // The limit is in the entry unit, so it is compared with rmQnt and not with the stock
        // quantity used for the capacity.
        if (c.rm.maxEntry > 0 && c.rmQnt > c.rm.maxEntry) {
            r.refusals << QStringLiteral("Raw Material Quantity in higher Then Max Entry allowed!");
            r.focusQuantity = true;
            return false;
        }
        return true;
    }
    if (c.rm.inSilo) {
        r.refusals << QStringLiteral("The Selected Raw Material is NOT the Same as in the Silo/Stock pile!");
        return false;
    }
    if (!silo || c.rm.group != silo->rawMatBase) {
        r.refusals << QStringLiteral("The Selected Raw Material is NOT the Same Group as expected!");
        return false;
    }
    return true;
}

// An empty amount passes as 0; only a text that is not a number is refused.
bool moneyOf(const QString& typed, qint64& hundredths, EntrySaveResult& r) {
    if (Money_Hundredths(typed, hundredths))
        return true;
    r.refusals << QStringLiteral("Invalid Cost Entered");
    return false;
}

// The header a save starts from: the stored docket, its stock taken back, when it is being updated;
// otherwise a new one created now. The key is the docket's either way.
SuppDockRow startHeader(bool updateMode, int type, const SuppDockKey& key, DateTime now) {
    SuppDockRow h;
    // Besides reading, this branch changes silo quantities and deletes the docket's lines and
    // stock rows, so it must be called inside the save's transaction. Starting from the stored row
    // keeps the fields the saves do not set, such as createdOn and internal.
    if (updateMode) {
        if (auto stored = Read_Supp_Dock(key)) {
            Undo_Entry_Docket(*stored);
            h = *stored;
        }
    } else {
        h.internal = type == EntryType::Internal;
        h.createdOn = now;
    }
    h.type = key.type;
    h.branch = key.branch;
    h.number = key.number;
    return h;
}

// Calls startHeader, so in update mode the old booking is taken back as a side effect of building
// the header.
SuppDockRow singleHeader(const SingleEntry& e, const SingleChecked& c, const SuppDockKey& key) {
    SuppDockRow h = startHeader(e.updateMode, e.entryType, key, Now());
    h.date = e.docketAt;
    h.account = c.supplier;
    h.site = e.entryType == EntryType::Supplier ? c.supplierPlant : 0;
    h.rawMat = c.rm.code;
    // The quantity is in the entry unit, while the docket's line keeps the ticket's.
    // Undo_Entry_Docket depends on this value when there is no stock row.
    h.rmQnt = c.rmQnt;
    h.contract = contractOf(c.supplier);
    h.plant = c.plant;
    h.truckNo = e.truckNo.trimmed();
    h.trailerNo = e.trailer.trimmed();
    h.transporter = c.transporter;
    h.suppDockNo = codeOr0(e.ticket);
    h.suppTranDockNo = e.tranTicket.trimmed();
    h.cost = Str_To_Float_Def(e.cost, 0);
    h.tranCost = Str_To_Float_Def(e.tranCost, 0);
    // An update keeps only the last digit of the former status: 13 is stored as 3. A new docket
    // starts at 0.
    h.status = e.updateMode ? e.lastStatus % 10 : 0;
    h.info1 = e.info1;
    h.info2 = e.info2;
    h.transportIncluded = e.transportIncluded ? 1 : 0;
    return h;
}

// The first silo holding the material stands in for a stock row that names none.
int siloOrFirst(int plant, int silo, int rawMat) {
    // Stock rows keep silo 0 when none was typed, so the undo has to resolve it by the same rule
    // the booking used.
    return silo != 0 ? silo : First_Silo_Holding(plant, rawMat);
}

} // namespace

EntrySaveResult Save_Single_Entry(const SingleEntry& e, const std::function<bool()>& confirmOverCapacity) {
    EntrySaveResult r;
    SingleChecked c;
    // The order is fixed by the data: the line check needs the supplier and plant from the header
    // check, and the silo check needs the target silo and quantities from the line check.
    if (!checkHeader(e, c, r) || !checkLine(e, c, r) || !checkSilo(c, r, confirmOverCapacity))
        return r;
    if (!moneyOf(e.cost, c.cost, r) || !moneyOf(e.tranCost, c.tranCost, r))
        return r;
    const auto status = codeOf(e.qualityStatus);
    // A status that is empty or unreadable is judged as 0. One that is not accepted does not
    // refuse the save: the docket is stored, but neither a stock row nor a silo quantity is
    // booked.
    c.status = status.value_or(0);
    c.accepted = Quality_Status_Accepted(c.status);

    // The number is drawn after the last check, so a refused entry does not use one up. An update
    // keeps its key.
    const SuppDockKey key =
        e.updateMode ? e.edited
                     : SuppDockKey{e.entryType, e.branch, Draw_Supp_Dock_Number(e.entryType, e.branch)};
    DbTransaction tx;
    const SuppDockRow header = singleHeader(e, c, key);
    if (e.updateMode) {
        if (auto stored = Read_Supp_Dock(key))
            Undo_Entry_Docket(*stored);
        Update_Supp_Dock(header, true);
    } else {
        Insert_Supp_Dock(header);
    }
    SuppDockLineRow line;
    line.branch = key.branch;
    line.number = key.number;
    line.line = 1;
    line.date = e.docketAt;
    // With an alias the line names the supplier's item, which goes with the ticket quantity stored
    // next to it.
    line.itemCode = c.alias.applies ? c.alias.item : c.rm.itemCode.trimmed();
    line.qnt = c.ticketQnt;
    line.cost = c.cost;
    line.tranCost = c.tranCost;
    line.failOnEntry = c.status;
    // Both invoice keys get the same mark, by which Undo_Entry_Docket later knows that the line
    // raised no silo.
    line.invBranch = line.invNumber = c.accepted ? 0 : kEntryNotAccepted;
    Insert_Supp_Dock_Line(line);
    if (c.accepted) {
        // A material that is not stock-managed gets no stock row, yet its silo quantity is still
        // raised below.
        if (Manage_Stock(c.rm))
            Insert_Entry_Stock_Row({key.type, key.branch, key.number, 1, c.plant, c.rm.code, c.siloTyped,
                                    e.entryAt, c.stockQnt});
        Add_Silo_Entry(c.plant, c.targetSilo, c.rm.code, c.stockQnt);
    }
    // Needs the line inserted above, and runs before the commit so that its work belongs to the
    // same transaction.
    Calc_One_Supp_Docket(key.type, key.branch, key.number);
    tx.commit();
    r.saved = true;
    r.key = key;
    r.accepted = c.accepted;
    r.targetSilo = c.targetSilo;
    return r;
}

// Takes the booked quantities out of the silos, then deletes the stock rows and lines. The header
// stays, for the caller to update. The rows are the only source of the quantities, so they are
// read before the deletes at the end.
void Undo_Entry_Docket(const SuppDockRow& d) {
    const std::vector<EntryStockRow> stockRows = Read_Entry_Stock_Rows(d.type, d.branch, d.number);
    QList<int> linesWithStock;
    for (const EntryStockRow& s : stockRows) {
        linesWithStock << s.line;
        Take_Back_Silo_Entry(s.receivingPlant, siloOrFirst(s.receivingPlant, s.silo, s.rawMat), s.rawMat,
                             s.quantity);
    }
    // An accepted line of a material that is not stock-managed raised the first silo holding it.
    for (const SuppDockLineRow& l : Read_Supp_Dock_Lines(d.branch, d.number)) {
        // Skips lines whose quantity the loop above has taken back, which would otherwise be
        // deducted twice, and lines that were not accepted or were cancelled.
        if (linesWithStock.contains(l.line) || l.invBranch == kEntryNotAccepted ||
            l.invBranch == kEntryCancelled)
            continue;
        // A header with a raw material comes from a single entry. Save_Multi_Entry stores 0 there,
        // so each of its lines is traced to its material by item code.
        const auto rm = d.rawMat != 0 ? Read_Entry_Raw_Mat(d.rawMat) : Read_Entry_Raw_Mat_Of_Item(l.itemCode);
        if (!rm || Manage_Stock(*rm))
            continue;
        // The line of a single entry may be in the supplier's unit, so the header's converted
        // quantity is used; the line of a multiple entry is already in the entry unit.
        const double rmQnt = d.rawMat != 0 ? d.rmQnt : l.qnt;
        Take_Back_Silo_Entry(d.plant, First_Silo_Holding(d.plant, rm->code), rm->code,
                             stockQuantityOf(*rm, rmQnt));
    }
    Delete_Entry_Stock_Rows(d.type, d.branch, d.number);
    Delete_Supp_Dock_Lines(d.branch, d.number);
}

// Checks one line of the multiple entry and gives the first refusal found, or an empty text when
// the line passes. focusQuantity becomes true only for a quantity above the material's maximum.
QString Multi_Line_Refusal(const QString& group, const QString& rawMat, const QString& quantity,
                           const QString& silo, bool siloPanelEnabled, bool& focusQuantity) {
    focusQuantity = false;
    if (codeOr0(group) <= 0)
        return QStringLiteral("Group Is Missing");
    const auto rm = codeOr0(rawMat) > 0 ? Read_Entry_Raw_Mat(codeOr0(rawMat)) : std::nullopt;
    if (!rm)
        return QStringLiteral("Raw Material Is Missing");
    bool ok = false;
    // A decimal comma is accepted as well as a point; an empty quantity fails the conversion and
    // is refused.
    const double qnt = quantity.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return QStringLiteral("Invalid Quantity");
    if (siloPanelEnabled && codeOr0(silo) == 0)
        return QStringLiteral("Phisical Silos is Missing");
    if (rm->maxEntry > 0 && qnt > rm->maxEntry) {
        focusQuantity = true;
        return QStringLiteral("Raw Material Quantity is More Than Max Entry Allowed!");
    }
    return {};
}

EntrySaveResult Save_Multi_Entry(const MultiEntry& e) {
    EntrySaveResult r;
    const int plantTyped = codeOr0(e.plant);
    const int supplier = codeOr0(e.supplier);
    const auto site = codeOf(e.supplierPlant);
    if (plantTyped <= 0 || supplier <= 0 || !site || *site < 0 || !codeOf(e.ticket)) {
        // The general refusal first, then what exactly is missing.
        r.refusals << QStringLiteral("Plant or Supplier Details are Missing!")
                   << missingSource(plantTyped, supplier, site);
        if (!codeOf(e.ticket))
            r.refusals << QStringLiteral("Ticket number is Missing!");
        return r;
    }
    const DateTime now = Now();
    if (e.entryAt > now) {
        r.refusals << QStringLiteral("Wrong Entry Date!");
        return r;
    }
    // The stored site is 0 for internal receipts, and the duplicate search below has to use the
    // same value.
    const int siteNo = e.entryType == EntryType::Supplier ? *site : 0;
    // Here a ticket number counts as a duplicate only near the time of saving: a range of 30
    // covers dockets dated from 30 days before now to 30 days after.
    const double range = ini::concrete::rawMatEntryRange();
    if (Supp_Dock_Received(supplier, siteNo, codeOr0(e.ticket), e.updateMode ? e.edited : SuppDockKey{},
                           std::make_pair(DateTime(now.days() - range), DateTime(now.days() + range)))) {
        r.refusals << QStringLiteral("This Entry Docket already Received!");
        return r;
    }
    if (e.lines.isEmpty()) {
        r.refusals << QStringLiteral("Supplier Docket Lines are Missing!");
        return r;
    }
    struct Line {
        EntryRawMat rm;
        double qnt = 0, stockQnt = 0;
        qint64 cost = 0, tranCost = 0;
    };
    // Runs parallel to e.lines, one element for each input line, because the writing loops take
    // the silo from e.lines by the same index. A line that cannot be converted ends the save and
    // is not skipped.
    QList<Line> lines;
    double cost = 0, tranCost = 0;
    for (const MultiEntryLine& l : e.lines) {
        Line x;
        const auto rm = Read_Entry_Raw_Mat(l.rawMat);
        if (!rm) {
            r.refusals << QStringLiteral("Raw Material Is Missing");
            return r;
        }
        x.rm = *rm;
        x.qnt = Str_To_Float_Def(l.quantity, 0);
        // No alias is looked up for these lines: the typed quantity counts as being in the
        // material's entry unit.
        x.stockQnt = stockQuantityOf(x.rm, x.qnt);
        if (!moneyOf(l.cost, x.cost, r) || !moneyOf(l.tranCost, x.tranCost, r))
            return r;
        // The header's totals add up the amounts in currency units, while each line keeps its own
        // in hundredths.
        cost += Str_To_Float_Def(l.cost, 0);
        tranCost += Str_To_Float_Def(l.tranCost, 0);
        lines << x;
    }

    const SuppDockKey key =
        e.updateMode ? e.edited
                     : SuppDockKey{e.entryType, e.branch, Draw_Supp_Dock_Number(e.entryType, e.branch)};
    // Must be open before startHeader, which in update mode already deletes rows and lowers silo
    // quantities.
    DbTransaction tx;
    SuppDockRow h = startHeader(e.updateMode, e.entryType, key, now);
    h.date = e.entryAt;
    h.account = supplier;
    h.site = siteNo;
    // Marks the docket as a multiple entry; Undo_Entry_Docket then looks up the material line by
    // line.
    h.rawMat = 0;
    h.contract = contractOf(supplier);
    h.plant = plantTyped;
    h.truckNo = e.truckNo.trimmed();
    h.trailerNo = e.trailer.trimmed();
    h.transporter = codeOr0(e.transporter);
    h.suppDockNo = codeOr0(e.ticket);
    h.suppTranDockNo = e.tranTicket.trimmed();
    h.cost = cost;
    h.tranCost = tranCost;
    h.status = e.updateMode ? e.lastStatus % 10 : 0;
    if (e.updateMode) {
        Update_Supp_Dock(h, false);
    } else {
        Insert_Supp_Dock(h);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& x = lines[i];
        // Lines are numbered from 1 without gaps, and the stock row carries the same number, by
        // which the undo and the load pair the two.
        const int n = int(i) + 1;
        SuppDockLineRow line;
        line.branch = key.branch;
        line.number = key.number;
        line.line = n;
        line.date = e.entryAt;
        line.itemCode = x.rm.itemCode.trimmed();
        line.qnt = x.qnt;
        line.cost = x.cost;
        line.tranCost = x.tranCost;
        Insert_Supp_Dock_Line(line);
        if (Manage_Stock(x.rm))
            Insert_Entry_Stock_Row({key.type, key.branch, key.number, n, plantTyped, x.rm.code,
                                    e.lines[i].silo, e.entryAt, x.stockQnt});
    }
    // Raises a silo for each line, including those whose material got no stock row above.
    for (qsizetype i = 0; i < lines.size(); ++i)
        Add_Silo_Entry(plantTyped, siloOrFirst(plantTyped, e.lines[i].silo, lines[i].rm.code),
                       lines[i].rm.code, lines[i].stockQnt);
    tx.commit();
    r.saved = true;
    r.key = key;
    return r;
}

namespace {

// Reverses Money_Hundredths for the form: 1250 becomes "12.50", which reads back as 1250.
QString moneyText(qint64 hundredths) {
    return QString::number(double(hundredths) / 100, 'f', 2);
}

// Fifteen significant digits bring back a typed decimal without its binary tail: 0.1 shows as
// "0.1", where seventeen would show 0.10000000000000001.
QString numberText(double v) {
    return QString::number(v, 'g', 15);
}

QString codeText(int v) {
    return QString::number(v);
}

// An entry's header as its stored docket holds it, the same for a single and a multiple entry.
template <class Entry> void fillEntryHeader(Entry& e, const SuppDockKey& key, const SuppDockRow& h) {
    e.entryType = h.type;
    e.updateMode = true;
    e.edited = key;
    // Handed on unchanged; the next save reduces it to its last digit.
    e.lastStatus = h.status;
    e.branch = h.branch;
    e.plant = codeText(h.plant);
    e.supplier = codeText(h.account);
    e.supplierPlant = codeText(h.site);
    e.transporter = codeText(h.transporter);
    e.ticket = codeText(h.suppDockNo);
    e.tranTicket = h.suppTranDockNo;
    e.truckNo = h.truckNo;
    e.trailer = h.trailerNo;
}

} // namespace

std::optional<LoadedSingleEntry> Load_Single_Entry(const SuppDockKey& key) {
    const auto h = Read_Supp_Dock(key);
    if (!h)
        return std::nullopt;
    LoadedSingleEntry loaded;
    SingleEntry& e = loaded.entry;
    fillEntryHeader(e, key, *h);
    e.tranCost = numberText(h->tranCost);
    e.info1 = h->info1;
    e.info2 = h->info2;
    e.transportIncluded = h->transportIncluded == 1;
    e.docketAt = h->date;
    // The save writes the entry time to the stock row only, so the docket's date stands in unless
    // the loop below finds such a row.
    e.entryAt = h->date;
    e.rawMat = codeText(h->rawMat);
    // The group and the silo panel setting are not stored on the docket and come from the material
    // as it is now.
    if (const auto rm = Read_Entry_Raw_Mat(h->rawMat)) {
        e.group = codeText(rm->group);
        e.siloPanelEnabled = rm->inSilo;
    }
    const auto lines = Read_Supp_Dock_Lines(h->branch, h->number);
    if (!lines.empty()) {
        const SuppDockLineRow& l = lines.front();
        e.quantity = numberText(l.qnt);
        e.cost = moneyText(l.cost);
        e.qualityStatus = codeText(l.failOnEntry);
        loaded.sampleNum = l.sampleNum;
    }
    for (const EntryStockRow& s : Read_Entry_Stock_Rows(h->type, h->branch, h->number))
        if (s.line == 1) {
            // A stored silo of 0 becomes an empty field, which the next save reads as 0 again.
            e.silo = s.silo != 0 ? codeText(s.silo) : QString();
            e.entryAt = s.at;
        }
    return loaded;
}

std::optional<MultiEntry> Load_Multi_Entry(const SuppDockKey& key) {
    const auto h = Read_Supp_Dock(key);
    if (!h)
        return std::nullopt;
    MultiEntry e;
    fillEntryHeader(e, key, *h);
    // Save_Multi_Entry stores the entry time as the header's date, so no stock row is needed to
    // get it back.
    e.entryAt = h->date;
    const auto stockRows = Read_Entry_Stock_Rows(h->type, h->branch, h->number);
    for (const SuppDockLineRow& l : Read_Supp_Dock_Lines(h->branch, h->number)) {
        MultiEntryLine line;
        // Lines store an item code and not a material code. If several materials share it, the
        // lowest code is taken, which may differ from the one entered.
        if (const auto rm = Read_Entry_Raw_Mat_Of_Item(l.itemCode)) {
            line.rawMat = rm->code;
            line.group = rm->group;
        }
        line.quantity = numberText(l.qnt);
        line.cost = moneyText(l.cost);
        line.tranCost = moneyText(l.tranCost);
        // A line without a stock row, as for a material that is not stock-managed, keeps the
        // default silo.
        for (const EntryStockRow& s : stockRows)
            if (s.line == l.line)
                line.silo = s.silo;
        e.lines << line;
    }
    return e;
}
