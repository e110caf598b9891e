// The heap in huge pages: blocks land in the advised range and the range
// stays with the heap after frees.
#include "data/HugePages.h"

#include <QFile>
#include <QTest>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED 1
#endif

namespace {

// The VmFlags of the mapping that holds the address, from /proc/self/smaps.
QByteArray flagsAt(const void* p) {
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const auto address = quintptr(p);
    bool inside = false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A mapping's first line: "from-to perms offset dev inode [name]".
        if (dash > 0 && space > dash && !line.left(space).contains(':')) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok1 && ok2 && address >= from && address < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

// Whether the middle of a block lies in a range advised for huge pages (its
// first bytes may lie below the range's first 2 MiB boundary).
bool hugeRequested(const void* block, size_t size) {
    return flagsAt(static_cast<const char*>(block) + size / 2).split(' ').contains("hg");
}

bool systemGrantsOnRequest() {
    QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray mode = f.readAll();
    return !mode.contains("[never]");
}

} // namespace

class TestHugePages : public QObject {
    Q_OBJECT
private slots:
    void heapBlocksInHugePages() {
#ifdef SANITIZED
        QSKIP("the sanitizer's allocator keeps its own heap");
#endif
        if (!systemGrantsOnRequest()) QSKIP("this system never gives huge pages");
        qunsetenv("KG_NO_HUGE_PAGES");
        HugePages::useForHeap();
        QVERIFY(HugePages::heapAdvised());
        HugePages::useForHeap(); // a second call changes nothing
        QVERIFY(HugePages::heapAdvised());

        // A list's blocks, larger than what the heap held before: in the
        // advised range, not mappings of their own.
        void* middling = std::malloc(8 << 20);
        QVERIFY(hugeRequested(middling, 8 << 20));
        // Freed, the memory stays with the heap: the next block is still there.
        std::free(middling);
        void* again = std::malloc(20 << 20);
        QVERIFY(hugeRequested(again, 20 << 20));
        std::free(again);
    }
};

QTEST_GUILESS_MAIN(TestHugePages)
#include "test_hugepages.moc"
