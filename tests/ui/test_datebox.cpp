// The one date field, through the real editors and a list: whole dates typed
// in the usual forms, refusals with a message (never a guess) that leave the
// typed text to correct in a form and the list and its dates agreeing in a
// filter, the calendar, and Tab and Enter moving on along the form.
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/TypedDate.h"
#include "finance/FeeWindows.h"
#include "finance/LoanWindows.h"
#include "records/ChildEditor.h"
#include "ui/DateBox.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListModel.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestDateBox : public QObject {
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
    void cleanup() {
        m_msgs.reset();
        m_app.reset();
    }

    void typedDates_data();
    void typedDates();
    void enterMovesOnOrStaysOnARefusal();
    void calendarPicks();
    void tabOrderThroughTheChildEditor();
    void childEditorKeepsARefusedDateToCorrect();
    void filterDatesNamedAndListAgreeAfterARefusal_data();
    void filterDatesNamedAndListAgreeAfterARefusal();

private:
    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msgs;

    static std::unique_ptr<LoanEditor> openLoanEditor() {
        std::unique_ptr<LoanEditor> e(qobject_cast<LoanEditor*>(Windows::create("frm借贷登记记录", nullptr)));
        e->setWindowTitle(QStringLiteral("添加借贷记录"));
        e->show();
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e.get())) qWarning("the editor did not become active");
        return e;
    }
    // Focuses the field (which selects its text) and types over it.
    static void typeOver(DateBox* box, const QString& typed) {
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            typeText(box, typed);
    }
    static QStringList storedDates() {
        QStringList out;
        auto r = db::Connection::open().query(db::Statement("SELECT [日期] FROM [借贷登记] ORDER BY [ID]"));
        for (; !r.atEnd(); r.next())
            out << r.text(QStringLiteral("日期"));
        return out;
    }
};

void TestDateBox::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the earlier date stays
    QTest::newRow("dashes") << "2022-03-05"
                            << "2022-03-05";
    QTest::newRow("short dashes") << "2022-3-5"
                                  << "2022-03-05";
    QTest::newRow("slashes") << "2022/3/5"
                             << "2022-03-05";
    QTest::newRow("points") << "2022.3.5"
                            << "2022-03-05";
    QTest::newRow("digits only") << "20220305"
                                 << "2022-03-05";
    QTest::newRow("chinese") << "2022年3月5日"
                             << "2022-03-05";
    QTest::newRow("leap day") << "2024-2-29"
                              << "2024-02-29";
    QTest::newRow("month 13") << "2022-13-01"
                              << "";
    QTest::newRow("30 February") << "2022-02-30"
                                 << "";
    QTest::newRow("letters") << "abc"
                             << "";
    QTest::newRow("emptied") << ""
                             << "";
    QTest::newRow("day first") << "05-03-2022"
                               << "";
}

// Typed, then Tab: the field shows what it understood and the focus moves on;
// a refusal names the field and keeps the typed text, selected, with the
// focus; leaving it unchanged a second time brings the earlier date back
// without a second message. The save stores what is shown.
void TestDateBox::typedDates() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto e = openLoanEditor();
    auto* date = e->findChild<DateBox*>("DTPRiQi");
    date->setDate(QDate(2020, 1, 2));
    typeOver(date, typed);
    QTest::keyClick(date, Qt::Key_Tab);
    if (stored.isEmpty()) {
        QCOMPARE(m_msgs->texts(), QStringList{badTypedDateMessage(QStringLiteral("日期"))});
        QCOMPARE(m_msgs->last().icon, QMessageBox::Warning);
        QVERIFY(date->hasFocus());
        QCOMPARE(date->text(), typed);
        QCOMPARE(date->selectedText(), typed);
        QCOMPARE(date->date(), QDate(2020, 1, 2));
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(m_msgs->shown.size(), 1);
        QCOMPARE(date->text(), QStringLiteral("2020-01-02"));
    } else {
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(date->text(), stored);
    }
    QVERIFY(!date->hasFocus());
    m_msgs->clear();
    e->findChild<QComboBox*>("cmbJieDai")->setCurrentIndex(0);
    e->findChild<MoneyBox*>("txtJine")->setText(QStringLiteral("5"));
    QTest::mouseClick(e->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("成功添加借贷记录")});
    QCOMPARE(storedDates(), QStringList{stored.isEmpty() ? QStringLiteral("2020-01-02") : stored});
}

