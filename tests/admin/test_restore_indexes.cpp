// A backup made by an earlier version has no date indexes: restoring it
// gives the restored database its indexes at once.
#include "TestSupport.h"
#include "admin/Backup.h"
#include "data/AppPaths.h"
#include "data/Indexes.h"
#include "data/IniFile.h"
#include "data/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The backup is a copy of the test database with its date indexes taken out, and the restore goes
// through the dialog as an operator would do it.
class TestRestoreIndexes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoredEarlierBackupGetsTheIndexes() {
        TestAppDir dir;
        ScriptedMessages msg;
        Session::当前用户() = QStringLiteral("超级管理员");
        QTemporaryDir backups;
        const QString backup = backups.filePath(QStringLiteral("旧版本.TanuBak"));
        QVERIFY(QFile::copy(dir.databaseFile(), backup));
        // QFile::copy carries the source's permissions over, and the next step has to write to the
        // copy.
        QFile(backup).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dropDateIndexes(backup);
        QVERIFY(indexNames(backup).isEmpty());
        Settings::write(QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), backups.path());

        RestoreDialog r;
        QCOMPARE(r.list()->topLevelItemCount(), 1);
        // Given before restoreSelected(), which asks its question while it runs.
        msg.answer(QMessageBox::Yes);
        r.restoreSelected();
        QTRY_COMPARE(r.result(), int(QDialog::Accepted));
        QVERIFY(msg.last().text.startsWith(QStringLiteral("成功还原备份数据")));

        QStringList expected;
        for (const db::DateIndex& index : db::dateIndexes())
            expected << index.name;
        // Lists compare position by position, so the names are put in sorted order rather than the
        // order of dateIndexes().
        expected.sort();
        QCOMPARE(indexNames(AppPaths::databaseFile()), expected);
        QVERIFY(indexNames(backup).isEmpty()); // the backup itself is left as it was
    }
};

QTEST_MAIN(TestRestoreIndexes)
#include "test_restore_indexes.moc"
