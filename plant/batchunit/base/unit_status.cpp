/*
 * Turns a unit's packed status number into the translated line an operator reads, by splitting off
 * the stage digit, looking its phrase up in a fixed table and putting the batch numbers and the
 * error text around it.
 */
#include "plant/batchunit/base/unit_status.h"

#include "core/runtime/translate.h"

QString Stage_Text(int stage) {
    static const char* const texts[] = {"System Ready For New Batch/Load",
                                        "Waiting For Weighing To Start",
                                        "Waiting To End Weighing",
                                        "Waiting To batcher to discharge",
                                        "Waiting discharge to end",
                                        "End Of Load",
                                        nullptr,
                                        "Operation Alarm",
                                        "Batch Aborteded",
                                        "Batch Stopped"};
    // The range test comes first so that a digit outside the table is not used as an index; the
    // null entry gives an empty text as well.
    if (stage < 0 || stage > 9 || !texts[stage])
        return {};
    return Translate_Word(QLatin1String(texts[stage]));
}

QString Status_Line(int bu_Status, int last_batch_started_manualy, const QString& error_desc) {
    const int stage = bu_Status % 10; // negative for a negative status: no stage text
    const QString text = Stage_Text(stage);
    // Status 23 with manual batch 0 is batch 2 at stage 3: "Batch #2(0) > Waiting To batcher to
    // discharge", before translation.
    if (stage < BuStage::Alarm) {
        QString line = Translate_Word(QStringLiteral("Batch ")) + QLatin1Char('#') +
                       QString::number(bu_Status / 10) + QLatin1Char('(') +
                       QString::number(last_batch_started_manualy) + QStringLiteral(") > ") + text;
        if (error_desc.size() > 1)
            line += QLatin1Char('/') + error_desc;
        return line;
    }
    return text + QLatin1Char('/') + error_desc;
}
