/*
 * Turns the characters of a serial tag reader into a badge for the truck check to read. FormShow
 * reads the unit's settings, opens the port and starts the timers. After that, arriving characters
 * collect in S, finished lines become readings in LON, and ChkForNumTimer moves the newest reading
 * into Badge_id and Badge_state. CheckerTimer prompts a silent reader and Timer1Timer empties LON.
 * Unit_id has to be set before FormShow, which uses it to select the settings and to decide
 * whether ChkForNum runs.
 */
#include "links/tiris_reader.h"

#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "platform/paths.h"

#include <QSerialPort>
#include <QTimer>
#include <stdexcept>

namespace {

constexpr int kTagLength = 22;
constexpr int kBadgeOffset = 5;
constexpr int kMaxLine = 255;
constexpr int kSilentSecondsBeforePrompt = 2;
const QString kNoNumber = QStringLiteral("There isn't number");

int wholeSetting(const IniFamily& setting, const QString& unit) {
    const QString text = setting.text(unit);
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid integer value (" + setting.sectionOf(unit) +
                                  "/" + setting.keyOf(unit) + ")")
                                     .toStdString());
    return v;
}

} // namespace

// With "12R" before the tag, r is 2 and the part starts at index 3; without an "R", r is -1 and it
// starts at 0. A short line gives a short part, which the caller refuses by its length.
QString Tiris_Tag_Part(const QString& line) {
    const qsizetype r = line.indexOf(QLatin1Char('R'));
    return line.mid(r >= 0 ? r + 1 : 0, kTagLength);
}

TFrm_Tiris_chk::TFrm_Tiris_chk(QObject* owner) : QObject(owner) {
    ChkForNum = new QTimer(this);
    ChkForNum->setInterval(100);
    Checker = new QTimer(this);
    Checker->setInterval(1000);
    Timer1 = new QTimer(this);
    Com1 = new QSerialPort(this);
    connect(ChkForNum, &QTimer::timeout, this,
            [this] { guarded("Tiris ChkForNum", [this] { ChkForNumTimer(); }); });
    connect(Checker, &QTimer::timeout, this,
            [this] { guarded("Tiris Checker", [this] { CheckerTimer(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded("Tiris Timer1", [this] { Timer1Timer(); }); });
    connect(Com1, &QSerialPort::readyRead, this,
            [this] { guarded("Tiris read", [this] { Com1TriggerAvail(Com1->readAll()); }); });
}

TFrm_Tiris_chk::~TFrm_Tiris_chk() = default;

void TFrm_Tiris_chk::FormShow() {
    xxx = flag = b = No_Char_Counter = 0;
    S.clear();
    const QString unit = QString::number(Unit_id);
    Timer1->setInterval(wholeSetting(ini::tagReader::clearSeconds, unit) * 1000);
    Timer1->start();
    const int port = wholeSetting(ini::tagReader::port, unit);
    const QString device = ini::tagReader::device.text(unit).trimmed();
    Device = device.isEmpty() || device == QLatin1String("*") ? Serial_Port_Device(port) : device;
    Com1->close();
    Com1->setPortName(Device);
    if (!Com1->open(QIODevice::ReadWrite))
        throw std::runtime_error(("Tag reader port " + Device + ": " + Com1->errorString()).toStdString());
    Com1->setBaudRate(QSerialPort::Baud9600);
    Com1->setDataBits(QSerialPort::Data8);
    Com1->setParity(QSerialPort::NoParity);
    Com1->setStopBits(QSerialPort::OneStop);
    Com1->setFlowControl(QSerialPort::SoftwareControl);
    // A pseudo terminal has no modem lines: refused there, harmless.
    Com1->setDataTerminalReady(false);
    Com1->setRequestToSend(false);
    sendPrompt();
    Checker->start();
    LON.clear();
    if (Unit_id > 0) {
        ChkForNum->start();
        Caption = QStringLiteral("Unit ") + QString::number(Unit_id);
    } else {
        ChkForNum->stop();
    }
}

void TFrm_Tiris_chk::Com1TriggerAvail(const QByteArray& chars) {
    No_Char_Counter = 0;
    for (const char ch : chars) {
        C = QLatin1Char(ch);
        S += C;
        // A line that reaches 255 characters counts as finished even without a carriage return, so
        // S cannot grow without end.
        if (C != QChar(13) && S.size() < kMaxLine)
            continue;
        Tmp = Tiris_Tag_Part(S);
        S.clear();
        // A reading already listed is skipped and leaves Timer1 running, so only a new one
        // postpones the emptying of the list.
        if (Tmp.size() == kTagLength && !LON.contains(Tmp)) {
            Timer1->stop();
            LON << Tmp;
            Timer1->start();
        }
        Tmp.clear();
    }
}

// Badge_state stays true until a tick finds LON empty, while Badge_id keeps its last value.
// Emptying LON after each taking lets the same tag count as a new reading.
void TFrm_Tiris_chk::ChkForNumTimer() {
    if (LON.isEmpty()) {
        Label1 = kNoNumber;
        Badge_state = false;
        return;
    }
    ChkForNum->stop();
    Badge_state = true;
    // Characters 0 to 4 of the reading are cut off, so 17 of the 22 remain.
    Badge_id = LON.last().mid(kBadgeOffset);
    LON.clear();
    Label1 = Badge_id;
    ChkForNum->start();
}

void TFrm_Tiris_chk::CheckerTimer() {
    // The third silent tick brings the count to 3 and sends the first prompt. Prompting does not
    // reset the count, so each further silent second prompts again until characters arrive.
    if (++No_Char_Counter > kSilentSecondsBeforePrompt)
        sendPrompt();
}

void TFrm_Tiris_chk::Timer1Timer() {
    LON.clear();
}

void TFrm_Tiris_chk::sendPrompt() {
    if (Com1->isOpen()) {
        Com1->write("L");
        Com1->flush();
    }
}
