#pragma once
// The introducers: the list window frm介绍人信息 and the editor frm介绍人处理.
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"
#include "ui/list/RecordEditor.h"

class IntroducerListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit IntroducerListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report introducers" know it.
    static const ListDescription& description();

    void 列出介绍人();
    void 删除介绍人();
};

class IntroducerEditor : public RecordEditor {
    Q_OBJECT
public:
    explicit IntroducerEditor(QWidget* parent = nullptr);
    static RecordEditorConfig configuration();
};

// The child editor's introducer combo, which a newly added name is appended to.
namespace IntroducerHooks {
inline const QString childEditor = QStringLiteral("frm幼儿信息处理");
inline const QString introducerCombo = QStringLiteral("cmbInfo(3)");
} // namespace IntroducerHooks
