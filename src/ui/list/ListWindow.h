#pragma once
// The list window every module shares: toolbar acting by position, an
// optional filter bar, a multi-select list in report view over ListModel,
// the current statement kept for print and export, and the add / modify /
// delete / print / export / exit mechanics. A module describes its window
// with data and, where it has a filter or a public fill operation of its
// own, adds a few lines in a subclass:
//
//     ListWindowConfig c;
//     c.name = "frm介绍人信息";  c.caption = "介绍人信息";  c.listName = "lvJieShaoRen";
//     c.columns = {ListColumn::number(), ListColumn::of("姓名"), ListColumn::of("性别"), …};
//     c.query = [](ListWindow&) { return db::Statement("SELECT * FROM [介绍人]"); };
//     c.keepWhenEmpty = true;                       // "no row: leave the list as it is"
//     c.editorName = "frm介绍人处理";                 // a registered EditorFrame
//     c.addCaption = "添加介绍人";  c.modifyCaption = "修改介绍人";
//     c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
//     c.deleteQuestion = "确认删除所选介绍人吗？";
//     c.deleteSql = "Delete from [介绍人] WHERE [ID] IN (";   // keys and ")" are added
//     c.buttons = {ListButton::add("添加"), ListButton::modify(), ListButton::remove(),
//                  ListButton::separator(),                   // separators take positions
//                  ListButton::print(3), ListButton::exportList("介绍人基本信息"),
//                  ListButton::separator(), ListButton::exit()};
//     auto* w = new ListWindow(c, parent);   // fills itself (c.query) when first shown
//
// Lists with a hidden key column use ListColumn::hiddenKey() as the first
// column; a date-range filter goes into filterBar() (see FilterBar.h), and a
// subclass's fill operation (列出幼儿收退费(first, last, keyword)) builds its
// statement and calls fill(statement). Standards, which have no key column,
// set keyField = "标准名称" and textKeys = true: their items are identified
// by name, the editor's Tag receives the name, and delete binds the names.
#include "ListModel.h"
#include "data/Statement.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QAction;
class QToolBar;
class QTreeView;
class QFrame;
class FilterBar;
class ListWindow;

// Hands a list to the spreadsheet export (OutExcel in report/Export.h).
using ListExporter = void (*)(const QString& title, QAbstractItemView* list, const db::Statement& statement);
void OutExcel(const QString& 标题, QAbstractItemView* list, const db::Statement& 查询命令);

// One toolbar position: a button or a separator.
struct ListButton {
    enum class Kind { Separator, Add, Modify, Delete, Print, Export, Exit, Custom };
    Kind kind = Kind::Separator;
    QString caption;
    int reportNo = -1;       // Print: 打印模版
    QString exportTitle;     // Export: the title of the exported list
    db::Statement statement; // Print/Export: fixed statement; empty = the current one
    // Asked before acting. Printing needs none here: the report window asks
    // for "打印" itself; .gated("打印") where a window should ask first.
    QString gatePermission;
    std::function<void(ListWindow&)> run; // Custom
    QString objectName;                   // defaults to "tbBar_<position>"

    static ListButton separator();
    static ListButton add(const QString& caption = QStringLiteral("添加"));
    static ListButton modify(const QString& caption = QStringLiteral("修改"));
    static ListButton remove(const QString& caption = QStringLiteral("删除"));
    static ListButton print(int reportNo, const QString& caption = QStringLiteral("打印"));
    static ListButton exportList(const QString& title, const QString& caption = QStringLiteral("导出"));
    static ListButton exit(const QString& caption = QStringLiteral("退出"));
    static ListButton custom(const QString& caption, std::function<void(ListWindow&)> fn);

    ListButton& with(const db::Statement& fixed) {
        statement = fixed;
        return *this;
    }
    ListButton& gated(const QString& permission) {
        gatePermission = permission;
        return *this;
    }
    ListButton& named(const QString& name) {
        objectName = name;
        return *this;
    }
};

