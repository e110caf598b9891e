#pragma once
// Filling a query result's buffer of texts and blobs, for either engine.
#include "HugePages.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace db {

// The texts and blobs of a result being read, written into the result's
// buffer. Each first touch of a fresh page costs a fault, dear on a virtual
// machine, and a buffer on the heap grows by copying: a list of 100,000 rows
// spent more time there than SQLite takes to read the rows. So a small
// buffer grows fourfold on the heap, and one that passes 1 MiB is given an
// address range of its own at once (memory is taken only where written, in
// huge pages where the system has them), which later grows without copying;
// the unused end is given back when the result is complete.
class ResultBytes {
public:
    explicit ResultBytes(QByteArray& bytes) : m_bytes(bytes), m_used(bytes.size()) {}

    quint32 size() const { return quint32(m_used); }

    void append(const char* p, int n) {
        if (m_used + n > m_capacity) grow(n);
        if (n > 0) std::memcpy(m_data + m_used, p, size_t(n));
        m_used += n;
    }

    // The buffer at its final size, without spare room.
    void finish() {
        m_bytes.resize(m_used);
        m_bytes.squeeze();
    }

private:
    void grow(int n) {
        constexpr qsizetype small = qsizetype(1) << 20;
        // Past glibc's largest heap threshold: mapped on its own, so that
        // realloc moves the pages instead of copying them (or, when the heap
        // is kept in huge pages, taken from its free top, where it grows in
        // place while nothing lies after it).
        constexpr qsizetype own = qsizetype(33) << 20;
        const qsizetype need = m_used + n;
        qsizetype capacity = std::max<qsizetype>(need, std::max<qsizetype>(64 * 1024, m_capacity * 4));
        if (capacity > small) capacity = std::max(capacity, own);
        m_bytes.resize(m_used);
        if (capacity >= own && m_capacity < own) {
            // Into the range of its own, advised before the copy touches it.
            QByteArray larger;
            larger.reserve(capacity);
            HugePages::advise(larger.data(), size_t(larger.capacity()));
            larger.resize(m_used);
            if (m_used > 0) std::memcpy(larger.data(), m_bytes.constData(), size_t(m_used));
            m_bytes = std::move(larger);
        } else {
            m_bytes.reserve(capacity);
            if (capacity >= own) HugePages::advise(m_bytes.data(), size_t(m_bytes.capacity()));
        }
        m_data = m_bytes.data();
        m_capacity = m_bytes.capacity();
    }

    QByteArray& m_bytes;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    char* m_data = nullptr;
};

} // namespace db
