/*
 * Describes the class list and the class editor as configuration data, which their constructors
 * pass to the base classes ListWindow and RecordEditor. The two windows refer to each other by
 * name, so a name changed in one configuration must be changed in the other.
 */
#include "Classes.h"

ListWindowConfig ClassListWindow::configuration() {
    ListWindowConfig c;
    c.name = QStringLiteral("frm班级设置");
    c.caption = QStringLiteral("班级设置");
    c.listName = QStringLiteral("lvBanJi");
    c.size = QSize(640, 420);
    // The last column is headed 简要描述 but takes its values from 描述.
    c.columns = {ListColumn::number(), ListColumn::of(QStringLiteral("班级名称"), 140),
                 ListColumn::of(QStringLiteral("班主任"), 100),
                 ListColumn::of(QStringLiteral("简要描述"), 320).from(QStringLiteral("描述"))};
    c.query = [](ListWindow&) { return db::Statement("SELECT * FROM [班级]"); };
    c.keepWhenEmpty = true;
    c.editorName = QStringLiteral("frm班级处理");
    c.addCaption = QStringLiteral("添加班级");
    c.modifyCaption = QStringLiteral("修改班级");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选班级吗？");
    // The text stops after the opening bracket: the ids and the closing bracket have to be added
    // before it can run.
    c.deleteSql = QStringLiteral("Delete from [班级] WHERE [ID] IN (");
    c.buttons = {ListButton::add(QStringLiteral("  添加  ")), ListButton::modify(), ListButton::remove(),
                 ListButton::separator(), ListButton::exit()};
    return c;
}

ClassListWindow::ClassListWindow(QWidget* parent) : ListWindow(configuration(), parent) {}

void ClassListWindow::列出班级() {
    refill();
}
void ClassListWindow::删除班级() {
    deleteSelected();
}

RecordEditorConfig ClassEditor::configuration() {
    RecordEditorConfig c;
    c.name = QStringLiteral("frm班级处理");
    c.table = QStringLiteral("班级");
    c.addCaption = QStringLiteral("添加班级");
    c.fields = {RecordField::line(QStringLiteral("txtName"), QStringLiteral("班级名称："),
                                  QStringLiteral("班级名称")),
                RecordField::line(QStringLiteral("txtBanZhuRen"), QStringLiteral("班主任："),
                                  QStringLiteral("班主任")),
                RecordField::text(QStringLiteral("txtMiaoShu"), QStringLiteral("简要描述："),
                                  QStringLiteral("描述"))};
    // These are field names from c.fields, not column names. txtMiaoShu is left out, so a class
    // can be saved without a description.
    c.required = {QStringLiteral("txtBanZhuRen"), QStringLiteral("txtName")};
    c.requiredMessage = QStringLiteral("班级名称与班主任是必填项目，请填写完整！");
    c.nameField = QStringLiteral("txtName");
    c.addedMessage = QStringLiteral("成功添加班级 ");
    c.listWindow = QStringLiteral("frm班级设置");
    for (const QString& combo : ClassHooks::classCombos)
        c.hooks.append({ClassHooks::childEditor, combo, true, true});
    return c;
}

ClassEditor::ClassEditor(QWidget* parent) : RecordEditor(configuration(), parent) {}
