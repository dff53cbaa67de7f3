#pragma once
// A graded mix for the design tests: book 1 grades by three sieves (value table 5001), item "C30-20"
// of book 1 is limited by grading limits set 3, and the raw materials are sand 10, fine gravel 11,
// gravel 12 (aggregates with sieve tests), cement 50, water 40 and fibres 60 (a group of type "T").

#include "engines/card/grading.h"
#include "engines/tests/card_fixture.h"

#include <QList>

class MixDesignTest : public CardTest {
protected:
    static constexpr int kSieves = 5001, kGradeType = 1, kFibreGroup = 5;
    static constexpr int kSand = 10, kFine = 11, kGravel = 12, kCementRm = 50, kWaterRm = 40, kFibre = 60;
    static inline const QString kItem = QStringLiteral("C30-20");

    void SetUp() override {
        CardTest::SetUp();
        Put_Value_Line(3401, kFibreGroup, QStringLiteral("Fibres"), {{"TYPE", QStringLiteral("T")}});
        rawMats(
            {{kSand}, {kFine}, {kGravel}, {kCementRm, kCement}, {kWaterRm, kWater}, {kFibre, kFibreGroup}});
        const double sizes[] = {1, 4, 16};
        for (int q = 0; q < 3; ++q)
            Put_Value_Line(kSieves, q, QStringLiteral(" Sieve %1 ").arg(q),
                           {{"OPT_DIFF", 1.0}, {"CALC_FACTOR", 0.01}, {"SIZE", sizes[q]}});
        Put_Value_Line(3100, kGradeType, QStringLiteral("Concrete"),
                       {{"SCREENS_TBL", kSieves}, {"DESIGN", QStringLiteral("C")}});
        Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO", "BBK_GRADE_TYPE"}, {1, kGradeType});
        sieveTest(kSand, {60, 95, 100}, 2.6);
        sieveTest(kFine, {5, 40, 90}, 2.65);
        sieveTest(kGravel, {0, 5, 30}, 2.7);
        Insert_Row(QStringLiteral("XQ_ITEM_SPECS"),
                   {"ITS_BBK_NO", "ITS_ITEM_CODE", "ITS_DATE", "ITS_SPEC_CODE"},
                   {1, kItem, day(-10).days(), 3});
        limits({30, 55, 75});
    }

    void sieveTest(int rm, QList<double> passes, double density) {
        QStringList cols{"RTR_TYPE",         "RTR_SUPP_CODE", "RTR_SUPP_PLANT_CODE",
                         "RTR_RAW_MAT_CODE", "RTR_DATE",      "RTR_DENSITY"};
        QVariantList vals{kGradeType, 0, 0, rm, day(-1).days(), density};
        for (int q = 0; q < passes.size(); ++q) {
            cols << QStringLiteral("RTR_PASS_%1").arg(q);
            vals << passes[q];
        }
        Insert_Row(QStringLiteral("XQ_RAW_TEST_RES"), cols, vals);
    }
    // Limits set 3: the optimum per sieve, limits 0 to 100, weight 1.
    void limits(QList<double> optimum) {
        exec(QStringLiteral("delete from XQ_GRD_SPEC where GRS_CODE = 3"));
        QStringList cols{"GRS_CODE"};
        QVariantList vals{3};
        for (int q = 0; q < optimum.size(); ++q) {
            cols << QStringLiteral("GRS_MIN_G%1").arg(q) << QStringLiteral("GRS_MAX_G%1").arg(q)
                 << QStringLiteral("GRS_OPT_G%1").arg(q) << QStringLiteral("GRS_WGT_%1").arg(q);
            vals << 0.0 << 100.0 << optimum[q] << 1;
        }
        Insert_Row(QStringLiteral("XQ_GRD_SPEC"), cols, vals);
    }

    // A card of the lines given, totalled and graded as the design screen's "Calc Mix" leaves it.
    std::unique_ptr<BatchCard> graded(std::initializer_list<std::pair<int, double>> lines) {
        auto c = card(kItem);
        for (const auto& [rm, base] : lines)
            c->Add_RM_2_mix(rm, base, c->Item_Code);
        c->calc_total_qnt(false, true);
        c->calc_grading(true);
        return c;
    }

    static double aggregateSum(CardModel& c) {
        double sum = 0;
        for (int i = 0; i < c.lineCount(); ++i)
            if (c.line(i).RM_TYPE == QLatin1Char('A'))
                sum += c.line(i).Total_qnt;
        return sum;
    }
    static double qnt(CardModel& c, int rm) { return c.line(c.get_index_of_RM_code(rm)).Total_qnt; }
};
