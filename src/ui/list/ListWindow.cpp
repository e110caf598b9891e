/*
 * Runs a list window from its configuration. The constructor builds toolbar, filter bar and list;
 * the first showing fills the list and widens the window to its columns. Every fill goes through
 * load(), which stores the statement in m_current, and print and export fall back on that
 * statement when a button has none of its own. Toolbar clicks arrive in act() and double-clicks in
 * onDoubleClick(); for Modify both end in openModify(), which hands the active row's key to the
 * editor as its Tag.
 */
#include "ListWindow.h"
#include "FilterBar.h"
#include "ListActions.h"
#include "ListText.h"
#include "ui/Icons.h"
#include "ui/Messages.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QFrame>
#include <QItemSelectionModel>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

// A default ListButton already is a separator, because its kind starts as Kind::Separator.
ListButton ListButton::separator() {
    return {};
}

namespace {
ListButton make(ListButton::Kind kind, const QString& caption) {
    ListButton b;
    b.kind = kind;
    b.caption = caption;
    return b;
}
} // namespace

ListButton ListButton::add(const QString& caption) {
    return make(Kind::Add, caption);
}
ListButton ListButton::modify(const QString& caption) {
    return make(Kind::Modify, caption);
}
ListButton ListButton::remove(const QString& caption) {
    return make(Kind::Delete, caption);
}
ListButton ListButton::print(int reportNo, const QString& caption) {
    ListButton b = make(Kind::Print, caption);
    b.reportNo = reportNo;
    return b;
}
ListButton ListButton::exportList(const QString& title, const QString& caption) {
    ListButton b = make(Kind::Export, caption);
    b.exportTitle = title;
    return b;
}
ListButton ListButton::exit(const QString& caption) {
    return make(Kind::Exit, caption);
}
ListButton ListButton::custom(const QString& caption, std::function<void(ListWindow&)> fn) {
    ListButton b = make(Kind::Custom, caption);
    b.run = std::move(fn);
    return b;
}

