// The engine's stored settings, their defaults and the property pages.
#include "TestSupport.h"
#include "data/IniFile.h"
#include "report/engine/ReportEngine.h"
#include "report/properties/EngineProperties.h"
#include "report/properties/PropertyPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TestProperties : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // There are two sets of defaults and they must stay apart. A new engine starts with margins of
    // 850 and a smallest font of 7, while a key missing from a store means 1134 and 6. Merging
    // them would change what existing settings mean when they are read.
    void newEngineAndMissingKeys() {
        const EngineProperties fresh = EngineProperties::newEngine();
        QCOMPARE(fresh.leftMargin, 850);
        QCOMPARE(fresh.topCellMargin, 50);
        QCOMPARE(fresh.bottomCellMargin, 50);
        QCOMPARE(fresh.fontSizeMin, 7.0f);
        QCOMPARE(fresh.font.name, QStringLiteral("宋体"));
        QCOMPARE(fresh.font.size, 12.0);
        // An empty store makes every property fall back to its value for a missing key.
        const EngineProperties missing = EngineProperties::fromStore({});
        QCOMPARE(missing.leftMargin, 1134);
        QCOMPARE(missing.rightMargin, 1134);
        QCOMPARE(missing.topMargin, 1134);
        QCOMPARE(missing.bottomMargin, 1134);
        QCOMPARE(missing.topCellMargin, 100);
        QCOMPARE(missing.bottomCellMargin, 100);
        QCOMPARE(missing.leftCellMargin, 50);
        QCOMPARE(missing.fontSizeMin, 6.0f);
        QCOMPARE(missing.drawMode, 13);
        QCOMPARE(missing.zoom, 100);

        // A new engine carries the same values.
        ReportEngine e;
        const EngineProperties fromEngine = EngineProperties::fromEngine(e);
        QCOMPARE(fromEngine.leftMargin, 850);
        QCOMPARE(fromEngine.cellRowSpace, 0.2f);
        QCOMPARE(fromEngine.printLineTimes, 3.0f);
        QCOMPARE(fromEngine.footerFontName, QStringLiteral("楷体_GB2312"));
        // A4 in twips: 210 mm is 11906 and 297 mm is 16838.
        QCOMPARE(e.ScaleWidth(), 11906.0f);
        QCOMPARE(e.ScaleHeight(), 16838.0f);
    }

    // A value is left out when it equals what fromStore assumes for a missing key, not when it
    // equals a new engine's default. So the untouched 7 for fontsizemin is written, because a
    // missing key would be read as 6.
    void storedWhenDifferent() {
        EngineProperties p;
        EngineProperties::Store s = p.toStore();
        QCOMPARE(s.value(QStringLiteral("fontsizemin")), QStringLiteral("7"));
        QVERIFY(!s.contains(QStringLiteral("rowspace")));
        QVERIFY(!s.contains(QStringLiteral("zoom")));
        QVERIFY(!s.contains(QStringLiteral("(fontstrikethru")));
        // These two are written although nothing was changed.
        QVERIFY(s.contains(QStringLiteral("ToolBarvisible")));
        QVERIFY(s.contains(QStringLiteral("scalewidth")));
        // Now the value is the one a missing key stands for, so the key has to disappear from the
        // next store.
        p.fontSizeMin = 6;
        p.zoom = 75;
        p.dateMulline = false;
        s = p.toStore();
        QVERIFY(!s.contains(QStringLiteral("fontsizemin")));
        QCOMPARE(s.value(QStringLiteral("zoom")), QStringLiteral("75"));
        // Logical values are stored as digits, with false as "0".
        QCOMPARE(s.value(QStringLiteral("datemulline")), QStringLiteral("0"));
    }

    void roundTripThroughSettingsFile() {
        // Comes first so that the settings read and written below belong to this test and not to
        // an installed program.
        TestAppDir dir;
        // A fresh installation: a newly placed engine.
        QCOMPARE(EngineSettings::load().leftMargin, 850);
        EngineProperties p;
        p.leftMargin = 1000;
        p.orientation = 2;
        p.zoom = 75;
        p.font.name = QStringLiteral("黑体");
        p.font.size = 10.5;
        p.dateMulline = false;
        EngineSettings::save(p);
        // Reads the stored text itself, so that an error made the same way in saving and loading
        // cannot hide.
        QCOMPARE(Settings::read(EngineSettings::Section, QStringLiteral("leftmargin")),
                 QStringLiteral("1000"));
        const EngineProperties back = EngineSettings::load();
        QCOMPARE(back.leftMargin, 1000);
        QCOMPARE(back.orientation, 2);
        QCOMPARE(back.zoom, 75);
        QCOMPARE(back.font.name, QStringLiteral("黑体"));
        QCOMPARE(back.font.size, 10.5);
        QVERIFY(!back.dateMulline);
        // Never set by this test, yet it must come back as 7: had it been left out when saving,
        // loading would give 6.
        QCOMPARE(back.fontSizeMin, 7.0f);

        ReportEngine e;
        back.applyTo(e);
        QCOMPARE(e.Orientation(), 2);
        // Only the orientation was set; the engine has to exchange the paper's width and height by
        // itself.
        QVERIFY(e.ScaleWidth() > e.ScaleHeight());
        QCOMPARE(e.Zoom(), 75);
        QCOMPARE(e.FontName(), QStringLiteral("黑体"));
    }

    // One millimetre counts as 56.7 twips. 15 mm is 850.5, which lies halfway and goes to the even
    // 850; 20 mm is exactly 1134.
    void millimetres_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("twips");
        QTest::newRow("15 mm rounds to even") << "15" << 850;
        QTest::newRow("20 mm") << "20" << 1134;
        QTest::newRow("not a number keeps the value") << "abc" << 1000;
    }
    void millimetres() {
        QFETCH(QString, typed);
        QFETCH(int, twips);
        // Showing and reading back are not exact opposites: 850 twips is shown as 14.99, but 15
        // gives 850.5. The conversion returns the fraction, and rounding happens when the page is
        // applied.
        QCOMPARE(PropertyUnits::toMillimetres(850), QStringLiteral("14.99"));
        QCOMPARE(PropertyUnits::fromMillimetres(15), 850.5);
        EngineProperties p;
        p.leftMargin = 1000;
        PropertyPagesDialog d(p);
        auto* left = d.findChild<QLineEdit*>(QStringLiteral("txtLeft"));
        // 1000 / 56.7 is 17.637, shown with two decimals.
        QCOMPARE(left->text(), QStringLiteral("17.64"));
        // Emptied first so that the typed text replaces the 17.64 instead of being added to it.
        left->clear();
        typeText(left, typed);
        d.apply();
        QCOMPARE(d.values().leftMargin, twips);
    }

    void spacingListsIgnoreText() {
        EngineProperties p;
        PropertyPagesDialog d(p);
        auto* row = d.findChild<QComboBox*>(QStringLiteral("cmbRowSpace"));
        auto* cell = d.findChild<QComboBox*>(QStringLiteral("cmbCellRowSpace"));
        // Text that is no number keeps the earlier value of 1, and it does not stop the valid 0.5
        // in the other list from being taken by the same apply().
        row->setCurrentText(QStringLiteral("宽"));
        cell->setCurrentText(QStringLiteral("0.5"));
        d.apply();
        QCOMPARE(d.values().rowSpace, 1.0f);
        QCOMPARE(d.values().cellRowSpace, 0.5f);
    }

    void otherPage() {
        EngineProperties p;
        PropertyPagesDialog d(p);
        auto* mode = d.findChild<QComboBox*>(QStringLiteral("cmbDrawMode"));
        QCOMPARE(mode->count(), 16);
        // The list starts at 0 and the draw modes at 1, so mode 13 is entry 12, and choosing entry
        // 6 below gives mode 7.
        QCOMPARE(mode->currentIndex(), 12);
        QCOMPARE(mode->currentText(),
                 QStringLiteral("13 复制笔（缺省值） － 由 ForeColor 属性指定的颜色。 "));
        mode->setCurrentIndex(6);
        // Unlike the draw mode, the draw style equals its position in the list: entry 2 is style
        // 2.
        d.findChild<QComboBox*>(QStringLiteral("cmbDrawStyle"))->setCurrentIndex(2);
        d.findChild<QCheckBox*>(QStringLiteral("chkToolBar"))->setChecked(false);
        d.findChild<QRadioButton*>(QStringLiteral("optLandscape"))->setChecked(true);
        d.apply();
        QCOMPARE(d.values().drawMode, 7);
        QCOMPARE(d.values().drawStyle, 2);
        QVERIFY(!d.values().toolBarVisible);
        // An orientation of 2 is landscape, the same value the engine uses.
        QCOMPARE(d.values().orientation, 2);
    }
};

// The property pages are widgets, so the QApplication this macro creates must exist before a test
// opens them.
QTEST_MAIN(TestProperties)
#include "test_properties.moc"
