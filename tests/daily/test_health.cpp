// Health checks: the list's check-date, class and name filters, printing and
// deleting; the entry window picking a child from the class tree, saving the
// results as typed, and what a save leaves behind.
#include "TestSupport.h"
#include "app/Registry.h"
#include "daily/HealthChecks.h"
#include "daily/HealthWindows.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {
// The list and the entry window are tested through their widgets, with the stored rows of [幼儿体检]
// as evidence. Two helpers prepare the data: fillChildren() makes the classes and children that
// the class tree offers, and addCheck() writes finished checks straight into the table for the
// list to show. Check dates are relative to today, since the list opens on a period around the
// current date; day(2) is the day before yesterday. Birth dates are fixed, so they can be compared
// literally.
QString day(int daysAgo) {
    return db::dateText(QDate::currentDate().addDays(-daysAgo));
}
} // namespace

class TestHealth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        registerAllWindows();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void init() {
        m_app = std::make_unique<TestAppDir>();
        m_msgs = std::make_unique<ScriptedMessages>();
    }
    // Takes away the launcher that captured a local of printAndDelete() before the next test
    // starts, also when that test has failed halfway.
    void cleanup() {
        Reports::setLauncher(nullptr);
        m_msgs.reset();
        m_app.reset();
    }

    void listFilters_data();
    void listFilters();
    void printAndDelete();
    void pickChild();
    void saveThenReset();
    void saveAndExit();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    // Fills just the three columns that the list filters use. The class is stored by name, so a
    // check can be written without a matching row in [班级], as printAndDelete() does.
    static void addCheck(const QString& checked, const QString& name, const QString& className) {
        execSql(db::Statement("INSERT INTO [幼儿体检]([体检时间],[学生姓名],[班级名称]) VALUES(?,?,?)",
                              {checked, name, className}));
    }
    static QStringList names(ListWindow* w) {
        QStringList t;
        const int c = w->model()->columnOf("学生姓名");
        for (int r = 0; r < w->model()->rowCount(); ++r)
            t << w->model()->text(r, c);
        return t;
    }
    static std::unique_ptr<HealthListWindow> openList() {
        std::unique_ptr<HealthListWindow> w(
            qobject_cast<HealthListWindow*>(Windows::create(HealthNames::listWindow, nullptr)));
        w->show();
        return w;
    }
    static std::unique_ptr<HealthEntryWindow> openEntry() {
        std::unique_ptr<HealthEntryWindow> w(
            qobject_cast<HealthEntryWindow*>(Windows::create(HealthNames::entryWindow, nullptr)));
        w->show();
        return w;
    }
    // Numbers 0 to 17 are single-line boxes. Number 18, the remarks, is a QPlainTextEdit and has
    // to be looked up separately.
    static QLineEdit* box(QWidget* w, int i) {
        return w->findChild<QLineEdit*>(QString("txtInfo(%1)").arg(i));
    }
    // Classes 大班 and 小'班; children 1 张三 (大班, born 2019-05-06),
    // 2 李四 (大班), 3 王五 (小'班).
    static void fillChildren() {
        // The doubled quote is SQL's way of writing one quote, so the stored name is 小'班. That
        // name then has to survive the class filter and the tree.
        execSql(db::Statement("INSERT INTO [班级]([ID],[班级名称]) VALUES(1,'大班'),(2,'小''班')"));
        execSql(db::Statement("INSERT INTO [幼儿档案]([学号],[姓名],[班级名称],[出生年月]) VALUES"
                              "(1,'张三','大班','2019-05-06'),(2,'李四','大班','2019-01-02'),"
                              "(3,'王五','小''班','2020-03-04')"));
    }
    // Both positions count from 0: group 0, member 1 is 李四 of 大班. The group is expanded first, so
    // its children are there when child() is called even if they are filled in on expansion. The
    // click is sent as a signal, so the item need not be visible at a certain place on the screen.
    static void pick(HealthEntryWindow* w, int group, int member) {
        QTreeWidgetItem* g = w->tree()->topLevelItem(group);
        w->tree()->expandItem(g);
        Q_EMIT w->tree()->itemClicked(g->child(member), 0);
    }
};

