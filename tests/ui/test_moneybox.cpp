// The money box: what the text becomes under keystrokes and focus changes,
// and how amounts are read and written.
#include "TestSupport.h"
#include "ui/MoneyBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class TestMoneyBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void writing();
    void keysAndFocus_data();
    void keysAndFocus();
};

void TestMoneyBox::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("amount");
    QTest::newRow("money text") << "￥1250.50" << true << 1250.5;
    QTest::newRow("bare number") << "300" << true << 300.0;
    QTest::newRow("blanks around") << "  ￥12.5 " << true << 12.5;
    QTest::newRow("negative") << "￥-200.00" << true << -200.0;
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "￥" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("two points") << "12.5.6" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("group separator") << "1,000" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TestMoneyBox::reading() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, amount);
    const auto v = Money::read(text);
    QCOMPARE(v.has_value(), readable);
    if (readable) QCOMPARE(*v, amount);
    QCOMPARE(Money::readOrZero(text), readable ? amount : 0.0);
}

void TestMoneyBox::writing() {
    QCOMPARE(Money::text(1250.5), QString("￥1250.50"));
    QCOMPARE(Money::text(-300), QString("￥-300.00"));
    QCOMPARE(Money::text(-0.0), QString("￥0.00"));
    // Items and a refund that cancel leave a float remainder: still no sign.
    QCOMPARE(Money::text(0.1 + 0.2 - 0.3 - 1e-9), QString("￥0.00"));
    QCOMPARE(Money::text(100.1 - 100.1000001), QString("￥0.00"));
    QCOMPARE(Money::totalText(-0.004), QString("￥0.00 元"));
    QCOMPARE(Money::text(-0.005), QString("￥-0.01"));
    QCOMPARE(Money::totalText(1500), QString("￥1500.00 元"));
    QCOMPARE(Money::shortest(1250.50), QString("1250.5"));
    QCOMPARE(Money::shortest(300.00), QString("300"));
    QCOMPARE(Money::shortest(-200), QString("-200"));
    QCOMPARE(Money::shortest(10000000), QString("10000000"));
    QCOMPARE(Money::shortest(*Money::read("0.30")), QString("0.3"));
}

