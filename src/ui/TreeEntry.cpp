/*
 * Builds the shared frame of a tree-and-form window in stages. The constructor makes the tree and
 * an empty form grid, the caller fills the grid and may add a save footer, and finish() puts both
 * halves into the dialog's layout.
 */
#include "TreeEntry.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TreeEntry::TreeEntry(QDialog* d, const GroupTreeConfig& config, Picked picked) : dialog(d) {
    tree = new GroupTree(config, dialog);
    tree->setObjectName(QStringLiteral("tv"));
    tree->setMinimumWidth(180);
    // The dialog is the connection's context, so the callback is dropped with it and may capture
    // the dialog's this.
    QObject::connect(tree, &GroupTree::memberPicked, dialog, std::move(picked));
    form = new QWidget(dialog);
    grid = new QGridLayout(form);
}

TreeEntry::Footer TreeEntry::addSaveFooter(int row, const std::function<void()>& save) {
    auto* exitAfterSave = new QCheckBox(QStringLiteral("保存后退出本窗口"), form);
    exitAfterSave->setObjectName(QStringLiteral("Check1"));
    auto* saveButton = new QPushButton(QStringLiteral("保存(&S)"), form);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), form);
    cancel->setObjectName(QStringLiteral("Command3"));
    // Push buttons in a dialog are auto-default otherwise, and Enter in a field could press one.
    saveButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* foot = new QHBoxLayout;
    foot->addWidget(exitAfterSave);
    foot->addStretch(1);
    foot->addWidget(saveButton);
    foot->addWidget(cancel);
    grid->addLayout(foot, row, 0, 1, 4);
    QObject::connect(saveButton, &QPushButton::clicked, dialog, save);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {exitAfterSave, saveButton};
}

void TreeEntry::finish() {
    auto* splitter = new QSplitter(dialog);
    splitter->addWidget(tree);
    splitter->addWidget(form);
    // Only the form has a stretch factor, so extra window width goes to it.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(splitter);
}
