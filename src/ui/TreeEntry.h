#pragma once
// The entry windows that pick a member from a group tree on the left and
// fill a form on the right (fees, salary payments, health checks):
//
//     TreeEntry parts(this, GroupTreeConfig::classes(),
//                     [this](const QString& number, const QString& name) { 选择幼儿(number, name); });
//     … fields into parts.grid …
//     auto footer = parts.addSaveFooter(row++, [this] { 保存(); });   // where the window has one
//     parts.finish();
#include "GroupTree.h"

#include <functional>

class QCheckBox;
class QDialog;
class QGridLayout;
class QPushButton;

struct TreeEntry {
    using Picked = std::function<void(const QString& number, const QString& name)>;
    TreeEntry(QDialog* dialog, const GroupTreeConfig& config, Picked picked);

    struct Footer {
        QCheckBox* exitAfterSave; // "保存后退出本窗口" (Check1)
        QPushButton* save;        // "保存(&S)" (cmdSave)
    };
    // "保存后退出本窗口", "保存(&S)" and "取消(&C)" (Command3, closes) across one row of the form.
    Footer addSaveFooter(int row, const std::function<void()>& save);
    // Puts the tree and the form side by side in the window; called last.
    void finish();

    QDialog* dialog;
    GroupTree* tree; // "tv"
    QWidget* form;
    QGridLayout* grid;
};
