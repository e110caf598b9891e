// The list bar inside the main window: filled at load, refusing items the
// operator may not open, and its order written back on every close attempt.
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/WindowRegistry.h"
#include "ui/listbar/TanuListBarCtl.h"

#include <QFrame>
#include <QTest>

namespace {
// Item() counts from 1, so the loop runs up to and including Count(). The captions come back in
// the bar's present order, ready to be compared as a list.
QStringList itemCaptions(const cToolBoxBar& bar) {
    QStringList c;
    for (int i = 1; i <= bar.Items().Count(); ++i)
        c << bar.Items().Item(i).Caption();
    return c;
}
} // namespace

class TestListBarMenuWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filledInItsPanel();
    void refusedItemDoesNotOpen();
    void orderWrittenEvenWhenStaying();
};

void TestListBarMenuWindow::filledInItsPanel() {
    // Declared first so that it is destroyed last: the window goes before the messages and the
    // directory it was built with.
    TestAppDir dir;
    ScriptedMessages messages;
    Session::当前用户() = QStringLiteral("超级管理员");
    MainWindow w;
    auto* panel = w.findChild<QFrame*>(QStringLiteral("iFaListBar"));
    auto* bar = w.findChild<TanuListBarCtl*>(QStringLiteral("ListBar"));
    QVERIFY(panel && bar);
    QCOMPARE(bar->parentWidget(), panel);
    QCOMPARE(bar->Font().family(), QStringLiteral("宋体"));
    QCOMPARE(bar->Font().pointSize(), 9);
    QCOMPARE(bar->Bars().Count(), 4);
    QCOMPARE(bar->Bars().Item(1).Items().Count(), 7);
}

void TestListBarMenuWindow::refusedItemDoesNotOpen() {
    TestAppDir dir;
    ScriptedMessages messages;
    {
        // The inner block ends this connection before the window is built.
        db::Connection c = db::Connection::open();
        c.execute(db::Statement("UPDATE [用户] SET [班级设置]=0 WHERE [用户名]='超级管理员'"));
    }
    Session::当前用户() = QStringLiteral("超级管理员");
    MainWindow w;
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* bar = w.findChild<TanuListBarCtl*>(QStringLiteral("ListBar"));
    // Indexes here count from 0, unlike Item(): items[3] is the fourth item. Checking its caption
    // first makes sure that the click on itemRect(open, 3) lands on the entry whose permission was
    // set to 0.
    const auto& open = *bar->core().openRecord();
    QCOMPARE(open.items[3].caption, QStringLiteral("班级设置"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->core().itemRect(open, 3).center());
    QCOMPARE(messages.texts(), QStringList{"您无权浏览或进行此项操作，请联系管理员！"});
    QVERIFY(!Windows::findOpen(QStringLiteral("frm班级设置")));
}

void TestListBarMenuWindow::orderWrittenEvenWhenStaying() {
    TestAppDir dir;
    ScriptedMessages messages;
    Session::当前用户() = QStringLiteral("超级管理员");
    {
        // The block destroys the first window before the second is built, so the second has to
        // load the order afresh.
        MainWindow w;
        w.show();
        auto* bar = w.findChild<TanuListBarCtl*>(QStringLiteral("ListBar"));
        // Moving bar 3 of 4 one place on swaps it with bar 4, which is why 帮助 is expected third
        // and 系统维护 fourth below.
        bar->Bars().Item(3).MoveNext();                 // 帮助 above 系统维护
        bar->Bars().Item(1).Items().Item(1).MoveNext(); // 教职工档案资料 first
        // The reply has to be queued before close(), which asks its question while it runs.
        messages.answer(QMessageBox::No);
        QVERIFY(!w.close()); // staying: the order is written all the same
        QVERIFY(w.isVisible());
    }
    MainWindow again;
    auto* bar = again.findChild<TanuListBarCtl*>(QStringLiteral("ListBar"));
    QCOMPARE(bar->Bars().Item(3).Caption(), QStringLiteral("帮助"));
    QCOMPARE(bar->Bars().Item(4).Caption(), QStringLiteral("系统维护"));
    QCOMPARE(itemCaptions(bar->Bars().Item(1)).mid(0, 2), (QStringList{"教职工档案资料", "幼儿档案资料"}));
}

QTEST_MAIN(TestListBarMenuWindow)
#include "test_listbarmenu_window.moc"
