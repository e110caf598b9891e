// The installed database against the documented tables: every table, every
// column in order, and the rows installed with it.
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Digest.h"
#include "data/Session.h"
#include "kg_config.h"

#include <QTest>

using namespace db;

// One installed database serves the whole class. The tests only read it, so they can share it;
// rows or tables added by one test would be seen by those after it.
class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the directory is in place when they open
    // their connections.
    void initTestCase() { m_dir = std::make_unique<TestAppDir>(); }

    void columnsInOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The permission columns are taken from Permissions::names(), so 用户 must have a column for
        // each name, in the same order, after ID, 用户名 and 密码.
        const QString perms = Permissions::names().join(QLatin1Char(','));
        QTest::newRow("用户") << "用户" << "ID,用户名,密码," + perms;
        QTest::newRow("列表菜单") << "列表菜单" << "类型,名称,所属上级分类,序号,图标序号";
        QTest::newRow("班级") << "班级" << "ID,班级名称,班主任,描述";
        QTest::newRow("部门") << "部门" << "ID,部门名称";
        QTest::newRow("介绍人") << "介绍人" << "ID,姓名,性别,联系电话,家庭住址,备注";
        QTest::newRow("收费标准") << "收费标准"
                              << "标准名称,管理费,保教费,保健费,体检费,伙食预交费,生活用品费,书本费,伙食费,"
                                 "接送费,其他费用,费用总计";
        QTest::newRow("收费项目") << "收费项目" << "";
        QTest::newRow("工资标准") << "工资标准" << "标准名称,基本工资,补贴,奖金,其他,工资总计";
        QTest::newRow("幼儿档案") << "幼儿档案"
                              << "学号,姓名,性别,民族,家庭住址,联系电话,出生年月,入学年月,父亲姓名,父亲单位,"
                                 "父亲电话,母亲姓名,母亲单位,母亲电话,班级名称,介绍人,评语,收费标准,备注,照片";
        QTest::newRow("教职工档案")
            << "教职工档案"
            << "工号,姓名,性别,民族,出生日期,籍贯,政治面貌,学历,证件号码,家庭住址,住宅电话,手机,电子信箱,部门,"
               "职务,职称,工资标准,入园日期,证书编号,个人简介,论文,照片";
        QTest::newRow("幼儿收退费") << "幼儿收退费"
                                << "ID,日期,合计金额,班级名称,学号,学生姓名,管理费,保教费,保健费,体检费,伙食预交费,"
                                   "生活用品费,书本费,伙食费,接送费,其他费用,退费,备注";
        QTest::newRow("幼儿体检") << "幼儿体检"
                              << "ID,班级名称,学号,学生姓名,出生日期,体检时间,身高,体重,左眼视力,右眼视力,牙齿数,"
                                 "龋齿数,听力,心脏,腹部,肝功能,血色素,肺部,胸透,淋巴结,扁桃体,健康评价,备注";
        QTest::newRow("支付工资") << "支付工资" << "ID,日期,合计金额,工号,教师姓名,基本工资,补贴,奖金,其他,扣除,备注";
        QTest::newRow("支付佣金") << "支付佣金" << "ID,日期,介绍人姓名,支付金额,备注";
        QTest::newRow("收支项目") << "收支项目" << "ID,项目名称,类型";
        QTest::newRow("其他收支") << "其他收支" << "ID,日期,收支项目,类型,金额,备注";
        QTest::newRow("借贷登记") << "借贷登记" << "ID,日期,借贷类型,金额,相关人员,备注";
        QTest::newRow("日常工作") << "日常工作" << "ID,办理日期,工作主题,负责人,联系电话,具体安排,是否已办理";
    }
    void columnsInOrder() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        auto c = Connection::open();
        // LIMIT 0 gives the column names without reading rows. A table name cannot be bound as a
        // value, so it is set into the text; it comes only from the rows above.
        const auto r = c.query(Statement(QStringLiteral("SELECT * FROM [%1] LIMIT 0").arg(table)));
        if (columns.isEmpty()) return; // free columns; the table only has to exist
        // Comparing the joined names checks spelling, order and number of columns at once.
        QCOMPARE(r.columnNames().join(QLatin1Char(',')), columns);
    }

    void eighteenTables() {
        auto c = Connection::open();
        // The same number as the rows of columnsInOrder_data, so a table added to the schema
        // without a row there shows up here. SQLite's own sqlite_sequence, created for
        // AUTOINCREMENT, would count as well.
        QCOMPARE(c.query(Statement("SELECT name FROM sqlite_master WHERE type='table'")).rowCount(), 18);
    }

    void keysAreAssignedOnInsert() {
        auto c = Connection::open();
        for (const char* t : {"班级", "幼儿档案", "教职工档案", "幼儿收退费"}) {
            // A single key column declared exactly INTEGER is SQLite's rowid under another name,
            // so an insert that leaves it out gets a number. INT or another spelling would not do
            // this. Row 0 of table_info is the first column, such as 学号 in 幼儿档案.
            const auto r = c.query(Statement(QStringLiteral("PRAGMA table_info([%1])").arg(QString::fromUtf8(t))));
            QCOMPARE(r.textAt(0, r.columnIndex(QStringLiteral("type"))), QStringLiteral("INTEGER"));
            QCOMPARE(r.at(0, r.columnIndex(QStringLiteral("pk"))).toInt(), 1);
        }
    }

    void administratorWithEveryPermission() {
        auto c = Connection::open();
        const auto r = c.query(Statement("SELECT * FROM [用户]"));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.text(QStringLiteral("用户名")), QStringLiteral("超级管理员"));
        // The table holds the digest of the password, so the factory password goes through the
        // same function before the comparison.
        QCOMPARE(r.text(QStringLiteral("密码")), passwordDigest(QStringLiteral(KG_FACTORY_PASSWORD)));
        for (const QString& p : Permissions::names()) QCOMPARE(r.value(p).toInt(), 1);
    }

    void listBarCoversTheDispatchTable() {
        // The captions are written out here, so a new entry is checked only once it is added to
        // this list.
        const QStringList captions = {
            "幼儿园设置", "班级设置",  "介绍人信息", "幼儿档案资料", "教职工档案资料", "收费标准设置",
            "工资标准设置", "幼儿收退费", "幼儿体检",   "支付工资",     "借贷登记",       "支付佣金",
            "其他收支",   "日常工作",  "操作权限",   "数据压缩",     "数据备份",       "数据恢复",
            "初始化系统", "帮助内容",  "更新检测",   "关于...",      "欠费查询",       "收支概览"};
        auto c = Connection::open();
        for (const QString& cap : captions) {
            const auto r = c.query(Statement(
                QStringLiteral("SELECT * FROM [列表菜单] WHERE [类型]='Item' AND [名称]=?"), {cap}));
            QCOMPARE(r.rowCount(), 1);
            // Each item names its category in 所属上级分类, and exactly one Bar row must carry that
            // name. An item under a missing or doubled category fails here.
            const auto bar = c.query(Statement(QStringLiteral("SELECT * FROM [列表菜单] WHERE [类型]='Bar' AND [名称]=?"),
                                               {r.text(QStringLiteral("所属上级分类"))}));
            QCOMPARE(bar.rowCount(), 1);
            // Icon numbers start at 1. An empty or non-numeric value becomes 0 in toInt() and
            // fails too.
            QVERIFY(r.value(QStringLiteral("图标序号")).toInt() >= 1);
        }
    }

private:
    // Held by pointer so that the directory is made in initTestCase and not when the test object
    // is constructed.
    std::unique_ptr<TestAppDir> m_dir;
};

// Nothing here needs a window, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
