/*
 * Turns the rows of a sheet into children's or staff records in two steps. captionRow() finds the
 * captions, guessMapping() assigns file columns to fields, and check() compares the rows with the
 * database without changing it, gathering problems, missing names, duplicates and storable
 * entries. store() takes that result with the Choices, refuses it while blocking problems remain,
 * and otherwise writes missing names and records in one transaction. A field number is a position
 * in fields(kind), with -1 for a column that fills none; row numbers in the results count from 1,
 * while the sheet's rows are indexed from 0.
 */
#include "RosterImport.h"

#include "ChildRecord.h"
#include "StaffRecords.h"
#include "Standards.h"
#include "data/TypedDate.h"

#include <QStringEncoder>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace RosterImport {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

QList<Field> makeFields(std::initializer_list<std::initializer_list<const char*>> table) {
    QList<Field> out;
    for (const auto& line : table) {
        Field f;
        for (const char* t : line) {
            // The first text of a line becomes the column name, the later ones its other captions.
            // The order of the lines fixes the field numbers.
            if (f.column.isEmpty())
                f.column = s(t);
            else
                f.captions << s(t);
        }
        out << f;
    }
    return out;
}

// A caption as compared: without blanks, the "(*)" of required fields and a
// trailing colon.
QString plainCaption(QString caption) {
    caption.remove(QLatin1Char(' ')).remove(QChar(0x3000));
    // The mark goes before the colons, so that 姓名(*)： loses both and becomes 姓名. Lower case at the
    // end lets Email match the caption email.
    caption.remove(QStringLiteral("(*)")).remove(QStringLiteral("（*）"));
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.toLower();
}

QString cell(const QStringList& row, int column) {
    // A row may hold fewer cells than the caption row; a column past its end reads as empty. A
    // negative column is not caught here, so callers must sort out -1 first.
    return column < row.size() ? row.at(column).trimmed() : QString();
}

QString sexColumn() {
    return s("性别");
}

// How a stored record is recognised as the same person: name and birth date
// (its day number; 0 for none).
using DuplicateKey = std::pair<QString, qint64>;
DuplicateKey duplicateKey(const QString& name, const QDate& birth) {
    // Records without a date match each other by name alone, and a dated record does not match an
    // undated one of the same name.
    return {name, birth.isValid() ? birth.toJulianDay() : 0};
}

// A name table's insert: the table's column count and the name's position.
void insertName(db::Connection& conn, const Reference& ref, const QString& name) {
    if (ref.table == StandardKind::fees().table) {
        Standards::insertRow(conn, StandardKind::fees(), name, {}, 0);
        return;
    }
    if (ref.table == StandardKind::salaries().table) {
        Standards::insertRow(conn, StandardKind::salaries(), name, {}, 0);
        return;
    }
    // The count has to agree with the table, whose second column is the name. A table not listed
    // gives 0, so a reference to a further table needs an entry here too.
    static const QHash<QString, int> columns{{s("班级"), 4}, {s("介绍人"), 6}, {s("部门"), 2}};
    db::PreparedInsert insert(conn, ref.table, columns.value(ref.table));
    insert.bindText(2, name);
    insert.run();
}

} // namespace

