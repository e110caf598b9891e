#pragma once
// The classes: the list window frm班级设置 and the editor frm班级处理.
#include "ui/list/ListWindow.h"
#include "ui/list/RecordEditor.h"

class ClassListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit ClassListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();

    // (Re)fills the list; called when the window opens and after every save.
    void 列出班级();
    void 删除班级();
};

class ClassEditor : public RecordEditor {
    Q_OBJECT
public:
    explicit ClassEditor(QWidget* parent = nullptr);
    static RecordEditorConfig configuration();
};

// The child editor's class combo (cmbInfo(2)), which a saved class name is
// appended to; a combo named cmbBanji in that window is served as well.
namespace ClassHooks {
inline const QString childEditor = QStringLiteral("frm幼儿信息处理");
inline const QStringList classCombos = {QStringLiteral("cmbInfo(2)"), QStringLiteral("cmbBanji")};
} // namespace ClassHooks
