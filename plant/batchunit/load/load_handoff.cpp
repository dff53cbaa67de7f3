/*
 * Starts the next batch of a load and hands the load to whatever drives the unit. Whgt advances
 * bu_Status, prepares the quantities of the new batch, adds up the batch slots and then calls the
 * hand-off, which goes by Bu_Type: controller messages, a ticket for the UL link, a field list
 * over UDP, or a file filled from a template. Manual and virtual units skip the hand-off and
 * continue in Man or Load. The status has to move first, because the batch slot to write is
 * derived from it.
 */
#include "plant/batchunit/load/load_handoff.h"

#include "core/db/db_query.h"
#include "core/dispatch/silo_stock.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "links/zq_udp_comm.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "plant/batchunit/base/ul_records.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"
#include "platform/codepage.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QFile>
#include <stdexcept>

namespace {

const QString kBatch = QStringLiteral("BATCH");
// The raw-material letters in the order of the controllers' material types (1-based).
const QString kMaterialTypes = QStringLiteral("ACDRSTUVW");

using B = BatchUnit::Button;

// Returns null for a place out of range and for an empty slot, so callers can loop freely but must
// test the result.
TSilo_Obj* line(BatchUnit& u, int place) {
    return place >= 1 && place <= kMaxSiloLines ? u.Silos[size_t(place)].get() : nullptr;
}

// A production factor of 0 is taken as 1, and kept so.
void fixFactors(TSilo_Obj& s) {
    if (s.S_Mult == 0)
        s.S_Mult = 1;
    if (s.S_Div == 0)
        s.S_Div = 1;
}

// Position in the list counted from 1: 'A' gives 1, 'D' gives 3. A missing or unknown letter gives
// 0, since the failed search returns -1.
int materialType(QChar letter) {
    const int at = letter.isNull() ? -1 : int(kMaterialTypes.indexOf(letter));
    return at + 1;
}

double prodQnt(const BatchUnit& u) {
    return u.Ticket ? u.Ticket->Prod_qnt : 0;
}

void handOff(BatchUnit& u, QObject* sender) {
    switch (u.Bu_Type) {
    case 1:
        // This message carries only the unit's id; the quantities travel in xmt_silo_request. If
        // it cannot be sent, the operator is told and the unit goes over to manual work.
        if (Send_msg_to_controller(u, QStringLiteral("G"), {{u.Internal_id, 2}})) {
            u.Wdog_Timer = 3;
        } else {
            Show_Msg(Translate_Word(QStringLiteral("No Communication With Driver on start command ")));
            Man(u, sender);
        }
        break;
    case 2: {
        u.Wdog_Timer = 3;
        const QString ticket = QString::number(u.Ul.Shd_Ul_ticket_num);
        // Cleared before the message is queued, so that an answer to the new ticket is not wiped
        // out by this reset.
        if (u.Ul.BU_UL_client)
            u.Ul.BU_UL_client->Ul_responsed = false;
        // The ticket number stands both before and after the load data, so both places must use
        // the same value.
        const QString text =
            QStringLiteral("T002") + ticket + QChar(13) + QStringLiteral("T007") +
            Build_UL_Ticket_Data(u.Ul.UL_Fields, u.Shd_Temp_Disp, u.Shd_Temp_No, u.Bu_Plant, u.Bu_Num) +
            QStringLiteral("T003") + ticket;
        u.Controller_error_code = 0;
        if (u.Ul.BU_UL_client) {
            u.Ul.BU_UL_client->Ul_status_code = 0;
            u.Ul.BU_UL_client->Add_msg_2_buff(text, 11, QStringLiteral("T017"), QStringLiteral("T021"));
        } else {
            // Without a link the load is only logged; the status has already moved on and the
            // manual button is still enabled.
            Write_Log(QStringLiteral("Whgt: no UL link for Load#") + QString::number(u.Shd_Temp_No), kBatch);
        }
        u.Enable_Buttons({B::Manual}, true);
        break;
    }
    case 3:
        u.Wdog_Timer = 3;
        send_ZQ_load_req(u);
        break;
    case 10:
        // The file is written before the timer starts. If writing throws, the timer is not started
        // for a load that was not handed over.
        Create_Send_File(u);
        u.Enable_Link_Timer();
        break;
    default:
        break;
    }
}

} // namespace