const QList<Field>& fields(Kind kind) {
    // Built at the first call and shared afterwards. The first text of each line must equal the
    // table's column name exactly: columnSources() looks fields up by it, and a column it cannot
    // find is stored as empty text.
    static const QList<Field> children = makeFields({
        {"姓名", "幼儿姓名", "学生姓名", "孩子姓名", "名字"},
        {"性别"},
        {"民族"},
        {"家庭住址", "住址", "地址", "家庭地址"},
        {"联系电话", "住宅电话", "家长电话", "家庭电话", "电话", "联系方式"},
        {"出生年月", "出生日期", "生日", "出生年月日"},
        {"入学年月", "入学日期", "入园日期", "入学时间", "入园时间"},
        {"父亲姓名", "父亲", "爸爸姓名", "爸爸"},
        {"父亲单位", "父亲工作单位", "爸爸单位"},
        {"父亲电话", "父亲手机", "爸爸电话"},
        {"母亲姓名", "母亲", "妈妈姓名", "妈妈"},
        {"母亲单位", "母亲工作单位", "妈妈单位"},
        {"母亲电话", "母亲手机", "妈妈电话"},
        {"班级名称", "班级", "所在班级", "班名"},
        {"介绍人", "介绍人姓名"},
        {"评语"},
        {"收费标准", "收费类别"},
        {"备注", "说明"},
    });
    static const QList<Field> staff = makeFields({
        {"姓名", "教师姓名", "职工姓名", "教职工姓名", "名字"},
        {"性别"},
        {"民族"},
        {"出生日期", "出生年月", "生日", "出生年月日"},
        {"籍贯"},
        {"政治面貌"},
        {"学历"},
        {"证件号码", "身份证号", "身份证号码", "身份证"},
        {"家庭住址", "住址", "地址", "家庭地址"},
        {"住宅电话", "电话", "联系电话", "家庭电话"},
        {"手机", "手机号", "手机号码", "移动电话"},
        {"电子信箱", "电子邮件", "邮箱", "email"},
        {"部门", "所在部门", "部门名称"},
        {"职务"},
        {"职称", "技术职称"},
        {"工资标准"},
        {"入园日期", "入职日期", "入园时间", "参加工作日期"},
        {"证书编号"},
        {"个人简介", "简介"},
        {"论文"},
    });
    return kind == Kind::Children ? children : staff;
}

const QList<Reference>& references(Kind kind) {
    // Each line holds the field's column, the table looked up, the name column of that table and
    // the word for messages. Missing::reference is a position in this list, which store() uses to
    // find the table again.
    static const QList<Reference> children{
        {s("班级名称"), s("班级"), s("班级名称"), s("班级")},
        {s("介绍人"), s("介绍人"), s("姓名"), s("介绍人")},
        {s("收费标准"), s("收费标准"), s("标准名称"), s("收费标准")},
    };
    static const QList<Reference> staff{
        {s("部门"), s("部门"), s("部门名称"), s("部门")},
        {s("工资标准"), s("工资标准"), s("标准名称"), s("工资标准")},
    };
    return kind == Kind::Children ? children : staff;
}

QString recordWord(Kind kind) {
    return kind == Kind::Children ? s("幼儿") : s("教职工");
}

QStringList dateColumns(Kind kind) {
    // The birth date comes first. Entry::dates and ColumnSource::index follow this order, and
    // check() takes index 0 for recognising duplicates.
    return kind == Kind::Children ? QStringList{s("出生年月"), s("入学年月")}
                                  : QStringList{s("出生日期"), s("入园日期")};
}

int captionRow(const SheetReader::Rows& rows) {
    for (int i = 0; i < rows.size() && i < 10; ++i) {
        // A title in a single cell above the table is passed over, because a caption row needs two
        // filled cells. With a title in row 0 and captions in row 1 the answer is 1; when none of
        // the first ten rows qualifies it is 0.
        int filled = 0;
        for (const QString& c : rows.at(i))
            if (!c.trimmed().isEmpty()) ++filled;
        if (filled >= 2) return i;
    }
    return 0;
}

