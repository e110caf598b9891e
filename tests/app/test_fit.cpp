// Windows fit what they show at their opening size: the About box's whole
// description, every permission without scrolling, a long child's name; and
// the widest lists fit a 1366 × 768 screen with their frames. The test runs
// on such a screen with framed windows (the offscreen platform's own).
#include "TestSupport.h"
#include "admin/Operators.h"
#include "app/AboutDialog.h"
#include "app/Registry.h"
#include "data/Session.h"
#include "records/ChildEditor.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

class TestFit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void aboutShowsTheWholeDescription() {
        AboutDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* desc = d.findChild<QLabel*>(QStringLiteral("lblDescription"));
        QVERIFY(desc->text().endsWith(QStringLiteral("数据维护。")));
        QVERIFY(desc->height() >= desc->heightForWidth(desc->width()));
        QVERIFY(d.rect().contains(desc->geometry()));
    }

    void everyPermissionInView() {
        PermissionsDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("lvQuanXian"));
        QCOMPARE(tree->topLevelItemCount(), 22);
        QCOMPARE(tree->verticalScrollBar()->maximum(), 0);
        QVERIFY(w.height() <= 768 - 60); // on a 1366 × 768 screen, under a title bar and a task bar
    }

    void longChildNameShowsWhole() {
        std::unique_ptr<ChildEditor> e(
            qobject_cast<ChildEditor*>(Windows::create("frm幼儿信息处理", nullptr)));
        e->setWindowTitle(QStringLiteral("添加幼儿档案"));
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));
        auto* name = e->findChild<QLineEdit*>(QStringLiteral("txtInfo(1)"));
        const QString longName = QStringLiteral("阿依古丽·买买提江");
        name->setText(longName);
        QVERIFY(name->fontMetrics().horizontalAdvance(longName) < name->width() - 8);
    }

    // The lists whose columns want more than the screen's width take the
    // screen's width with their frame, and stand inside it.
    void widestListsStayOnTheScreen_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("children") << "frm幼儿档案资料";
        QTest::newRow("staff") << "frm教职工档案资料";
        QTest::newRow("health") << "frm幼儿体检";
    }
    void widestListsStayOnTheScreen() {
        QFETCH(QString, window);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1366, 768));
        std::unique_ptr<QWidget> w(Windows::create(window, nullptr));
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::qWait(10);
        QVERIFY2(w->frameGeometry().size() != w->size(), "the window has a frame");
        QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                                     .arg(w->frameGeometry().x())
                                                                     .arg(w->frameGeometry().y())
                                                                     .arg(w->frameGeometry().width())
                                                                     .arg(w->frameGeometry().height())));
        QVERIFY(w->width() > 1200); // as wide as the screen allows, for the columns
    }
};

int main(int argc, char** argv) {
    // A 1366 × 768 screen; windows get frames.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(R"({"windowFrameMargins": true, "screens": [{"name": "screen", "x": 0, "y": 0,
              "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_fit.moc"
