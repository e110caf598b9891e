/*
 * Declares the dialogs for making a backup and for restoring or deleting one. In each, a start
 * method checks the input and leaves the copy to a timer, which calls a second public method;
 * members carry the folder or file from one to the other.
 */
#pragma once
#include "BackupFiles.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

// frm数据备份
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(QWidget* parent = nullptr);
    void chooseDirectory();
    void startBackup();
    // The copy itself (run 300 ms after startBackup); public for tests.
    void CopyDatabase();
    // Empty until a backup has succeeded; a failed attempt leaves the earlier path.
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
    // Set by startBackup(), so CopyDatabase() must not run before it.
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
    // Full path of the chosen backup, set by restoreSelected() once the user has agreed and read
    // by copyBack().
    QString m_restoring;
};