void TestHealth::listFilters_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all classes") << "所有班级"
                                 << "" << QStringList{"张三", "李四", "王五"};
    QTest::newRow("class with a quote") << "小'班"
                                        << "" << QStringList{"王五"};
    // Both conditions have to hold: 大班 leaves 张三 and 李四, and the prefix 李 then leaves one.
    QTest::newRow("class and name") << "大班"
                                    << "李" << QStringList{"李四"};
    // 三 ends the name 张三 but does not begin it, so the list stays empty.
    QTest::newRow("name prefix only") << "所有班级"
                                      << "三" << QStringList{};
}

void TestHealth::listFilters() {
    QFETCH(QString, className);
    QFETCH(QString, keyword);
    QFETCH(QStringList, expected);
    fillChildren();
    const QDate today = QDate::currentDate();
    addCheck(db::dateText(today.addYears(-1)), "去年", "大班"); // recorded today for last year
    // The opening period has to reach back at least a month, but not a full year.
    addCheck(db::dateText(today.addMonths(-1)), "张三", "大班");
    addCheck(day(0), "李四", "大班");
    addCheck(day(3), "王五", "小'班");
    auto w = openList();
    // The expected order is not that of the check dates: 李四, checked today, stands before 王五,
    // checked three days ago.
    QCOMPARE(names(w.get()), (QStringList{"张三", "李四", "王五"}));
    auto* combo = w->findChild<QComboBox*>("cmbBanJi");
    // Two classes from the table and the entry for all classes.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QString("所有班级"));

    combo->setCurrentText(className);
    auto* key = w->findChild<QLineEdit*>("txtKey");
    key->setText(keyword);
    w->findChild<QPushButton*>("Command1")->click();
    QCOMPARE(names(w.get()), expected);
    QCOMPARE(key->text(), QString());
}

void TestHealth::printAndDelete() {
    addCheck(day(1), "甲", "大班");
    addCheck(day(2), "乙", "大班");
    QList<std::pair<int, db::Statement>> printed;
    Reports::setLauncher([&](QWidget*, int n, const db::Statement& s) { printed.append({n, s}); });
    auto w = openList();
    QStringList captions;
    for (const ListColumn& c : w->model()->columns())
        captions << c.caption;
    QCOMPARE(captions.size(), 23);
    // Skips column 0, so the comparison starts with the class name.
    QCOMPARE(captions.mid(1, 6),
             (QStringList{"班级名称", "学号", "学生姓名", "出生日期", "体检时间", "身高"}));
    QCOMPARE(captions.last(), QString("备注"));
    // Print is button 4 and delete button 2 in this list, one less than in the daily work list.
    w->press(4);
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].first, 9);
    QCOMPARE(printed[0].second, w->currentStatement());

    // Row 1 is 乙, the second check written. Only that row may go, and 甲 has to be left.
    w->list()->selectionModel()->select(w->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_msgs->answer(QMessageBox::Yes);
    w->press(2);
    QCOMPARE(m_msgs->texts(), (QStringList{"确认删除所选幼儿体检信息吗？", "成功删除"}));
    QCOMPARE(names(w.get()), QStringList{"甲"});
}

