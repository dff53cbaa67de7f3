#include "core/db/row_store.h"

#include <QMutex>
#include <QString>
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
} // namespace

RowStore::~RowStore() {
    reset(0);
}

void RowStore::reset(int columns) {
    const bool pooled = m_rowBytes <= kBlock;
    for (size_t i = 0; i < m_rowBlocks.size(); ++i)
        i > 0 && pooled ? giveBlock(m_rowBlocks[i]) : std::free(m_rowBlocks[i]);
    for (size_t i = 0; i < m_textBlocks.size(); ++i)
        i > 0 ? giveBlock(m_textBlocks[i]) : std::free(m_textBlocks[i]);
    m_rowBlocks.clear();
    m_textBlocks.clear();
    m_textUsed = 0;
    m_boxed.clear();
    m_order.clear();
    m_order.shrink_to_fit();
    m_ordered = false;
    m_slots = 0;
    m_columns = columns;
    m_rowBytes = (size_t(columns) * 9 + 7) / 8 * 8;
    m_rowsPerBlock = m_rowBytes == 0 ? 1 : std::max<size_t>(1, kBlock / m_rowBytes);
    m_rowsFirst = m_rowBytes == 0 ? 1 : std::max<size_t>(1, kSmall / m_rowBytes);
}

size_t RowStore::bytes() const {
    size_t n = m_order.capacity() * sizeof(uint32_t) + m_boxed.capacity() * sizeof(QVariant);
    if (!m_rowBlocks.empty())
        n += m_rowsFirst * m_rowBytes + (m_rowBlocks.size() - 1) * std::max(kBlock, m_rowBytes);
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

unsigned char* RowStore::slotAddress(uint32_t s) const {
    if (s < m_rowsFirst)
        return m_rowBlocks[0] + s * m_rowBytes;
    const size_t i = s - m_rowsFirst;
    return m_rowBlocks[1 + i / m_rowsPerBlock] + (i % m_rowsPerBlock) * m_rowBytes;
}

uint32_t RowStore::newSlot() {
    const uint32_t s = m_slots;
    const size_t block = s < m_rowsFirst ? 0 : 1 + (s - m_rowsFirst) / m_rowsPerBlock;
    if (block >= m_rowBlocks.size()) {
        void* b = block == 0             ? std::malloc(m_rowsFirst * m_rowBytes)
                  : m_rowBytes <= kBlock ? takeBlock()
                                         : std::malloc(m_rowBytes);
        if (!b)
            throw std::bad_alloc();
        m_rowBlocks.push_back(static_cast<unsigned char*>(b));
    }
    ++m_slots;
    unsigned char* p = slotAddress(s);
    // Every cell a null of no type: payload 0 is QMetaType::UnknownType.
    std::memset(p, 0, m_rowBytes);
    return s;
}

unsigned char* RowStore::slot(int row) const {
    return slotAddress(m_ordered ? m_order[size_t(row)] : uint32_t(row));
}

void RowStore::keepOrder() {
    if (m_ordered)
        return;
    m_order.resize(m_slots);
    for (uint32_t s = 0; s < m_slots; ++s)
        m_order[s] = s;
    m_ordered = true;
}

int RowStore::appendRow() {
    const uint32_t s = newSlot();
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
    const uint32_t s = newSlot();
    m_order.insert(m_order.begin() + at, s);
}

void RowStore::removeRow(int at) {
    keepOrder();
    // The slot stays unused until the store is emptied: removals are rare beside reads.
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

void RowStore::set(int row, int column, const QVariant& value) {
    unsigned char* p = slot(row);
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
    std::memcpy(p + size_t(column) * 8, &payload, 8);
    p[size_t(m_columns) * 8 + size_t(column)] = tag;
}

QVariant RowStore::get(int row, int column) const {
    const unsigned char* p = slot(row);
    uint64_t payload;
    std::memcpy(&payload, p + size_t(column) * 8, 8);
    switch (Tag(p[size_t(m_columns) * 8 + size_t(column)])) {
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
    case Double: {
        double d;
        std::memcpy(&d, &payload, sizeof d);
        return QVariant(d);
    }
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

QVariantList RowStore::rowValues(int row) const {
    QVariantList values;
    values.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        values.append(get(row, c));
    return values;
}

void RowStore::setRowValues(int row, const QVariantList& values) {
    for (int c = 0; c < m_columns; ++c)
        set(row, c, c < values.size() ? values[c] : QVariant());
}
