#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstring>

// The recorded report: page texts 0 to 2000 (text 0 holds the page settings,
// 1 to N the pages) and the picture store (slot 0 always empty). A page text
// is a run of commands, each "\t\t" + word + ("\t" + field)...
//
// Page texts are held as UTF-8: the page being written grows in place, the
// others are kept as they were written (and deflated past the 500th page), so
// that a long report takes a small part of the memory its texts would. What is
// appended to a finished page (headers and footers, written once the page
// count is known) waits beside it.
struct ReportDocument {
    static constexpr int MaxPage = 2000;

    int pageCount = 0;
    // Index 0 is the empty slot; pictures are numbered from 1. Each entry holds
    // the bytes of a BMP file followed by one 0 byte.
    QList<QByteArray> pictures = QList<QByteArray>{QByteArray()};

    void clear();
    int pictureCount() const { return int(pictures.size()) - 1; }
    // The number of the stored picture with these bytes, storing it when new.
    int storePicture(const QByteArray& bytes);

    // The text of page text i (0 to MaxPage; empty outside).
    QString page(int i) const;
    // The same text as UTF-8, what the replay reads.
    QByteArray pageUtf8(int i) const;
    bool isEmpty(int i) const;
    void setPage(int i, const QString& text);
    // Where commands for page text i are appended, as UTF-8: the page being
    // written, or the tail of a finished page. Taking another page finishes
    // the one written so far.
    QByteArray& appendTo(int i);
    // Bytes held for the page texts (for the benchmarks).
    qint64 heldBytes() const;

private:
    struct Stored {
        QByteArray text; // UTF-8, deflated when `deflated`; empty: nothing finished
        bool deflated = false;
        QByteArray tail; // UTF-8 appended after the page was finished
    };
    QVector<Stored> m_pages = QVector<Stored>(MaxPage + 1);
    int m_open = -1; // the page being written, held in m_openText
    QByteArray m_openText;
    qsizetype m_lastSize = 0; // of the page finished last
    // Keeps page text i as a finished page.
    void store(int i, QByteArray utf8);
    void finish();
};

// One recorded command split into its word (lower case) and fields.
struct ReportCommand {
    QString word;
    QStringList fields;
    QString field(int i) const { return i < fields.size() ? fields.at(i) : QString(); }
    double number(int i) const;
};

namespace ReportCommands {
// The stored (short) word for a long command word, compared without case.
QString storedWord(const QString& word);
// How many fields follow the stored word.
int fieldCount(const QString& storedWord);
// "\t\t" + word + "\t" + field..., empty fields stored as " ".
QString encode(const QString& word, const QStringList& args);
// The same, appended as UTF-8 to a page text; args holds up to seven fields.
void append(QByteArray& out, const QString& word, const QString* const* args, int count);
// Appends the text as UTF-8.
void appendUtf8(QByteArray& out, QStringView text);
// Appends bytes: QByteArray::append takes several times as long for a few.
inline void appendBytes(QByteArray& out, const char* bytes, qsizetype n) {
    const qsizetype at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, bytes, size_t(n));
}
// The commands of a page text, stopping at the first empty command.
QList<ReportCommand> parse(const QString& pageText);
// The same over the UTF-8 text without copying: word and fields are views
// into it. The commands are those parse() finds in the text.
struct CommandView {
    QByteArrayView word;
    QByteArrayView fields[7];
    int count = 0;
    QByteArrayView field(int i) const { return i < count ? fields[i] : QByteArrayView(); }
    QString text(int i) const { return QString::fromUtf8(field(i)); }
    double number(int i) const;
    // Whether the field reads "1" (spaces around it aside).
    bool isOne(int i) const;
};
template <typename F> void forEach(QByteArrayView utf8, F&& f);

// Whether every value the page's commands carry can be drawn: numbers that
// are finite and within what a page holds, font sizes a font engine takes.
// False with *why naming the first command that cannot.
bool drawable(const QString& pageText, QString* why);

// Shortest decimal text of a single-precision value: 850, 0.2, 12.5.
QString number(double value);
// A font size with at most four decimals: 10.5.
QString fontSize(double value);
inline QString flag(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace ReportCommands

namespace ReportCommands::detail {
// Where the first command starts: after the text's first two characters
// (UTF-16 code units, as the text was written; "\t\t" in a page the engine
// wrote). Negative (minus the end of that character) when the two units end
// inside a character: that command starts with half of it and is no command.
qsizetype firstCommand(QByteArrayView utf8);
} // namespace ReportCommands::detail

template <typename F> void ReportCommands::forEach(QByteArrayView all, F&& f) {
    const char* const base = all.data();
    const qsizetype size = all.size();
    // The next tab at or after `from`; size when there is none. Fields are
    // short: a plain loop beats memchr here.
    auto tabAt = [base, size](qsizetype from) {
        while (from < size && base[from] != '\t')
            ++from;
        return from;
    };
    qsizetype pos = 2;
    bool skip = false; // the first command begins inside a character: no word reads so
    if (size < 2 || base[0] != '\t' || base[1] != '\t') {
        pos = detail::firstCommand(all);
        if (pos < 0) {
            pos = -pos;
            skip = true;
        }
    }
    while (pos < size) {
        // The word, then a field after each single tab, up to the next
        // "\t\t" or the end of the text; fields past the seventh are ignored.
        CommandView c;
        qsizetype tab = tabAt(pos);
        c.word = QByteArrayView(base + pos, tab - pos);
        while (tab < size && (tab + 1 >= size || base[tab + 1] != '\t')) {
            const qsizetype start = tab + 1;
            tab = tabAt(start);
            if (c.count < 7) c.fields[c.count++] = QByteArrayView(base + start, tab - start);
        }
        const qsizetype end = tab;
        if (skip) {
            skip = false;
        } else {
            if (end == pos) break;
            f(c);
        }
        pos = end + 2;
    }
}
