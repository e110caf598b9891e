/*
 * Describes the introducer list and its editor as configuration, leaving the behaviour to
 * ListWindow and RecordEditor. description() holds what the list shares with its report and
 * export, and configuration() extends it with the window's captions, buttons and delete statement.
 * List and editor refer to each other by window name, so the names given in the two configurations
 * must stay the same on both sides.
 */
#include "Introducers.h"

namespace {
const char* const allIntroducers = "SELECT * FROM [介绍人]";
}

const ListDescription& IntroducerListWindow::description() {
    // Built by the lambda on the first call; later calls return the same object, so references to
    // it stay valid.
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("introducers");
        d.window = QStringLiteral("frm介绍人信息");
        d.columns = {ListColumn::number(),
                     ListColumn::of(QStringLiteral("姓名"), 90),
                     ListColumn::of(QStringLiteral("性别"), 50).centered(),
                     ListColumn::of(QStringLiteral("联系电话"), 110),
                     ListColumn::of(QStringLiteral("家庭住址"), 200),
                     ListColumn::of(QStringLiteral("备注"), 200)};
        d.reportNo = 3;
        d.exportTitle = QStringLiteral("介绍人基本信息");
        // The filter is ignored: the list shows the whole table.
        d.statement = [](const ListFilter&) { return db::Statement(allIntroducers); };
        return d;
    }();
    return d;
}

ListWindowConfig IntroducerListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c = d.config();
    c.caption = QStringLiteral("介绍人信息");
    c.listName = QStringLiteral("lvJieShaoRen");
    c.size = QSize(760, 440);
    // Asks description() again at each query, so the lambda needs no capture and cannot outlive
    // what it uses.
    c.query = [](ListWindow&) { return description().statement({}); };
    c.keepWhenEmpty = true;
    c.editorName = QStringLiteral("frm介绍人处理");
    c.addCaption = QStringLiteral("添加介绍人");
    c.modifyCaption = QStringLiteral("修改介绍人");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选介绍人吗？");
    // Left open after the bracket, so the keys of the rows to delete and the closing bracket must
    // be appended before it runs.
    c.deleteSql = QStringLiteral("Delete from [介绍人] WHERE [ID] IN (");
    c.buttons = {ListButton::add(),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo).with(d.statement({})),
                 ListButton::exportList(d.exportTitle).with(d.statement({})),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

// configuration() is static, so it can be called here before the base class exists.
IntroducerListWindow::IntroducerListWindow(QWidget* parent) : ListWindow(configuration(), parent) {}

void IntroducerListWindow::列出介绍人() {
    refill();
}
void IntroducerListWindow::删除介绍人() {
    deleteSelected();
}

RecordEditorConfig IntroducerEditor::configuration() {
    RecordEditorConfig c;
    c.name = QStringLiteral("frm介绍人处理");
    c.table = QStringLiteral("介绍人");
    c.addCaption = QStringLiteral("添加介绍人");
    c.fields = {
        RecordField::line(QStringLiteral("txtName"), QStringLiteral("姓名："), QStringLiteral("姓名")),
        RecordField::choice(QStringLiteral("Combo1"), QStringLiteral("性别："), QStringLiteral("性别"),
                            {QStringLiteral("男"), QStringLiteral("女")}),
        RecordField::line(QStringLiteral("txtTel"), QStringLiteral("联系电话："), QStringLiteral("联系电话")),
        RecordField::line(QStringLiteral("txtAddr"), QStringLiteral("家庭住址："),
                          QStringLiteral("家庭住址")),
        RecordField::text(QStringLiteral("txtMiaoShu"), QStringLiteral("备注："), QStringLiteral("备注"))};
    // Refers to the control name given in the fields above, not to the table column; nameField
    // below does the same. Renaming the control means changing all of them.
    c.required = {QStringLiteral("txtName")};
    c.requiredMessage = QStringLiteral("介绍人姓名是必填项目，请填写完整！");
    c.nameField = QStringLiteral("txtName");
    c.addedMessage = QStringLiteral("成功添加介绍人 ");
    c.okCaption = QStringLiteral("确定");
    c.cancelCaption = QStringLiteral("取消");
    c.listWindow = QStringLiteral("frm介绍人信息");
    // The target is addressed by window and control name, so renaming either in the child editor
    // has to be followed in IntroducerHooks.
    c.hooks = {{IntroducerHooks::childEditor, IntroducerHooks::introducerCombo, true, false}};
    return c;
}

IntroducerEditor::IntroducerEditor(QWidget* parent) : RecordEditor(configuration(), parent) {}
