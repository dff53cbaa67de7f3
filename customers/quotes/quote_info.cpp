/*
 * Creates the additional-information rows of a quote from a definition table and converts edited
 * input into their stored form. Quote_Trailer_Table gives the table number, Make_Quote_Trailers
 * copies its lines into rows, and later Trailer_Value prepares the text and number that
 * Update_Quote_Trailer writes. The input type links these steps, as it decides both a row's
 * starting text and how its input is read.
 */
#include "customers/quotes/quote_info.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/text_clean.h"
#include "core/values/value_readers.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"

#include <QList>

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

bool isYesNo(int inputType) {
    return inputType == TrailerInput::YesNo || inputType == TrailerInput::YesNo2;
}

struct DefinitionLine {
    int line = 0;
    QString description;
};

} // namespace

int Quote_Trailer_Table(int quoteType) {
    int table = 0;
    Get_Val_Fld_Int(kQuoteTypes, quoteType, str("TRAILER_TBL"), table);
    return table;
}

QString Trailer_Start_Text(int inputType) {
    return isYesNo(inputType) ? str("F") : QString();
}

int Make_Quote_Trailers(int quote, int definitionTable) {
    // A single existing row counts as done, so calling again is harmless. A result of 0 therefore
    // means either that rows were there already or that the definition table has no lines.
    if (!Open_Sql(QStringLiteral("select QTR_QT_ID from XQ_QUOTE_TRAILERS where QTR_QT_ID = :Q"),
                  {{"Q", quote}})
             ->IsEmpty())
        return 0;
    // The definitions are read completely before the transaction opens, so the query is not being
    // walked while rows are inserted.
    QList<DefinitionLine> lines;
    const auto q =
        Open_Sql(QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by "
                                "LINEID"),
                 {{"T", definitionTable}});
    for (q->First(); !q->Eof(); q->Next())
        lines << DefinitionLine{int(q->Fields(0).AsInteger()), q->Fields(1).AsString()};
    DbTransaction tx;
    for (const DefinitionLine& d : lines) {
        // Both restart at 0 for each line, so nothing carries over from the line before; select
        // stays 0 for every input type but Code.
        int input = 0, select = 0;
        Get_Val_Fld_Int(definitionTable, d.line, str("TRAILER_TYPE"), input);
        if (input == TrailerInput::Code)
            Get_Val_Fld_Int(definitionTable, d.line, str("TRAILER_SELECT"), select);
        Insert_Sql_Row(str("XQ_QUOTE_TRAILERS"), {{str("QTR_QT_ID"), quote},
                                                  {str("QTR_TR_TYPE"), d.line},
                                                  {str("QTR_TR_TYPE_DESC"), d.description},
                                                  {str("QTR_TR_INPUT_TYPE"), input},
                                                  {str("QTR_TR_SELECT_TBL"), select},
                                                  {str("QTR_REMARK"), QString()},
                                                  {str("QTR_VALUE"), 0.0},
                                                  {str("QTR_STR_VALUE"), Trailer_Start_Text(input)}});
    }
    tx.commit();
    return int(lines.size());
}

// Only the argument that fits the type is used: typed for numbers, codes and text, ticked for
// yes/no. An unknown type gives an empty text and 0.
TrailerValue Trailer_Value(int inputType, const QString& typed, bool ticked) {
    switch (inputType) {
    case TrailerInput::Whole:
    case TrailerInput::Code: {
        const int v = Field_Number(typed);
        return {QString::number(v), double(v)};
    }
    // The text is rebuilt from the parsed number rather than kept as typed, so input that does not
    // parse is stored as zero in both parts.
    case TrailerInput::Real: {
        const double v = Str_To_Float_Def(typed, 0);
        return {QString::number(v), v};
    }
    case TrailerInput::Text:
        return {typed.trimmed(), 0};
    case TrailerInput::YesNo:
    case TrailerInput::YesNo2:
        return ticked ? TrailerValue{str("T"), 1} : TrailerValue{str("F"), 0};
    default:
        return {};
    }
}

// This changes an existing row only, so Make_Quote_Trailers must have run for the quote; with no
// matching row nothing is stored. Remarks are cut to 250 characters.
void Update_Quote_Trailer(int quote, int type, const QString& remark, const TrailerValue& value) {
    Exec_Sql(
        QStringLiteral("update XQ_QUOTE_TRAILERS set QTR_REMARK = :R, QTR_VALUE = :V, QTR_STR_VALUE = :S "
                       "where QTR_QT_ID = :Q and QTR_TR_TYPE = :T"),
        {{"R", remark.left(250)}, {"V", value.value}, {"S", value.text}, {"Q", quote}, {"T", type}});
}