QVector<int> guessMapping(Kind kind, const QStringList& captions) {
    const QList<Field>& f = fields(kind);
    QVector<int> mapping(captions.size(), -1);
    // A field is given to one column; of two columns with the same caption the left one gets it
    // and the other stays -1. A children's sheet headed 电话, 联系电话 gives field 4 to the second
    // column in the first pass; in the second pass 电话 finds that field taken, so the mapping is
    // {-1, 4}.
    QSet<int> taken;
    // Own names first, then the other captions, so that 联系电话 in a sheet
    // holding both 联系电话 and 电话 goes to its own column.
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 0; c < captions.size(); ++c) {
            if (mapping[c] >= 0) continue;
            const QString caption = plainCaption(captions.at(c));
            if (caption.isEmpty()) continue;
            for (int i = 0; i < f.size(); ++i) {
                if (taken.contains(i)) continue;
                bool fits = pass == 0 ? plainCaption(f[i].column) == caption : false;
                if (pass == 1)
                    for (const QString& other : f[i].captions)
                        fits = fits || plainCaption(other) == caption;
                if (fits) {
                    mapping[c] = i;
                    taken.insert(i);
                    break;
                }
            }
        }
    return mapping;
}

namespace {

// Fields where a line break belongs to the text.
bool allowsLineBreaks(const QString& column) {
    static const QSet<QString> fields{s("备注"), s("评语"), s("个人简介"), s("论文")};
    return fields.contains(column);
}

// What is wrong with one cell's text for storing, or nothing.
QString textProblem(const QString& column, const QString& text) {
    constexpr qsizetype kMaxCellText = 32767; // what a spreadsheet cell can hold
    if (text.size() > kMaxCellText)
        return s("%1有%2个字符，超过了表格单元格能容纳的%3个，请删减后再导入")
            .arg(column)
            .arg(text.size())
            .arg(kMaxCellText);
    const bool breaks = allowsLineBreaks(column);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A tab counts as a control character and is refused even where line breaks are allowed.
        // The first bad character ends the search, so a cell yields at most one problem.
        if (u >= 0x20 && u != 0x7F && u != 0xFFFD) continue;
        if (breaks && (u == '\n' || u == '\r')) continue;
        // U+FFFD is what decoders put in place of bytes they cannot read, hence the advice about
        // the file's encoding.
        if (u == 0xFFFD)
            return s("%1含有无法识别的字符“\uFFFD”：文件的编码可能不对，"
                     "请在表格软件中把文件另存为“CSV UTF-8”或 .xlsx 后再导入")
                .arg(column);
        // The code is padded to two digits and the prefix put back in lower case after toUpper():
        // 7 is shown as 0x07 and 31 as 0x1F.
        return s("%1含有不可见的控制字符（代码 %2），请在表格中删除后再导入")
            .arg(column)
            .arg(QStringLiteral("0x%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper().replace(
                QStringLiteral("0X"), QStringLiteral("0x")));
    }
    return {};
}

// yyyy-mm-dd, as dates are stored, without the general formatter; false for
// a date outside years 1–9999.
bool isoDate(const QDate& day, char (&out)[10]) {
    if (!day.isValid() || day.year() < 1 || day.year() > 9999) return false;
    int y = day.year();
    // Filled from the right: for 2015 the digits 5, 1, 0, 2 go to out[3] down to out[0]. No zero
    // byte ends the text, so users of the buffer must pass the length 10.
    for (int k = 3; k >= 0; --k, y /= 10)
        out[k] = char('0' + y % 10);
    out[4] = out[7] = '-';
    out[5] = char('0' + day.month() / 10);
    out[6] = char('0' + day.month() % 10);
    out[8] = char('0' + day.day() / 10);
    out[9] = char('0' + day.day() % 10);
    return true;
}

QString isoDateText(const QDate& day) {
    char t[10];
    // A date isoDate() refuses, such as an invalid one, is left to the general formatter.
    return isoDate(day, t) ? QString::fromLatin1(t, 10) : db::dateText(day);
}

// yyyy-mm-dd read directly (the common case), else as the editors read a
// typed date.
std::optional<QDate> readDate(const QString& text) {
    // 2015-03-04 is read here. 2015-3-4 has eight characters and goes to parseTypedDate(), as does
    // a text of the right shape with a letter among its digits.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int v[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int k = 0; k < 3 && digits; ++k)
            for (int j = starts[k]; j < starts[k] + lengths[k]; ++j) {
                const char16_t u = text[j].unicode();
                if (u < '0' || u > '9') {
                    digits = false;
                    break;
                }
                v[k] = v[k] * 10 + (u - '0');
            }
        if (digits) {
            const QDate day(v[0], v[1], v[2]);
            // 2015-02-30 has the right shape but names no day; it is refused here without a second
            // try by parseTypedDate().
            if (!day.isValid()) return std::nullopt;
            return day;
        }
    }
    return parseTypedDate(text);
}

