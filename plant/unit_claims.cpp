#include "plant/unit_claims.h"

#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {
constexpr double kStaleDays = kUnitClaimStaleSeconds / 86400.0;
} // namespace

QString Unit_Driver_Text(UnitDriver driver) {
    return driver == UnitDriver::Server ? QStringLiteral("SERVER") : QStringLiteral("STATION");
}

QString This_Claim_Holder() {
    return (QSysInfo::machineHostName() + QLatin1Char(':') +
            QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') + Installation_Root())
        .left(200);
}

UnitClaim Claim_Unit(int plant, int unit, UnitDriver driver, const QString& holder, DateTime now) {
    const QString role = Unit_Driver_Text(driver);
    // One statement takes a claim of this kind or a stale one, so two programs never both win it.
    const int taken =
        Exec_Sql(QStringLiteral("update XQ_BU_DRIVER set BUD_ROLE = :R, BUD_HOLDER = :H, BUD_SEEN = :N"
                                " where BUD_PLANT = :P and BUD_BU_NUMBER = :U"
                                " and (BUD_ROLE = :R2 or BUD_SEEN < :STALE)"),
                 {{"R", role},
                  {"H", holder},
                  {"N", now.days()},
                  {"P", plant},
                  {"U", unit},
                  {"R2", role},
                  {"STALE", now.days() - kStaleDays}});
    if (taken > 0)
        return {true, {}, {}};
    // No row yet: the first insert wins; a program that inserted meanwhile keeps it.
    if (Run_Tolerated([&] {
            Insert_Sql_Row(QStringLiteral("XQ_BU_DRIVER"), {{QStringLiteral("BUD_PLANT"), plant},
                                                            {QStringLiteral("BUD_BU_NUMBER"), unit},
                                                            {QStringLiteral("BUD_ROLE"), role},
                                                            {QStringLiteral("BUD_HOLDER"), holder},
                                                            {QStringLiteral("BUD_SEEN"), now.days()}});
        }))
        return {true, {}, {}};
    auto q = Open_Sql(QStringLiteral("select BUD_ROLE, BUD_HOLDER from XQ_BU_DRIVER where BUD_PLANT = :P and "
                                     "BUD_BU_NUMBER = :U"),
                      {{"P", plant}, {"U", unit}});
    UnitClaim refused;
    if (!q->Eof()) {
        refused.role = textOf(*q, "BUD_ROLE").trimmed();
        refused.holder = textOf(*q, "BUD_HOLDER").trimmed();
    }
    return refused;
}

void Release_Unit_Claim(int plant, int unit, const QString& holder) {
    Exec_Sql(QStringLiteral(
                 "delete from XQ_BU_DRIVER where BUD_PLANT = :P and BUD_BU_NUMBER = :U and BUD_HOLDER = :H"),
             {{"P", plant}, {"U", unit}, {"H", holder}});
}

QString Refused_Unit_Text(int unit, UnitDriver driver, const UnitClaim& claim) {
    const QString other = claim.role.compare(QLatin1String("STATION"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("an operator's station")
                              : QStringLiteral("the plant server");
    return QStringLiteral("Batch unit %1 is driven by %2 (%3): not %4 here")
        .arg(unit)
        .arg(other, claim.holder,
             driver == UnitDriver::Server ? QStringLiteral("served") : QStringLiteral("taken"));
}
