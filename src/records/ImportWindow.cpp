/*
 * Takes a roster file from selection to storage. run() picks and reads the file, turns away
 * unusable ones and opens the dialog, where columns are matched to fields. recheck() turns the
 * current matching into m_checked and sets m_checkedOk; changing a column choice clears that flag,
 * and importRows() checks again when it is clear, so rows are stored under the matching on
 * display. After an accepted import that added records, run() refills the calling list.
 */
#include "ImportWindow.h"

#include "ui/Messages.h"
#include "ui/list/ListWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace RosterImport;

namespace {
constexpr int kPreviewRows = 5;

QTableWidget* table(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* item(const QString& text) {
    return new QTableWidgetItem(text);
}
} // namespace

ImportWindow::ImportWindow(Kind kind, const SheetReader::Rows& rows, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_rows(rows) {
    setObjectName(QStringLiteral("frm导入"));
    setWindowTitle(QStringLiteral("导入%1档案").arg(recordWord(kind)));
    resize(860, 600);
    m_captionRow = captionRow(rows);
    const QStringList captions = rows.value(m_captionRow);
    const QVector<int> guessed = guessMapping(kind, captions);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("第%1行为标题行。请为每一列选择对应的项目，然后点击“检查”：").arg(m_captionRow + 1),
        this));