int fieldIndex(Kind kind, const QString& column) {
    // The comparison is exact and -1 means no such field. check() uses the numbers of name, sex,
    // dates and references as indexes without testing for -1, so these columns must stay in the
    // field list of their kind.
    const QList<Field>& f = fields(kind);
    for (int i = 0; i < f.size(); ++i)
        if (f[i].column == column) return i;
    return -1;
}

QString numberColumn(Kind kind) {
    return kind == Kind::Children ? s("学号") : s("工号");
}

QString recordTable(Kind kind) {
    return kind == Kind::Children ? s("幼儿档案") : s("教职工档案");
}

struct StoredRecord {
    qint64 number;
    QString name;
};

} // namespace

// Makes one pass over the rows below the captions, after reading the known names and stored
// persons. A row with a problem of its own is reported and left out of missing names, duplicates
// and entries. A duplicate, by contrast, stays among the entries, because whether it is stored
// depends on the Choices made later.
Checked check(Kind kind, const SheetReader::Rows& rows, int captionRowIndex, const QVector<int>& mapping) {
    const QList<Field>& f = fields(kind);
    const QList<Reference>& refs = references(kind);
    const QStringList dates = dateColumns(kind);
    const int nameField = fieldIndex(kind, s("姓名"));
    const int sexField = fieldIndex(kind, sexColumn());
    const int dateFields[2] = {fieldIndex(kind, dates.at(0)), fieldIndex(kind, dates.at(1))};
    QVector<int> refFields;
    for (const Reference& ref : refs)
        refFields << fieldIndex(kind, ref.column);

    auto conn = db::Connection::open();
    // One set per reference, in the order of refs and refFields, so that one index serves all
    // three. The names are trimmed like the cells compared with them.
    QList<QSet<QString>> known;
    for (const Reference& ref : refs) {
        QSet<QString> names;
        for (db::Result r = conn.query(
                 db::Statement(QStringLiteral("SELECT [%1] FROM [%2]").arg(ref.nameColumn, ref.table)));
             !r.atEnd(); r.next())
            names.insert(r.text(ref.nameColumn).trimmed());
        known << names;
    }
    QHash<DuplicateKey, StoredRecord> stored; // the first record of each name and birth date
    const QString numberCol = numberColumn(kind);
    {
        const db::Result r = conn.query(db::Statement(
            QStringLiteral("SELECT [%1], [姓名], [%2] FROM [%3] ORDER BY [%1]").arg(numberCol, dates.at(0),
                                                                                   recordTable(kind))));
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString name = r.textAt(i, 1).trimmed();
            // Cuts off a time of day: 2015-03-04 00:00:00 becomes 2015-03-04, which readDate()
            // takes directly.
            const QString birth = r.textAt(i, 2).left(10);
            QDate day;
            if (!birth.isEmpty()) {
                const auto d = readDate(birth);
                if (!d) continue; // no row of the file can match a date that is none
                day = *d;
            }
            const DuplicateKey key = duplicateKey(name, day);
            // The rows come ordered by number, so the record kept for a key is the one with the
            // lowest number, and that is the one a duplicate message names.
            if (!stored.contains(key)) stored.insert(key, StoredRecord{r.at(i, 0).toLongLong(), name});
        }
    }

    // The columns that fill a field, by field.
    QVector<std::pair<int, int>> used; // (file column, field)
    // Leaves out columns mapped to -1 or to a number beyond the field list, so the loops below can
    // index without further tests.
    for (int c = 0; c < mapping.size(); ++c)
        if (mapping[c] >= 0 && mapping[c] < f.size()) used.push_back({c, mapping[c]});

    Checked out;
    out.rows = rows;
    // Sized by field, -1 where no column fills it. Should two columns name the same field, the
    // later one wins here as it does in texts, so Checked::text() returns the value that was
    // checked.
    out.columnOf.fill(-1, f.size());
    for (const auto& [c, field] : used)
        out.columnOf[field] = c;
    out.entries.reserve(rows.size());
    // Reused from row to row without clearing: each mapped field is overwritten for every row, and
    // an unmapped one stays empty.
    QVector<QString> texts(f.size()); // the row's texts by field
    QHash<DuplicateKey, int> earlier; // the first row of each name and birth date
    earlier.reserve(rows.size());
    QHash<QString, int> missingIndex;
    QStringList problems;
    for (int i = captionRowIndex + 1; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        const int rowNumber = i + 1;
        Entry entry;
        entry.row = rowNumber;
        bool blank = true;
        for (const auto& [c, field] : used) {
            texts[field] = cell(row, c);
            if (!texts[field].isEmpty()) blank = false;
        }
        // Judged by the mapped columns alone, so a row with text just in unmapped columns is
        // passed over without a problem.
        if (blank) continue;

        problems.clear();
        const QString& name = texts.at(nameField);
        if (name.isEmpty()) problems << s("姓名是必填项目");
        for (const auto& [c, field] : used) {
            const QString p = textProblem(f[field].column, texts.at(field));
            if (!p.isEmpty()) problems << p;
        }
        for (int d = 0; d < 2; ++d) {
            const QString& text = texts.at(dateFields[d]);
            // Dates are optional; an empty cell leaves the entry's date invalid, which counts as
            // no date in duplicateKey().
            if (text.isEmpty()) continue;
            const auto day = readDate(text);
            if (day)
                entry.dates[d] = *day;
            else
                problems << s("%1“%2”不是有效的日期").arg(dates[d], text.left(40));
        }
        const QString& sex = texts.at(sexField);
        // An empty cell is accepted; a filled one must match exactly. The message quotes at most
        // 40 characters of the cell.
        if (!sex.isEmpty() && sex != s("男") && sex != s("女"))
            problems << s("性别“%1”只能是“男”或“女”").arg(sex.left(40));
        for (const QString& p : problems)
            out.problems << Problem{rowNumber, p};
        // The missing names and duplicates of this row are not looked for until its own problems
        // are gone.
        if (!problems.isEmpty()) continue;

        for (int r = 0; r < refs.size(); ++r) {
            const QString& value = texts.at(refFields[r]);
            if (value.isEmpty() || known[r].contains(value)) continue;
            // The reference number keeps equal names apart: a class and an introducer both called
            // A give the keys 0 and 1, each followed by a line break and A. A missing name is
            // listed once with its rows, so a class used in rows 3 and 8 gives one Missing holding
            // both.
            const QString key = QString::number(r) + QLatin1Char('\n') + value;
            auto it = missingIndex.find(key);
            if (it == missingIndex.end()) {
                it = missingIndex.insert(key, int(out.missing.size()));
                out.missing << Missing{r, refs[r].word, value, {}};
            }
            out.missing[*it].rows << rowNumber;
        }

        const DuplicateKey key = duplicateKey(name, entry.dates[0]);
        const auto existing = stored.constFind(key);
        const auto first = earlier.constFind(key);
        // The text is needed just for a duplicate, so the other rows are spared the formatting.
        const QString birth = (existing != stored.constEnd() || first != earlier.constEnd()) &&
                                      entry.dates[0].isValid()
                                  ? isoDateText(entry.dates[0])
                                  : QString();
        // A stored record goes before an earlier row of the file. When rows 4, 6 and 9 are one
        // person not yet stored, only row 4 enters earlier, and rows 6 and 9 both refer to it.
        if (existing != stored.constEnd()) {
            const QString when = birth.isEmpty() ? s("无%1").arg(dates.at(0)) : dates.at(0) + birth;
            out.duplicates << Duplicate{rowNumber, name, birth,
                                        s("已有记录（%1%2，%3，%4）")
                                            .arg(numberCol)
                                            .arg(existing->number)
                                            .arg(existing->name, when),
                                        existing->number};
        } else if (first != earlier.constEnd()) {
            out.duplicates << Duplicate{rowNumber, name, birth, s("第%1行").arg(*first)};
        } else {
            earlier.insert(key, rowNumber);
        }
        out.entries << std::move(entry);
    }
    return out;
}

