/*
 * Sets up the loan list and the loan editor by filling in configurations that the shared list and
 * editor classes carry out. The list window, its report and its export take their columns and
 * statement from description(), and configuration() reuses its report number and title for the
 * buttons. The list knows the editor by the name in editorName, and the editor finds the list to
 * refill through listWindowName. The editor adds its own fields and the check of type and amount.
 */
#include "LoanWindows.h"

#include "Loans.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/list/FilterBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const QString listWindowName = QStringLiteral("frm借贷登记");
const QString editorName = QStringLiteral("frm借贷登记记录");
} // namespace

namespace {
PeriodListConfig loanPeriod() {
    PeriodListConfig p;
    // The box offers "所有类型" first and then the four loan types. The choice is kept as
    // ListFilter::Item, the member that the statement in description() reads.
    p.fields = {PeriodField::choice(ListFilter::Item, QStringLiteral("cmbJieDai"), QStringLiteral("借贷类型："),
                                    [] { return QStringList{Loans::allTypes()} + Loans::借贷类型(); }, 90)};
    p.argument = ListFilter::Item;
    return p;
}
} // namespace

const ListDescription& LoanListWindow::description() {
    // Built on the first call and shared by reference afterwards, so the callers see one and the
    // same description.
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("loans");
        d.window = listWindowName;
        d.columns = {ListColumn::hiddenKey(),
                     ListColumn::of(QStringLiteral("日期"), 90),
                     ListColumn::of(QStringLiteral("借贷类型"), 70).centered(),
                     ListColumn::of(QStringLiteral("金额"), 90).centered(),
                     ListColumn::of(QStringLiteral("相关人员"), 100).centered(),
                     ListColumn::of(QStringLiteral("备注"), 300)};
        d.reportNo = 4;
        d.exportTitle = QStringLiteral("借贷信息记录表");
        d.filters = ListFilter::Period | ListFilter::Item;
        d.statement = [](const ListFilter& f) {
            // Loans::listStatement drops its type condition only for "所有类型". An empty type passed
            // on as it is would be compared with the column and find just the rows whose type is
            // empty.
            return Loans::listStatement(f.first, f.last, f.item.trimmed().isEmpty() ? Loans::allTypes() : f.item);
        };
        return d;
    }();
    return d;
}

ListWindowConfig LoanListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("借贷登记");
    c.listName = QStringLiteral("lvJieDai");
    c.size = QSize(820, 480);
    c.editorName = editorName;
    // The same text as addCaption in LoanEditor::configuration(). The editor takes this caption to
    // mean adding, so the two have to be changed together.
    c.addCaption = QStringLiteral("添加借贷记录");
    c.modifyCaption = QStringLiteral("修改借贷记录");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选借贷记录信息吗？");
    c.deleteSql = Ledger::deleteSql(Loans::table().table);
    c.buttons = {ListButton::add(QStringLiteral("  增加  ")),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

LoanListWindow::LoanListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), loanPeriod(), parent) {}

void LoanListWindow::列出借贷登记(const QString& 开始日期, const QString& 结束日期, const QString& 类型) {
    fillPeriod(开始日期, 结束日期, 类型);
}

LedgerEditorConfig LoanEditor::configuration() {
    LedgerEditorConfig c;
    c.name = editorName;
    c.designCaption = QStringLiteral("借贷登记");
    c.addCaption = QStringLiteral("添加借贷记录");
    // The pointer stays valid because Loans::table() returns a static object.
    c.table = &Loans::table();
    c.addedMessage = QStringLiteral("成功添加借贷记录");
    c.listWindow = listWindowName;
    return c;
}

// The order of the calls below is the order in which the fields are filled when a record is
// loaded. The last argument of each field is its column and has to match a name in Loans::table(),
// or values() gives null for that column.
LoanEditor::LoanEditor(QWidget* parent) : LedgerEditor(configuration(), parent) {
    resize(440, 320);
    addDate();
    m_type = addComboBox(QStringLiteral("cmbJieDai"), QStringLiteral("借贷类型："), Loans::借贷类型(),
                         QStringLiteral("借贷类型"));
    // Nothing is preselected, so the user has to choose a type; validate() tests for this -1.
    m_type->setCurrentIndex(-1);
    setLabelBold(m_type);
    m_amount = addMoney(QStringLiteral("txtJine"), QStringLiteral("金额："), QStringLiteral("金额"));
    setLabelBold(m_amount);
    QLineEdit* person =
        addLineEdit(QStringLiteral("txtRenYuan"), QStringLiteral("相关人员："), QStringLiteral("相关人员"));
    QPlainTextEdit* remark = addRemark();
    // Enter leads from the amount to the person, and chainEnter takes it on from there to the
    // remark.
    m_amount->setNextOnEnter(person);
    chainEnter({person, remark});
    addButtons(QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCancel"),
               QStringLiteral("取消(&C)"));
}

// The type is checked first, so one message appears even when both are missing. For the amount
// only its presence counts: a 0 that the box can read passes.
bool LoanEditor::validate() {
    if (m_type->currentIndex() < 0) {
        Msg::error(this, Loans::typeRequiredMessage());
        return false;
    }
    if (!m_amount->amount()) {
        Msg::error(this, Loans::amountRequiredMessage());
        return false;
    }
    return true;
}
