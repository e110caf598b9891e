/*
 * Sets up three windows: the list of other income and expense, the editor of one such record, and
 * the small window that maintains the items. The editor offers the items by name and shows the
 * type belonging to the chosen one, which is saved with the record. Its settings button opens the
 * item window, and when that closes it makes an open editor read the items again. The windows find
 * one another through the names held in the constants below, not through pointers.
 */
#include "OtherIncomeWindows.h"

#include "OtherIncome.h"
#include "ui/DateBox.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>

namespace {
const QString listWindowName = QStringLiteral("frm其他收支");
const QString editorName = QStringLiteral("frm其他收支登记");
const QString itemWindowName = QStringLiteral("frm收支项目设置");

// A failed read gives an empty list, so the boxes can still be built without the items. Callers
// cannot tell this from a table that has none.
QStringList itemNamesOrNone() {
    try {
        return OtherIncome::itemNames();
    } catch (const db::Error&) {
        return {};
    }
}
} // namespace

// ---------------------------------------------------------------- the list

namespace {
PeriodListConfig otherPeriod() {
    PeriodListConfig p;
    // The choices are given as a function, so the item names are read from the database when it is
    // called, not when this configuration is built.
    p.fields = {PeriodField::choice(ListFilter::Item, QStringLiteral("cmbXiangMu"), QStringLiteral("收支项目："),
                                    [] { return QStringList{OtherIncome::allItems()} + itemNamesOrNone(); }),
                PeriodField::choice(
                    ListFilter::Choice, QStringLiteral("cmbLeiXing"), QStringLiteral("类型："),
                    [] { return QStringList{OtherIncome::allTypes()} + OtherIncome::types(); }, 70)};
    p.argument = ListFilter::Item;
    return p;
}
} // namespace

const ListDescription& OtherIncomeListWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("other");
        d.window = listWindowName;
        d.columns = {ListColumn::hiddenKey(),
                     ListColumn::of(QStringLiteral("日期"), 90),
                     ListColumn::of(QStringLiteral("收支项目"), 110).centered(),
                     ListColumn::of(QStringLiteral("类型"), 60).centered(),
                     ListColumn::of(QStringLiteral("金额"), 90).centered(),
                     ListColumn::of(QStringLiteral("备注"), 300)};
        d.reportNo = 5;
        d.exportTitle = QStringLiteral("其他收支信息记录表");
        d.filters = ListFilter::Period | ListFilter::Item;
        d.statement = [](const ListFilter& f) {
            // Replaces an empty filter text by the word for everything, because listStatement
            // drops a condition only for that word. An empty item becomes "全部项目" and an empty kind
            // "全部"; other texts pass unchanged.
            const auto orAll = [](const QString& text, const QString& all) {
                return text.trimmed().isEmpty() ? all : text;
            };
            return OtherIncome::listStatement(f.first, f.last, orAll(f.item, OtherIncome::allItems()),
                                              orAll(f.kind, OtherIncome::allTypes()));
        };
        return d;
    }();
    return d;
}

ListWindowConfig OtherIncomeListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("其他收支");
    c.listName = QStringLiteral("lvQiTaShouZhi");
    c.size = QSize(820, 480);
    c.editorName = editorName;
    // The same text as addCaption in OtherIncomeEditor::configuration(), by which the editor knows
    // that it is adding.
    c.addCaption = QStringLiteral("添加收支记录");
    c.modifyCaption = QStringLiteral("修改收支记录");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifyWithMessage;
    c.deleteQuestion = QStringLiteral("确认删除所选收记录信息吗？");
    c.deleteSql = Ledger::deleteSql(OtherIncome::table().table);
    c.buttons = {ListButton::add(QStringLiteral("  添加  ")),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

OtherIncomeListWindow::OtherIncomeListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), otherPeriod(), parent) {
    // A double-click on an empty list says so, as the modify button does.
    list()->viewport()->installEventFilter(this);
}

bool OtherIncomeListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a double-click on the list's viewport while the model has no rows is taken here, and
    // returning true ends its handling. With rows present the event goes on to ListWindow, so
    // openModify() is not called from here.
    if (watched == list()->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        model()->rowCount() == 0) {
        openModify();
        return true;
    }
    return ListWindow::eventFilter(watched, event);
}