void TestDateBox::enterMovesOnOrStaysOnARefusal() {
    auto e = openLoanEditor();
    auto* date = e->findChild<DateBox*>("DTPRiQi");
    typeOver(date, QStringLiteral("2022/3/5"));
    QTest::keyClick(date, Qt::Key_Return);
    QVERIFY(!date->hasFocus());
    QCOMPARE(date->date(), QDate(2022, 3, 5));
    QVERIFY(e->isVisible());
    QCOMPARE(m_msgs->texts(), QStringList());

    typeOver(date, QStringLiteral("2022-02-30"));
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(m_msgs->texts(), QStringList{badTypedDateMessage(QStringLiteral("日期"))});
    QVERIFY(date->hasFocus());
    QCOMPARE(date->text(), QStringLiteral("2022-02-30"));
    QCOMPARE(date->selectedText(), QStringLiteral("2022-02-30"));
    QCOMPARE(date->date(), QDate(2022, 3, 5));

    // Typed, not left, saved by the button: the typed date is read; a bad one stops the save.
    m_msgs->clear();
    e->findChild<QComboBox*>("cmbJieDai")->setCurrentIndex(0);
    e->findChild<MoneyBox*>("txtJine")->setText(QStringLiteral("5"));
    typeOver(date, QStringLiteral("2022-02-31"));
    QTest::mouseClick(e->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_msgs->texts(), QStringList{badTypedDateMessage(QStringLiteral("日期"))});
    QCOMPARE(storedDates(), QStringList());
    QVERIFY(date->hasFocus());
    QCOMPARE(date->selectedText(), QStringLiteral("2022-02-31"));
    m_msgs->clear();
    typeOver(date, QStringLiteral("2022-3-6"));
    e->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("成功添加借贷记录")});
    QCOMPARE(storedDates(), QStringList{QStringLiteral("2022-03-06")});
}

void TestDateBox::calendarPicks() {
    auto e = openLoanEditor();
    auto* date = e->findChild<DateBox*>("DTPRiQi");
    date->setDate(QDate(2021, 6, 1));
    date->setFocus();
    QTest::keyClick(date, Qt::Key_F4);
    QCalendarWidget* calendar = date->calendarWidget();
    QVERIFY(calendar && calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2021, 6, 1));
    emit calendar->clicked(QDate(2021, 6, 18));
    QVERIFY(!calendar->isVisible());
    QCOMPARE(date->date(), QDate(2021, 6, 18));
    QCOMPARE(date->text(), QStringLiteral("2021-06-18"));
    QCOMPARE(m_msgs->texts(), QStringList());
}

// Tab and Enter run through both date fields in the form's order, each
// keeping its whole typed date.
void TestDateBox::tabOrderThroughTheChildEditor() {
    std::unique_ptr<ChildEditor> e(qobject_cast<ChildEditor*>(Windows::create("frm幼儿信息处理", nullptr)));
    e->setWindowTitle(QStringLiteral("添加幼儿档案"));
    e->show();
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    auto* before = e->findChild<QLineEdit*>("txtInfo(3)");
    auto* birth = e->findChild<DateBox*>("DTPChuSheng");
    auto* enrolment = e->findChild<DateBox*>("DTPRuXue");
    auto* after = e->findChild<QLineEdit*>("txtInfo(6)");
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), birth);
    QTRY_COMPARE(birth->selectedText(), birth->text());
    typeText(birth, QStringLiteral("2019/9/1"));
    QTest::keyClick(birth, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), enrolment);
    QTRY_COMPARE(enrolment->selectedText(), enrolment->text());
    typeText(enrolment, QStringLiteral("20220901"));
    QTest::keyClick(enrolment, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), after);
    typeText(after, QStringLiteral("x"));
    QCOMPARE(after->text(), QStringLiteral("x")); // nothing typed went astray
    QCOMPARE(birth->date(), QDate(2019, 9, 1));
    QCOMPARE(enrolment->date(), QDate(2022, 9, 1));
    QTest::keyClick(after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), enrolment);
    QCOMPARE(m_msgs->texts(), QStringList());
}