// Steps: "click" (focus by mouse), "leave" (focus to the next field),
// "type:<text>", "backspace", "delete", "home", "enter", "paste:<text>" (from
// the clipboard by Ctrl+V), "menu-paste:<text>" (the context menu's action),
// "drop:<text>" (dragged in), "im:<text>" (committed by an input method).
void TestMoneyBox::keysAndFocus_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selectOnFocus");
    QTest::addColumn<bool>("nextOnEnter");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("focused");

    const QString z = "￥0.00";
    QTest::newRow("focus removes the sign and selects")
        << "￥12.50" << true << false << QStringList{"click"} << "12.50"
        << "12.50" << true;
    QTest::newRow("fee form box does not select")
        << "￥12.50" << false << false << QStringList{"click"} << "12.50"
        << "" << true;
    QTest::newRow("typing replaces the selection")
        << z << true << false << QStringList{"click", "type:12.5"} << "12.5"
        << "" << true;
    QTest::newRow("leaving formats two decimals")
        << z << true << false << QStringList{"click", "type:12.5", "leave"} << "￥12.50"
        << "" << false;
    QTest::newRow("second point dropped")
        << z << true << false << QStringList{"click", "type:12.5.6", "leave"} << "￥12.56"
        << "" << false;
    QTest::newRow("minus and letters dropped")
        << z << true << false << QStringList{"click", "type:-a1b2", "leave"} << "￥12.00"
        << "" << false;
    QTest::newRow("chinese dropped") << z << true << false << QStringList{"click", "type:三3"} << "3"
                                     << "" << true;
    QTest::newRow("emptied box stays empty")
        << z << true << false << QStringList{"click", "backspace", "leave"} << ""
        << "" << false;
    QTest::newRow("point alone stays")
        << z << true << false << QStringList{"click", "backspace", "type:.", "leave"} << "."
        << "" << false;
    QTest::newRow("point over the selected amount replaces it")
        << z << true << false << QStringList{"click", "type:.5", "leave"} << "￥0.50"
        << "" << false;
    QTest::newRow("point over part of the text obeys the one-point rule")
        << "￥12.50" << false << false << QStringList{"click", "home", "type:.", "leave"} << "￥12.50"
        << "" << false;
    QTest::newRow("entering again shows the bare number")
        << z << true << false << QStringList{"click", "type:12.5", "leave", "click"} << "12.50"
        << "12.50" << true;
    QTest::newRow("negative keeps its sign")
        << "￥-300.00" << true << false << QStringList{"click", "leave"} << "￥-300.00"
        << "" << false;
    QTest::newRow("delete and cursor keys pass")
        << "￥12.50" << false << false << QStringList{"click", "home", "delete", "leave"} << "￥2.50"
        << "" << false;
    QTest::newRow("point allowed once the old one is gone")
        << "￥12.50" << false << false
        << QStringList{"click", "backspace", "backspace", "backspace", "type:.7", "leave"} << "￥12.70"
        << "" << false;
    QTest::newRow("paste of a negative refused whole")
        << z << true << false << QStringList{"click", "paste:-500", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("paste of two points refused")
        << z << true << false << QStringList{"click", "paste:9.9.9", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("paste of a number replaces the selection")
        << z << true << false << QStringList{"click", "paste:12.5", "leave"} << "￥12.50"
        << "" << false;
    QTest::newRow("context menu paste of a number")
        << z << true << false << QStringList{"click", "menu-paste:8", "leave"} << "￥8.00"
        << "" << false;
    QTest::newRow("context menu paste refused")
        << z << true << false << QStringList{"click", "menu-paste:-500", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("drop of a negative refused")
        << z << false << false << QStringList{"drop:-500"} << z << "" << false;
    QTest::newRow("drop of letters refused")
        << z << false << false
        << QStringList{"click", "backspace", "backspace", "backspace", "backspace", "drop:abc", "leave"} << ""
        << "" << false;
    QTest::newRow("drop of digits taken")
        << z << false << false
        << QStringList{"click", "backspace", "backspace", "backspace", "backspace", "drop:75", "leave"}
        << "￥75.00"
        << "" << false;
    QTest::newRow("input method refused")
        << z << true << false << QStringList{"click", "im:-5", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("input method full-width digit refused")
        << z << true << false << QStringList{"click", "im:７", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("input method digits taken")
        << z << true << false << QStringList{"click", "im:8", "leave"} << "￥8.00"
        << "" << false;
    QTest::newRow("a negative amount given stays editable")
        << "￥-300.00" << false << false << QStringList{"click", "backspace", "leave"} << "￥-300.00"
        << "" << false;
    QTest::newRow("enter discarded without a next field")
        << z << true << false << QStringList{"click", "type:5", "enter"} << "5"
        << "" << true;
    QTest::newRow("enter moves on and formats")
        << z << true << true << QStringList{"click", "type:5", "enter"} << "￥5.00"
        << "" << false;
}

void TestMoneyBox::keysAndFocus() {
    QFETCH(QString, start);
    QFETCH(bool, selectOnFocus);
    QFETCH(bool, nextOnEnter);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(bool, focused);

    // A dialog whose default button would accept it: Enter in the box must
    // never reach it.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new MoneyBox(&dialog);
    auto* next = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(box);
    layout->addWidget(next);
    layout->addWidget(ok);
    box->setText(start);
    box->setSelectOnFocus(selectOnFocus);
    if (nextOnEnter) box->setNextOnEnter(next);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    next->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("9.9.9"));

    for (const QString& step : steps) {
        if (step == "click") {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::qWait(1);
        } else if (step == "leave") {
            next->setFocus(Qt::TabFocusReason);
        } else if (step.startsWith("type:")) {
            typeText(box, step.mid(5));
        } else if (step == "backspace") {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (step == "delete") {
            QTest::keyClick(box, Qt::Key_Delete);
        } else if (step == "home") {
            QTest::keyClick(box, Qt::Key_Home);
        } else if (step == "enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (step.startsWith("paste:")) {
            QApplication::clipboard()->setText(step.mid(6));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (step.startsWith("menu-paste:")) {
            QApplication::clipboard()->setText(step.mid(11));
            QTimer::singleShot(0, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                const auto actions = menu->actions();
                for (QAction* a : actions)
                    if (a->objectName() == QLatin1String("edit-paste") ||
                        a->text().contains(QLatin1String("Paste")))
                        a->trigger();
                menu->close();
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(box, &menuEvent);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTRY_VERIFY(box->hasFocus());
        } else if (step.startsWith("drop:")) {
            QMimeData data;
            data.setText(step.mid(5));
            const QPointF at(box->width() - 4, box->height() / 2);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        } else if (step.startsWith("im:")) {
            QInputMethodEvent im;
            im.setCommitString(step.mid(3));
            QApplication::sendEvent(box, &im);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(box->selectedText(), selected);
    QCOMPARE(box->hasFocus(), focused);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

QTEST_MAIN(TestMoneyBox)
#include "test_moneybox.moc"
