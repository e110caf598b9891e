#pragma once
// An editor for a table whose first column is the key assigned by the
// database and whose other columns are texts, each typed into one field:
// the classes and the introducers. Described by data:
//
//     RecordEditorConfig c;
//     c.name = "frm班级处理";  c.table = "班级";  c.addCaption = "添加班级";
//     c.fields = {RecordField::line("txtName", "班级名称：", "班级名称"), …};  // columns 2… in table order
//     c.required = {"txtName", "txtBanZhuRen"};
//     c.requiredMessage = "班级名称与班主任是必填项目，请填写完整！";
//     c.nameField = "txtName";  c.addedMessage = "成功添加班级 ";
//     c.listWindow = "frm班级设置";
//     c.hooks = {{"frm幼儿信息处理", "cmbBanji", true, true}};
//     new RecordEditor(c, parent);
//
// Adding runs "Insert Into [table] Values(?,…)" in a transaction with the key
// left unbound; modifying updates the row whose key is the Tag, the values
// bound. Both show their message, refill the list window and run the hooks.
#include "EditorFrame.h"

#include <QStringList>
#include <QVector>

struct RecordField {
    enum class Kind { Line, Text, Choice };
    Kind kind = Kind::Line;
    QString name;      // objectName
    QString label;     // "班级名称："
    QString column;    // database column
    QStringList items; // Choice: the entries; the first is chosen on opening

    static RecordField line(const QString& name, const QString& label, const QString& column) {
        return {Kind::Line, name, label, column, {}};
    }
    static RecordField text(const QString& name, const QString& label, const QString& column) {
        return {Kind::Text, name, label, column, {}};
    }
    static RecordField choice(const QString& name, const QString& label, const QString& column,
                              const QStringList& items) {
        return {Kind::Choice, name, label, column, items};
    }
};

// After a save, append the name to a combo of an editor that is open.
struct OpenComboHook {
    QString window;
    QString combo;
    bool onAdd = true;
    bool onModify = false;
};

struct RecordEditorConfig {
    QString name;
    QString table;
    QString keyColumn = QStringLiteral("ID");
    QString addCaption;
    QVector<RecordField> fields;
    QStringList required;
    QString requiredMessage;
    QString nameField;
    QString addedMessage; // followed by the trimmed name
    QString modifiedMessage = QStringLiteral("修改成功。");
    QString okName = QStringLiteral("Command1");
    QString okCaption = QStringLiteral("确定(&O)");
    QString cancelName = QStringLiteral("Command2");
    QString cancelCaption = QStringLiteral("取消(&C)");
    bool enterMoves = true; // Enter moves through the fields; Enter in the last saves
    QString listWindow;     // refilled after a save when open
    QVector<OpenComboHook> hooks;
};

class RecordEditor : public EditorFrame {
    Q_OBJECT
public:
    explicit RecordEditor(const RecordEditorConfig& config, QWidget* parent = nullptr);
    QWidget* field(const QString& name) const;

protected:
    void loadRecord() override;
    bool validate() override;
    void store() override;

private:
    RecordEditorConfig m_config;
    QList<QWidget*> m_fields;
};
