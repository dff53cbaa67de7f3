#pragma once
// The rows of an open dataset, packed. A row's values lie one after the other in a large block, each
// in as few bytes as it needs beside a 1-byte tag: an integer in 1, 2, 4 or 8 bytes, a real number that
// a float holds exactly in 4, a text as a length and its characters (one byte a character when every
// character fits, two otherwise), a null in none. A row is found through a 4-byte reference per row,
// so a 100,000-row list takes a few dozen blocks and about the bytes of its values. Rows stay where
// they were written; a value rewritten at another size moves its row to the end of the blocks (the
// old place stays unused until the store is emptied: such rewrites are edits, rare beside reads). A
// store holds at most 4 GB of rows; beyond, adding a row throws std::bad_alloc.
//
// The columns from `packed` on (calculated and looked-up values, written when first read) take fixed
// 9-byte cells at the head of each row instead, so writing them never moves the row; their texts lie
// in text blocks of their own.
//
// Freed blocks go to a process-wide pool for the next open, so a re-opened list writes into memory it
// has already touched; fresh ones come eight to a huge page. The first blocks of a store are small and
// its own, so a dataset of a few rows holds a few kilobytes.
//
// Invariants: a cell reads back as the value written, of the same type (null included, keeping its
// type); rows are addressed by their position, which inserts and removals shift. Not thread-safe
// itself: a dataset is used by one thread at a time.

#include <QVariant>
#include <cstdint>
#include <vector>

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Empties the store for rows of the given width, of which the first `packed` are packed (all when
    // negative); the blocks go back to the pool.
    void reset(int columns = 0, int packed = -1);
    int columns() const { return m_columns; }
    int size() const { return m_ordered ? int(m_order.size()) : int(m_refs.size()); }
    bool empty() const { return size() == 0; }

    // A new row of nulls at the end or at a position.
    int appendRow();
    // A new row at the end from its leading values, given in order between beginRow and endRow; the
    // columns not given are nulls. Returns the row's position.
    void beginRow();
    void add(const QVariant& value);
    int endRow();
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
    // Fixed cells: an 8-byte payload and a tag each.
    enum Tag : uint8_t { Null, Int, LongLong, UInt, ULongLong, Double, Bool, Latin1, Utf16, Boxed };

    uint32_t newSlot(size_t rowSize);
    uint32_t slotOf(int row) const { return m_ordered ? m_order[size_t(row)] : uint32_t(row); }
    void keepOrder();
    unsigned char* rowAt(uint32_t slot) const;
    unsigned char* place(size_t size, uint32_t* ref);
    const char* textAt(uint64_t offset) const;
    uint64_t putText(const QString& text, bool latin1);
    void setFixed(unsigned char* row, int cell, const QVariant& value);
    QVariant getFixed(const unsigned char* row, int cell) const;
    void encode(const QVariant& value, uint8_t* tag);
    unsigned char* grow(size_t bytes);
    template <typename T> void put(T value);
    size_t packedEnd(const unsigned char* row) const;

    int m_columns = 0;
    int m_packed = 0;       // the packed columns, first in the row's order of columns
    size_t m_fixedHead = 0; // bytes of the fixed cells at the head of a row
    // The blocks rows lie in; a row larger than a block has one of its own.
    std::vector<unsigned char*> m_rowBlocks;
    std::vector<char> m_ownBlock; // per block: 1 when it is not the pool's
    int m_fillBlock = -1;         // the block new rows go to
    size_t m_fillCapacity = 0;    // its bytes
    size_t m_rowUsed = 0;         // bytes used there
    size_t m_rowBlockBytes = 0;   // bytes of all row blocks
    std::vector<uint32_t> m_refs; // slot -> block and offset of its row
    // Position -> slot, once a row was inserted before the end, removed or the rows reordered; until
    // then each row stands in the slot of its position and the table is not kept.
    std::vector<uint32_t> m_order;
    bool m_ordered = false;
    std::vector<char*> m_textBlocks; // texts of the fixed cells
    size_t m_textUsed = 0;           // bytes used in the last text block
    std::vector<QVariant> m_boxed;
    // The row being built (tags, then payloads) and where its payloads start.
    std::vector<unsigned char> m_scratch;
    size_t m_used = 0; // bytes of m_scratch in use
    int m_given = 0;
};
