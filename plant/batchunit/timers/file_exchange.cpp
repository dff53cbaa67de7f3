#include "plant/batchunit/timers/file_exchange.h"

#include "core/db/db.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>
#include <stdexcept>

namespace {

QString exchangePath(const BatchUnit& u, const QString& name) {
    return Find_File_No_Case(u.Comm_dir + QLatin1Char('/') + name);
}

bool exists(const BatchUnit& u, const QString& name) {
    return !name.isEmpty() && QFile::exists(exchangePath(u, name));
}

QStringList readLines(const BatchUnit& u, const QString& name) {
    QFile f(exchangePath(u, name));
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot read " + f.fileName()).toStdString());
    QString text = Decode_Code_Page(f.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void illegalSyntax() {
    Show_Msg(Translate_Word(QStringLiteral("Illegal Syntax In Rcv Template File")));
}

// The silo line of a silo number takes a controller quantity.
void putQuantity(BatchUnit& u, int siloNum, const QString& quantity) {
    for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
        TSilo_Obj* s = u.Silos[size_t(i)].get();
        if (!s || s->silo_Num != siloNum)
            continue;
        const double value = Str_To_Float_Def(quantity.trimmed(), 0) * double(s->S_Div) / double(s->S_Mult);
        s->Actual_Text = Unit_Num_Text(value);
        s->edt_actual_onexit(s->Actual_Text);
        return;
    }
}

int leadingDigits(const QString& text, int from, QString* digits = nullptr) {
    int end = from;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
        ++end;
    if (digits)
        *digits = text.mid(from, end - from);
    return end;
}

} // namespace

void Insert_Key_Str_To_List(const QString& line, QList<TSilo_Template_Obj>& list) {
    const int s = int(line.indexOf(QLatin1Char('S')));
    if (s < 0)
        return;
    QString digits;
    const int end = leadingDigits(line, s + 1, &digits);
    if (digits.isEmpty()) {
        illegalSyntax();
        return;
    }
    QString rest = line.mid(end).trimmed();
    if (!rest.startsWith(QLatin1Char('='))) {
        illegalSyntax();
        return;
    }
    rest = rest.mid(1).trimmed();
    // An empty key would be found in every receive line.
    if (rest.isEmpty()) {
        illegalSyntax();
        return;
    }
    TSilo_Template_Obj entry;
    entry.Key_Str = rest;
    entry.silo_Num = digits.toInt(); // too many digits to convert gives 0
    list.append(entry);
}

void Insert_qnts_From_Line(BatchUnit& u, const QString& line, QList<TSilo_Template_Obj>& list) {
    for (qsizetype k = list.size() - 1; k >= 0; --k) {
        const TSilo_Template_Obj entry = list.at(k);
        const int at = int(line.indexOf(entry.Key_Str));
        if (at < 0)
            continue;
        QString quantity;
        leadingDigits(line, at + int(entry.Key_Str.size()), &quantity);
        putQuantity(u, entry.silo_Num, quantity);
        list.removeAt(k);
    }
}

void Insert_Qnt_to_Req_Edit(BatchUnit& u, const QString& T, const QString& R) {
    QString rest = T;
    for (;;) {
        const int open = int(rest.indexOf(QStringLiteral("[S")));
        if (open < 0)
            return;
        rest = rest.mid(open);
        const int close = int(rest.indexOf(QLatin1Char(']')));
        if (close < 0)
            return; // an open token without its end marks no columns
        const QString token = rest.left(close + 1);
        rest = rest.mid(close + 1);
        const int underscore = int(token.indexOf(QLatin1Char('_')));
        const QString number = token.mid(2, (underscore >= 0 ? underscore : close) - 2);
        const int p = int(T.indexOf(token));
        putQuantity(u, number.toInt(), R.mid(p, token.size()));
    }
}

namespace {

void readReceiveFile(BatchUnit& u, const QString& name) {
    if (u.RCV_FILE_TYPE != 0) {
        QList<TSilo_Template_Obj> keys;
        const QStringList templ = readLines(u, u.RCV_Template);
        const QStringList received = readLines(u, name);
        for (const QString& line : templ)
            Insert_Key_Str_To_List(line, keys);
        for (const QString& line : received)
            Insert_qnts_From_Line(u, line, keys);
    } else {
        const QStringList templ = readLines(u, u.RCV_Template);
        const QStringList received = readLines(u, name);
        for (qsizetype k = 0; k < templ.size(); ++k)
            Insert_Qnt_to_Req_Edit(u, templ.at(k), k < received.size() ? received.at(k) : QString());
        u.Files.File_status = 0;
        u.Disable_Link_Timer();
    }
    u.Show_Silo_Lines();
}

// The receive file once taken for the current load: under the load's own name beside it, so that a file
// whose contents are not stored yet is read again for this load, and never for another one.
QString takenName(const BatchUnit& u) {
    return u.RCV_FName + QStringLiteral(".%1_%2").arg(u.Shd_Temp_Disp).arg(u.Shd_Temp_No);
}

// The receive file ends the load. Its file goes once the load's end is stored; when the database did not
// answer, the load waits at its discharge with the file for the next tick, whose end finds stored what
// was stored. Any other failure lets the file go, as no second reading would mend it. The timer stops
// once the end is stored, and runs on after a failure.
void endByReceiveFile(BatchUnit& u) {
    const QString taken = takenName(u);
    if (!exists(u, taken)) {
        if (!exists(u, u.RCV_FName))
            return;
        if (!QFile::rename(exchangePath(u, u.RCV_FName), u.Comm_dir + QLatin1Char('/') + taken))
            throw std::runtime_error(("Cannot take " + exchangePath(u, u.RCV_FName)).toStdString());
    }
    LinkTimerPause pause(u);
    // A file that cannot be read stays for the next tick.
    readReceiveFile(u, taken);
    const int discharging = u.bu_Status;
    try {
        force_end(u);
    } catch (const DbError& e) {
        if (e.notAnswered()) {
            u.bu_Status = discharging;
            Write_Log(QStringLiteral("Receive file of Load#") + QString::number(u.Shd_Temp_No) +
                          QStringLiteral(" kept until the database answers: ") + taken,
                      QStringLiteral("BATCH"));
        } else {
            QFile::remove(exchangePath(u, taken));
        }
        throw;
    } catch (...) {
        QFile::remove(exchangePath(u, taken));
        throw;
    }
    QFile::remove(exchangePath(u, taken));
    u.Refresh_Lbl_Status();
    pause.Keep_Stopped();
}

} // namespace

void Read_Rcv_File(BatchUnit& u) {
    readReceiveFile(u, u.RCV_FName);
}

void TimerBUTimer_10(BatchUnit& u, QObject* sender) {
    if (u.bu_Status % 10 == BuStage::WaitWeighing) {
        if (!exists(u, u.Send_FName))
            u.bu_Status += 1;
        u.Refresh_Lbl_Status();
    }
    if (u.bu_Status % 10 == BuStage::Weighing && exists(u, u.W_END_FNAME)) {
        // One file may serve as both: then it is the receive file too and must stay.
        if (u.W_END_FNAME.compare(u.RCV_FName, Qt::CaseInsensitive) != 0)
            QFile::remove(exchangePath(u, u.W_END_FNAME));
        Load(u, sender);
        u.Refresh_Lbl_Status();
    }
    if (u.bu_Status % 10 == BuStage::Discharging)
        endByReceiveFile(u);
}