void TestHealth::pickChild() {
    fillChildren();
    auto w = openEntry();
    QCOMPARE(w->tree()->topLevelItemCount(), 2);
    // The check date and the height are entered before a child is picked, to show that picking
    // fills in number, name and birth date and leaves the results alone.
    w->findChild<DateBox*>("DTPTiJian")->setDate(QDate(2024, 4, 1));
    box(w.get(), 2)->setText("110");
    pick(w.get(), 0, 0);
    QCOMPARE(box(w.get(), 0)->text(), QString("1"));
    QCOMPARE(box(w.get(), 1)->text(), QString("张三"));
    QCOMPARE(w->pickedClass(), QString("大班"));
    QCOMPARE(w->findChild<DateBox*>("DTPChuSheng")->date(), QDate(2019, 5, 6));
    QCOMPARE(w->findChild<DateBox*>("DTPTiJian")->date(), QDate(2024, 4, 1));
    QCOMPARE(box(w.get(), 2)->text(), QString("110"));
    // The second pick replaces the first child completely, class included.
    pick(w.get(), 1, 0);
    QCOMPARE(w->pickedClass(), QString("小'班"));
    QCOMPARE(box(w.get(), 1)->text(), QString("王五"));
}

void TestHealth::saveThenReset() {
    fillChildren();
    // Opened before the save and not searched again, so 李四 can appear in it only if saving refills
    // the list.
    auto list = openList();
    auto w = openEntry();
    pick(w.get(), 0, 1);
    w->findChild<DateBox*>("DTPTiJian")->setDate(QDate::currentDate().addDays(-2));
    // The height is stored as text: the blanks around it go, the unit stays.
    box(w.get(), 2)->setText(" 120cm ");
    box(w.get(), 9)->setText("正常");
    w->findChild<QPlainTextEdit*>("txtInfo(18)")->setPlainText("  复查\n");
    w->findChild<QPushButton*>("cmdSave")->click();
    QCOMPARE(m_msgs->texts(), QStringList{"体检信息记录成功！"});

    db::Result r = querySql(db::Statement("SELECT * FROM [幼儿体检]"));
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text("班级名称"), QString("大班"));
    QCOMPARE(r.text("学号"), QString("2"));
    QCOMPARE(r.text("学生姓名"), QString("李四"));
    // Nobody typed this date; it came from the child's record when the child was picked.
    QCOMPARE(r.text("出生日期"), QString("2019-01-02"));
    QCOMPARE(r.text("体检时间"), day(2));
    QCOMPARE(r.text("身高"), QString("120cm"));
    QCOMPARE(r.text("心脏"), QString("正常"));
    // A result left blank reads back as empty text. QString() also equals an empty string that is
    // not null, so the check does not tell NULL from ''.
    QCOMPARE(r.text("体重"), QString());
    QCOMPARE(r.text("备注"), QString("复查"));
    QCOMPARE(names(list.get()), QStringList{"李四"});

    // With Check1 unticked the window stays open, emptied for the next child. Both dates return to
    // today, which also clears the birth date of 李四.
    QVERIFY(w->isVisible());
    for (int i = 0; i <= 17; ++i)
        QVERIFY2(box(w.get(), i)->text().isEmpty(), qPrintable(QString::number(i)));
    QVERIFY(w->findChild<QPlainTextEdit*>("txtInfo(18)")->toPlainText().isEmpty());
    QCOMPARE(w->findChild<DateBox*>("DTPChuSheng")->date(), QDate::currentDate());
    QCOMPARE(w->findChild<DateBox*>("DTPTiJian")->date(), QDate::currentDate());
    QVERIFY(w->findChild<QPushButton*>("cmdSave")->isEnabled());
    // The class is the one thing kept from the last child, although number and name are gone.
    QCOMPARE(w->pickedClass(), QString("大班"));
}

void TestHealth::saveAndExit() {
    auto w = openEntry();
    // Ticking the box makes the same button close the window after saving. No child is picked and
    // nothing is typed, yet one row is written: the window does not insist on a name.
    w->findChild<QCheckBox*>("Check1")->setChecked(true);
    w->findChild<QPushButton*>("cmdSave")->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(querySql(db::Statement("SELECT * FROM [幼儿体检]")).rowCount(), 1);
}

QTEST_MAIN(TestHealth)
#include "test_health.moc"
