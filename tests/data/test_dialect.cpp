/*
 * Compares the exact text that the rewriting produces, without opening a connection. The data rows
 * pair a SQLite statement with its PostgreSQL form, and blanks left behind by removed words are
 * part of the expected text. Two further tests check what accompanies a rewritten statement,
 * namely its parameter count and its pinyin_match uses, and how a schema script becomes separate
 * statements.
 */
#include "data/Dialect.h"

#include <QTest>

using namespace db;

// The rewriting of the program's statements for a PostgreSQL server. What
// the server then makes of them is tested by running the data layer's tests
// on both engines; here the rewriting's own rules.
class TestDialect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // SQLite usually reads a table in key order, while PostgreSQL promises no order without ORDER
    // BY. That is why many of the expected statements end in an ORDER BY that the source does not
    // have.
    void rewrites_data() {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        // The brackets and the question mark inside the string literal stay as they are, so the
        // only placeholder is the second question mark, and it becomes $1.
        QTest::newRow("quoting, parameters, strings kept") << "SELECT [姓名] FROM [幼儿档案] WHERE [备注]='[x]?' AND [学号]=?"
                                                           << "SELECT \"姓名\" FROM \"幼儿档案\" WHERE \"备注\"='[x]?' AND \"学号\"=$1 ORDER BY \"学号\"";
        // PostgreSQL would name this column just max. The added alias keeps the expression's own
        // text as the name, so that looking the column up by that text still works.
        QTest::newRow("expression named as written")
            << "SELECT Max([学号]) FROM [幼儿档案]" << "SELECT Max(\"学号\") AS \"Max([学号])\" FROM \"幼儿档案\"";
        // An aggregate over the whole table yields one row, and PostgreSQL rejects ordering it by
        // a column that is not grouped, so no ORDER BY may be added.
        QTest::newRow("named aggregate: one row, no order")
            << "SELECT count(*) AS n, sum([合计金额]) AS s FROM [幼儿收退费] WHERE [学号]=?"
            << "SELECT count(*) AS n, kg_sum(\"合计金额\") AS s FROM \"幼儿收退费\" WHERE \"学号\"=$1";
        // PostgreSQL has no rowid. A subquery that selects rowids of the same table shrinks to its
        // condition, and the remaining rowid becomes the table's key column. The next case names
        // another table, so there the subquery has to stay.
        QTest::newRow("rowid of each table")
            << "SELECT * FROM [幼儿收退费] WHERE rowid IN (SELECT rowid FROM [幼儿收退费] WHERE [日期] between ? AND ?) ORDER BY rowid"
            << "SELECT * FROM \"幼儿收退费\" WHERE ( \"日期\" between $1 AND $2) ORDER BY \"ID\"";
        QTest::newRow("rowid of another table") << "SELECT [ID] FROM [班级] WHERE rowid IN (SELECT rowid FROM [部门] WHERE [ID]=1)"
                                                << "SELECT \"ID\" FROM \"班级\" WHERE \"ID\" IN (SELECT \"ID\" FROM \"部门\" WHERE \"ID\"=1) ORDER BY \"ID\"";
        // For this table rowid stands for 序号, not ID. Without an ORDER BY in the source, as in the
        // next case, none is added for it.
        QTest::newRow("menu order") << "SELECT [名称] FROM [列表菜单] ORDER BY rowid"
                                    << "SELECT \"名称\" FROM \"列表菜单\" ORDER BY \"序号\"";
        QTest::newRow("menu as stored") << "SELECT * FROM [列表菜单]" << "SELECT * FROM \"列表菜单\"";
        QTest::newRow("scan without index hint in key order")
            << "SELECT * FROM [借贷登记] NOT INDEXED WHERE [日期] between ? AND ?"
            << "SELECT * FROM \"借贷登记\"   WHERE \"日期\" between $1 AND $2 ORDER BY \"ID\"";
        // One ORDER BY at the end would sort the whole union, so each branch reads from an ordered
        // subquery instead. The subquery takes the table's name.
        QTest::newRow("scans in a union in key order")
            << "SELECT [日期] FROM [借贷登记] NOT INDEXED WHERE [日期]>? UNION ALL SELECT [日期] FROM [支付工资] NOT INDEXED"
            << "SELECT \"日期\" FROM (SELECT * FROM \"借贷登记\" ORDER BY \"ID\") AS \"借贷登记\"  WHERE \"日期\">$1 "
               "UNION ALL SELECT \"日期\" FROM (SELECT * FROM \"支付工资\" ORDER BY \"ID\") AS \"支付工资\" ";
        // SQLite's LIKE has no escape character unless one is given, while PostgreSQL's takes the
        // backslash. An empty ESCAPE is therefore added where the source has none, and a written
        // one is kept.
        QTest::newRow("LIKE folds ASCII only, backslash literal")
            << "SELECT [ID] FROM [班级] WHERE [班级名称] like ? AND [描述] LIKE 'a\\%' escape '\\' OR [班主任] NOT LIKE ?"
            << "SELECT \"ID\" FROM \"班级\" WHERE \"班级名称\" ILIKE $1 ESCAPE '' AND \"描述\" ILIKE 'a\\%' escape '\\' OR "
               "\"班主任\" NOT ILIKE $2 ESCAPE '' ORDER BY \"ID\"";
        // max with two arguments picks the larger one in SQLite and becomes greatest; with one
        // argument it is the aggregate and stays max.
        QTest::newRow("functions") << "SELECT ifnull([a],0) AS x, max(?,1) AS m, max([b]) AS n, total([c]) AS t, "
                                      "CAST(trim([学号]) AS INTEGER) AS i, date([d],'+1 day') AS d FROM t GROUP BY [e]"
                                   << "SELECT coalesce(\"a\",0) AS x, greatest($1,1) AS m, max(\"b\") AS n, kg_total(\"c\") AS t, "
                                      "kg_int(kg_trim(\"学号\") ) AS i, kg_date(\"d\",'+1 day') AS d FROM t GROUP BY \"e\"";
        // In PostgreSQL x'00ff' would be a bit string, hence the bytea literal.
        QTest::newRow("blob literal, == and GLOB") << "SELECT x'00ff' AS b FROM t WHERE a == 1 AND c GLOB 'A*'"
                                                   << "SELECT '\\x00ff'::bytea AS b FROM t WHERE a = 1 AND c #~# 'A*'";
        // SQLite's IS compares any two values and treats two NULLs as equal. PostgreSQL needs IS
        // NOT DISTINCT FROM for that, but accepts IS NULL unchanged.
        QTest::newRow("unchanged row") << "UPDATE [班级] SET [描述]=? WHERE [ID]=? AND [描述] IS ? AND [班主任] IS NULL"
                                       << "UPDATE \"班级\" SET \"描述\"=$1 WHERE \"ID\"=$2 AND \"描述\" IS NOT DISTINCT FROM $3 AND "
                                          "\"班主任\" IS NULL";
        // PostgreSQL can refuse a subquery in FROM that has no name. The made-up names are
        // numbered through the whole statement, so kg_2 follows kg_1 across the UNION, and s is
        // skipped.
        QTest::newRow("subqueries named, named ones kept")
            << "SELECT * FROM (SELECT [ID] FROM [班级]) WHERE [ID]>? UNION ALL SELECT * FROM (SELECT 1) s "
               "JOIN (SELECT 2 AS n) ON 1=1"
            << "SELECT * FROM (SELECT \"ID\" FROM \"班级\") AS \"kg_1\" WHERE \"ID\">$1 UNION ALL SELECT * FROM "
               "(SELECT 1) s JOIN (SELECT 2 AS n) AS \"kg_2\" ON 1=1";
        QTest::newRow("compaction") << "VACUUM" << "VACUUM ANALYZE";
        QTest::newRow("transaction kinds") << "BEGIN IMMEDIATE" << "BEGIN ";
        // The call becomes a comparison with an array, so parameter 2 must be given as a list of
        // names.
        QTest::newRow("names by pinyin") << "SELECT [姓名] FROM [教职工档案] WHERE [性别]=? AND pinyin_match([姓名], ?)"
                                         << "SELECT \"姓名\" FROM \"教职工档案\" WHERE \"性别\"=$1 AND (\"姓名\" = ANY($2::text[])) "
                                            "ORDER BY \"工号\"";
    }
    void rewrites() {
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(Dialect::toPostgres(sqlite).sql, postgres);
    }

    // The column belongs to the table of the innermost FROM, 幼儿档案, not to the outer 幼儿收退费. The
    // parameter index counts from 0, so the second placeholder, $2 in the SQL, is reported as 1.
    void pinyinUseNamesItsTableAndParameter() {
        const Dialect::Translated t = Dialect::toPostgres(
            "SELECT c.[姓名] FROM [幼儿收退费] f WHERE f.[日期]>? AND f.[学号] IN "
            "(SELECT [学号] FROM [幼儿档案] WHERE pinyin_match([姓名], ?))");
        QCOMPARE(t.parameters, 2);
        QCOMPARE(t.pinyin.size(), 1);
        QCOMPARE(t.pinyin[0].table, QStringLiteral("幼儿档案"));
        QCOMPARE(t.pinyin[0].column, QStringLiteral("姓名"));
        QCOMPARE(t.pinyin[0].parameter, 1);
    }

    void schemaTypesAndSelfNumberingKeys() {
        // Two source statements give three: a bigint key does not number itself as SQLite's
        // INTEGER PRIMARY KEY does, so the table is followed by a trigger that calls kg_number.
        // The C collation compares text by bytes, like SQLite's default.
        const QStringList s = Dialect::postgresSchema(
            "CREATE TABLE [班级] ([ID] INTEGER PRIMARY KEY, [名称] TEXT, [金额] REAL, [照片] BLOB);\n"
            "CREATE INDEX [班级_名称] ON [班级]([名称]);");
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0], QStringLiteral("CREATE TABLE \"班级\" (\"ID\" bigint PRIMARY KEY, \"名称\" text COLLATE \"C\", "
                                      "\"金额\" double precision, \"照片\" bytea)"));
        QCOMPARE(s[1], QStringLiteral("CREATE TRIGGER \"班级_编号\" BEFORE INSERT ON \"班级\" FOR EACH ROW EXECUTE "
                                      "FUNCTION kg_number('ID')"));
        QCOMPARE(s[2], QStringLiteral("CREATE INDEX \"班级_名称\" ON \"班级\"(\"名称\")"));
        QCOMPARE(Dialect::keyColumn(QStringLiteral("幼儿档案")), QStringLiteral("学号"));
        QCOMPARE(Dialect::keyColumn(QStringLiteral("教职工档案")), QStringLiteral("工号"));
        // A table without a key column gives an empty name.
        QCOMPARE(Dialect::keyColumn(QStringLiteral("收费标准")), QString());
        // This number has to change when schemaTables() gains or loses a name.
        QCOMPARE(Dialect::schemaTables().size(), 18);
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
