#pragma once
// The fixture of the batch card tests: a fresh database with the installed value tables (units,
// raw-material groups 1 aggregate, 2 cement, 3 water, 4 admixture), and writers of the raw materials,
// mix versions, components and books the cases need. Every card is computed for kDay at noon.

#include "core/types/datetime.h"
#include "engines/batch/batch_card.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QString>
#include <QVariant>
#include <memory>

enum RawMatGroup { kAggregate = 1, kCement = 2, kWater = 3, kAdmixture = 4 };

struct RawMatSpec {
    int code = 0;
    int group = kAggregate;
    int relativeGroup = 0;    // RM_RELATIVE_GRP: the group it belongs to for relative dosing
    int relativeMatGroup = 0; // RM_RELATIVE_MAT_GRP: dosed relative to that group
    double relativeM = 0;
    double relativeD = 0;
    int replace = 0;
    int modifGroup = 0;
    int linked = 0;
    int usageUnit = 4; // kilogram
};

class CardTest : public DbTest {
protected:
    static DateTime day(double offset = 0) { return DateTime::encode(2025, 3, 1, 12).addDays(offset); }

    void rawMat(const RawMatSpec& s) {
        Insert_Row(QStringLiteral("XQ_RAW_MAT"),
                   {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_RELATIVE_GRP", "RM_RELATIVE_MAT_GRP",
                    "RM_RELATIVE_M", "RM_RELATIVE_D", "RM_REPLACE", "RM_MODIF_GRP", "RM_LINKED_RM_CODE",
                    "RM_USAGE_UNIT", "RM_MIX_UNIT", "RM_STOCK_UNIT"},
                   {s.code, s.group, QStringLiteral("RM %1").arg(s.code), s.relativeGroup, s.relativeMatGroup,
                    s.relativeM, s.relativeD, s.replace, s.modifGroup, s.linked, s.usageUnit, s.usageUnit,
                    3});
    }
    void rawMats(std::initializer_list<RawMatSpec> specs) {
        for (const RawMatSpec& s : specs)
            rawMat(s);
    }

    // A mix version of book 1 for plant 0, unit 0, site 0.
    void version(const QString& item, int ver, DateTime active, int cust = 0, const QString& base = QString(),
                 int gradeSpec = 0) {
        Insert_Row(QStringLiteral("XQ_BBK_MIX_TICKETS"),
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                    "BBM_GRD_SPEC"},
                   {1, cust, 0, item, 0, 0, ver, active.days(), base, 0, gradeSpec});
    }
    void comp(const QString& item, int ver, int rm, double qnt, int cust = 0, int modBook = 0) {
        Insert_Row(QStringLiteral("XQ_BBK_MIX_COMP"),
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {1, cust, 0, item, 0, 0, ver, rm, modBook, qnt});
    }
    // One version, active a day before the card's date, with its components.
    void mix(const QString& item, std::initializer_list<std::pair<int, double>> comps) {
        version(item, 1, day(-1));
        for (const auto& [rm, qnt] : comps)
            comp(item, 1, rm, qnt);
    }

    // A card of book 1 for the item, one unit, at plant 1 under load key 500.
    std::unique_ptr<BatchCard> card(const QString& item, double qnt = 1) {
        auto c = std::make_unique<BatchCard>();
        c->Item_Code = item;
        c->Batch_book = 1;
        c->Prod_qnt = qnt;
        c->Plant_no = 1;
        c->Date_time = 500;
        c->Calc_datetime = day();
        return c;
    }
    // A card of lines added directly (no mix version): code and base quantity per line.
    std::unique_ptr<BatchCard> cardOf(std::initializer_list<std::pair<int, double>> lines, double qnt = 1) {
        auto c = card(QStringLiteral("C30"), qnt);
        for (const auto& [rm, base] : lines)
            c->Add_RM_2_mix(rm, base, c->Item_Code);
        return c;
    }

    static TBatch_card_item& line(BatchCard& c, int rm) { return c.line(c.get_index_of_RM_code(rm)); }

    int storedRows(const QString& where = QStringLiteral("1 = 1")) {
        return scalar(QStringLiteral("select count(*) from XQ_TEMP_MIX_COMP where ") + where).toInt();
    }
};
