#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The recorded report: page texts 0 to 2000 (text 0 holds the page settings,
// 1 to N the pages) and the picture store (slot 0 always empty). A page text
// is a run of commands, each "\t\t" + word + ("\t" + field)...
//
// Only the page being written is held as text; the others are kept packed
// (UTF-8, and deflated past the 500th page), so that a long report takes a
// small part of the memory its texts would. What is appended to a packed page (headers and footers,
// written once the page count is known) waits beside it as text.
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
    bool isEmpty(int i) const;
    void setPage(int i, const QString& text);
    // Where commands for page text i are appended: the page being written,
    // or the tail of a page that is already packed. Taking another page
    // packs the one written so far.
    QString& appendTo(int i);
    // Bytes held for the page texts (for the benchmarks).
    qint64 heldBytes() const;

private:
    struct Stored {
        QByteArray packed; // "U" + UTF-8 or "Z" + deflated UTF-8; empty: nothing packed
        QString tail;      // appended after packing
    };
    QVector<Stored> m_pages = QVector<Stored>(MaxPage + 1);
    int m_open = -1; // the page held as text in m_openText
    QString m_openText;
    void pack();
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
// The same, appended to a page text; args holds up to seven fields.
void append(QString& out, const QString& word, const QString* const* args, int count);
// The commands of a page text, stopping at the first empty command.
QList<ReportCommand> parse(const QString& pageText);
// The same without copying: word and fields are views into the text.
struct CommandView {
    QStringView word;
    QStringView fields[7];
    int count = 0;
    QStringView field(int i) const { return i < count ? fields[i] : QStringView(); }
    double number(int i) const;
};
template <typename F> void forEach(const QString& text, F&& f);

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

template <typename F> void ReportCommands::forEach(const QString& text, F&& f) {
    const QStringView all(text);
    qsizetype pos = 2;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(QLatin1String("\t\t"), pos);
        if (end < 0) end = all.size();
        if (end == pos) break;
        const QStringView cmd = all.mid(pos, end - pos);
        CommandView c;
        qsizetype start = 0;
        qsizetype tab = cmd.indexOf(QLatin1Char('\t'));
        c.word = tab < 0 ? cmd : cmd.left(tab);
        while (tab >= 0 && c.count < 7) {
            start = tab + 1;
            tab = cmd.indexOf(QLatin1Char('\t'), start);
            c.fields[c.count++] = tab < 0 ? cmd.mid(start) : cmd.mid(start, tab - start);
        }
        f(c);
        pos = end + 2;
    }
}