QString Checked::text(const Entry& entry, int field) const {
    const int column = columnOf.value(field, -1);
    // The cell is read again from the rows kept in Checked, so entries need not carry their texts.
    // entry.row counts from 1, hence the -1 below; an unmapped field or a row out of range gives
    // empty text.
    if (column < 0 || entry.row < 1 || entry.row > rows.size()) return {};
    return cell(rows.at(entry.row - 1), column);
}

QList<Problem> blockingProblems(const Checked& checked, const Choices& choices) {
    QList<Problem> out = checked.problems;
    // Unless missing names are to be created, each row using one becomes a problem. Problems in
    // rows 3 and 7 and a missing name in row 5 come out as 3, 5, 7; the stable sort keeps the
    // order of messages within a row.
    if (!choices.createMissing)
        for (const Missing& m : checked.missing)
            for (int row : m.rows)
                out << Problem{row, s("%1“%2”不存在").arg(m.word, m.name)};
    std::stable_sort(out.begin(), out.end(),
                     [](const Problem& a, const Problem& b) { return a.row < b.row; });
    return out;
}

QList<Entry> entriesToStore(const Checked& checked, const Choices& choices) {
    QSet<int> skipped;
    // The choice is made by row number: a duplicate not listed in keepDuplicates is left out.
    for (const Duplicate& d : checked.duplicates)
        if (!choices.keepDuplicates.contains(d.row)) skipped.insert(d.row);
    QList<Entry> out;
    for (const Entry& e : checked.entries)
        if (!skipped.contains(e.row)) out << e;
    return out;
}