// Refreshes the request texts while summing, and passes when something is requested in total.
// Without a production quantity the lines are not looked at, and only virtual production passes.
bool Check_Req_qty(BatchUnit& u) {
    if (prodQnt(u) > 0) {
        double total = 0;
        for (int i = 1; i <= u.No_Of_Silos; ++i)
            if (TSilo_Obj* s = line(u, i)) {
                s->Req_Text = Unit_Num_Text(Round_By_Size(s->Qnt_Req));
                total += s->Qnt_Req;
            }
        u.Show_Silo_Lines();
        return total > 0;
    }
    return u.Bu_Virtual_production;
}

// Prepares the lines for the batch that Whgt has just put into bu_Status. The result is false in
// every case and says nothing about success.
bool Calc_And_Move_qnt_Req(BatchUnit& u, bool update_display) {
    const int batch = u.bu_Status / 10;
    for (int i = 1; i <= u.No_Of_Silos; ++i) {
        TSilo_Obj* s = line(u, i);
        if (!s)
            continue;
        const double perUnit = Str_To_Float_Def(s->Req_Unit_Text, 0);
        // The first batch keeps the request it was built with. From the second on, the request
        // comes from the per-unit text: 300 at a production quantity of 8 puts 2400 into slot 2 at
        // status 21.
        if (u.bu_Status > 19) {
            s->Qnt_Req = perUnit * prodQnt(u);
            if (batch >= 1 && batch <= kMaxBatches)
                s->S_Batch_req[size_t(batch)] = s->Qnt_Req;
        }
        s->Req_Text = Unit_Num_Text(Round_By_Size(s->Qnt_Req));
        // Set to 0 before the handler below runs. The handler subtracts the old actual from
        // Qnt_Total, so the previous batch's quantity would otherwise drop out of the total.
        s->Qnt_Actual = 0;
        s->Actual_Text = QStringLiteral("*");
        s->Diff_Text = QStringLiteral("*");
        // The "*" reads as 0, so this stores 0 in the slot of the new batch and replaces the "*"
        // in Diff_Text with a real difference.
        if (update_display)
            s->edt_actual_onexit(s->Actual_Text);
    }
    return false;
}

