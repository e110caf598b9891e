#pragma once
#include <QDialog>

// frmAbout
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    static QString title() { return QStringLiteral("澄林幼儿园管理系统"); }
    // The platform's system-information program, or empty when none is installed.
    static QString systemInfoProgram();
    void StartSysInfo();
};
