#pragma once
// The named standards: fee standards (收费标准, ten fee items) and salary
// standards (工资标准, four salary items). Both tables hold a name, the
// item amounts and their total; a standard is identified by its name. One
// description per kind drives the reads and writes below and the list and
// editor windows (StandardsWindows.h). No widgets here.
#include "data/Database.h"
#include "data/LoadedRow.h"

#include <QStringList>
#include <optional>

struct StandardKind {
    QString table;       // 收费标准
    QStringList items;   // the item columns, in table order
    QString totalColumn; // 费用总计
    QString word;        // "收费标准", as the messages name the kind

    // The list window and its editor.
    QString listWindow;    // frm收费标准
    QString listCaption;   // 收费标准设置
    QString listView;      // lvShouFei
    QString editorWindow;  // frm收费标准设置
    QString addCaption;    // 添加收费标准
    QString modifyCaption; // 修改收费标准
    QString totalLabel;    // 该标准费用总计：
    QString deleteQuestion;
    // The record editor whose choice list receives a newly added name.
    QString ownerEditor;
    QString ownerCombo;

    static const StandardKind& fees();
    static const StandardKind& salaries();
};

namespace Standards {

// "标准名称是必填项目，请填写完整！"
QString requiredMessage();
// "收费标准 " + name + " 是已存在的标准，是否将当前设置的信息覆盖旧的数据？"
QString overwriteQuestion(const StandardKind& kind, const QString& name);
// The description of a save whose amounts cannot be read as numbers.
QString unreadableAmountMessage();

// "SELECT * FROM [收费标准]"
db::Statement all(const StandardKind& kind);

// Whether a standard of that name exists; a failed look-up counts as yes.
bool exists(const StandardKind& kind, const QString& name);

// The standard's row (one row, or none).
db::Result read(const StandardKind& kind, const QString& name);

// The amounts as the editor holds them: one text per item ("￥1200.00",
// "1200"); all must be readable, otherwise db::Error with
// unreadableAmountMessage().
QList<double> amounts(const QStringList& texts);
// The total of a label text such as "￥1500.00 元".
double totalOfLabel(const QString& label);

// "Insert Into [收费标准] Values(?,…)": the name, the amounts, the total.
void insert(const StandardKind& kind, const QString& name, const QList<double>& amounts, double total);
// The same insert on an open connection, inside the caller's transaction.
void insertRow(db::Connection& conn, const StandardKind& kind, const QString& name,
               const QList<double>& amounts, double total);
// Sets the amounts and the total of the standard of that name; given the
// row as the editor read it, only while it is still as read (db::LoadedRow).
void update(const StandardKind& kind, const QString& name, const QList<double>& amounts, double total,
            const db::LoadedRow& asLoaded = {});

} // namespace Standards
