#pragma once
// Bringing a roster kept in a spreadsheet into 幼儿档案 or 教职工档案: the
// columns are matched to the record's fields by caption, every row is checked
// before anything is stored, and storing is one transaction (all accepted
// rows or none). Numbers are left to the database, as the editors leave
// them; photos are not imported. No widgets here: the import window and the
// "import" commands both drive these functions.
#include "data/Database.h"
#include "report/SheetReader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace RosterImport {

enum class Kind { Children, Staff };

// A record field a spreadsheet column can fill.
struct Field {
    QString column;       // the database column, also its own caption
    QStringList captions; // other captions taken as this field
};

// A field whose values name a row of another table (班级, 介绍人 …).
struct Reference {
    QString column;     // the record's column, e.g. 班级名称
    QString table;      // 班级
    QString nameColumn; // 班级名称
    QString word;       // how the messages name it: 班级
};

const QList<Field>& fields(Kind kind);
const QList<Reference>& references(Kind kind);
// "幼儿" / "教职工", as messages name the records.
QString recordWord(Kind kind);

// The row holding the captions (0-based): the first of the opening rows with
// two or more filled cells, so that an exported list's title row above its
// captions is passed over.
int captionRow(const SheetReader::Rows& rows);

// For each caption the field it fills (an index into fields()), or -1. A
// field is given to the first caption that names it.
QVector<int> guessMapping(Kind kind, const QStringList& captions);

struct Problem {
    int row; // the row of the file, the first being 1
    QString text;
};

// A name used by the roster but absent from its table.
struct Missing {
    int reference; // index into references()
    QString word;  // 班级, 介绍人 …
    QString name;
    QList<int> rows;
};

// A row that looks like a record already stored, or like an earlier row.
struct Duplicate {
    int row;
    QString name;
    QString birth;      // yyyy-mm-dd, or empty
    QString what;       // "已有记录（学号12，王五，出生年月2018-03-04）" or "第N行"
    qint64 number = 0;  // the stored record's 学号 / 工号; 0 for an earlier row
};

// One row that can be stored.
struct Entry {
    int row;        // the row of the file, the first being 1
    QDate dates[2]; // the kind's two date columns
};

struct Checked {
    QList<Problem> problems; // rows refused whatever is chosen
    QList<Missing> missing;
    QList<Duplicate> duplicates;
    QList<Entry> entries; // every row without a problem of its own

    // The rows checked (shared, not copied) and, for each field, the column
    // of the file that fills it or -1.
    SheetReader::Rows rows;
    QVector<int> columnOf;
    // The trimmed text of an entry's field (an index into fields()).
    QString text(const Entry& entry, int field) const;
};

// The two date columns of the kind, in table order.
QStringList dateColumns(Kind kind);

// Checks every row after the caption row. Reads the existing names and
// records from the installed database. Throws db::Error.
Checked check(Kind kind, const SheetReader::Rows& rows, int captionRow, const QVector<int>& mapping);

struct Choices {
    bool createMissing = false;
    QSet<int> keepDuplicates; // rows of likely duplicates to store all the same
};

// The problems that stop the import with these choices: the rows' own, and
// each row naming a missing entry unless those are created.
QList<Problem> blockingProblems(const Checked& checked, const Choices& choices);

// The entries that would be stored (duplicates not kept are skipped).
QList<Entry> entriesToStore(const Checked& checked, const Choices& choices);

// Stores in one transaction: the missing entries when chosen (a name another
// import has made in the meantime is taken as it is), then the records.
// Answers the number of records added. Throws db::Error (nothing is stored
// then), also when blocking problems remain.
int store(Kind kind, const Checked& checked, const Choices& choices);

// "第N行：…"
QString problemLine(const Problem& problem);

// What becomes of a 学号 / 工号 column in the file (the program numbers the
// records itself); empty when the captions hold none.
QString numberColumnNote(Kind kind, const QStringList& captions);

// "成功导入3名幼儿的档案，跳过2名可能重复的幼儿。" and its dry-run form.
QString summary(Kind kind, const Checked& checked, const Choices& choices, bool stored);

} // namespace RosterImport
