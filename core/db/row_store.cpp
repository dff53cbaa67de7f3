#include "core/db/row_store.h"

#include <QMutex>
#include <QString>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {
constexpr size_t kBlock = 256 * 1024;
// The first row block and the first text block of a store are this small and its own, so the many
// datasets of a few rows hold little memory; the large blocks come from the pool.
constexpr size_t kSmall = 8 * 1024;
// A text longer than this is kept as a value of its own, so no block is left mostly empty.
constexpr size_t kLongText = kBlock / 4;
// Large blocks come eight to a 2 MB slab that asks for one huge page, so filling a fresh one faults
// once instead of 512 times. Slabs stay for the process; a block given back beyond the pool's first
// 512 (128 MB) returns its memory to the system and keeps only its addresses.
constexpr size_t kSlab = 2 * 1024 * 1024;
constexpr size_t kPoolCap = 512;

struct Pool {
    QMutex mutex;
    std::vector<void*> blocks;
    size_t mapped = 0; // bytes of the slabs
};

Pool& pool() {
    static Pool p;
    return p;
}

// A new slab, aligned to its size: its first block for the caller, the others into the pool.
void* newSlab(Pool& p) {
    void* raw = mmap(nullptr, 2 * kSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = uintptr_t(raw), aligned = (start + kSlab - 1) & ~uintptr_t(kSlab - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    munmap(reinterpret_cast<char*>(aligned) + kSlab, kSlab - (aligned - start));
    char* slab = reinterpret_cast<char*>(aligned);
    p.mapped += kSlab;
    madvise(slab, kSlab, MADV_HUGEPAGE);
    for (size_t i = kSlab / kBlock - 1; i > 0; --i)
        p.blocks.push_back(slab + i * kBlock);
    return slab;
}

void* takeBlock() {
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    if (p.blocks.empty())
        return newSlab(p);
    void* b = p.blocks.back();
    p.blocks.pop_back();
    return b;
}

void giveBlock(void* b) {
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    if (p.blocks.size() >= kPoolCap)
        madvise(b, kBlock, MADV_DONTNEED);
    p.blocks.push_back(b);
}

constexpr uint64_t kLenBits = 20, kOffBits = 18;

uint64_t textRef(size_t block, size_t offset, size_t length) {
    return (uint64_t(block) << (kLenBits + kOffBits)) | (uint64_t(offset) << kLenBits) | uint64_t(length);
}

// The own row blocks of a store: the first, and the largest before the pool's.
constexpr size_t kFirstOwn = 1024, kLastOwn = 64 * 1024;

// A row's reference: its block and its offset there.
constexpr uint32_t kRefOffBits = 18, kMaxRowBlocks = uint32_t(1) << (32 - kRefOffBits);
static_assert((size_t(1) << kRefOffBits) == kBlock);

// Tags of packed values; each payload follows its tag's size, a text's its length.
enum Packed : uint8_t {
    PNull,   // a null of no type
    PNullOf, // a null of a type: 4 bytes of type id
    PInt8,
    PInt16,
    PInt32, // int
    PLong8,
    PLong16,
    PLong32,
    PLong64, // qlonglong
    PUInt,
    PULong, // uint, qulonglong
    PFloat, // a double a float holds exactly
    PDouble,
    PFalse,
    PTrue,
    PLatin1, // a length (1 byte, or 255 and 4 bytes) and a byte a character
    PUtf16,  // a length and two bytes a character
    PBoxed,  // 4 bytes: the index of a value kept whole
};

constexpr uint8_t kPayload[] = {0, 4, 1, 2, 4, 1, 2, 4, 8, 4, 8, 4, 8, 0, 0, 0, 0, 4};

// Bytes of a text's length before its characters, and the length.
inline size_t textLength(const unsigned char* p, size_t* head) {
    if (p[0] != 255) {
        *head = 1;
        return p[0];
    }
    uint32_t n;
    std::memcpy(&n, p + 1, 4);
    *head = 5;
    return n;
}

inline size_t payloadSize(uint8_t tag, const unsigned char* p) {
    if (tag != PLatin1 && tag != PUtf16)
        return kPayload[tag];
    size_t head;
    const size_t n = textLength(p, &head);
    return head + (tag == PUtf16 ? 2 * n : n);
}

template <typename T> T read(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

RowStore::~RowStore() {
    reset(0);
}

void RowStore::reset(int columns, int packed) {
    for (size_t i = 0; i < m_rowBlocks.size(); ++i)
        m_ownBlock[i] ? std::free(m_rowBlocks[i]) : giveBlock(m_rowBlocks[i]);
    for (size_t i = 0; i < m_textBlocks.size(); ++i)
        i > 0 ? giveBlock(m_textBlocks[i]) : std::free(m_textBlocks[i]);
    m_rowBlocks.clear();
    m_ownBlock.clear();
    m_rowUsed = 0;
    m_fillBlock = -1;
    m_fillCapacity = 0;
    m_rowBlockBytes = 0;
    m_textBlocks.clear();
    m_textUsed = 0;
    m_boxed.clear();
    m_refs.clear();
    m_refs.shrink_to_fit();
    m_order.clear();
    m_order.shrink_to_fit();
    m_ordered = false;
    m_columns = columns;
    m_packed = packed < 0 || packed > columns ? columns : packed;
    m_fixedHead = size_t(columns - m_packed) * 9;
    m_given = 0;
    m_used = 0;
}

size_t RowStore::bytes() const {
    size_t n =
        (m_order.capacity() + m_refs.capacity()) * sizeof(uint32_t) + m_boxed.capacity() * sizeof(QVariant);
    n += m_rowBlockBytes;
    if (!m_textBlocks.empty())
        n += kSmall + (m_textBlocks.size() - 1) * kBlock;
    return n;
}

size_t RowStore::pooledBlocks() {
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    return p.blocks.size();
}

size_t RowStore::mappedBytes() {
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    return p.mapped;
}

unsigned char* RowStore::rowAt(uint32_t slot) const {
    const uint32_t ref = m_refs[slot];
    return m_rowBlocks[ref >> kRefOffBits] + (ref & ((uint32_t(1) << kRefOffBits) - 1));
}

// Room for a row of `size` bytes: after the last row when it fits there, else in a new block; a row
// larger than a block takes one of its own, and the rows after it go on in the block they were in.
unsigned char* RowStore::place(size_t size, uint32_t* ref) {
    const auto addBlock = [this](void* b, bool own, size_t bytes) {
        if (!b)
            throw std::bad_alloc();
        if (m_rowBlocks.size() >= kMaxRowBlocks) {
            own ? std::free(b) : giveBlock(b);
            throw std::bad_alloc();
        }
        m_rowBlocks.push_back(static_cast<unsigned char*>(b));
        m_ownBlock.push_back(own ? 1 : 0);
        m_rowBlockBytes += bytes;
        return m_rowBlocks.size() - 1;
    };
    if (size > kBlock) {
        *ref = uint32_t(addBlock(std::malloc(size), true, size)) << kRefOffBits;
        return m_rowBlocks[*ref >> kRefOffBits];
    }
    if (m_fillBlock < 0 || m_rowUsed + size > m_fillCapacity) {
        // The store's own blocks first, growing from 1 KB, so a dataset of a row or two takes one small
        // block; past them, the pool's.
        const size_t own = m_fillBlock < 0 ? kFirstOwn : m_fillCapacity * 2;
        const bool small = own <= kLastOwn && size <= own;
        m_fillCapacity = small ? own : kBlock;
        m_fillBlock =
            int(small ? addBlock(std::malloc(own), true, own) : addBlock(takeBlock(), false, kBlock));
        m_rowUsed = 0;
    }
    *ref = (uint32_t(m_fillBlock) << kRefOffBits) | uint32_t(m_rowUsed);
    unsigned char* p = m_rowBlocks[size_t(m_fillBlock)] + m_rowUsed;
    m_rowUsed += size;
    return p;
}

uint32_t RowStore::newSlot(size_t rowSize) {
    uint32_t ref;
    unsigned char* p = place(rowSize, &ref);
    // Every cell a null of no type: tags and fixed payloads 0.
    std::memset(p, 0, rowSize);
    m_refs.push_back(ref);
    return uint32_t(m_refs.size() - 1);
}

void RowStore::keepOrder() {
    if (m_ordered)
        return;
    m_order.resize(m_refs.size());
    for (uint32_t s = 0; s < m_refs.size(); ++s)
        m_order[s] = s;
    m_ordered = true;
}

int RowStore::appendRow() {
    const uint32_t s = newSlot(m_fixedHead + size_t(m_packed));
    if (m_ordered)
        m_order.push_back(s);
    return size() - 1;
}

void RowStore::insertRow(int at) {
    if (at == size()) {
        appendRow();
        return;
    }
    keepOrder();
    const uint32_t s = newSlot(m_fixedHead + size_t(m_packed));
    m_order.insert(m_order.begin() + at, s);
}

void RowStore::removeRow(int at) {
    keepOrder();
    // The row stays unused until the store is emptied: removals are rare beside reads.
    m_order.erase(m_order.begin() + at);
}

void RowStore::reorder(const std::vector<int>& order) {
    keepOrder();
    std::vector<uint32_t> moved(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        moved[i] = m_order[size_t(order[i])];
    m_order.swap(moved);
}

const char* RowStore::textAt(uint64_t ref) const {
    const size_t block = size_t(ref >> (kLenBits + kOffBits));
    const size_t offset = size_t((ref >> kLenBits) & ((uint64_t(1) << kOffBits) - 1));
    return m_textBlocks[block] + offset;
}

uint64_t RowStore::putText(const QString& text, bool latin1) {
    const size_t n = size_t(text.size());
    const size_t need = latin1 ? n : n * 2;
    size_t at = latin1 ? m_textUsed : (m_textUsed + 1) / 2 * 2;
    const size_t capacity = m_textBlocks.size() <= 1 ? kSmall : kBlock;
    if (m_textBlocks.empty() || at + need > capacity) {
        void* b = m_textBlocks.empty() && need <= kSmall ? std::malloc(kSmall) : takeBlock();
        if (!b)
            throw std::bad_alloc();
        if (m_textBlocks.empty() && need > kSmall) // the small block stays first, unused
            m_textBlocks.push_back(static_cast<char*>(std::malloc(kSmall)));
        m_textBlocks.push_back(static_cast<char*>(b));
        at = 0;
    }
    char* dst = m_textBlocks.back() + at;
    if (latin1) {
        const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
        for (size_t i = 0; i < n; ++i)
            dst[i] = char(src[i]);
    } else {
        std::memcpy(dst, text.constData(), need);
    }
    m_textUsed = at + need;
    return textRef(m_textBlocks.size() - 1, at, n);
}

void RowStore::setFixed(unsigned char* p, int cell, const QVariant& value) {
    uint64_t payload = 0;
    Tag tag = Boxed;
    const int type = value.metaType().id();
    if (value.isNull()) {
        tag = Null;
        payload = uint64_t(uint32_t(type));
    } else {
        switch (type) {
        case QMetaType::Int:
            tag = Int;
            payload = uint64_t(int64_t(value.toInt()));
            break;
        case QMetaType::LongLong:
            tag = LongLong;
            payload = uint64_t(value.toLongLong());
            break;
        case QMetaType::UInt:
            tag = UInt;
            payload = value.toUInt();
            break;
        case QMetaType::ULongLong:
            tag = ULongLong;
            payload = value.toULongLong();
            break;
        case QMetaType::Double: {
            tag = Double;
            const double d = value.toDouble();
            std::memcpy(&payload, &d, sizeof d);
            break;
        }
        case QMetaType::Bool:
            tag = Bool;
            payload = value.toBool() ? 1 : 0;
            break;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(value.constData());
            const bool latin1 = QtPrivate::isLatin1(QStringView(s));
            if (size_t(s.size()) * (latin1 ? 1 : 2) <= kLongText) {
                tag = latin1 ? Latin1 : Utf16;
                payload = putText(s, latin1);
            }
            break;
        }
        default:
            break;
        }
    }
    if (tag == Boxed) {
        payload = m_boxed.size();
        m_boxed.push_back(value);
    }
    const int fixed = m_columns - m_packed;
    std::memcpy(p + size_t(cell) * 8, &payload, 8);
    p[size_t(fixed) * 8 + size_t(cell)] = tag;
}

QVariant RowStore::getFixed(const unsigned char* p, int cell) const {
    const int fixed = m_columns - m_packed;
    const uint64_t payload = read<uint64_t>(p + size_t(cell) * 8);
    switch (Tag(p[size_t(fixed) * 8 + size_t(cell)])) {
    case Null:
        return QVariant(QMetaType(int(uint32_t(payload))));
    case Int:
        return QVariant(int(int64_t(payload)));
    case LongLong:
        return QVariant(qlonglong(payload));
    case UInt:
        return QVariant(uint(payload));
    case ULongLong:
        return QVariant(qulonglong(payload));
    case Double:
        return QVariant(std::bit_cast<double>(payload));
    case Bool:
        return QVariant(payload != 0);
    case Latin1: {
        const qsizetype n = qsizetype(payload & ((uint64_t(1) << kLenBits) - 1));
        return QVariant(QString::fromLatin1(textAt(payload), n));
    }
    case Utf16: {
        const qsizetype n = qsizetype(payload & ((uint64_t(1) << kLenBits) - 1));
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), textAt(payload), size_t(n) * 2);
        return QVariant(s);
    }
    case Boxed:
        return m_boxed[size_t(payload)];
    }
    return QVariant();
}

unsigned char* RowStore::grow(size_t n) {
    if (m_used + n > m_scratch.size())
        m_scratch.resize(std::max(m_scratch.size() * 2, m_used + n + 256));
    unsigned char* p = m_scratch.data() + m_used;
    m_used += n;
    return p;
}

template <typename T> void RowStore::put(T v) {
    std::memcpy(grow(sizeof v), &v, sizeof v);
}

// Appends the value's payload to the scratch row and gives its tag.
void RowStore::encode(const QVariant& value, uint8_t* tag) {
    const int type = value.metaType().id();
    if (value.isNull()) {
        if (type == QMetaType::UnknownType) {
            *tag = PNull;
        } else {
            *tag = PNullOf;
            put(uint32_t(type));
        }
        return;
    }
    switch (type) {
    case QMetaType::Int: {
        const int v = value.toInt();
        if (v == int8_t(v)) {
            *tag = PInt8;
            put(int8_t(v));
        } else if (v == int16_t(v)) {
            *tag = PInt16;
            put(int16_t(v));
        } else {
            *tag = PInt32;
            put(int32_t(v));
        }
        return;
    }
    case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        if (v == int8_t(v)) {
            *tag = PLong8;
            put(int8_t(v));
        } else if (v == int16_t(v)) {
            *tag = PLong16;
            put(int16_t(v));
        } else if (v == int32_t(v)) {
            *tag = PLong32;
            put(int32_t(v));
        } else {
            *tag = PLong64;
            put(int64_t(v));
        }
        return;
    }
    case QMetaType::UInt:
        *tag = PUInt;
        put(uint32_t(value.toUInt()));
        return;
    case QMetaType::ULongLong:
        *tag = PULong;
        put(uint64_t(value.toULongLong()));
        return;
    case QMetaType::Double: {
        const double d = value.toDouble();
        const float f = float(d);
        // Exactly, sign of zero included; a NaN stays a double, so its bits are kept.
        if (double(f) == d && std::signbit(f) == std::signbit(d)) {
            *tag = PFloat;
            put(f);
        } else {
            *tag = PDouble;
            put(d);
        }
        return;
    }
    case QMetaType::Bool:
        *tag = value.toBool() ? PTrue : PFalse;
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        const bool latin1 = QtPrivate::isLatin1(QStringView(s));
        const size_t n = size_t(s.size()), bytes = latin1 ? n : 2 * n;
        if (bytes > kLongText)
            break;
        *tag = latin1 ? PLatin1 : PUtf16;
        const size_t head = n < 255 ? 1 : 5;
        unsigned char* p = grow(head + bytes);
        if (head == 1) {
            p[0] = uint8_t(n);
        } else {
            p[0] = 255;
            const uint32_t len = uint32_t(n);
            std::memcpy(p + 1, &len, 4);
        }
        p += head;
        if (latin1) {
            const char16_t* src = reinterpret_cast<const char16_t*>(s.constData());
            for (size_t i = 0; i < n; ++i)
                p[i] = static_cast<unsigned char>(src[i]);
        } else {
            std::memcpy(p, s.constData(), bytes);
        }
        return;
    }
    default:
        break;
    }
    *tag = PBoxed;
    put(uint32_t(m_boxed.size()));
    m_boxed.push_back(value);
}