void OtherIncomeListWindow::列出其他收支(const QString& 开始日期, const QString& 结束日期, const QString& 项目) {
    fillPeriod(开始日期, 结束日期, 项目);
}

// -------------------------------------------------------------- the editor

LedgerEditorConfig OtherIncomeEditor::configuration() {
    LedgerEditorConfig c;
    c.name = editorName;
    c.designCaption = QStringLiteral("其他收支");
    c.addCaption = QStringLiteral("添加收支记录");
    c.table = &OtherIncome::table();
    c.addedMessage = QStringLiteral("成功添加其他收支记录");
    c.listWindow = listWindowName;
    return c;
}

// Fields are added in the order in which they are shown and later filled. The item box starts
// without entries and gets them near the end, before its signals are connected.
OtherIncomeEditor::OtherIncomeEditor(QWidget* parent) : LedgerEditor(configuration(), parent) {
    resize(460, 320);
    addDate();
    m_item = addComboBox(QStringLiteral("cmbXiangMu"), QStringLiteral("收支项目："), {},
                         QStringLiteral("收支项目"));
    setLabelBold(m_item);
    auto* settings = new QPushButton(QStringLiteral("设置"), this);
    settings->setObjectName(QStringLiteral("Command1"));
    settings->setAutoDefault(false);
    // Puts the button in column 2 of the form's last row, the one just added for the item box. It
    // has to stay ahead of the next add call, which would make another row the last.
    form()->addWidget(settings, form()->rowCount() - 1, 2);
    connect(settings, &QPushButton::clicked, this, [this] { Windows::openModal(itemWindowName, this); });

    m_type = addLineEdit(QStringLiteral("txtLeiXing"), QStringLiteral("类型："), QStringLiteral("类型"));
    // The type follows from the item, so it cannot be typed in. It is still a bound field, so its
    // text is saved to the column 类型 along with the others.
    m_type->setReadOnly(true);
    QPalette grey = m_type->palette();
    // The window's own colour as background marks the field as not editable.
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    m_type->setPalette(grey);
    m_type->setFocusPolicy(Qt::NoFocus);

    m_amount = addMoney(QStringLiteral("txtJine"), QStringLiteral("金额："), QStringLiteral("金额"));
    setLabelBold(m_amount);
    QPlainTextEdit* remark = addRemark();
    m_amount->setNextOnEnter(remark);
    chainEnter({remark});
    addButtons(QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCancel"),
               QStringLiteral("取消(&C)"));

    // Comes before the connects below, so filling the box and clearing its selection do not look
    // up a type while the window is being built.
    列出收支项目();
    connect(m_item, &QComboBox::currentIndexChanged, this, [this] { 显示类型(); });
    // currentIndexChanged stays silent when the entry already chosen is picked again; activated
    // does not. Picking it again therefore repeats the lookup, for example after one that failed.
    connect(m_item, &QComboBox::activated, this, [this] { 显示类型(); });
}

void OtherIncomeEditor::列出收支项目() {
    const QStringList names = itemNamesOrNone();
    // When no names could be read, the old entries stay in the box instead of being emptied.
    if (!names.isEmpty()) {
        m_item->clear();
        m_item->addItems(names);
    }
    // Comes last because Qt selects the first entry when items are added to an empty box. The
    // earlier choice is dropped in every case, also when the entries were kept. Once the
    // constructor has connected the box, such a change of index also runs 显示类型.
    m_item->setCurrentIndex(-1);
}

void OtherIncomeEditor::显示类型() {
    try {
        // A name without an item, such as the empty text when nothing is chosen, clears the type,
        // so the type of an earlier choice does not remain.
        m_type->setText(OtherIncome::itemType(m_item->currentText()).value_or(QString()));
    } catch (const db::Error&) {
        // The type stays as it is.
    }
}

