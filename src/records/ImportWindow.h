#pragma once
// The import window: the columns of the chosen file matched to the record's
// fields (the first rows shown below their choices), the problems of each row
// with its row number, the entries missing from their tables (to create),
// and the likely duplicates (to skip or keep). The checks and the storing
// are RosterImport's.
#include "RosterImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class ListWindow;

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    ImportWindow(RosterImport::Kind kind, const SheetReader::Rows& rows, QWidget* parent = nullptr);

    // Runs the checks with the current column choices and shows their results.
    void recheck();
    // Stores the accepted rows; closes the window when done.
    void importRows();

    int added() const { return m_added; }

private:
    QVector<int> mapping() const;
    RosterImport::Choices choices() const;

    RosterImport::Kind m_kind;
    SheetReader::Rows m_rows;
    int m_captionRow = 0;
    RosterImport::Checked m_checked;
    bool m_checkedOk = false;
    int m_added = 0;
    QList<QComboBox*> m_columns;
    QTableWidget* m_preview = nullptr;
    QTableWidget* m_problems = nullptr;
    QTableWidget* m_duplicates = nullptr;
    QLabel* m_missing = nullptr;
    QCheckBox* m_create = nullptr;
};

namespace RosterImportUi {
// "导入" of a list window: choose the file, read it, show the import window,
// refill the list when records were added.
void run(ListWindow& list, RosterImport::Kind kind);
} // namespace RosterImportUi
