#include "data/Session.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

class TestSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ethnicGroups() {
        const QStringList groups = Session::民族();
        QCOMPARE(groups.size(), 57);
        QCOMPARE(groups.first(), QStringLiteral("汉族"));
        QCOMPARE(groups.last(), QStringLiteral("其他民族"));
        QCOMPARE(QSet<QString>(groups.begin(), groups.end()).size(), 57);
    }

    void chineseFontNamesMapToInstalledCjkFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
        QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
        QTest::newRow("楷体_GB2312") << "楷体_GB2312" << "AR PL UKai CN";
    }
    void chineseFontNamesMapToInstalledCjkFonts() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        setupApplication(*qApp);
        QCOMPARE(QFontInfo(QFont(name, 12)).family(), family);
    }

    void qtDialogsSpeakChinese() {
        setupApplication(*qApp);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
};

QTEST_MAIN(TestSetup)
#include "test_setup.moc"