bool OtherIncomeEditor::validate() {
    // One message covers both required fields. The text is tested besides the index because an
    // item's name may itself be blank.
    if (!m_amount->amount() || m_item->currentIndex() < 0 || m_item->currentText().trimmed().isEmpty()) {
        Msg::error(this, OtherIncome::requiredMessage());
        return false;
    }
    return true;
}

// ----------------------------------------------------------- the item window

ListWindowConfig IncomeItemWindow::configuration() {
    ListWindowConfig c;
    c.name = itemWindowName;
    c.caption = QStringLiteral("收支项目设置");
    c.listName = QStringLiteral("lvXiangMu");
    c.size = QSize(520, 360);
    c.columns = {ListColumn::hiddenKey(), ListColumn::of(QStringLiteral("项目名称"), 160),
                 ListColumn::of(QStringLiteral("类型"), 80).centered()};
    // The window has no period or other filter, so the list shows the whole item table.
    c.query = [](ListWindow&) { return OtherIncome::itemsStatement(); };
    c.deleteQuestion = QStringLiteral("确认删除所选收支项目吗？");
    // Ends at the open bracket in the same form as Ledger::deleteSql, ready for the keys of the
    // selected rows.
    c.deleteSql = QStringLiteral("Delete  from [收支项目] WHERE [ID] IN (");
    return c;
}

IncomeItemWindow::IncomeItemWindow(QWidget* parent) : ListWindow(configuration(), parent) {
    // No toolbar: the window's buttons sit beside the new item's fields.
    toolBar()->hide();
    // The line is looked up by its object name, and nothing happens if there is none.
    if (auto* line = findChild<QFrame*>(QStringLiteral("Line1"))) line->hide();
    FilterBar* bar = filterBar();
    m_name = bar->addLineEdit(QStringLiteral("txtName"), QStringLiteral("项目名称："), 120);
    m_type =
        bar->addComboBox(QStringLiteral("cmbLeiXing"), QStringLiteral("类型："), OtherIncome::types(), 70);
    // Puts a button into the filter bar under an empty label. Without setAutoDefault(false),
    // QDialog could let Enter in the name field press one of these buttons.
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addField(QString(), b);
        return b;
    };
    connect(button(QStringLiteral("cmdAdd"), QStringLiteral("增加")), &QPushButton::clicked, this,
            [this] { 增加项目(); });
    connect(button(QStringLiteral("cmdDelete"), QStringLiteral("删除")), &QPushButton::clicked, this,
            [this] { deleteSelected(); });
    // QDialog::reject ends in done(), so leaving by this button also refreshes an open editor.
    connect(button(QStringLiteral("cmdCancel"), QStringLiteral("退出(&C)")), &QPushButton::clicked, this,
            &QDialog::reject);
    m_type->setCurrentIndex(0);
}

void IncomeItemWindow::增加项目() {
    // Trimmed once here, so the check for a taken name and the insert work with the same text: "
    // 房租 " is checked and stored as "房租".
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Msg::error(this, QStringLiteral("项目名称是必填项，请填写完整！"));
        return;
    }
    bool exists = true;
    try {
        exists = OtherIncome::itemExists(name);
    } catch (const db::Error&) {
        // A check that fails refuses the name as a taken one.
    }
    if (exists) {
        Msg::error(this, QStringLiteral("该项目名称已经存在，请更换一个名称！"));
        return;
    }
    try {
        OtherIncome::addItem(name, m_type->currentText());
    } catch (const db::Error& e) {
        // The fields keep what was entered, so the user can try again without typing it anew.
        Msg::failure(this, QStringLiteral("添加收支项目"), e.message());
        return;
    }
    Msg::info(this, QStringLiteral("成功添加收支项目"));
    // The fields are reset only after a successful insert, with the type back at "收入", the first
    // entry.
    refill();
    m_type->setCurrentIndex(0);
    m_name->clear();
}

void IncomeItemWindow::done(int result) {
    // Runs however the window is closed through done(), and also when no item was changed. The
    // editor is found by name, and the cast gives null if none is open. An open editor loses its
    // chosen item in the process, so the user has to choose again.
    if (auto* editor = qobject_cast<OtherIncomeEditor*>(Windows::findOpen(editorName)))
        editor->列出收支项目();
    ListWindow::done(result);
}
