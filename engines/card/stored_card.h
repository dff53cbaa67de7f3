#pragma once
// The stored batch card: one row of XQ_TEMP_MIX_COMP a line (and, when asked, a summary row with raw
// material 0), keyed by the card's plant, load key and mix keys, so the plant program, the reports
// and later steps of the load read the same quantities. A card is stored whole or not at all: the
// delete and the inserts run in one transaction (a savepoint inside the caller's); a line whose insert
// fails is left out and logged, the others are stored.

class CardModel;

// The card's rows as one store would write them, held back while a computation that stores the card
// again runs (Hold_Card_Row_Saves).
struct HeldCardRows;

// Replaces the card's rows; with Per_Cube the lines' load quantity and cost are per unit.
void Save_Batch_Card_Rows(CardModel& card, bool With_RM0, bool Per_Cube);
// Reads the stored lines back (the supplier is looked up again from the book).
int Load_batch_card(CardModel& card, bool With_RM0);
// Frees the lines; with Clear_mix also deletes every stored row of the card's load key.
void Close_Batch_Card(CardModel& card, bool Clear_mix);
// Writes one XQ_TEMP_MAT_USE_DETAIL row a line for a material-usage calculation; failures are logged.
void Save_batch_card_for_mat_use(CardModel& card, int mat_use_id);

// Holds back the stores of the card's rows while a computation that ends by storing the card again
// runs: each store is kept as it would have been written. Once the hold stops, the next store of the
// card replaces the held rows when its key is the same (its delete would remove them anyway) and
// writes them first otherwise; finish() writes what no store took. Nothing is read back in between,
// so the rows at the end are those the stores one by one would leave.
class Hold_Card_Row_Saves {
public:
    explicit Hold_Card_Row_Saves(CardModel& card);
    ~Hold_Card_Row_Saves();
    Hold_Card_Row_Saves(const Hold_Card_Row_Saves&) = delete;
    Hold_Card_Row_Saves& operator=(const Hold_Card_Row_Saves&) = delete;

    void stopHolding();
    void finish();

private:
    CardModel& m_card;
    bool m_holding = true, m_finished = false;
};
