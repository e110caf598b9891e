#include "RosterImport.h"

#include "ChildRecord.h"
#include "StaffRecords.h"
#include "Standards.h"
#include "data/TypedDate.h"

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
    caption.remove(QStringLiteral("(*)")).remove(QStringLiteral("（*）"));
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.toLower();
}

QString cell(const QStringList& row, int column) {
    return column < row.size() ? row.at(column).trimmed() : QString();
}

QString sexColumn() {
    return s("性别");
}

// How a stored record is recognised as the same person: name and birth date.
QString duplicateKey(const QString& name, const QString& birth) {
    return name + QLatin1Char('\n') + birth;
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
    static const QHash<QString, int> columns{{s("班级"), 4}, {s("介绍人"), 6}, {s("部门"), 2}};
    db::PreparedInsert insert(conn, ref.table, columns.value(ref.table));
    insert.bindText(2, name);
    insert.run();
}

} // namespace

const QList<Field>& fields(Kind kind) {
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
    return kind == Kind::Children ? QStringList{s("出生年月"), s("入学年月")}
                                  : QStringList{s("出生日期"), s("入园日期")};
}

int captionRow(const SheetReader::Rows& rows) {
    for (int i = 0; i < rows.size() && i < 10; ++i) {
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

Checked check(Kind kind, const SheetReader::Rows& rows, int captionRowIndex, const QVector<int>& mapping) {
    const QList<Field>& f = fields(kind);
    const QList<Reference>& refs = references(kind);
    const QStringList dates = dateColumns(kind);
    const QString nameColumn = s("姓名");

    auto conn = db::Connection::open();
    QList<QSet<QString>> known;
    for (const Reference& ref : refs) {
        QSet<QString> names;
        for (db::Result r = conn.query(
                 db::Statement(QStringLiteral("SELECT [%1] FROM [%2]").arg(ref.nameColumn, ref.table)));
             !r.atEnd(); r.next())
            names.insert(r.text(ref.nameColumn).trimmed());
        known << names;
    }
    QSet<QString> stored;
    const QString table = kind == Kind::Children ? s("幼儿档案") : s("教职工档案");
    for (db::Result r = conn.query(
             db::Statement(QStringLiteral("SELECT [姓名], [%1] FROM [%2]").arg(dates.at(0), table)));
         !r.atEnd(); r.next()) {
        const QString birth = r.text(dates.at(0)).left(10);
        stored.insert(duplicateKey(r.text(nameColumn).trimmed(), birth));
    }

    Checked out;
    QHash<QString, int> earlier; // duplicate key -> row
    QHash<QString, int> missingIndex;
    for (int i = captionRowIndex + 1; i < rows.size(); ++i) {
        const QStringList& row = rows.at(i);
        const int rowNumber = i + 1;
        bool blank = true;
        for (int c = 0; c < mapping.size() && blank; ++c)
            if (mapping[c] >= 0 && !cell(row, c).isEmpty()) blank = false;
        if (blank) continue;

        Entry entry;
        entry.row = rowNumber;
        for (int c = 0; c < mapping.size(); ++c)
            if (mapping[c] >= 0) entry.texts.insert(f[mapping[c]].column, cell(row, c));

        QStringList problems;
        const QString name = entry.texts.value(nameColumn);
        if (name.isEmpty()) problems << s("姓名是必填项目");
        for (int d = 0; d < dates.size(); ++d) {
            const QString text = entry.texts.value(dates[d]);
            if (text.isEmpty()) continue;
            const auto day = parseTypedDate(text);
            if (day)
                entry.dates[d] = *day;
            else
                problems << s("%1“%2”不是有效的日期").arg(dates[d], text);
        }
        const QString sex = entry.texts.value(sexColumn());
        if (!sex.isEmpty() && sex != s("男") && sex != s("女"))
            problems << s("性别“%1”只能是“男”或“女”").arg(sex);
        for (const QString& p : problems)
            out.problems << Problem{rowNumber, p};
        if (!problems.isEmpty()) continue;

        for (int r = 0; r < refs.size(); ++r) {
            const QString value = entry.texts.value(refs[r].column);
            if (value.isEmpty() || known[r].contains(value)) continue;
            const QString key = QString::number(r) + QLatin1Char('\n') + value;
            auto it = missingIndex.find(key);
            if (it == missingIndex.end()) {
                it = missingIndex.insert(key, int(out.missing.size()));
                out.missing << Missing{r, refs[r].word, value, {}};
            }
            out.missing[*it].rows << rowNumber;
        }

        const QString birth = entry.dates[0].isValid() ? db::dateText(entry.dates[0]) : QString();
        const QString key = duplicateKey(name, birth);
        if (stored.contains(key))
            out.duplicates << Duplicate{rowNumber, name, birth, s("已有记录")};
        else if (earlier.contains(key))
            out.duplicates << Duplicate{rowNumber, name, birth, s("第%1行").arg(earlier.value(key))};
        else
            earlier.insert(key, rowNumber);
        out.entries << entry;
    }
    return out;
}

QList<Problem> blockingProblems(const Checked& checked, const Choices& choices) {
    QList<Problem> out = checked.problems;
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
    for (const Duplicate& d : checked.duplicates)
        if (!choices.keepDuplicates.contains(d.row)) skipped.insert(d.row);
    QList<Entry> out;
    for (const Entry& e : checked.entries)
        if (!skipped.contains(e.row)) out << e;
    return out;
}

int store(Kind kind, const Checked& checked, const Choices& choices) {
    if (!blockingProblems(checked, choices).isEmpty())
        throw db::Error(s("导入的数据中有错误，没有导入任何记录。"));
    const QList<Entry> entries = entriesToStore(checked, choices);
    const QList<Reference>& refs = references(kind);
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    if (choices.createMissing)
        for (const Missing& m : checked.missing)
            insertName(conn, refs.at(m.reference), m.name);
    for (const Entry& e : entries) {
        if (kind == Kind::Children) {
            ChildRecord record;
            for (const QString& column : ChildRecords::textColumns())
                record.texts.insert(column, e.texts.value(column));
            record.出生年月 = e.dates[0];
            record.入学年月 = e.dates[1];
            ChildRecords::insertRow(conn, record);
        } else {
            StaffRecord record;
            for (const QString& column : StaffRecords::textColumns())
                record.texts.insert(column, e.texts.value(column));
            record.出生日期 = e.dates[0];
            record.入园日期 = e.dates[1];
            record.个人简介 = e.texts.value(s("个人简介"));
            record.论文 = e.texts.value(s("论文"));
            StaffRecords::insertRow(conn, record);
        }
    }
    transaction.commit();
    return int(entries.size());
}

QString problemLine(const Problem& problem) {
    return s("第%1行：%2").arg(problem.row).arg(problem.text);
}

} // namespace RosterImport
