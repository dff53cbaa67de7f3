/*
 * Turns the input of a docket screen into answers and does one database rebuild. The checks write
 * nothing: typed text becomes an id, the id a docket row, and the row is handed on only to a
 * dispatcher entitled to it. The rebuild computes a batch card from the mix of a produced docket,
 * adds the books of its customer additions, splits the card over a unit's silos and stores the
 * rows in one transaction. Refusals come back as message text.
 */
#include "dockets/shd_manag.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "dockets/counter_dockets.h"
#include "dockets/docket_status.h"
#include "engines/batch/batch_card.h"
#include "engines/stock/docket_raw_qnt.h"

#include <vector>

namespace {

constexpr int kDispatcherTable = 3208;
constexpr int kCustomerAdditionTable = 3203;

// Blanks around the digits are accepted. An empty field or a number outside the range of int
// fails, and Qt then leaves 0 in value.
bool parseWhole(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// The unit that produced the docket; for a docket that names none, the plant's first unit.
int producingUnit(const DocketRow& d) {
    if (d.prodUnit != 0)
        return d.prodUnit;
    const auto q = Open_Sql(QStringLiteral("select BTU_NUMBER from XQ_BATCH_UNITS where BTU_PLANT = :P "
                                           "order by BTU_NUMBER"),
                            {{"P", d.plant}});
    return q->Eof() ? 0 : q->FieldByName(QStringLiteral("BTU_NUMBER")).AsInteger();
}

// Applies the operation book of each customer addition that has one, with the addition's quantity.
void applyAdditionBooks(BatchCard& card, int plant, int number) {
    struct Book {
        int book;
        int factor;
    };
    // The books are gathered first, so the card is changed only after the additions have all been
    // read.
    std::vector<Book> books;
    for (const DocketAdditionRow& a : Read_Docket_Additions(plant, number, QStringLiteral("C"))) {
        if (a.code <= 0)
            continue;
        int book = 0;
        Get_Val_Fld_Int(kCustomerAdditionTable, a.code, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        // An addition of 1.7 applies its book with factor 2. A book number of 0 or less leaves the
        // card alone.
        if (book > 0)
            books.push_back({book, int(Delphi_Round(a.qnt))});
    }
    for (const Book& b : books)
        card.Modify_book(b.book, b.factor, true, false);
}

} // namespace

// Identify leaves all three on; Close, Void and ChangeDest leave just their own; Credit, Sample
// and Print switch all three off.
ShdManagButtons Buttons_For_Operation(int op) {
    ShdManagButtons b;
    b.close = op == ShdOperation::Identify || op == ShdOperation::Close;
    b.voidDocket = op == ShdOperation::Identify || op == ShdOperation::Void;
    b.changeDest = op == ShdOperation::Identify || op == ShdOperation::ChangeDest;
    return b;
}

bool Dispatcher_Can_Cancel(int dispatcher, int shdDispatcher, bool localDisp) {
    if (dispatcher == shdDispatcher)
        return true;
    if (localDisp)
        return false;
    // Reached only by a non-local dispatcher on another's docket. A failed lookup refuses, so the
    // 0 set here cannot pass for a master dispatcher 0.
    int master = 0;
    return Get_Val_Fld_Int(kDispatcherTable, shdDispatcher, QStringLiteral("MASTER_DISPATCHER"), master) &&
           master == dispatcher;
}

// The missing docket is tested first because the dispatcher check reads the row. On success
// message keeps what the caller passed in, so the returned optional decides and not the text.
std::optional<DocketRow> Read_Docket_For_Dispatcher(int plant, int number, int dispatcher, bool localDisp,
                                                    QString& message) {
    std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        message = kShdNotExist;
    else if (!Dispatcher_Can_Cancel(dispatcher, d->dispatcher, localDisp))
        message = QStringLiteral("Sovrane Not The Same as Ship Dock Dispatcher");
    else
        return d;
    return std::nullopt;
}

QString Parse_Docket_Id(const QString& plantText, const QString& numberText, DocketId& id,
                        const QString& numberMessage) {
    // When both fields are bad, only the plant's message is returned. id is filled as parsing
    // goes, so a bad number still leaves the typed plant in it.
    if (!parseWhole(plantText, id.plant))
        return QStringLiteral("Invalid Plant");
    if (!parseWhole(numberText, id.number))
        return numberMessage;
    return {};
}

QVariantMap Sample_Presets(int plant, int number) {
    if (plant <= 0 || number <= 0)
        return {};
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        return {};
    int truckId = 0;
    // A failed lookup sends 0 as the id, while the docket's own truck number still goes out as
    // text.
    if (!Get_Truck_ID(d->truckNo, truckId))
        truckId = 0;
    int sampleType = ini::qcs::defFreshConcreteSampleType();
    return {{QStringLiteral("No_Data_Entry"), true},
            {QStringLiteral("Select_Manufacturing_Plant"), d->plant},
            {QStringLiteral("Select_Prod_Unit"), d->prodUnit},
            {QStringLiteral("Dtp_Date"), d->date.datePart().days()},
            {QStringLiteral("Dtp_time"), d->date.timeFraction()},
            {QStringLiteral("Select_Int_Ref_Number"), d->number},
            {QStringLiteral("Edt_External_Ref"), QString()},
            {QStringLiteral("Select_Truck_No"), truckId},
            {QStringLiteral("Truck_No_Text"), d->truckNo},
            {QStringLiteral("SMO_ITEM_CODE"), d->item},
            {QStringLiteral("Edt_Item_Id"), d->item},
            {QStringLiteral("Select_Type"), sampleType}};
}

QString Build_Batch_Qty(int plant, int number) {
    if (Docket_Has_Raw_Qnt(plant, number))
        return QStringLiteral("Batch Quantities allready exist");
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        return QStringLiteral("Ticket Does not Exist");
    if (d->qntProd <= 0)
        return QStringLiteral("This Ticket was not Produced");

    // The card is computed and split before the transaction: the split may ask for the unit's silos
    // and nothing of it is written until the rows are.
    BatchCard card;
    card.Item_Code = d->item;
    card.Plant_no = d->plant;
    card.Batch_book = d->batchBook;
    card.Prod_qnt = d->qntProd;
    const int unit = producingUnit(*d);
    if (card.Calc_qnt() != 0)
        return QStringLiteral("Could not Build Batch Quantities");
    // The books go in after the mix is calculated and before the split, so that the split works on
    // the card they have changed.
    applyAdditionBooks(card, plant, number);
    // With no unit found the split is left out and the rows are written from the unsplit card.
    if (unit > 0) {
        QString splitMessage; // not shown: the docket keeps what the silos give
        card.build_for_bu(plant, unit, splitMessage);
    }

    const bool plantStation = ini::concrete::plant() > 0;
    QString message;
    {
        DbTransaction tx;
        // Another station may have built them meanwhile.
        if (Docket_Has_Raw_Qnt(plant, number)) {
            message = QStringLiteral("Batch Quantities allready exist");
        } else {
            for (const CardEntry& e : card.Card_List) {
                const TBatch_card_item& it = *e.item;
                const DocketRawQnt line{it.Raw_mat_code, it.Bu_Silo_num, Round_By_Size(it.Total_qnt)};
                QString error;
                if (!Run_Tolerated([&] { Insert_Docket_Raw_Qnt(plant, number, line); }, 0, &error))
                    Log_Err(QStringLiteral("XQ_SHD_PQNT: Shd_Number= ") + QString::number(number) +
                                QStringLiteral(", Raw_Mat= ") + QString::number(line.rawMat) +
                                QStringLiteral(", Exception= ") + error,
                            0);
            }
            // The status is read again inside the transaction because d dates from before the card
            // was computed; using its status could undo a change made since.
            if (plantStation) {
                const std::optional<DocketRow> now = Read_Docket(plant, number);
                if (now)
                    Write_Docket_Status(plant, number, Unsent_Status(now->status));
            }
            tx.commit();
        }
    }
    card.close(false);
    return message;
}