    // Column choices above the first rows of the file.
    m_preview = table(this, QStringLiteral("tblMapping"), captions);
    // Undoes the stretch that table() switches on, so the last file column does not swallow the
    // spare width.
    m_preview->horizontalHeader()->setStretchLastSection(false);
    // Data rows below the captions, at most kPreviewRows: 4 rows with captions at index 1 leave 4
    // - 1 - 1 = 2. With no rows the result is -1; the row count is then held at 1 for the choices,
    // and the loops below do not run.
    const int shown = std::min<int>(kPreviewRows, int(rows.size()) - m_captionRow - 1);
    m_preview->setRowCount(1 + std::max(0, shown));
    QStringList labels{QStringLiteral("项目")};
    for (int c = 0; c < captions.size(); ++c) {
        auto* choice = new QComboBox(m_preview);
        choice->setObjectName(QStringLiteral("cmbColumn(%1)").arg(c));
        choice->addItem(QStringLiteral("（不导入）"));
        for (const Field& f : fields(kind))
            choice->addItem(f.column);
        // Entry 0 means "not imported", so field indexes sit one higher in the box: field 0 is
        // entry 1, and -1 selects entry 0. mapping() reverses this shift.
        choice->setCurrentIndex(guessed.value(c) + 1);
        // Connected after the guess is set, so filling the boxes does not trigger it. The results
        // of the last check stay visible, but importRows() will no longer accept them.
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { m_checkedOk = false; });
        m_preview->setCellWidget(0, c, choice);
        m_columns << choice;
        // value(c) gives an empty cell where a row is shorter than the caption row.
        for (int r = 0; r < shown; ++r)
            m_preview->setItem(r + 1, c, item(rows.at(m_captionRow + 1 + r).value(c)));
    }
    // Row numbers as a spreadsheet shows them, counted from 1: with captions at index 0 the first
    // data row is labelled 2.
    for (int r = 0; r < shown; ++r)
        labels << QString::number(m_captionRow + 2 + r);
    m_preview->setVerticalHeaderLabels(labels);
    m_preview->verticalHeader()->show();
    layout->addWidget(m_preview, 2);
    const QString note = numberColumnNote(kind, captions);
    if (!note.isEmpty()) {
        auto* numbers = new QLabel(note, this);
        numbers->setObjectName(QStringLiteral("lblNumberNote"));
        numbers->setWordWrap(true);
        layout->addWidget(numbers);
    }

    auto* check = new QPushButton(QStringLiteral("检查"), this);
    check->setObjectName(QStringLiteral("cmdCheck"));
    connect(check, &QPushButton::clicked, this, &ImportWindow::recheck);
    layout->addWidget(check, 0, Qt::AlignLeft);

    layout->addWidget(new QLabel(QStringLiteral("有问题的行（改正文件后重新导入）："), this));
    m_problems = table(this, QStringLiteral("tblProblems"), {QStringLiteral("行号"), QStringLiteral("问题")});
    layout->addWidget(m_problems, 2);

    m_missing = new QLabel(this);
    m_missing->setObjectName(QStringLiteral("lblMissing"));
    m_missing->setWordWrap(true);
    layout->addWidget(m_missing);
    m_create = new QCheckBox(QStringLiteral("新建以上缺少的项目"), this);
    m_create->setObjectName(QStringLiteral("chkCreateMissing"));
    layout->addWidget(m_create);

    layout->addWidget(new QLabel(QStringLiteral("可能重复的记录（勾选“保留”仍然导入，否则跳过）："), this));
    // choices() reads this table back by position: the tick from column 0 and the file's row
    // number from column 1. Keep those two in place when changing the columns.
    m_duplicates = table(this, QStringLiteral("tblDuplicates"),
                         {QStringLiteral("保留"), QStringLiteral("行号"), QStringLiteral("姓名"),
                          QStringLiteral("出生日期"), QStringLiteral("重复于")});
    layout->addWidget(m_duplicates, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* import = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("cmdImport"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(import, &QPushButton::clicked, this, &ImportWindow::importRows);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Fills the result tables at once from the guessed columns. It has to follow the creation of
    // all the widgets it writes to.
    recheck();
}

// One field index per file column, in file order, with -1 for a column left out.
QVector<int> ImportWindow::mapping() const {
    QVector<int> out;
    for (const QComboBox* c : m_columns)
        out << c->currentIndex() - 1;
    return out;
}

// Rows to keep are identified by their number in the file, not their position in the table: a
// ticked second line showing 17 adds 17. The item pointers can be used directly because recheck()
// fills every cell of each row it creates.
Choices ImportWindow::choices() const {
    Choices c;
    c.createMissing = m_create->isChecked();
    for (int r = 0; r < m_duplicates->rowCount(); ++r)
        if (m_duplicates->item(r, 0)->checkState() == Qt::Checked)
            c.keepDuplicates.insert(m_duplicates->item(r, 1)->text().toInt());
    return c;
}

// The flag and the old results are cleared first, so both early returns leave nothing that
// importRows() would accept. Ticks on duplicates are lost as well, since their rows are built
// anew.
void ImportWindow::recheck() {
    m_checkedOk = false;
    m_problems->setRowCount(0);
    m_duplicates->setRowCount(0);
    m_missing->clear();
    if (!mapping().contains(0)) {
        m_problems->setRowCount(1);
        m_problems->setItem(0, 0, item(QString::number(m_captionRow + 1)));
        m_problems->setItem(0, 1, item(QStringLiteral("没有选择“姓名”列")));
        return;
    }
    try {
        m_checked = check(m_kind, m_rows, m_captionRow, mapping());
    } catch (const db::Error& e) {
        Msg::error(this, e.message());
        return;
    }
    // Says that the checks ran to the end, not that they found nothing. Whether the problems
    // forbid storing is decided in importRows().
    m_checkedOk = true;
    m_problems->setRowCount(int(m_checked.problems.size()));
    for (int i = 0; i < m_checked.problems.size(); ++i) {
        m_problems->setItem(i, 0, item(QString::number(m_checked.problems[i].row)));
        m_problems->setItem(i, 1, item(m_checked.problems[i].text));
    }
    QStringList missing;
    for (const Missing& m : m_checked.missing) {
        QStringList rows;
        for (int r : m.rows)
            rows << QString::number(r);
        missing
            << QStringLiteral("%1“%2”不存在（第%3行）").arg(m.word, m.name, rows.join(QStringLiteral("、")));
    }
    m_missing->setText(missing.join(QLatin1Char('\n')));
    // The offer to create entries appears together with the list of what is missing, and
    // disappears when there is none.
    m_missing->setVisible(!missing.isEmpty());
    m_create->setVisible(!missing.isEmpty());
    m_duplicates->setRowCount(int(m_checked.duplicates.size()));
    for (int i = 0; i < m_checked.duplicates.size(); ++i) {
        const Duplicate& d = m_checked.duplicates[i];
        auto* keep = item(QString());
        // Without the editable flag the cell takes a tick but no text. It starts unticked, so a
        // likely duplicate is skipped unless the user decides otherwise.
        keep->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        keep->setCheckState(Qt::Unchecked);
        m_duplicates->setItem(i, 0, keep);
        m_duplicates->setItem(i, 1, item(QString::number(d.row)));
        m_duplicates->setItem(i, 2, item(d.name));
        m_duplicates->setItem(i, 3, item(d.birth));
        m_duplicates->setItem(i, 4, item(d.what));
    }
}

void ImportWindow::importRows() {
    // The first test repeats a check made out of date by a changed column; the second stops when
    // that check could not be completed, for which recheck() has already shown the reason.
    if (!m_checkedOk) recheck();
    if (!m_checkedOk) return;
    // Judged with the choices as they are now, because ticking a box does not run the checks
    // again.
    const QList<Problem> problems = blockingProblems(m_checked, choices());
    if (!problems.isEmpty()) {
        Msg::error(this,
                   QStringLiteral("有%1处错误（见表中所列行），没有导入任何记录。").arg(problems.size()));
        return;
    }
    try {
        // m_added keeps its old value if store() throws, and the window stays open for another
        // try.
        m_added = store(m_kind, m_checked, choices());
    } catch (const db::Error& e) {
        Msg::error(this, e.message());
        return;
    }
    Msg::info(this, summary(m_kind, m_checked, choices(), true));
    accept();
}

namespace RosterImportUi {

void run(ListWindow& list, Kind kind) {
    const QString path = Msg::openFile(&list, QStringLiteral("请选择要导入的文件"), QString(),
                                       QStringLiteral("表格文件 (*.xlsx *.csv)"));
    if (path.isEmpty()) return;
    SheetReader::Rows rows;
    const QString error = SheetReader::read(path, rows);
    if (!error.isEmpty()) {
        Msg::error(&list, error);
        return;
    }
    // Must come before the caption row is looked up, since rows.at() below requires that row to
    // exist.
    if (rows.isEmpty()) {
        Msg::error(&list, QStringLiteral("文件中没有数据。"));
        return;
    }
    // Each column gets a choice box; a caption row spread over thousands of
    // columns is no roster's.
    constexpr int kMaxColumns = 256;
    const int captions = captionRow(rows);
    if (rows.at(captions).size() > kMaxColumns) {
        Msg::error(&list, QStringLiteral("第%1行（标题行）有%2列，超过了%3列。请在表格软件中删去名单以外的列后再导入。")
                              .arg(captions + 1)
                              .arg(rows.at(captions).size())
                              .arg(kMaxColumns));
        return;
    }
    ImportWindow window(kind, rows, &list);
    // The list is left alone after a cancel, and also after an import in which no record was
    // added.
    if (window.exec() == QDialog::Accepted && window.added() > 0) list.refill();
}

} // namespace RosterImportUi
