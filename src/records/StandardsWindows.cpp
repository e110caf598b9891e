/*
 * Provides one list window and one editor that take their captions, columns and messages from a
 * StandardKind, so fee and salary standards share the same code. In the editor each money box
 * recalculates the total label as it changes, and saving reads the total back from that label.
 * validate() has to run before store(), since it decides whether an added name is a new row or
 * overwrites an existing one. After a save the editor refreshes the list window if there is one.
 */
#include "StandardsWindows.h"

#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/list/OpenEditors.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

ListWindowConfig StandardListWindow::configuration(const StandardKind& kind) {
    ListWindowConfig c;
    c.name = kind.listWindow;
    c.caption = kind.listCaption;
    c.listName = kind.listView;
    // More than four items need the wide window: the four salary items get 620, a longer fee list
    // 900.
    c.size = QSize(kind.items.size() > 4 ? 900 : 620, 420);
    c.columns = {ListColumn::number(), ListColumn::of(QStringLiteral("标准名称"), 120)};
    for (const QString& item : kind.items)
        c.columns << ListColumn::of(item, 72).right();
    c.columns << ListColumn::of(kind.totalColumn, 80).right();
    c.keyField = QStringLiteral("标准名称");
    // The key is the standard's name, not a number.
    c.textKeys = true;
    // Captures the kind by reference, as m_kind also does, so it must outlive the window. The two
    // built-in kinds are function statics and do.
    c.query = [&kind](ListWindow&) { return Standards::all(kind); };
    c.keepWhenEmpty = true;
    c.editorName = kind.editorWindow;
    c.addCaption = kind.addCaption;
    c.modifyCaption = kind.modifyCaption;
    c.doubleClick = ListWindowConfig::DoubleClick::ModifyWithMessage;
    c.deleteQuestion = kind.deleteQuestion;
    c.deleteSql = QStringLiteral("Delete from [%1] WHERE [标准名称] IN (").arg(kind.table);
    c.buttons = {ListButton::add(), ListButton::modify(), ListButton::remove(), ListButton::separator(),
                 ListButton::exit()};
    return c;
}

// The base class is built before m_kind is set, which is why configuration() is static and gets
// the kind as an argument.
StandardListWindow::StandardListWindow(const StandardKind& kind, QWidget* parent)
    : ListWindow(configuration(kind), parent), m_kind(kind) {
    // A tree view receives its mouse events on the viewport, so a filter on the view itself would
    // miss the double-click.
    list()->viewport()->installEventFilter(this);
}

bool StandardListWindow::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on an empty list says so, as the modify button does.
    if (watched == list()->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        model()->rowCount() == 0) {
        openModify();
        return true;
    }
    return ListWindow::eventFilter(watched, event);
}

void StandardListWindow::updateRow(const QString& name, const QStringList& amountTexts, double total) {
    const int row = model()->rowOfKey(name);
    if (row < 0) return;
    for (int i = 0; i < m_kind.items.size() && i < amountTexts.size(); ++i) {
        // The cells hold plain numbers: "￥1200.00" from the editor becomes "1200.00".
        QString bare = amountTexts.at(i).trimmed();
        bare.remove(QChar(0xFFE5));
        model()->setValue(row, model()->columnOf(m_kind.items.at(i)), bare);
    }
    model()->setValue(row, model()->columnOf(m_kind.totalColumn), total);
}

StandardEditor::StandardEditor(const StandardKind& kind, QWidget* parent)
    : EditorFrame(kind.addCaption, parent), m_kind(kind) {
    setObjectName(kind.editorWindow);
    m_name =
        addLineEdit(QStringLiteral("txtInfo(0)"), QStringLiteral("标准名称："), QStringLiteral("标准名称"));
    for (int i = 0; i < kind.items.size(); ++i) {
        auto* box = new MoneyBox(this);
        box->setObjectName(QStringLiteral("txtInfo(%1)").arg(i + 1));
        addRow(kind.items.at(i) + QStringLiteral("："), box, kind.items.at(i));
        // textChanged also fires when the program sets the text, so filling the boxes in
        // loadRecord() brings the total up to date too.
        connect(box, &QLineEdit::textChanged, this, [this] { 计算总计(); });
        m_items << box;
    }
    m_total = new QLabel(Money::totalText(0), this);
    m_total->setObjectName(QStringLiteral("lbAll"));
    addRow(kind.totalLabel, m_total);
    addButtons(QStringLiteral("Command1"), QStringLiteral("确定(&O)"), QStringLiteral("Command2"),
               QStringLiteral("取消(&C)"));
}

QStringList StandardEditor::amountTexts() const {
    QStringList texts;
    for (const MoneyBox* box : m_items)
        texts << box->text();
    return texts;
}

// An unreadable box counts as 0 while typing: 3000, 200, 500 and an empty box show a total of
// 3700. The strict check comes in store().
void StandardEditor::计算总计() {
    double sum = 0;
    for (const MoneyBox* box : m_items)
        sum += box->amountOrZero();
    m_total->setText(Money::totalText(sum));
}

void StandardEditor::loadRecord() {
    // The name is the key of the update, so it cannot be edited for an existing standard.
    m_name->setReadOnly(true);
    db::Result row = Standards::read(m_kind, tag().trimmed());
    keepAsLoaded(row);
    if (row.rowCount() == 0) return;
    m_name->setText(row.text(QStringLiteral("标准名称")));
    for (MoneyBox* box : m_items)
        box->setAmount(row.value(box->property("Tag").toString()).toDouble());
}

bool StandardEditor::validate() {
    if (!requireFilled({m_name}, Standards::requiredMessage())) return false;
    // Reset on each attempt, so that a yes given for one name does not carry over to another name
    // typed after a failed save.
    m_overwrite = false;
    if (isAdding()) {
        const QString name = m_name->text().trimmed();
        if (Standards::exists(m_kind, name)) {
            if (!Msg::question(this, Standards::overwriteQuestion(m_kind, name))) return false;
            m_overwrite = true;
        }
    }
    return true;
}

void StandardEditor::store() {
    const QString name = m_name->text().trimmed();
    // Throws if a text is not a number. It stands before the database calls, so nothing has been
    // written by then.
    const QList<double> amounts = Standards::amounts(amountTexts());
    const double total = Standards::totalOfLabel(m_total->text());
    auto* list = qobject_cast<StandardListWindow*>(openListWindow(m_kind.listWindow));
    if (isAdding() && !m_overwrite) {
        Standards::insert(m_kind, name, amounts, total);
        if (list) list->refill();
        appendToOpenCombo(m_kind.ownerEditor, m_kind.ownerCombo, name);
        Msg::info(this, QStringLiteral("成功添加") + m_kind.word + QLatin1Char(' ') + name);
    } else {
        // Serves both an edited standard and an added one whose name the clerk agreed to
        // overwrite. The row already exists in either case, so only its amounts are changed in the
        // list.
        Standards::update(m_kind, name, amounts, total, asLoaded());
        if (list) list->updateRow(name, amountTexts(), total);
        Msg::info(this, QStringLiteral("修改成功。"));
    }
}