// The end of a row's packed payloads, from its start.
size_t RowStore::packedEnd(const unsigned char* row) const {
    const unsigned char* tags = row + m_fixedHead;
    const unsigned char* p = tags + m_packed;
    for (int i = 0; i < m_packed; ++i)
        p += payloadSize(tags[i], p);
    return size_t(p - row);
}

void RowStore::beginRow() {
    m_used = 0;
    std::memset(grow(size_t(m_packed)), 0, size_t(m_packed));
    m_given = 0;
}

void RowStore::add(const QVariant& value) {
    if (m_given >= m_packed)
        return;
    uint8_t tag;
    encode(value, &tag);
    m_scratch[size_t(m_given++)] = tag; // grow keeps the tags where they were
}

int RowStore::endRow() {
    uint32_t ref;
    unsigned char* p = place(m_fixedHead + m_used, &ref);
    std::memset(p, 0, m_fixedHead);
    std::memcpy(p + m_fixedHead, m_scratch.data(), m_used);
    m_refs.push_back(ref);
    if (m_ordered)
        m_order.push_back(uint32_t(m_refs.size() - 1));
    m_given = 0;
    return size() - 1;
}

void RowStore::set(int row, int column, const QVariant& value) {
    const uint32_t s = slotOf(row);
    unsigned char* p = rowAt(s);
    if (column >= m_packed) {
        setFixed(p, column - m_packed, value);
        return;
    }
    // The old payload's place and size.
    const unsigned char* tags = p + m_fixedHead;
    unsigned char* at = p + m_fixedHead + m_packed;
    for (int i = 0; i < column; ++i)
        at += payloadSize(tags[i], at);
    const size_t oldSize = payloadSize(tags[column], at);
    m_used = 0;
    uint8_t tag;
    encode(value, &tag);
    if (m_used == oldSize) {
        std::memcpy(at, m_scratch.data(), oldSize);
        p[m_fixedHead + size_t(column)] = tag;
        return;
    }
    // Another size: the row is written anew after the last one.
    const size_t end = packedEnd(p), before = size_t(at - p), after = end - before - oldSize;
    uint32_t ref;
    unsigned char* q = place(end - oldSize + m_used, &ref);
    std::memcpy(q, p, before);
    std::memcpy(q + before, m_scratch.data(), m_used);
    std::memcpy(q + before + m_used, p + before + oldSize, after);
    q[m_fixedHead + size_t(column)] = tag;
    m_refs[s] = ref;
}

