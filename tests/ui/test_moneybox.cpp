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
#include <QToolTip>
#include <QVBoxLayout>
#include <tuple>

// The tests go from the plain functions in Money (reading, writing, plainInput) to the box itself
// (keysAndFocus, arrivals). A slot ending in _data supplies the rows for the slot it is named
// after.
class TestMoneyBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void writing();
    void keysAndFocus_data();
    void keysAndFocus();
    void plainInput_data();
    void plainInput();
    void arrivals_data();
    void arrivals();
};

namespace {

// A dialog whose default button would accept it (Enter in the box must never
// reach it), with the money box and a field after it.
struct Form {
    // Held by value and parent of the other widgets, so it deletes them when the form goes away.
    // The pointers below are valid only as long as the form.
    QDialog dialog;
    MoneyBox* box = nullptr;
    QLineEdit* next = nullptr;
    Form() {
        auto* layout = new QVBoxLayout(&dialog);
        box = new MoneyBox(&dialog);
        next = new QLineEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
        // If Enter got through to the dialog, this button would accept it. keysAndFocus would then
        // find the dialog hidden and its result no longer 0.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(ok);
    }
    void show() {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Focus starts in the other field, so that a later "click" brings a real focus change into
        // the box.
        next->setFocus();
    }
};

// Steps: "click" (focus by mouse), "leave" (focus to the next field),
// "type:<text>", "backspace", "delete", "home", "enter", "paste:<text>" (from
// the clipboard by Ctrl+V), "menu-paste:<text>" (the context menu's action),
// "drop:<text>" (dragged in), "im:<text>" (committed by an input method).
void runStep(Form& f, const QString& step) {
    MoneyBox* box = f.box;
    if (step == "click") {
        QTest::mouseClick(box, Qt::LeftButton);
        // Lets the event loop run briefly, so that work queued by the focus change or the click is
        // done before the next step.
        QTest::qWait(1);
    } else if (step == "leave") {
        f.next->setFocus(Qt::TabFocusReason);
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
        // The number passed to mid is the length of the prefix: 6 for "paste:", 11 for
        // "menu-paste:". Blanks and line breaks after the colon therefore arrive untouched.
        QApplication::clipboard()->setText(step.mid(6));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (step.startsWith("menu-paste:")) {
        QApplication::clipboard()->setText(step.mid(11));
        // Armed before the event that opens the menu. That way the choice is made whether the menu
        // runs an event loop of its own or merely pops up and the wait below lets the timer fire.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const auto actions = menu->actions();
            // The paste action is found by its object name or by the English word in its text, as
            // either may identify it.
            for (QAction* a : actions)
                if (a->objectName() == QLatin1String("edit-paste") || a->text().contains(QLatin1String("Paste")))
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menuEvent);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Closing the popup may leave the dialog inactive. Focus has to be back in the box, or the
        // next step, such as "leave", would not start from there.
        f.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QTRY_VERIFY(box->hasFocus());
    } else if (step.startsWith("drop:")) {
        // Can live on the stack because the three events are handled before this block ends.
        QMimeData data;
        data.setText(step.mid(5));
        // Close to the right edge, past the end of a short text, so dropped text is aimed at the
        // end and not into the middle of the amount.
        const QPointF at(box->width() - 4, box->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    } else if (step.startsWith("im:")) {
        QInputMethodEvent im;
        // Only a commit string, with no composing text before it: the characters reach the box
        // without any key press, so a filter on keys alone would miss them.
        im.setCommitString(step.mid(3));
        QApplication::sendEvent(box, &im);
    } else {
        // A mistyped step name in a row must fail the test and not pass by doing nothing.
        QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

void TestMoneyBox::reading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("amount");
    QTest::newRow("money text") << "￥1250.50" << true << 1250.5;
    QTest::newRow("bare number") << "300" << true << 300.0;
    QTest::newRow("blanks around") << "  ￥12.5 " << true << 12.5;
    QTest::newRow("negative") << "￥-200.00" << true << -200.0;
    // A point with digits on just one side is readable; without a digit on either side, as in
    // "point alone" below, it is not.
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    // For unreadable rows the amount plays no part in read(), which gives no value at all. That
    // keeps an empty text apart from a real zero.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "￥" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("two points") << "12.5.6" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Money::read does not accept group separators. Taking them out is the work of
    // Money::plainInput, as its own rows show.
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
    // The same texts through the second function, where whatever cannot be read counts as 0.
    QCOMPARE(Money::readOrZero(text), readable ? amount : 0.0);
}

void TestMoneyBox::writing() {
    QCOMPARE(Money::text(1250.5), QString("￥1250.50"));
    QCOMPARE(Money::text(-300), QString("￥-300.00"));
    // Negative zero would otherwise print with a minus sign.
    QCOMPARE(Money::text(-0.0), QString("￥0.00"));
    // Items and a refund that cancel leave a float remainder: still no sign.
    QCOMPARE(Money::text(0.1 + 0.2 - 0.3 - 1e-9), QString("￥0.00"));
    // The difference is about -0.0000001, which rounds to zero at two decimals and so must lose
    // its sign.
    QCOMPARE(Money::text(100.1 - 100.1000001), QString("￥0.00"));
    QCOMPARE(Money::totalText(-0.004), QString("￥0.00 元"));
    // The sign depends on the rounded amount: -0.004 above becomes 0.00 and loses it, while -0.005
    // becomes -0.01 and keeps it.
    QCOMPARE(Money::text(-0.005), QString("￥-0.01"));
    QCOMPARE(Money::totalText(1500), QString("￥1500.00 元"));
    QCOMPARE(Money::shortest(1250.50), QString("1250.5"));
    QCOMPARE(Money::shortest(300.00), QString("300"));
    QCOMPARE(Money::shortest(-200), QString("-200"));
    // Must stay plain digits. A general number format with six significant digits would write
    // 1e+07.
    QCOMPARE(Money::shortest(10000000), QString("10000000"));
    // There and back again: the text from an amount that was read shows no stray binary digits.
    QCOMPARE(Money::shortest(*Money::read("0.30")), QString("0.3"));
}

// Sequences of steps (see runStep) and what the box holds after them.
void TestMoneyBox::keysAndFocus_data() {
    QTest::addColumn<QString>("start");
    // The two flags are settings of the box. "text" and "selected" are what it holds after the
    // last step, and "focused" tells whether it still has the focus then.
    QTest::addColumn<bool>("selectOnFocus");
    QTest::addColumn<bool>("nextOnEnter");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("focused");

    // Without its sign this is "0.00", four characters, which is why some rows below press
    // backspace four times to empty the box.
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
    // Typing is filtered character by character. In 12.5.6 the second point is skipped and the 6
    // still goes in, giving 12.56.
    QTest::newRow("second point dropped")
        << z << true << false << QStringList{"click", "type:12.5.6", "leave"} << "￥12.56"
        << "" << false;
    QTest::newRow("minus and letters dropped")
        << z << true << false << QStringList{"click", "type:-a1b2", "leave"} << "￥12.00"
        << "" << false;
    QTest::newRow("chinese dropped") << z << true << false << QStringList{"click", "type:三3"} << "3"
                                     << "" << true;
    // An empty box is not turned into zero: on leaving, a text that cannot be read as an amount is
    // left as it is, and the row after this one shows the same for a lone point.
    QTest::newRow("emptied box stays empty")
        << z << true << false << QStringList{"click", "backspace", "leave"} << ""
        << "" << false;
    QTest::newRow("point alone stays")
        << z << true << false << QStringList{"click", "backspace", "type:.", "leave"} << "."
        << "" << false;
    // All of 0.00 is selected, so its point goes away together with it and the new one is the
    // first. The result .5 is readable and is written as 0.50.
    QTest::newRow("point over the selected amount replaces it")
        << z << true << false << QStringList{"click", "type:.5", "leave"} << "￥0.50"
        << "" << false;
    // With nothing selected the old point stays, so the new one is dropped even though it is typed
    // at the very start.
    QTest::newRow("point over part of the text obeys the one-point rule")
        << "￥12.50" << false << false << QStringList{"click", "home", "type:.", "leave"} << "￥12.50"
        << "" << false;
    // The second click takes away the sign but keeps the two decimals written on leaving, hence
    // 12.50 and not the 12.5 that was typed.
    QTest::newRow("entering again shows the bare number")
        << z << true << false << QStringList{"click", "type:12.5", "leave", "click"} << "12.50"
        << "12.50" << true;
    QTest::newRow("negative keeps its sign")
        << "￥-300.00" << true << false << QStringList{"click", "leave"} << "￥-300.00"
        << "" << false;
    QTest::newRow("delete and cursor keys pass")
        << "￥12.50" << false << false << QStringList{"click", "home", "delete", "leave"} << "￥2.50"
        << "" << false;
    // Three backspaces turn 12.50 into 12, point included. The .7 is then allowed and makes 12.7,
    // written as 12.70.
    QTest::newRow("point allowed once the old one is gone")
        << "￥12.50" << false << false
        << QStringList{"click", "backspace", "backspace", "backspace", "type:.7", "leave"} << "￥12.70"
        << "" << false;
    // Unlike typing, a paste is taken or refused as one piece: -500 must not come in as 500. The
    // selected 0.00 is not removed either.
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
    // No click comes first, so the box has no focus and still shows its sign. The refused drop
    // changes neither.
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
    // Committed text is treated like a paste: -5 is refused whole, not cut down to 5.
    QTest::newRow("input method refused")
        << z << true << false << QStringList{"click", "im:-5", "leave"} << "￥0.00"
        << "" << false;
    QTest::newRow("input method full-width digit taken as a digit")
        << z << true << false << QStringList{"click", "im:７", "leave"} << "￥7.00"
        << "" << false;
    QTest::newRow("input method digits taken")
        << z << true << false << QStringList{"click", "im:8", "leave"} << "￥8.00"
        << "" << false;
    // The minus cannot be typed, yet an amount set from outside may have one. Backspace has to
    // work on -300.00 all the same; it leaves -300.0, which is written as -300.00 again.
    QTest::newRow("a negative amount given stays editable")
        << "￥-300.00" << false << false << QStringList{"click", "backspace", "leave"} << "￥-300.00"
        << "" << false;
    // Enter does nothing here: the text stays unformatted, the focus stays, and the dialog's
    // default button is not pressed.
    QTest::newRow("enter discarded without a next field")
        << z << true << false << QStringList{"click", "type:5", "enter"} << "5"
        << "" << true;
    // The amount is formatted because the focus moves to the next field, just as with "leave".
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

    Form f;
    MoneyBox* box = f.box;
    // Set while the dialog is still hidden, so the text is in place with its sign before the first
    // focus change.
    box->setText(start);
    box->setSelectOnFocus(selectOnFocus);
    if (nextOnEnter) box->setNextOnEnter(f.next);
    f.show();
    // The clipboard is shared by the whole process. A fixed text, which the box would refuse,
    // keeps one row's paste from reaching the next.
    QApplication::clipboard()->setText(QStringLiteral("9.9.9"));
    for (const QString& step : steps) {
        runStep(f, step);
        // Stops at the first failed step, since later ones would act on a form in an unknown
        // state.
        if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(box->selectedText(), selected);
    QCOMPARE(box->hasFocus(), focused);
    QVERIFY(f.dialog.isVisible());
    // Zero is the result of a dialog that was never accepted, so Enter did not get through to the
    // button.
    QCOMPARE(f.dialog.result(), 0);
}

// What arrives made plain before the box's rules apply.
void TestMoneyBox::plainInput_data() {
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("plain");
    QTest::newRow("thousands") << "1,234.5" << "1234.5";
    QTest::newRow("millions") << "1,234,567.89" << "1234567.89";
    QTest::newRow("full-width comma") << "1，234" << "1234";
    QTest::newRow("blanks around") << " 88 " << "88";
    QTest::newRow("blank as a separator") << "1 234" << "1234";
    QTest::newRow("ideographic blank and tab") << "\u3000" "88\t" << "88";
    QTest::newRow("copied cell") << "1234\n" << "1234";
    QTest::newRow("copied cell, windows") << "1234\r\n" << "1234";
    QTest::newRow("copied cell with tab") << "\t9999.99\t\r\n" << "9999.99";
    // Copying a cell adds a single line break, so one is removed. A second one stays in the text,
    // where it is neither digit nor point.
    QTest::newRow("only one line break goes") << "1234\n\n" << "1234\n";
    // Joining the lines would turn two amounts, 12 and 34, into 1234. The break is kept so that
    // the box can refuse the text.
    QTest::newRow("two cells stay") << "12\n34" << "12\n34";
    QTest::newRow("full-width digits") << "１２３４" << "1234";
    QTest::newRow("full-width point") << "１２．５" << "12.5";
    QTest::newRow("yuan sign") << "￥1234.5" << "1234.5";
    QTest::newRow("yen sign") << "¥9,999.99" << "9999.99";
    // The currency sign goes, but the minus is kept, here and in the full-width row below. The box
    // can then refuse the amount for being negative.
    QTest::newRow("sign after minus") << "-￥300" << "-300";
    QTest::newRow("full-width minus") << "－300" << "-300";
    // Commas go only where they group digits by threes. Dropping this one would turn an unclear
    // 12,34 into 1234.
    QTest::newRow("comma not every three digits") << "12,34" << "12,34";
    QTest::newRow("comma in the decimals") << "1.234,5" << "1.234,5";
    QTest::newRow("sign in the middle stays") << "12￥3" << "12￥3";
    // plainInput passes no judgement: what it cannot make plain comes back unchanged, and the
    // refusal is left to the box.
    QTest::newRow("letters stay") << "12元" << "12元";
}

void TestMoneyBox::plainInput() {
    QFETCH(QString, arriving);
    QFETCH(QString, plain);
    QCOMPARE(Money::plainInput(arriving), plain);
}

// Texts copied from elsewhere, arriving by Ctrl+V, the context menu and a
// drop into the box being edited: taken made plain, or refused whole with a
// short reason beside the box.
void TestMoneyBox::arrivals_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("text");
    // An empty refusal means the text is taken. Otherwise the "text" column is left empty and
    // arrivals() works out what the box should still hold.
    QTest::addColumn<QString>("refusal");
    const QList<std::tuple<const char*, const char*, const char*, const char*>> cases = {
        {"thousands", "1,234.5", "￥1234.50", ""},
        {"blanks", " 88 ", "￥88.00", ""},
        {"copied cell", "1234\n", "￥1234.00", ""},
        {"copied cell, windows", "1234\r\n", "￥1234.00", ""},
        {"full-width digits", "１２３４", "￥1234.00", ""},
        {"full-width point", "９９．５", "￥99.50", ""},
        {"yuan sign", "￥1234.5", "￥1234.50", ""},
        {"yen sign and thousands", "¥9,999.99", "￥9999.99", ""},
        {"two cells", "12\n34", "", "金额只能由数字和小数点组成"},
        {"odd separators", "12,34", "", "金额只能由数字和小数点组成"},
        {"negative", "-1,234.56", "", "金额不能是负数"},
        {"two points", "9.9.9", "", "金额只能有一个小数点"},
        {"words", "一千元", "", "金额只能由数字和小数点组成"},
    };
    // Every case runs through each of the three ways in, 39 rows in all, since all of them have to
    // follow the same rules.
    for (const char* way : {"paste", "menu-paste", "drop"})
        for (const auto& [label, arriving, text, refusal] : cases)
            QTest::addRow("%s, %s", way, label)
                << QString::fromLatin1(way) << QString::fromUtf8(arriving) << QString::fromUtf8(text)
                << QString::fromUtf8(refusal);
}

void TestMoneyBox::arrivals() {
    QFETCH(QString, way);
    QFETCH(QString, arriving);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // The box keeps its default state: it shows a zero amount and selects it on focus, which both
    // step lists below depend on.
    Form f;
    f.show();
    // Pastes replace the selected amount; a drop lands in the emptied box.
    const QStringList steps = way == "drop" ? QStringList{"click", "delete", way + ":" + arriving, "leave"}
                                            : QStringList{"click", way + ":" + arriving, "leave"};
    for (const QString& step : steps) {
        runStep(f, step);
        if (QTest::currentTestFailed()) return;
    }
    // What a refusal must leave behind. For a paste the selected zero stays and gets its sign back
    // on leaving; for a drop, "delete" has already emptied the box, and an empty box stays empty.
    const QString before = way == "drop" ? QString() : QStringLiteral("￥0.00");
    QCOMPARE(f.box->text(), refusal.isEmpty() ? text : before);
    // Read after the focus has gone, so the reason has to outlast leaving the box. For accepted
    // texts it must be empty.
    QCOMPARE(f.box->refusal(), refusal);
    // Shown beside the box (a tip that the closing context menu takes away).
    if (!refusal.isEmpty() && way != "menu-paste") QCOMPARE(QToolTip::text(), refusal);
}

QTEST_MAIN(TestMoneyBox)
#include "test_moneybox.moc"