// Does nothing for a unit that is not driven here. The order of the steps matters: status, batch
// number, quantities, totals, hand-off, and only then the buttons.
void Whgt(BatchUnit& u, QObject* sender) {
    if (!u.Driven_Here())
        return;
    Write_Log(QStringLiteral("Whgt: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    // A unit of type 0 has no hand-off, so it can only be run by hand.
    u.bu_Manual = u.bu_Manual || u.Bu_Type == 0;
    // Raises the batch counter and sets the stage anew, whatever it was: 0 becomes 11, 15 becomes
    // 21.
    u.bu_Status = (u.bu_Status / 10 + 1) * 10 + BuStage::WaitWeighing;
    // Must be set before the next call, whose edit handler writes to the slot of this number.
    u.last_batch_started = u.bu_Status / 10;
    Calc_And_Move_qnt_Req(u, u.bu_Manual);
    if (u.bu_Manual) {
        u.Enable_Buttons({B::Load}, true);
        // By hand there is no controller to wait for, so the stage goes straight from waiting to
        // weighing: 11 becomes 12.
        u.bu_Status += 1;
    }
    // Runs over every slot, not just No_Of_Silos, and recomputes the totals from the batch slots,
    // which hold the new request by now.
    for (int i = 1; i <= kMaxSiloLines; ++i) {
        TSilo_Obj* s = line(u, i);
        if (!s)
            continue;
        s->Req_Read_Only = true;
        s->Qnt_Total_req = s->Qnt_Total = s->Qnt_Target_total = 0;
        for (int b = 1; b <= kMaxBatches; ++b) {
            s->Qnt_Total_req += s->S_Batch_req[size_t(b)];
            s->Qnt_Total += s->s_Batch_qnt[size_t(b)];
            s->Qnt_Target_total += s->s_Batch_Target[size_t(b)];
        }
    }
    // Totals are written to the silo table from the second batch on, and not for type 0. They are
    // rounded to hundredths for storage; the lines keep the full values.
    if (u.Bu_Type >= 1 && u.bu_Status >= 20) {
        const auto r = [](double v) { return Round_By(QStringLiteral("R"), v, 0.01); };
        for (int i = 1; i <= kMaxSiloLines; ++i)
            if (const TSilo_Obj* s = line(u, i))
                Write_Unit_Silo_Batch_Totals(u.Bu_Plant, u.Bu_Num, s->silo_Num, r(s->Qnt_Total_req),
                                             r(s->Qnt_Total), r(s->Qnt_Target_total));
    }
    const int batch = u.bu_Status / 10;
    // A batch past kMaxBatches gets no entry, though bu_Status goes on counting.
    if (batch >= 1 && batch <= kMaxBatches)
        u.Batch_id[size_t(batch)] = batch;
    u.Show_Silo_Lines();
    if (!u.bu_Manual && !u.Bu_Virtual_production)
        handOff(u, sender);
    u.Enable_Buttons({B::Whgt, B::Force_end, B::End_Prod}, false);
    u.Enable_Buttons({B::Return_to_wait}, true);
    u.Refresh_Lbl_Status();
    // These calls come last, so any button state they set stands over the one set above. Virtual
    // production takes precedence over manual work.
    if (u.Bu_Virtual_production)
        Load(u, u.Button_Object(B::Load));
    else if (u.bu_Manual)
        Man(u, u.Button_Object(B::Manual));
}

// Sends one "L" message for the load, an "S" for each line with a request, and an "E" to close.
// The first failure stops the sequence: no further line and no "E" is sent, and the result is
// false.
bool xmt_silo_request(BatchUnit& u) {
    // Emptied before the first message, so what is received later is not mixed with older data.
    u.Ip.Rcv_Buffer.clear();
    const double returned = u.Ticket ? u.Ticket->Returned_Shd_Qnt : 0;
    bool sent = Send_msg_to_controller(
        u, QStringLiteral("L"), IP_Load_Msg_Fields(u.Internal_id, prodQnt(u), returned, u.Bu_Batch_size));
    for (int i = 1; i <= u.No_Of_Silos && sent; ++i) {
        TSilo_Obj* s = line(u, i);
        if (!s || !(s->Qnt_Req > 0))
            continue;
        fixFactors(*s);
        // Weighing order 3 with method 1 is sent as 31. The quantity goes out in thousandths after
        // the production factors: 12.5 with factors 1 and 1 is 12500, with multiplier 2 and
        // divisor 5 it is 5000.
        sent = Send_msg_to_controller(
            u, QStringLiteral("S"),
            {{u.Internal_id, 2},
             {s->silo_Num, 2},
             {s->S_Channel_num, 2},
             {s->S_Bu_Logical_Num, 2},
             {materialType(s->Raw_MAt_type), 1},
             {s->W_order * 10 + s->D_method, 2},
             {Trunc_Exact(s->Qnt_Req * 1000 / double(s->S_Div) * double(s->S_Mult)), 8}});
    }
    if (sent)
        sent = Send_msg_to_controller(u, QStringLiteral("E"), {{u.Internal_id, 2}});
    return sent;
}

// Each requested line adds three fields. WORDER and DISCHARGE carry no silo number, so they must
// directly follow the QTY field of their silo. The unit is not const because zero factors are
// corrected in its lines.
QStringList ZQ_Load_Req_Fields(BatchUnit& u) {
    const double prod = prodQnt(u);
    QStringList fields{QStringLiteral("CMD=21"),
                       QStringLiteral("LOADID=") + QString::number(u.Ul.Shd_Ul_ticket_num),
                       QStringLiteral("QTY=") + formatNumber(prod),
                       QStringLiteral("MIX=") + (u.Ticket ? u.Ticket->Item_Code : QString()),
                       QStringLiteral("MIX_DESC=") + (u.Ticket ? u.Ticket->item_desc : QString())};
    const int truckId = u.Ticket ? u.Ticket->Truck_id : 0;
    // The numeric id goes first; the truck number text is used only when the id is 0.
    fields << QStringLiteral("TRUCK=") +
                  (truckId != 0 ? QString::number(truckId) : (u.Ticket ? u.Ticket->Truck_No : QString()));
    for (int i = 1; i <= u.No_Of_Silos; ++i) {
        TSilo_Obj* s = line(u, i);
        if (!s || !(s->Qnt_Req > 0))
            continue;
        fixFactors(*s);
        // Without a production quantity the request itself is the quantity per unit.
        const double perUnit = prod > 0 ? s->Qnt_Req / prod : s->Qnt_Req;
        // The first test looks at the quantity per unit, the second at the whole request: 2400
        // over 8 units is 300 each and rounds to tenths, 60 over 8 is 7.5 and rounds to
        // hundredths.
        const double step = perUnit > 1000 ? 1 : s->Qnt_Req > 100 ? 0.1 : 0.01;
        const double q = Round_By(QStringLiteral("R"), perUnit / double(s->S_Div) * double(s->S_Mult), step);
        fields << QStringLiteral("QTY") + QString::number(s->silo_Num) + QLatin1Char('=') + formatNumber(q)
               << QStringLiteral("WORDER=") + QString::number(s->W_order)
               << QStringLiteral("DISCHARGE=") + QString::number(s->D_method);
    }
    return fields;
}

// True means only that the unit is of type 3; a missing link is logged and still returns true.
bool send_ZQ_load_req(BatchUnit& u) {
    if (u.Bu_Type != 3)
        return false;
    const QStringList fields = ZQ_Load_Req_Fields(u);
    if (u.Udp.BU_ZQ_Udp_Client) {
        // The message number is stored together with the request it was sent for, so the two must
        // be changed together.
        u.Udp.Load_Msg_Number = u.Udp.BU_ZQ_Udp_Client->Xmt_data_fields(fields);
        u.Udp.Load_Msg_Request = u.Shd_Temp_No;
        u.Show_Load_Doubt(QString());
    } else
        Write_Log(QStringLiteral("send_ZQ_load_req: no controller link for Load#") +
                      QString::number(u.Shd_Temp_No),
                  kBatch);
    return true;
}

// Fills the template line by line from the first record of the send query and writes the result to
// Send_FName. Each failure detected here is thrown as a runtime_error, so callers must be ready
// for it.
void Create_Send_File(BatchUnit& u) {
    TQZRZQQuery q;
    QVariantList values{QString::number(u.Bu_Plant), QString::number(u.Bu_Num),
                        QString::number(u.Shd_Temp_Disp), QString::number(u.Shd_Temp_No)};
    if (!BuildSqlTable(q, u.Send_tbl, false, QString(), values))
        throw std::runtime_error("the send query of the file exchange cannot be built");
    // The screen registry must not keep a query that ends with this call, whichever way it ends.
    struct Release {
        // Declared after q, so it is destroyed first and the query still exists when it is
        // released. It also stands before Open, so a throw there is covered.
        TQZRZQQuery& query;
        ~Release() { Close_Tbl_Qry(query); }
    } release{q};
    q.Open();
    q.First();
    QFile templ(u.Comm_dir + QLatin1Char('/') + u.Send_Template);
    if (!templ.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(templ.fileName()).toStdString());
    QFile out(u.Comm_dir + QLatin1Char('/') + u.Send_FName);
    // Opening empties the file, which is why the query and the template come first: if either
    // fails, the previous file is left as it was.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(out.fileName()).toStdString());
    QStringList lines = Decode_Code_Page(templ.readAll()).split(QLatin1Char('\n'));
    // A template ended by a line break has no further line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (QString l : lines) {
        // Templates with either kind of line end give the same output, and no carriage return is
        // doubled.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        text += Trn_Qnt(l, q, u.Send_tbl) + QStringLiteral("\r\n");
    }
    // The file is buffered, so a write can succeed while the data has not left the program; the
    // flush brings a late error out here.
    if (out.write(Encode_Code_Page(text)) < 0 || !out.flush())
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(out.fileName()).toStdString());
}

