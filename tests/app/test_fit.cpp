// Windows fit what they show at their opening size: the About box's whole
// description, every permission without scrolling, a long child's name.
#include "TestSupport.h"
#include "admin/Operators.h"
#include "app/AboutDialog.h"
#include "app/Registry.h"
#include "data/Session.h"
#include "records/ChildEditor.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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
};

QTEST_MAIN(TestFit)
#include "test_fit.moc"
