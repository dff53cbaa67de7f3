#pragma once
// The rows of an open dataset, packed: each cell is an 8-byte payload and a 1-byte tag in a row slot
// of a large block, and texts lie in large text blocks (one byte a character when every character
// fits, two otherwise). A 100,000-row list thus takes a few hundred blocks instead of a heap block per
// row and per text. Freed blocks go to a process-wide pool for the next open, so a re-opened list
// writes into memory it has already touched; fresh ones come eight to a huge page. The first blocks
// of a store are small and its own, so a dataset of a few rows holds a few kilobytes.
//
// Invariants: a cell reads back as the value written, of the same type (null included, keeping its
// type); rows are addressed by their position, which inserts and removals shift, while their slots
// never move. Not thread-safe itself: a dataset is used by one thread at a time.

#include <QVariant>
#include <cstdint>
#include <vector>

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Empties the store for rows of the given width; the blocks go back to the pool.
    void reset(int columns = 0);
    int columns() const { return m_columns; }
    int size() const { return m_ordered ? int(m_order.size()) : int(m_slots); }
    bool empty() const { return size() == 0; }

    // A new row of nulls at the end or at a position.
    int appendRow();
    void insertRow(int at);
    void removeRow(int at);

    // Puts the rows in a new order: position i takes the row that stood at order[i].
    void reorder(const std::vector<int>& order);

    QVariant get(int row, int column) const;
    void set(int row, int column, const QVariant& value);
    QVariantList rowValues(int row) const;
    void setRowValues(int row, const QVariantList& values);

    // Bytes of the blocks and tables this store holds.
    size_t bytes() const;

    // Blocks the pool holds for reuse, and the bytes of the large blocks the process has mapped.
    static size_t pooledBlocks();
    static size_t mappedBytes();

private:
    enum Tag : uint8_t { Null, Int, LongLong, UInt, ULongLong, Double, Bool, Latin1, Utf16, Boxed };

    uint32_t newSlot();
    void keepOrder();
    unsigned char* slotAddress(uint32_t slot) const;
    unsigned char* slot(int row) const;
    const char* textAt(uint64_t offset) const;
    uint64_t putText(const QString& text, bool latin1);

    int m_columns = 0;
    size_t m_rowBytes = 0;
    size_t m_rowsPerBlock = 0;
    size_t m_rowsFirst = 0; // rows of the small first block
    std::vector<unsigned char*> m_rowBlocks;
    uint32_t m_slots = 0;
    // Position -> slot, once a row was inserted before the end, removed or the rows reordered; until
    // then each row stands in the slot of its position and the table is not kept.
    std::vector<uint32_t> m_order;
    bool m_ordered = false;
    std::vector<char*> m_textBlocks;
    size_t m_textUsed = 0; // bytes used in the last text block
    std::vector<QVariant> m_boxed;
};
