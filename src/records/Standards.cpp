/*
 * Reads and writes the named fee and salary standards, with one set of functions serving both
 * tables. A StandardKind supplies the table and column names that go into the SQL text, while
 * names and amounts are bound as parameters. The editor first turns its texts into numbers with
 * amounts() and totalOfLabel() and then calls insert() or update(), each of which opens its own
 * connection.
 */
#include "Standards.h"

#include "FeeItems.h"
#include "ui/MoneyBox.h"

// The strings are matched to the StandardKind members by position alone, so a member added or
// moved there must be added or moved in both kinds here.
const StandardKind& StandardKind::fees() {
    static const StandardKind kind{
        QStringLiteral("收费标准"),         Fees::费用项目(),
        QStringLiteral("费用总计"),         QStringLiteral("收费标准"),
        QStringLiteral("frm收费标准"),      QStringLiteral("收费标准设置"),
        QStringLiteral("lvShouFei"),        QStringLiteral("frm收费标准设置"),
        QStringLiteral("添加收费标准"),     QStringLiteral("修改收费标准"),
        QStringLiteral("该标准费用总计："), QStringLiteral("确认删除所选收费标准信息吗？"),
        QStringLiteral("frm幼儿信息处理"),  QStringLiteral("cmbInfo(4)")};
    return kind;
}

const StandardKind& StandardKind::salaries() {
    static const StandardKind kind{
        QStringLiteral("工资标准"),
        {QStringLiteral("基本工资"), QStringLiteral("补贴"), QStringLiteral("奖金"), QStringLiteral("其他")},
        QStringLiteral("工资总计"),
        QStringLiteral("工资标准"),
        QStringLiteral("frm工资标准"),
        QStringLiteral("工资标准设置"),
        QStringLiteral("lvGongZi"),
        QStringLiteral("frm工资标准设置"),
        QStringLiteral("添加工资标准"),
        QStringLiteral("修改工资标准"),
        QStringLiteral("该标准工资总计："),
        QStringLiteral("确认删除所选工资标准信息吗？"),
        QStringLiteral("frm教职工档案处理"),
        QStringLiteral("cmbInfo(2)")};
    return kind;
}

namespace Standards {

QString requiredMessage() {
    return QStringLiteral("标准名称是必填项目，请填写完整！");
}

QString overwriteQuestion(const StandardKind& kind, const QString& name) {
    return kind.word + QLatin1Char(' ') + name +
           QStringLiteral(" 是已存在的标准，是否将当前设置的信息覆盖旧的数据？");
}

QString unreadableAmountMessage() {
    return QStringLiteral("类型不匹配");
}

db::Statement all(const StandardKind& kind) {
    return db::Statement(QStringLiteral("SELECT * FROM [%1]").arg(kind.table));
}

db::Result read(const StandardKind& kind, const QString& name) {
    auto conn = db::Connection::open();
    return conn.query(
        db::Statement(QStringLiteral("SELECT * FROM [%1] WHERE [标准名称]=?").arg(kind.table), {name}));
}

bool exists(const StandardKind& kind, const QString& name) {
    try {
        return read(kind, name).rowCount() > 0;
    } catch (const db::Error&) {
        // Answering yes on an error makes the editor ask before it overwrites, rather than insert
        // a name that may already be taken.
        return true;
    }
}

// One unreadable text rejects the whole set, so a save never goes ahead with part of the amounts.
QList<double> amounts(const QStringList& texts) {
    QList<double> values;
    for (const QString& t : texts) {
        const auto v = Money::read(t);
        if (!v) throw db::Error(unreadableAmountMessage());
        values << *v;
    }
    return values;
}

// Unlike amounts(), this does not throw: a label that cannot be read counts as 0.
double totalOfLabel(const QString& label) {
    QString t = label;
    t.remove(QStringLiteral(" 元"));
    return Money::readOrZero(t);
}

void insert(const StandardKind& kind, const QString& name, const QList<double>& amounts, double total) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    insertRow(conn, kind, name, amounts, total);
    // If insertRow() throws, this line is not reached and the transaction ends without a commit.
    transaction.commit();
}

void insertRow(db::Connection& conn, const StandardKind& kind, const QString& name,
               const QList<double>& amounts, double total) {
    // The name, the items and the total: the four salary items make 6 columns, with the name at 1,
    // the amounts at 2 to 5 and the total at 6. The values go in by position, so the items must be
    // in table order.
    const int columns = int(kind.items.size()) + 2;
    db::PreparedInsert insert(conn, kind.table, columns);
    insert.bindText(1, name);
    for (int i = 0; i < kind.items.size() && i < amounts.size(); ++i)
        insert.bindReal(2 + i, amounts.at(i));
    insert.bindReal(columns, total);
    insert.run();
}

void update(const StandardKind& kind, const QString& name, const QList<double>& amounts, double total,
            const db::LoadedRow& asLoaded) {
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < kind.items.size() && i < amounts.size(); ++i) {
        sets << QStringLiteral("[%1]=?").arg(kind.items.at(i));
        values << amounts.at(i);
    }
    sets << QStringLiteral("[%1]=?").arg(kind.totalColumn);
    // The order must follow the question marks: the amounts, the total, and last the name for the
    // WHERE clause. The name itself is never changed.
    values << total << name;
    auto conn = db::Connection::open();
    asLoaded.update(conn, db::Statement(QStringLiteral("UPDATE [%1] SET %2 WHERE [标准名称]=?")
                                            .arg(kind.table, sets.join(QLatin1Char(','))),
                                        values));
}

} // namespace Standards
