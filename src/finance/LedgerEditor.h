#pragma once
// The editor of one money record (a commission, an other income or expense,
// a loan): a date picker, the module's own fields, a money box and a
// multi-line remark, each bound to its column. Adding inserts the fields'
// values at their columns' positions; modifying reads the row of the Tag on
// first activation and writes them back; both show their message, refill
// the list window and close. A module adds its fields and its checks:
//
//     LedgerEditorConfig c;
//     c.name = "frm支付佣金登记";  c.designCaption = "支付佣金";
//     c.addCaption = "添加支付记录";  c.table = &Commissions::table();
//     c.addedMessage = "成功添加支付佣金记录";  c.listWindow = "frm支付佣金";
//     … addDate(); combo = addComboBox(…, "介绍人姓名"); money = addMoney(…); remark = addRemark();
#include "LedgerRecords.h"
#include "ui/list/EditorFrame.h"

class MoneyBox;
class DateBox;

struct LedgerEditorConfig {
    QString name;          // objectName
    QString designCaption; // the caption before the list window sets one
    QString addCaption;    // the caption that means adding
    const LedgerTable* table = nullptr;
    QString addedMessage;
    QString modifiedMessage = QStringLiteral("修改成功。");
    QString listWindow; // refilled after a save when open
};

class LedgerEditor : public EditorFrame {
    Q_OBJECT
public:
    explicit LedgerEditor(const LedgerEditorConfig& config, QWidget* parent = nullptr);
    const LedgerEditorConfig& config() const { return m_config; }

    // The values of the table's columns from the bound fields, in column
    // order: a date as "yyyy-mm-dd", an amount as a number (null when it
    // cannot be read), a text trimmed; null for a column without a field.
    QVariantList values() const;

protected:
    // DTPRiQi "日期：", today.
    DateBox* addDate(const QString& column = QStringLiteral("日期"));
    MoneyBox* addMoney(const QString& name, const QString& label, const QString& column);
    // txtBeiZhu "备注：": multi-line, selects its text on focus.
    QPlainTextEdit* addRemark(const QString& column = QStringLiteral("备注"));
    // The label of a field in bold.
    void setLabelBold(QWidget* field);

    // Puts the row's values into the bound fields, in the order they were
    // added; then loaded(row).
    void loadRecord() override;
    virtual void loaded(const db::Result&) {}
    void store() override;

private:
    LedgerEditorConfig m_config;
};
