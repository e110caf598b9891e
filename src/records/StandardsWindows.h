#pragma once
// The list and editor windows of the fee standards (frm收费标准,
// frm收费标准设置) and the salary standards (frm工资标准,
// frm工资标准设置): one list window and one editor, each configured by a
// StandardKind.
#include "Standards.h"
#include "ui/list/EditorFrame.h"
#include "ui/list/ListWindow.h"

class MoneyBox;
class QLabel;

class StandardListWindow : public ListWindow {
    Q_OBJECT
public:
    StandardListWindow(const StandardKind& kind, QWidget* parent = nullptr);
    static ListWindowConfig configuration(const StandardKind& kind);
    const StandardKind& kind() const { return m_kind; }

    // Shows the amounts just saved for the standard of that name in its row.
    void updateRow(const QString& name, const QStringList& amountTexts, double total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const StandardKind& m_kind;
};

class FeeStandardList : public StandardListWindow {
public:
    explicit FeeStandardList(QWidget* parent = nullptr) : StandardListWindow(StandardKind::fees(), parent) {}
    void 列出收费标准() { refill(); }
};

class SalaryStandardList : public StandardListWindow {
public:
    explicit SalaryStandardList(QWidget* parent = nullptr)
        : StandardListWindow(StandardKind::salaries(), parent) {}
    void 列出工资标准() { refill(); }
};

// The editor: the name in txtInfo(0), one money box per item in txtInfo(1)…
// (each carrying its column name as Tag), the total in lbAll.
class StandardEditor : public EditorFrame {
    Q_OBJECT
public:
    StandardEditor(const StandardKind& kind, QWidget* parent = nullptr);
    const StandardKind& kind() const { return m_kind; }

protected:
    void loadRecord() override;
    bool validate() override;
    void store() override;

private:
    void 计算总计();
    QStringList amountTexts() const;

    const StandardKind& m_kind;
    QLineEdit* m_name = nullptr;
    QList<MoneyBox*> m_items;
    QLabel* m_total = nullptr;
    bool m_overwrite = false;
};