ListWindow::ListWindow(const ListWindowConfig& config, QWidget* parent) : QDialog(parent), m_config(config) {
    setObjectName(m_config.name);
    setWindowTitle(m_config.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(m_config.size);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    layout->addWidget(m_toolBar);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("Line1"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_line);

    m_filterBar = new FilterBar(this);
    layout->addWidget(m_filterBar);

    m_model = new ListModel(this);
    m_model->setKeyField(m_config.keyField);
    m_model->setColumns(m_config.columns);

    m_list = makeListView(m_config.listName, m_model, this);
    layout->addWidget(m_list, 1);

    // Anywhere in the list, on an item or not (an empty list included).
    m_list->viewport()->installEventFilter(this);
    buildToolBar();
}

ListWindow::~ListWindow() = default;

// Each configured entry, separators included, appends one action to m_positions, so position n
// always belongs to m_config.buttons[n - 1].
void ListWindow::buildToolBar() {
    for (int i = 0; i < m_config.buttons.size(); ++i) {
        const ListButton& b = m_config.buttons[i];
        QAction* a = nullptr;
        if (b.kind == ListButton::Kind::Separator) {
            a = m_toolBar->addSeparator();
        } else {
            a = m_toolBar->addAction(Icons::module(b.caption.trimmed()), b.caption);
            // The lambda keeps the index and looks the button up when clicked, so it holds no
            // reference to the loop's element.
            const int index = i;
            connect(a, &QAction::triggered, this, [this, index] { act(m_config.buttons[index]); });
        }
        // Default names count separators too: Add, separator, Print become tbBar_1, tbBar_2 and
        // tbBar_3.
        a->setObjectName(b.objectName.isEmpty() ? QStringLiteral("tbBar_%1").arg(i + 1) : b.objectName);
        m_positions.append(a);
    }
}

QAction* ListWindow::button(int position) const {
    if (position < 1 || position > m_positions.size()) return nullptr;
    return m_positions[position - 1];
}

void ListWindow::press(int position) {
    // trigger() emits the same signal as a click and so reaches act(), permission question
    // included. Unknown positions, separators and disabled buttons are ignored.
    if (QAction* a = button(position); a && !a->isSeparator() && a->isEnabled()) a->trigger();
}

void ListWindow::act(const ListButton& b) {
    // Asked before the switch, so a permission set on any kind of button is honoured; an empty one
    // means no question here.
    if (!b.gatePermission.isEmpty() && !gateAllows(this, b.gatePermission)) return;
    switch (b.kind) {
    case ListButton::Kind::Separator:
        break;
    case ListButton::Kind::Add:
        openAdd();
        break;
    case ListButton::Kind::Modify:
        openModify();
        break;
    case ListButton::Kind::Delete:
        deleteSelected();
        break;
    case ListButton::Kind::Print:
        // m_current is read at the moment of the click, so a button without a fixed statement
        // follows the latest fill.
        printReport(b.reportNo, b.statement.isEmpty() ? m_current : b.statement);
        break;
    case ListButton::Kind::Export:
        exportList(b.exportTitle, b.statement.isEmpty() ? m_current : b.statement);
        break;
    case ListButton::Kind::Exit:
        close();
        break;
    case ListButton::Kind::Custom:
        // Calling an empty std::function would throw, so a Custom button without an action does
        // nothing.
        if (b.run) b.run(*this);
        break;
    }
}

// The common path of all fills. Errors pass through to the caller: fill() turns a db::Error into
// false, fillOrThrow() lets it out. filled() is emitted only when fillList() answers true.
void ListWindow::load(const db::Statement& statement) {
    m_current = statement;
    if (fillList(m_model, m_list, statement, m_config.keepWhenEmpty)) emit filled();
}

bool ListWindow::fill(const db::Statement& statement) {
    try {
        load(statement);
        return true;
    } catch (const db::Error&) {
        return false; // list fillers leave the list as it was
    }
}

void ListWindow::fillOrThrow(const db::Statement& statement) {
    load(statement);
}

bool ListWindow::refill() {
    if (!m_config.query) return fill(m_current);
    // The query function runs while the argument is built, before the try block in fill() is
    // entered, so an exception from the function itself reaches the caller.
    return fill(m_config.query(*this));
}

void ListWindow::refillOrThrow() {
    load(m_config.query ? m_config.query(*this) : m_current);
}

namespace {
// The window's frame (borders, title bar) beyond its own width and height.
// Before the window manager has framed it the first time its size is not
// known: a title-bar window's usual frame is allowed for.
QSize frameExtra(const QWidget* window) {
    const QSize extra = window->frameGeometry().size() - window->size();
    if (extra.width() > 0 || extra.height() > 0) return extra;
    return QSize(16, 40);
}

// Widens the window so that no column (the last, a total, included) hides
// behind the scroll bar at the opening size, within the screen with the
// window's frame: never past its edge.
void fitColumns(QWidget* window, QTreeView* list) {
    // Before the first showing the layout may not have run yet; activating it gives the list its
    // real width, on which the calculation of `around` depends.
    if (window->layout()) window->layout()->activate();
    int columns = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (!list->isColumnHidden(c)) columns += list->columnWidth(c);
    // What the window needs beside the list, such as margins.
    const int around = window->width() - list->width();
    // With columns of 900 in total, a scroll bar of 17, a list frame of 1 and nothing around, this
    // is 900 + 17 + 2 + 0 = 919: a window 760 wide grows to 919. Columns of 600 would need 619,
    // and the window stays at 760.
    const int wanted =
        columns + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + around;
    QSize size(std::max(wanted, window->width()), window->height());
    if (const QScreen* s = window->screen()) {
        const QSize room = s->availableGeometry().size() - frameExtra(window);
        // This limits the height as well, so a window taller than the room is made lower although
        // the function otherwise only widens.
        size = size.boundedTo(room);
    }
    if (size != window->size()) window->resize(size);
}

// Moves a window whose frame reaches past the screen's edge back inside it.
void keepOnScreen(QWidget* window) {
    const QScreen* s = window->screen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint at = frame.topLeft();
    // QRect::right() is left + width - 1, hence the + 1: with a right edge of 1023 and a frame 800
    // wide, x becomes 224 and the frame covers 224 to 1023.
    if (frame.right() > room.right()) at.setX(room.right() - frame.width() + 1);
    if (frame.bottom() > room.bottom()) at.setY(room.bottom() - frame.height() + 1);
    // The left and top limits come last so that they win when the frame is larger than the screen:
    // its top left corner, with the title bar, stays reachable.
    at.setX(std::max(at.x(), room.left()));
    at.setY(std::max(at.y(), room.top()));
    // For a window, move() places the frame's corner, so the position taken from frameGeometry()
    // fits without correction.
    if (at != frame.topLeft()) window->move(at);
}
} // namespace

void ListWindow::showEvent(QShowEvent* event) {
    const bool first = !m_shownOnce;
    // Filling and widening happen once; a window hidden and shown again keeps its rows and size.
    // The answer of refill() is not used, so a db::Error during loading does not stop the window
    // from opening.
    if (first) {
        m_shownOnce = true;
        if (m_config.fillOnShow && m_config.query) refill();
        fitColumns(this, m_list);
    }
    QDialog::showEvent(event);
    // Placed (and framed) once shown: pulled inside the screen if need be.
    if (first) QTimer::singleShot(0, this, [this] { keepOnScreen(this); });
}

QWidget* ListWindow::owner() {
    return this;
}

QList<int> ListWindow::selectedRows() const {
    return selectedRowsOf(m_list);
}

QList<qint64> ListWindow::selectedKeys() const {
    return selectedKeyNumbers(m_list, m_model);
}

int ListWindow::activeRow() const {
    if (m_model->rowCount() == 0) return -1;
    const QModelIndex cur = m_list->selectionModel()->currentIndex();
    // The current row counts first only while it is selected. With row 5 current but unselected
    // and rows 2 and 3 selected, the answer is 2; with nothing selected it is 5.
    if (cur.isValid() && m_list->selectionModel()->isRowSelected(cur.row(), QModelIndex())) return cur.row();
    const QList<int> sel = selectedRows();
    if (!sel.isEmpty()) return sel.first();
    if (cur.isValid()) return cur.row();
    return 0;
}

// The numeric key makes a round trip through the item key: 12 becomes "K_12" and then "12". A
// negative row, or a key that is no whole number when textKeys is off, gives an empty tag, the
// same as openAdd() passes.
QString ListWindow::tagOf(int row) const {
    if (row < 0) return {};
    if (m_config.textKeys) return m_model->keyValue(row).toString().trimmed();
    const auto n = ListText::keyNumber(m_model->itemKey(row));
    return n ? QString::number(*n) : QString();
}

void ListWindow::openAdd() {
    openEditor(m_config.addCaption, QString());
}

void ListWindow::openModify() {
    if (m_model->rowCount() == 0) {
        Msg::info(this, QStringLiteral("没有可用数据！"));
        return;
    }
    openEditor(m_config.modifyCaption, tagOf(activeRow()));
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // An item view receives its mouse events on the viewport, so the filter watches that and not
    // the list. Returning true keeps the double-click from the view's own handling, such as
    // starting an edit.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        onDoubleClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ListWindow::onDoubleClick() {
    switch (m_config.doubleClick) {
    case ListWindowConfig::DoubleClick::None:
        return;
    case ListWindowConfig::DoubleClick::ModifySilently:
        // Tested here because openModify() would show its message on an empty list;
        // ModifyWithMessage leaves the test out to get that message.
        if (m_model->rowCount() == 0) return;
        openModify();
        return;
    case ListWindowConfig::DoubleClick::ModifyWithMessage:
        openModify();
        return;
    case ListWindowConfig::DoubleClick::Run:
        if (m_model->rowCount() > 0 && m_config.doubleClickAction) m_config.doubleClickAction(*this);
        return;
    }
}

// Title and Tag are set before the editor is shown, so they are available to it from its first
// showing. An empty caption keeps the editor's own title.
void ListWindow::openEditor(const QString& caption, const QString& tag) {
    QPointer<QWidget> w = Windows::create(m_config.editorName, owner());
    if (!w) return;
    if (!caption.isEmpty()) w->setWindowTitle(caption);
    w->setProperty("Tag", tag);
    if (auto* dlg = qobject_cast<QDialog*>(w.data())) {
        dlg->setModal(true);
        dlg->exec();
        // exec() runs an event loop in which the dialog may already be destroyed. The QPointer is
        // then null and the delete does nothing.
        delete w.data();
    } else {
        // A plain widget has no exec(): show() returns at once, so the caller goes on while the
        // editor is still open. Modality blocks the other windows meanwhile, and the widget
        // deletes itself on closing.
        w->setWindowFlag(Qt::Window, true);
        w->setWindowModality(Qt::ApplicationModal);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

bool ListWindow::deleteSelected() {
    return deleteSelectedItems(this, m_list, m_model,
                               {m_config.deleteQuestion, m_config.deleteSql, m_config.textKeys});
}

void ListWindow::printReport(int reportNo, const db::Statement& statement) {
    Reports::open(owner(), reportNo, statement);
}

void ListWindow::exportList(const QString& title, const db::Statement& statement) {
    // The exporter is a plain function pointer, OutExcel by default; a configuration that sets it
    // to null turns export into a no-op.
    if (m_config.exporter) m_config.exporter(title, m_list, statement);
}
