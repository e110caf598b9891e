// The file dialog's list speaks Chinese whatever the system locale: kinds,
// sizes, dates and headers; the dialog shows each filter once.
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Checks the Chinese texts that ChineseFileModel lays over a QFileSystemModel, then runFileDialog,
// which uses that same proxy. The first slot puts one folder and one file of known size and time
// into a temporary directory and compares the proxy's cells and headers. The second runs the modal
// dialog and inspects it from a timer callback, which also closes it.
class TestFileDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listInChinese() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("照片")));
        QFile f(dir.filePath(QStringLiteral("a.tanurpt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(12, 'x'));
        f.close();
        const QDateTime when(QDate(2022, 3, 5), QTime(14, 30));
        // Setting a file time needs an open file. The time is set after the written data has been
        // closed, so that writing cannot move it again, and ReadWrite keeps the 12 bytes where
        // WriteOnly would truncate them.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();

        QFileSystemModel files;
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = files.setRootPath(dir.path());
        ChineseFileModel shown;
        shown.setSourceModel(&files);
        // QFileSystemModel reads directories in the background, so the rows appear only while the
        // event loop runs. Indexes are looked up after both entries have arrived.
        QTRY_COMPARE(files.rowCount(root), 2);
        const QModelIndex folder = shown.mapFromSource(files.index(dir.filePath(QStringLiteral("照片"))));
        const QModelIndex file = shown.mapFromSource(files.index(dir.filePath(QStringLiteral("a.tanurpt"))));
        QCOMPARE(shown.index(folder.row(), 2, folder.parent()).data().toString(), QStringLiteral("文件夹"));
        // The kind is built from the suffix in capitals: "a.tanurpt" gives "TANURPT 文件".
        QCOMPARE(shown.index(file.row(), 2, file.parent()).data().toString(), QStringLiteral("TANURPT 文件"));
        QCOMPARE(shown.index(file.row(), 1, file.parent()).data().toString(), QStringLiteral("12 字节"));
        QCOMPARE(shown.index(file.row(), 3, file.parent()).data().toString(),
                 QStringLiteral("2022-03-05 14:30"));
        QCOMPARE(shown.index(file.row(), 0, file.parent()).data().toString(), QStringLiteral("a.tanurpt"));
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << shown.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));
    }

    void filterShownOnce() {
        // The dialog blocks in its own event loop, so the callback must be queued beforehand; it
        // fires once that loop runs.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            QCOMPARE(types->currentText(), QStringLiteral("图形文件(*.JPG,*.GIF,*.BMP,*.JPEG)"));
            QVERIFY(qobject_cast<ChineseFileModel*>(d->proxyModel()));
            // Rejecting ends the modal loop, and runFileDialog then returns the empty string
            // compared below.
            d->reject();
        });
        QCOMPARE(runFileDialog(nullptr, QStringLiteral("请选择一张图片"), QDir::tempPath(),
                               pictureFileFilter(), QFileDialog::AcceptOpen, QFileDialog::ExistingFile),
                 QString());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