// Replaces each "[Fref,width]" in a line with the value of a column. With width 6 the integer 42
// becomes "000042"; with width 4 the text "AB" becomes "AB" and two blanks. A longer value is not
// cut, and without a width nothing is padded.
QString Trn_Qnt(const QString& S, TQZRZQQuery& Qry, int Send_tbl) {
    QString text = S;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(QLatin1String("[F"), from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QLatin1Char(']'), start);
        // Without its closing bracket the rest of the line stays as it is.
        if (end < 0)
            break;
        const QString inner = text.mid(start + 2, end - start - 2);
        const qsizetype comma = inner.indexOf(QLatin1Char(','));
        const QString ref = comma < 0 ? inner : inner.left(comma);
        const int width = comma < 0 ? 0 : inner.mid(comma + 1).trimmed().toInt();
        // The reference is first looked up as a calculated field of the send table; if there is
        // none, it is taken as the column name itself.
        QString column = Get_Calc_Fld_Name(Send_tbl, ref);
        if (column.isEmpty())
            column = ref;
        const TField f = Qry.FindField(column);
        QString value;
        // An unknown column leaves blanks of the given width, so the columns after it keep their
        // place.
        if (f.index() < 0) {
            value = QString(qMax(width, 0), QLatin1Char(' '));
        } else {
            const auto& defs = Qry.fieldDefs();
            // A missing definition counts as text, which leads to the default branch, where the
            // value itself decides.
            const FieldType type =
                size_t(f.index()) < defs.size() ? defs[size_t(f.index())].type : FieldType::String;
            QChar pad = QLatin1Char('0');
            switch (type) {
            case FieldType::Integer:
                value = QString::number(f.AsInteger());
                break;
            case FieldType::Float:
                value = formatNumber(f.AsFloat());
                break;
            case FieldType::DateTime:
                value = formatDateTime(
                    formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat, f.AsDateTime());
                break;
            default: {
                // A column the driver gives no type (an expression or an alias on SQLite) is judged by
                // its value: a number is still written as a number, padded with zeros.
                const QVariant v = f.Value();
                switch (v.typeId()) {
                case QMetaType::Double:
                case QMetaType::Float:
                    value = formatNumber(v.toDouble());
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                    value = QString::number(v.toLongLong());
                    break;
                default:
                    value = f.AsString();
                    pad = QLatin1Char(' ');
                    break;
                }
                break;
            }
            }
            // Trimmed before measuring, so blanks that came with the value do not use up the
            // width.
            value = value.trimmed();
            // The pad character also chooses the side: text is filled with blanks on the right,
            // numbers and dates with zeros on the left.
            if (value.size() < width)
                value = pad == QLatin1Char(' ') ? value.leftJustified(width, pad)
                                                : value.rightJustified(width, pad);
        }
        text.replace(start, end - start + 1, value);
        // The search goes on after the value: a value's own "[F" is not a placeholder.
        from = start + value.size();
    }
    return text;
}
