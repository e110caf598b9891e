#pragma once
#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

// Backups are plain copies of the database file named "….TanuBak".
namespace BackupFiles {
// The directory, a base name (the typed name without blanks, or the moment as
// "yyyy年MM月dd日hh时mm分ss秒") and ".TanuBak"; one trailing separator removed.
QString fileName(const QString& directory, const QString& typed, const QDateTime& now);
bool isBackup(const QString& fileName);
// "1,234.5 KB"
QString sizeText(qint64 bytes);
QString dateText(const QDateTime& modified);
// Progress after a block: 100 - int(remaining * 100 / total).
int progress(qint64 remaining, qint64 total);
// Copies in blocks of 1024 bytes into a temporary file beside the target and
// puts it in the target's place only when complete, so the target is never
// left half written. False with an error text on failure.
bool copy(const QString& from, const QString& to, const std::function<void(int)>& onProgress, QString* error);
} // namespace BackupFiles

// frm数据备份
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(QWidget* parent = nullptr);
    void chooseDirectory();
    void startBackup();
    // The copy itself (run 300 ms after startBackup); public for tests.
    void CopyDatabase();
    QString lastFile() const { return m_file; }

private:
    void showProgressFace(bool progress);
    QLabel* Label14;
    QLineEdit* txtSave;
    QLineEdit* txtFile;
    QPushButton* cmdBackup;
    QWidget* m_input;
    QWidget* m_progressPanel;
    QProgressBar* progStat;
    QString m_directory;
    QString m_file;
};

// frm数据恢复
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(QWidget* parent = nullptr);
    void GetFileList();
    void chooseDirectory();
    void restoreSelected();
    void deleteSelected();
    // The copy itself (run 300 ms after restoreSelected); public for tests.
    void copyBack();
    QTreeWidget* list() const { return lvView; }

private:
    void showProgressFace(bool progress);
    QLabel* Label1;
    QLineEdit* txtSave;
    QTreeWidget* lvView;
    QPushButton* cmdDelete;
    QPushButton* cmdNext1;
    QPushButton* cmdCancel;
    QWidget* m_input;
    QWidget* m_progressPanel;
    QLabel* lblBFCaption;
    QProgressBar* progCopy;
    QString m_directory;
    QString m_restoring;
};