// In the child editor a refused birth date stays as typed, selected, with
// the focus, to be corrected; the corrected date is taken and Tab moves on.
void TestDateBox::childEditorKeepsARefusedDateToCorrect() {
    std::unique_ptr<ChildEditor> e(qobject_cast<ChildEditor*>(Windows::create("frm幼儿信息处理", nullptr)));
    e->setWindowTitle(QStringLiteral("添加幼儿档案"));
    e->show();
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    auto* birth = e->findChild<DateBox*>("DTPChuSheng");
    auto* enrolment = e->findChild<DateBox*>("DTPRuXue");
    const QDate before = birth->date();
    typeOver(birth, QStringLiteral("2019-02-30"));
    QTest::keyClick(birth, Qt::Key_Tab);
    QCOMPARE(m_msgs->texts(), QStringList{badTypedDateMessage(birth->fieldName())});
    QCOMPARE(QApplication::focusWidget(), birth);
    QCOMPARE(birth->text(), QStringLiteral("2019-02-30"));
    QCOMPARE(birth->selectedText(), QStringLiteral("2019-02-30"));
    QCOMPARE(birth->date(), before);
    typeText(birth, QStringLiteral("2019-2-28"));
    QTest::keyClick(birth, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), enrolment);
    QCOMPARE(birth->date(), QDate(2019, 2, 28));
    QCOMPARE(birth->text(), QStringLiteral("2019-02-28"));
    QCOMPARE(m_msgs->shown.size(), 1);
}

// A list's period: the two fields are named by what they mean in a refusal;
// a bad date typed and 查询 clicked gives the message, the field its earlier
// date again, and the list the rows of the dates then shown.
void TestDateBox::filterDatesNamedAndListAgreeAfterARefusal_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("meaning");
    QTest::newRow("first") << "DTPicker1"
                           << "开始日期";
    QTest::newRow("last") << "DTPicker2"
                          << "结束日期";
}
void TestDateBox::filterDatesNamedAndListAgreeAfterARefusal() {
    QFETCH(QString, field);
    QFETCH(QString, meaning);
    const QDate today = QDate::currentDate();
    for (const auto& [daysAgo, name] : {std::pair{3, "近"}, std::pair{40, "远"}, std::pair{400, "更远"}})
        db::Connection::open().execute(db::Statement(
            QStringLiteral("INSERT INTO [幼儿收退费]([日期],[学生姓名],[合计金额]) VALUES(?,?,1)"),
            {db::dateText(today.addDays(-daysAgo)), QString::fromUtf8(name)}));
    std::unique_ptr<FeeListWindow> w(qobject_cast<FeeListWindow*>(Windows::create("frm幼儿收退费", nullptr)));
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const auto listed = [&w] {
        QStringList names;
        const int c = w->model()->columnOf(QStringLiteral("学生姓名"));
        for (int r = 0; r < w->model()->rowCount(); ++r)
            names << w->model()->text(r, c);
        names.sort();
        return names;
    };
    QCOMPARE(listed(), QStringList{QStringLiteral("近")});
    auto* first = w->findChild<DateBox*>("DTPicker1");
    auto* last = w->findChild<DateBox*>("DTPicker2");
    // A new start typed and left (not yet asked for), then the bad date.
    typeOver(first, db::dateText(today.addDays(-60)));
    QTest::keyClick(first, Qt::Key_Tab);
    auto* bad = w->findChild<DateBox*>(field);
    const QString earlier = bad->text();
    typeOver(bad, QStringLiteral("2024-13-01"));
    QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(m_msgs->texts(), QStringList{badTypedDateMessage(meaning)});
    QCOMPARE(bad->text(), earlier);
    // The rows are those of the dates shown.
    QCOMPARE(first->text(), db::dateText(today.addDays(-60)));
    QCOMPARE(last->text(), db::dateText(today));
    QCOMPARE(listed(), (QStringList{QStringLiteral("近"), QStringLiteral("远")}));
}

QTEST_MAIN(TestDateBox)
#include "test_datebox.moc"