struct ListWindowConfig {
    QString name;     // the window's objectName ("frm班级设置")
    QString caption;  // its title ("班级设置")
    QString listName; // the list's objectName ("lvBanJi")
    QSize size{760, 480};

    QVector<ListColumn> columns;
    QString keyField = QStringLiteral("ID");
    bool textKeys = false; // rows identified by a name instead of a number

    // Builds the statement of the list from the window (and its filter bar).
    // refill() runs it; the first showing of the window too, unless
    // fillOnShow is false.
    std::function<db::Statement(ListWindow&)> query;
    bool fillOnShow = true;
    // When the query returns no row, leave the list as it is (the base-data
    // lists) instead of emptying it (the period lists).
    bool keepWhenEmpty = false;

    QVector<ListButton> buttons;

    // The editor opened by Add and Modify, by its registered window name;
    // it receives the caption and, for Modify, the key in its Tag property.
    QString editorName;
    QString addCaption;
    QString modifyCaption;
    enum class DoubleClick { None, ModifySilently, ModifyWithMessage, Run };
    DoubleClick doubleClick = DoubleClick::None;
    // DoubleClick::Run: what a double-click on a non-empty list does.
    std::function<void(ListWindow&)> doubleClickAction;

    QString deleteQuestion;
    // The delete statement up to and including "IN (": the keys (or, for
    // textKeys, a bound list of names) and ")" are added.
    QString deleteSql;

    ListExporter exporter = &OutExcel;
};

class ListWindow : public QDialog {
    Q_OBJECT
public:
    explicit ListWindow(const ListWindowConfig& config, QWidget* parent = nullptr);
    ~ListWindow() override;

    const ListWindowConfig& config() const { return m_config; }
    ListModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    QToolBar* toolBar() const { return m_toolBar; }
    FilterBar* filterBar() const { return m_filterBar; }
    // The toolbar entry at a 1-based position (separators count), or nullptr.
    QAction* button(int position) const;
    // Acts as a click on the button at that position.
    void press(int position);

    // Runs the statement, keeps it as the current statement and shows its
    // rows. A failure leaves the list as it was and answers false.
    bool fill(const db::Statement& statement);
    // The same, but a failure is thrown (for a save that refills the list and
    // reports failures itself).
    void fillOrThrow(const db::Statement& statement);
    // Fills from config().query.
    bool refill();
    void refillOrThrow();

    // The statement of the current contents, handed to print and export.
    const db::Statement& currentStatement() const { return m_current; }
    void setCurrentStatement(const db::Statement& statement) { m_current = statement; }

    // Rows selected, ascending; the row the user works on (current, else the
    // first selected, else the first row), -1 on an empty list.
    QList<int> selectedRows() const;
    // The numeric keys of the selected items, from the last to the first.
    QList<qint64> selectedKeys() const;
    int activeRow() const;
    // The key of a row as the editor's Tag takes it: the number as text, or
    // the name for textKeys.
    QString tagOf(int row) const;

    // The shared operations behind the standard buttons.
    void openAdd();
    void openModify(); // "没有可用数据！" on an empty list
    void openEditor(const QString& caption, const QString& tag);
    bool deleteSelected(); // question, items out, one statement (ListActions.h)
    void printReport(int reportNo, const db::Statement& statement);
    void exportList(const QString& title, const db::Statement& statement);

signals:
    void filled();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The owner of the editors and report windows this window opens.
    QWidget* owner();

private:
    void buildToolBar();
    void onDoubleClick();
    void act(const ListButton& b);
    void load(const db::Statement& statement);

    ListWindowConfig m_config;
    ListModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QToolBar* m_toolBar = nullptr;
    QFrame* m_line = nullptr;
    FilterBar* m_filterBar = nullptr;
    QVector<QAction*> m_positions;
    db::Statement m_current;
    bool m_shownOnce = false;
};