QVariant RowStore::get(int row, int column) const {
    const unsigned char* p = rowAt(slotOf(row));
    if (column >= m_packed)
        return getFixed(p, column - m_packed);
    const unsigned char* tags = p + m_fixedHead;
    const unsigned char* at = tags + m_packed;
    for (int i = 0; i < column; ++i)
        at += payloadSize(tags[i], at);
    switch (Packed(tags[column])) {
    case PNull:
        return QVariant();
    case PNullOf:
        return QVariant(QMetaType(int(read<uint32_t>(at))));
    case PInt8:
        return QVariant(int(read<int8_t>(at)));
    case PInt16:
        return QVariant(int(read<int16_t>(at)));
    case PInt32:
        return QVariant(int(read<int32_t>(at)));
    case PLong8:
        return QVariant(qlonglong(read<int8_t>(at)));
    case PLong16:
        return QVariant(qlonglong(read<int16_t>(at)));
    case PLong32:
        return QVariant(qlonglong(read<int32_t>(at)));
    case PLong64:
        return QVariant(qlonglong(read<int64_t>(at)));
    case PUInt:
        return QVariant(uint(read<uint32_t>(at)));
    case PULong:
        return QVariant(qulonglong(read<uint64_t>(at)));
    case PFloat:
        return QVariant(double(read<float>(at)));
    case PDouble:
        return QVariant(read<double>(at));
    case PFalse:
        return QVariant(false);
    case PTrue:
        return QVariant(true);
    case PLatin1: {
        size_t head;
        const size_t n = textLength(at, &head);
        return QVariant(QString::fromLatin1(reinterpret_cast<const char*>(at + head), qsizetype(n)));
    }
    case PUtf16: {
        size_t head;
        const size_t n = textLength(at, &head);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), at + head, n * 2);
        return QVariant(s);
    }
    case PBoxed:
        return m_boxed[read<uint32_t>(at)];
    }
    return QVariant();
}

QVariantList RowStore::rowValues(int row) const {
    QVariantList values;
    values.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        values.append(get(row, c));
    return values;
}

void RowStore::setRowValues(int row, const QVariantList& values) {
    // The packed columns written as one new row, so the row moves once.
    const uint32_t s = slotOf(row);
    beginRow();
    for (int c = 0; c < m_packed; ++c)
        add(c < values.size() ? values[c] : QVariant());
    uint32_t ref;
    unsigned char* q = place(m_fixedHead + m_used, &ref);
    unsigned char* p = rowAt(s);
    std::memcpy(q, p, m_fixedHead);
    std::memcpy(q + m_fixedHead, m_scratch.data(), m_used);
    m_refs[s] = ref;
    m_given = 0;
    for (int c = m_packed; c < m_columns; ++c)
        setFixed(q, c - m_packed, c < values.size() ? values[c] : QVariant());
}