namespace {

// BEGIN IMMEDIATE: the write lock is taken before the names are looked up
// again, so that two imports at once take turns instead of both creating the
// same name. Rolled back when left without commit().
class WriteTransaction {
public:
    explicit WriteTransaction(db::Connection& conn) : m_conn(conn) {
        // When this throws, the object was not completed, so its destructor does not run and
        // nothing is rolled back.
        conn.execute(db::Statement("BEGIN IMMEDIATE"));
    }
    ~WriteTransaction() {
        if (!m_done) m_conn.rollback();
    }
    void commit() {
        m_conn.commit();
        // Set after the commit has returned, so a commit that throws still ends in a rollback.
        m_done = true;
    }

private:
    db::Connection& m_conn;
    bool m_done = false;
};

// One statement for all the records, prepared once.
class RecordInsert {
public:
    RecordInsert(db::Connection& conn, const QString& table, int columns) : m_db(conn.handle()) {
        // On a server the rows go through the data layer's prepared insert.
        if (conn.isServer()) {
            m_server = std::make_unique<db::PreparedInsert>(conn, table, columns);
            return;
        }
        const QByteArray sql = db::PreparedInsert::sqlFor(table, columns).toUtf8();
        // SQLite sets the statement to null on failure, so throwing from the constructor, which
        // skips the destructor, leaves nothing to finalize.
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw db::Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // On the server path m_stmt is null, which sqlite3_finalize() accepts and ignores.
    ~RecordInsert() { sqlite3_finalize(m_stmt); }
    RecordInsert(const RecordInsert&) = delete;
    RecordInsert& operator=(const RecordInsert&) = delete;

    // The texts of one row are encoded into one buffer that stays put until
    // the row is stored.
    void beginRow(qsizetype characters) {
        // requiredSpace() gives an upper bound in bytes, so the count passed must cover all texts
        // of the row: text() appends without checking for room. Resizing may move the buffer and
        // leave the previous row's bindings pointing nowhere, which is why each text must be bound
        // again before run().
        m_buffer.resize(size_t(m_encoder.requiredSpace(characters)));
        m_end = m_buffer.data();
    }
    void text(int position, const QString& value) {
        if (m_server) {
            m_server->bindText(position, value);
            return;
        }
        if (value.isEmpty()) {
            // Binds a text of length zero. A null pointer would be bound as NULL instead.
            check(sqlite3_bind_text(m_stmt, position, "", 0, SQLITE_STATIC));
            return;
        }
        char* start = m_end;
        m_end = m_encoder.appendToBuffer(m_end, value);
        // SQLITE_STATIC makes SQLite use the bytes in m_buffer without copying them.
        check(sqlite3_bind_text(m_stmt, position, start, int(m_end - start), SQLITE_STATIC));
    }
    // yyyy-mm-dd, as every date is stored; for no date what the editors store.
    void date(int position, const QDate& day) {
        if (m_server) {
            m_server->bindDate(position, day);
            return;
        }
        char t[10];
        if (!isoDate(day, t)) {
            db::bindValue(m_db, m_stmt, position, QVariant(day));
            return;
        }
        // t ends with this call, so SQLite has to take a copy, unlike the texts kept in m_buffer.
        check(sqlite3_bind_text(m_stmt, position, t, 10, SQLITE_TRANSIENT));
    }
    void run() {
        if (m_server) {
            m_server->run();
            return;
        }
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            // Read before the reset, a further call on the same connection that could change the
            // message.
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            throw db::Error(message);
        }
        // Makes the statement ready for the next row but keeps its bindings: a column left unbound
        // there would repeat this row's value.
        sqlite3_reset(m_stmt);
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw db::Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<db::PreparedInsert> m_server;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> m_buffer;
    char* m_end = nullptr;
};

// Where each column of the table takes its value from.
struct ColumnSource {
    enum { Number, Text, Date, Empty } what;
    int index; // the field, or the date (0, 1)
};

QVector<ColumnSource> columnSources(Kind kind) {
    const QStringList& columns = kind == Kind::Children ? ChildRecords::columns() : StaffRecords::columns();
    const QStringList dates = dateColumns(kind);
    QVector<ColumnSource> out;
    for (const QString& column : columns) {
        // The order of the tests matters. Date columns are fields as well, and taken as text they
        // would be stored as typed, 2015/3/4 for example, instead of as 2015-03-04. The source at
        // position i belongs to parameter i + 1 in store().
        if (column == numberColumn(kind))
            out.push_back({ColumnSource::Number, -1});
        else if (dates.contains(column))
            out.push_back({ColumnSource::Date, int(dates.indexOf(column))});
        else if (const int field = fieldIndex(kind, column); field >= 0)
            out.push_back({ColumnSource::Text, field});
        else
            out.push_back({ColumnSource::Empty, -1}); // 照片: photos are not imported
    }
    return out;
}

bool nameExists(db::Connection& conn, const Reference& ref, const QString& name) {
    // Ignores blanks around the stored name, as the sets of known names in check() do.
    const db::Result r = conn.query(db::Statement(
        QStringLiteral("SELECT count(*) FROM [%1] WHERE trim([%2])=?").arg(ref.table, ref.nameColumn), {name}));
    return r.at(0, 0).toLongLong() > 0;
}

} // namespace

int store(Kind kind, const Checked& checked, const Choices& choices) {
    // Tested before the connection is opened, so a refused import writes nothing.
    if (!blockingProblems(checked, choices).isEmpty())
        throw db::Error(s("导入的数据中有错误，没有导入任何记录。"));
    QSet<int> skipped;
    for (const Duplicate& d : checked.duplicates)
        if (!choices.keepDuplicates.contains(d.row)) skipped.insert(d.row);
    const QList<Reference>& refs = references(kind);
    auto conn = db::Connection::open();
    // An exception from here up to commit() undoes the created names together with the records.
    // Being declared before the RecordInsert, the transaction is destroyed after it, so the
    // statement is finalized before the rollback.
    WriteTransaction transaction(conn);
    // Looked up again under the write lock, because another import may have created the name since
    // check() ran.
    if (choices.createMissing)
        for (const Missing& m : checked.missing)
            if (!nameExists(conn, refs.at(m.reference), m.name)) insertName(conn, refs.at(m.reference), m.name);
    const QVector<ColumnSource> sources = columnSources(kind);
    RecordInsert insert(conn, recordTable(kind), int(sources.size()));
    int added = 0;
    QVector<QString> texts(fields(kind).size());
    for (const Entry& e : checked.entries) {
        // The same choice as in entriesToStore(), made without copying the entries, so summary()
        // counts as many records as are added here.
        if (!skipped.isEmpty() && skipped.contains(e.row)) continue;
        // The lengths are summed before anything is bound, because beginRow() must size the buffer
        // for the whole row.
        qsizetype characters = 0;
        for (const ColumnSource& source : sources)
            if (source.what == ColumnSource::Text) {
                texts[source.index] = checked.text(e, source.index);
                characters += texts[source.index].size();
            }
        insert.beginRow(characters);
        for (int i = 0; i < sources.size(); ++i) {
            const ColumnSource& source = sources[i];
            switch (source.what) {
            case ColumnSource::Number:
                break; // left to the database
            case ColumnSource::Text:
                insert.text(i + 1, texts.at(source.index));
                break;
            case ColumnSource::Date:
                insert.date(i + 1, e.dates[source.index]);
                break;
            case ColumnSource::Empty:
                insert.text(i + 1, QString());
                break;
            }
        }
        insert.run();
        ++added;
    }
    transaction.commit();
    return added;
}

QString problemLine(const Problem& problem) {
    return s("第%1行：%2").arg(problem.row).arg(problem.text);
}

QString numberColumnNote(Kind kind, const QStringList& captions) {
    static const QStringList words{s("学号"), s("工号"), s("编号"), s("学生编号"), s("职工编号")};
    // The first caption that names a number column is enough for the note; empty text means there
    // is none.
    for (const QString& caption : captions) {
        const QString plain = plainCaption(caption);
        if (!words.contains(plain)) continue;
        return s("文件中的“%1”列不导入：%2由程序编排，新记录接着现有最大的%2依次编号。")
            .arg(caption.trimmed(), numberColumn(kind));
    }
    return {};
}

QString summary(Kind kind, const Checked& checked, const Choices& choices, bool stored) {
    const QString word = recordWord(kind);
    // With 12 entries, two of them duplicates and one of these kept, count is 11, kept 1 and
    // skipped 1. The records kept are part of count, those skipped are not.
    const qsizetype count = entriesToStore(checked, choices).size();
    qsizetype skipped = 0, kept = 0;
    for (const Duplicate& d : checked.duplicates)
        ++(choices.keepDuplicates.contains(d.row) ? kept : skipped);
    QString text = stored ? s("成功导入%1名%2的档案").arg(count).arg(word)
                          : s("检查通过：可导入%1名%2的档案（未保存）").arg(count).arg(word);
    if (kept) text += s("，其中%1名可能重复，按要求仍然导入").arg(kept);
    // 已 tells of rows already skipped by a finished import, 将 of rows that would be skipped after
    // a mere check.
    if (skipped) text += s("，%1跳过%2名可能重复的%3").arg(stored ? s("已") : s("将")).arg(skipped).arg(word);
    return text + s("。");
}

} // namespace RosterImport

