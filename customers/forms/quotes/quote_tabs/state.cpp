/*
 * Answers questions about the quote the list stands on, looking up its status afresh on each call.
 */
#include "customers/forms/quotes/quote_tabs/state.h"

#include "core/db/db_query.h"
#include "customers/quotes/quotes.h"

QuotesState::QuotesState() = default;
QuotesState::~QuotesState() = default;

bool QuotesState::List_Has_Rows() const {
    // Qry_Quotes starts out null, so it must be assigned before any of these four queries is
    // called.
    return Qry_Quotes->Active() && !Qry_Quotes->IsEmpty();
}

int QuotesState::Current_Quote() const {
    return List_Has_Rows() ? int(Qry_Quotes->FieldByName(QStringLiteral("QT_ID")).AsInteger()) : 0;
}

bool QuotesState::quoteOpen() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s && s->open();
}

int QuotesState::quoteStatus() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s ? s->status : 0;
}
