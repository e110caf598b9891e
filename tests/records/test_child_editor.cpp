/*
 * Exercises the editor for a single child record, both for adding and for modifying. Each test
 * starts with a new app directory, two classes and one introducer. openEditor() then creates the
 * window by name, and the caption and Tag it sets decide whether a blank form or a stored record
 * appears. Tests fill fields by object name, click the buttons and read the row back from the
 * database. File choices, questions, the camera, report launches and some secondary windows are
 * replaced by scripted or fake ones, so answers must be queued and modal windows scheduled before
 * the click that needs them.
 */
#include "TestSupport.h"
#include "app/Registry.h"
#include "data/AppPaths.h"
#include "data/Session.h"
#include "records/Age.h"
#include "records/Camera.h"
#include "records/ChildArchiveWindow.h"
#include "records/ChildEditor.h"
#include "records/ChildRecord.h"
#include "records/Photo.h"
#include "records/PhotoFrame.h"
#include "ui/DateBox.h"
#include "ui/ReportLauncher.h"
#include "ui/WindowRegistry.h"
#include "ui/list/OpenEditors.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Reads a child back with ChildRecords::recordStatement(), the statement that printing the card is
// also expected to launch. An unknown number would give a result without rows.
db::Result row(qint64 number) {
    db::Connection c = db::Connection::open();
    return c.query(ChildRecords::recordStatement(number));
}

// Counts the whole table. Tests compare it with 0 to prove that a refused save stored nothing, and
// with 1 or 2 to tell a new insert from a repeated print.
int childCount() {
    db::Connection c = db::Connection::open();
    return c.query(db::Statement("SELECT count(*) FROM [幼儿档案]")).at(0, 0).toInt();
}

// The data is BMP whatever the name's extension says, because the format is passed explicitly.
// "相片.JPEG" therefore holds a bitmap, and loading it depends on the content being recognised.
QString pictureFile(const QString& dir, const QString& name, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = QDir(dir).filePath(name);
    image.save(path, "BMP");
    return path;
}

// A camera that always has a frame.
class FixedCamera : public Camera {
public:
    bool hasFormatDialog() const override { return true; }
    bool hasSourceDialog() const override { return true; }
    void showFormatDialog(QWidget*) override {}
    void showSourceDialog(QWidget*) override {}
    // The parent owns the label, so the fake has nothing to free in release().
    QWidget* createView(QWidget* parent) override { return new QLabel(parent); }
    void startPreview() override {}
    // Writes a real image, so that the capture window has a file to work on. At 320 by 240 its
    // shape differs from the 133 by 165 photo, which lets the test see that the picture was
    // converted.
    bool saveFrame(const QString& path) override {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(Qt::magenta);
        return frame.save(path, "BMP");
    }
    void stopPreview() override {}
    void release() override {}
};
} // namespace

// m_editor holds the one editor under test, and the text(), combo() and button() helpers look
// inside it, so openEditor() has to run first. Everything a test changes outside the database,
// such as the launcher and the camera factory, is put back in cleanup().
class ChildEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensEmptyForTheFirstChild();
    void addResetsAndAddsAgain();
    void blankNameRefused();
    void apostrophesEverywhere();
    void modifyUpdatesTheRowInPlace();
    void missingClassSavedEmpty();
    void photoFromOutsideStoredAsBitmap();
    void unreadablePictureKeepsTheOldPhoto();
    void photoInFolderKeptAndClearEmpties();
    void missingPhotoFileLoadsEmpty_data();
    void missingPhotoFileLoadsEmpty();
    void photoFromTheCamera();
    void printCardSavesFirst();
    void printCardNeedsAName();
    void enterOrder();
    void closingAfterAddingRefreshesTheList();
    void toolButtonsOpenBaseDataWindows();

private:
    // The defaults open the editor for adding: the add caption and no record number in the Tag.
    ChildEditor* openEditor(const QString& caption = QStringLiteral("添加幼儿档案"),
                            const QString& tag = QString());
    // Looks up by type as well as by name. Index 13 is a QPlainTextEdit, so this returns null for
    // it and the tests fetch that field themselves.
    QLineEdit* text(int i) { return m_editor->findChild<QLineEdit*>(QStringLiteral("txtInfo(%1)").arg(i)); }
    QComboBox* combo(int i) { return m_editor->findChild<QComboBox*>(QStringLiteral("cmbInfo(%1)").arg(i)); }
    QPushButton* button(const char* name) {
        return m_editor->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    void addChild(const QString& name, const QString& className, const QString& photo = QString());

    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<ScriptedMessages> m_msg;
    std::unique_ptr<ChildEditor> m_editor;
    // Template number first, then the statement, in the order the launches happened.
    QList<std::pair<int, db::Statement>> m_printed;
};

void ChildEditorTest::initTestCase() {
    registerAllWindows();
}

void ChildEditorTest::init() {
    m_app = std::make_unique<TestAppDir>();
    m_msg = std::make_unique<ScriptedMessages>();
    Session::当前用户() = QStringLiteral("超级管理员");
    m_printed.clear();
    Reports::setLauncher([this](QWidget*, int n, const db::Statement& s) { m_printed.append({n, s}); });
    // The doubled quote is SQL escaping, so the second class is stored as 大'二班. Its apostrophe
    // runs through the class tests on purpose, and its combo index is 1.
    execSql(db::Statement(
        "INSERT INTO [班级]([班级名称],[班主任]) VALUES ('大一班','王老师'),('大''二班','李老师')"));
    execSql(db::Statement("INSERT INTO [介绍人]([姓名]) VALUES ('赵介绍')"));
}

void ChildEditorTest::cleanup() {
    // The editor is destroyed before the hooks, the message script and the directory it works
    // with. The launcher hook captures this, and a camera factory left in place would carry over
    // into the next test.
    m_editor.reset();
    Reports::setLauncher({});
    Cameras::setFactory({});
    m_msg.reset();
    m_app.reset();
}

ChildEditor* ChildEditorTest::openEditor(const QString& caption, const QString& tag) {
    // reset() receives the new editor already built, so a previous one is still alive while the
    // new one is constructed. Tests that reopen the editor reset m_editor themselves first.
    m_editor.reset(qobject_cast<ChildEditor*>(Windows::create(QStringLiteral("frm幼儿信息处理"), nullptr)));
    if (!m_editor) qFatal("frm幼儿信息处理 is not registered");
    // Caption and Tag arrive after construction and must be in place before show(), because
    // callers expect the blank form or the loaded record as soon as this method returns.
    m_editor->setWindowTitle(caption);
    m_editor->setProperty("Tag", tag);
    m_editor->show();
    if (!QTest::qWaitForWindowExposed(m_editor.get())) qWarning("not exposed");
    return m_editor.get();
}

// Stores a record without using the editor. The class name is not checked against 班级, which one
// test uses to create a child whose class no longer exists. The other values differ from the
// editor's defaults, for example 女 and 回族, so a loaded field can be told from an untouched one.
void ChildEditorTest::addChild(const QString& name, const QString& className, const QString& photo) {
    ChildRecord r;
    r.texts.insert(QStringLiteral("姓名"), name);
    r.texts.insert(QStringLiteral("性别"), QStringLiteral("女"));
    r.texts.insert(QStringLiteral("民族"), QStringLiteral("回族"));
    r.texts.insert(QStringLiteral("班级名称"), className);
    r.texts.insert(QStringLiteral("介绍人"), QStringLiteral("赵介绍"));
    r.texts.insert(QStringLiteral("父亲电话"), QStringLiteral("12345"));
    r.出生年月 = QDate(2016, 2, 29);
    r.入学年月 = QDate(2020, 9, 1);
    r.照片 = photo;
    db::Connection c = db::Connection::open();
    ChildRecords::insert(c, r);
}

void ChildEditorTest::opensEmptyForTheFirstChild() {
    openEditor();
    QCOMPARE(text(0)->text(), QString());
    QVERIFY(text(0)->isReadOnly());
    QCOMPARE(combo(0)->currentText(), QStringLiteral("男"));
    QCOMPARE(combo(1)->count(), 57);
    QCOMPARE(combo(1)->currentText(), QStringLiteral("汉族"));
    QCOMPARE(combo(2)->count(), 2);
    QCOMPARE(combo(2)->itemText(1), QStringLiteral("大'二班"));
    // Classes are available but none is preselected, so a child can be saved without one. Sex and
    // nationality, in contrast, start with a value.
    QCOMPARE(combo(2)->currentIndex(), -1);
    QCOMPARE(combo(3)->itemText(0), QStringLiteral("赵介绍"));
    QCOMPARE(combo(4)->currentIndex(), -1);
    QCOMPARE(m_editor->findChild<DateBox*>(QStringLiteral("DTPChuSheng"))->date(), QDate::currentDate());
    // The tags are the column names that the tests later read from the row. Indices 4 and 5 are
    // empty here and are skipped, and 13 is checked separately because of its type.
    const QStringList tags{"学号",     "姓名",     "家庭住址", "联系电话", "",         "",    "父亲姓名",
                           "父亲单位", "母亲姓名", "母亲单位", "父亲电话", "母亲电话", "评语"};
    for (int i = 0; i < tags.size(); ++i)
        if (!tags[i].isEmpty()) QCOMPARE(text(i)->property("Tag").toString(), tags[i]);
    QCOMPARE(m_editor->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo(13)"))->property("Tag").toString(),
             QStringLiteral("备注"));
    QCOMPARE(combo(4)->property("Tag").toString(), QStringLiteral("收费标准"));
}

void ChildEditorTest::addResetsAndAddsAgain() {
    // The picture lies in the app directory but not in its photo folder, so saving has to store it
    // there under a new path.
    const QString picture = pictureFile(m_app->path(), QStringLiteral("p.bmp"), QSize(100, 100));
    openEditor();
    typeText(text(1), QStringLiteral("张三"));
    combo(0)->setCurrentIndex(1);
    combo(2)->setCurrentIndex(0);
    typeText(text(2), QStringLiteral("北京路1号"));
    m_editor->findChild<DateBox*>(QStringLiteral("DTPChuSheng"))->setDate(QDate(2016, 2, 29));
    m_editor->photoFrame()->loadFile(picture);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(m_msg->last().text, QStringLiteral("成功添加幼儿 张三 的档案资料"));
    QCOMPARE(m_msg->last().icon, QMessageBox::Information);
    QVERIFY(m_editor->isVisible());

    db::Result r = row(1);
    QCOMPARE(r.rowCount(), 1);
    QCOMPARE(r.text(QStringLiteral("姓名")), QStringLiteral("张三"));
    QCOMPARE(r.text(QStringLiteral("性别")), QStringLiteral("女"));
    // The nationality and the entry date were never touched. Their defaults, 汉族 and today, must
    // still be written.
    QCOMPARE(r.text(QStringLiteral("民族")), QStringLiteral("汉族"));
    QCOMPARE(r.text(QStringLiteral("班级名称")), QStringLiteral("大一班"));
    QCOMPARE(r.text(QStringLiteral("家庭住址")), QStringLiteral("北京路1号"));
    QCOMPARE(r.text(QStringLiteral("出生年月")), QStringLiteral("2016-02-29"));
    QCOMPARE(r.text(QStringLiteral("入学年月")), db::dateText(QDate::currentDate()));
    const QString storedPhoto = r.text(QStringLiteral("照片"));
    QVERIFY(Photo::isInPhotoDir(storedPhoto));

    // Reset for the next child; the photo stays.
    QCOMPARE(text(0)->text(), QStringLiteral("2"));
    QCOMPARE(text(1)->text(), QString());
    QCOMPARE(text(2)->text(), QString());
    QCOMPARE(combo(0)->currentText(), QStringLiteral("男"));
    QCOMPARE(combo(2)->currentIndex(), -1);
    QCOMPARE(m_editor->findChild<DateBox*>(QStringLiteral("DTPChuSheng"))->date(), QDate::currentDate());
    // The frame now points to the stored file and no longer to the picture that was chosen. That
    // is why the second child below gets the same path.
    QCOMPARE(m_editor->photoFrame()->path(), storedPhoto);
    QCOMPARE(QApplication::focusWidget(), text(1));

    typeText(text(1), QStringLiteral("李四"));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(2).text(QStringLiteral("姓名")), QStringLiteral("李四"));
    // The class choice was cleared after the first save, so 李四 must not inherit 大一班.
    QCOMPARE(row(2).text(QStringLiteral("班级名称")), QString());
    QCOMPARE(row(2).text(QStringLiteral("照片")), storedPhoto);
    QCOMPARE(text(0)->text(), QStringLiteral("3"));
}

void ChildEditorTest::blankNameRefused() {
    openEditor();
    // A name made only of blanks counts as missing. The modify test shows the related rule that
    // blanks around a name are removed.
    typeText(text(1), QStringLiteral("   "));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(m_msg->last().text, QStringLiteral("姓名是必填项目，请填写完整！"));
    QCOMPARE(m_msg->last().title, QStringLiteral("错误"));
    QCOMPARE(childCount(), 0);
    QVERIFY(m_editor->isVisible());
}

void ChildEditorTest::apostrophesEverywhere() {
    openEditor();
    // Field 0 is read-only, 4 and 5 have no column name in the opening test, and 13 needs its own
    // type. Each value carries its index, so field 7 holds O'7' and a mix-up between columns would
    // show.
    for (int i : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12})
        typeText(text(i), QStringLiteral("O'%1'").arg(i));
    typeText(m_editor->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo(13)")), QStringLiteral("it's"));
    combo(2)->setCurrentIndex(1);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    db::Result r = row(1);
    QCOMPARE(r.text(QStringLiteral("姓名")), QStringLiteral("O'1'"));
    QCOMPARE(r.text(QStringLiteral("母亲电话")), QStringLiteral("O'11'"));
    QCOMPARE(r.text(QStringLiteral("备注")), QStringLiteral("it's"));
    QCOMPARE(r.text(QStringLiteral("班级名称")), QStringLiteral("大'二班"));

    // The first editor is dropped so that the values checked next come from the saved row and not
    // from fields still on screen. The change after that sends an apostrophe through the update as
    // well as the insert.
    m_editor.reset();
    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("1"));
    QCOMPARE(text(7)->text(), QStringLiteral("O'7'"));
    QCOMPARE(combo(2)->currentText(), QStringLiteral("大'二班"));
    text(7)->setText(QStringLiteral("D'Arc"));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("父亲单位")), QStringLiteral("D'Arc"));
}

void ChildEditorTest::modifyUpdatesTheRowInPlace() {
    addChild(QStringLiteral("甲"), QStringLiteral("大一班"));
    addChild(QStringLiteral("乙"), QStringLiteral("大一班"));
    // The list must be open before the editor saves, since the test watches how an open list
    // follows the change. As a local it is destroyed when the test returns, before cleanup()
    // removes the app directory.
    std::unique_ptr<ChildArchiveWindow> list(
        qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
    list->show();
    QCOMPARE(list->model()->rowCount(), 2);

    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("2"));
    QVERIFY(m_editor->recordLoaded());
    QCOMPARE(text(0)->text(), QStringLiteral("2"));
    QCOMPARE(text(1)->text(), QStringLiteral("乙"));
    QCOMPARE(combo(0)->currentText(), QStringLiteral("女"));
    QCOMPARE(combo(1)->currentText(), QStringLiteral("回族"));
    QCOMPARE(combo(3)->currentText(), QStringLiteral("赵介绍"));
    QCOMPARE(text(10)->text(), QStringLiteral("12345"));
    QCOMPARE(m_editor->findChild<DateBox*>(QStringLiteral("DTPChuSheng"))->date(), QDate(2016, 2, 29));

    // The surrounding blanks are there to be removed: 乙乙 is what the row and the list must show.
    text(1)->setText(QStringLiteral("  乙乙 "));
    combo(2)->setCurrentIndex(1);
    m_editor->findChild<DateBox*>(QStringLiteral("DTPChuSheng"))->setDate(QDate(2018, 3, 10));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(m_msg->last().text, QStringLiteral("修改成功。"));
    // A successful modification closes the editor, whereas adding keeps it open for the next
    // child.
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(row(2).text(QStringLiteral("姓名")), QStringLiteral("乙乙"));
    QCOMPARE(row(2).text(QStringLiteral("出生年月")), QStringLiteral("2018-03-10"));
    QCOMPARE(row(1).text(QStringLiteral("姓名")), QStringLiteral("甲"));

    // The list row changed without a refill.
    ListModel* m = list->model();
    // List row 1 is child number 2. The columns are the name at 1, the birth date at 6, the age at
    // 7 and the class at 15. The age is not stored as typed input, so it has to be recalculated
    // from the new date.
    QCOMPARE(m->text(1, 1), QStringLiteral("乙乙"));
    QCOMPARE(m->text(1, 6), QStringLiteral("2018-03-10"));
    QCOMPARE(m->text(1, 7), 计算年龄(QDate(2018, 3, 10), QDate::currentDate()));
    QCOMPARE(m->text(1, 15), QStringLiteral("大'二班"));
    QCOMPARE(m->text(0, 1), QStringLiteral("甲"));
}

// A class name without a row in 班级 cannot be selected, so the combo stays at -1. Saving then
// writes an empty class even though the user changed nothing, unlike a photo path that cannot be
// found, which is kept.
void ChildEditorTest::missingClassSavedEmpty() {
    addChild(QStringLiteral("丙"), QStringLiteral("已撤销班"));
    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("1"));
    QCOMPARE(combo(2)->currentIndex(), -1);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("班级名称")), QString());
}

void ChildEditorTest::photoFromOutsideStoredAsBitmap() {
    QTemporaryDir outside;
    const QString picture = pictureFile(outside.path(), QStringLiteral("相片.JPEG"), QSize(266, 100));
    openEditor();
    // Scripts the file dialog that Command4 opens, so it has to be queued before the click.
    m_msg->answer(picture);
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    QCOMPARE(m_msg->last().title, QStringLiteral("请选择一张图片"));
    // Choosing a file only shows it, and the frame keeps the outside path. The copy into the photo
    // folder is made by the save below.
    QCOMPARE(m_editor->photoFrame()->path(), picture);
    QVERIFY(m_editor->photoFrame()->hasPicture());
    typeText(text(1), QStringLiteral("丁"));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    const QString stored = row(1).text(QStringLiteral("照片"));
    QVERIFY(Photo::isInPhotoDir(stored));
    // The stored name has 18 lower-case letters or digits, followed by the extension exactly as
    // the source file spelled it.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-z]{18}\\.JPEG$"))
                .match(QFileInfo(stored).fileName())
                .hasMatch());
    const QImage image = Photo::load(stored);
    // The 266 by 100 picture is halved to 133 by 50 and centred in the height of 165. The margin
    // is (165 - 50) / 2 = 57.5, so row 57 still shows the button colour and row 58 is the first
    // green one.
    QCOMPARE(image.size(), QSize(133, 165));
    QCOMPARE(image.pixelColor(66, 57), QApplication::palette().color(QPalette::Button));
    QCOMPARE(image.pixelColor(66, 58), QColor(Qt::darkGreen));
    // The source is copied, not moved.
    QVERIFY(QFile::exists(picture));
}

void ChildEditorTest::unreadablePictureKeepsTheOldPhoto() {
    const QString good = pictureFile(m_app->path(), QStringLiteral("good.bmp"), QSize(50, 50));
    const QString bad = m_app->file(QStringLiteral("bad.jpg"));
    // A file with a picture's extension but no image data, so the failure comes from reading it
    // and not from its name.
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nothing");
    f.close();
    openEditor();
    m_msg->answer(good);
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    m_msg->answer(bad);
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    QCOMPARE(m_msg->last().icon, QMessageBox::Critical);
    // The failed load must leave both the path and the picture of the earlier choice. Otherwise
    // the next save would lose a good photo.
    QCOMPARE(m_editor->photoFrame()->path(), good);
    QVERIFY(m_editor->photoFrame()->hasPicture());
    // Cancelled dialog: nothing changes.
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    // No answer was queued for this third click, which is how the script stands for a cancelled
    // dialog.
    QCOMPARE(m_editor->photoFrame()->path(), good);
}

void ChildEditorTest::photoInFolderKeptAndClearEmpties() {
    const QString inside = Photo::newPhotoPath(QStringLiteral(".jpg"));
    QVERIFY(Photo::saveBitmap(QImage(133, 165, QImage::Format_RGB32), inside));
    addChild(QStringLiteral("戊"), QStringLiteral("大一班"), inside);
    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("1"));
    QCOMPARE(m_editor->photoFrame()->path(), inside);
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("照片")), inside);
    // Still a single file: a photo that is already in the folder keeps its path and is not copied
    // again on save.
    QCOMPARE(QDir(AppPaths::photoDir()).entryList(QDir::Files).size(), 1);

    m_editor.reset();
    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("1"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
    QVERIFY(!m_editor->photoFrame()->hasPicture());
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("照片")), QString());
    // Clearing empties the column only. The picture file stays on disk.
    QVERIFY(QFile::exists(inside));
}

// QtTest runs this function before init(), when there is no app directory yet. The first path is
// therefore relative and is completed inside the test. The other two rows name here.bmp in folders
// of other installations, one with backslashes, so the file name has to be split off for both
// separators.
void ChildEditorTest::missingPhotoFileLoadsEmpty_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("file gone") << QStringLiteral("Photo/gone.jpg") << false;
    QTest::newRow("another computer") << QStringLiteral("D:\\幼儿园\\Photo\\here.bmp") << true;
    QTest::newRow("old program folder") << QStringLiteral("/opt/旧目录/Photo/here.bmp") << true;
}

// A stored photo path that is not there: the same file name is looked for in
// this installation's Photo folder, and saving the unchanged record keeps the
// stored text as it was, never clearing it.
void ChildEditorTest::missingPhotoFileLoadsEmpty() {
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    QDir().mkpath(m_app->file(QStringLiteral("Photo")));
    pictureFile(m_app->file(QStringLiteral("Photo")), QStringLiteral("here.bmp"), QSize(40, 40));
    // Only the "file gone" row starts with Photo/. It becomes a path in this test's own photo
    // folder, where just here.bmp exists.
    if (stored.startsWith(QLatin1String("Photo/"))) stored = m_app->file(stored);
    addChild(QStringLiteral("己"), QStringLiteral("大一班"), stored);
    openEditor(QStringLiteral("修改幼儿档案信息"), QStringLiteral("1"));
    QCOMPARE(m_editor->photoFrame()->hasPicture(), shown);
    QCOMPARE(text(1)->text(), QStringLiteral("己"));
    // A missing photo is no reason for a message, since the rest of the record loads normally.
    QVERIFY(m_msg->shown.isEmpty());
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("照片")), stored);
}

void ChildEditorTest::photoFromTheCamera() {
    // Must be set before the click on cmdPaiZhao, so that the capture window works with the fake
    // and needs no device.
    Cameras::setFactory([] { return std::make_unique<FixedCamera>(); });
    openEditor();
    // Scheduled before the click, which blocks while the capture window is modal. The first button
    // saves a frame and the second accepts it. The name check keeps the clicks away from any other
    // modal window.
    QTimer::singleShot(0, this, [] {
        QWidget* capture = QApplication::activeModalWidget();
        if (!capture || capture->objectName() != QStringLiteral("frm视频拍照")) return;
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("CmdSaveDIB")), Qt::LeftButton);
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(button("cmdPaiZhao"), Qt::LeftButton);
    const QString taken = m_editor->photoFrame()->path();
    QVERIFY(Photo::isInPhotoDir(taken));
    QVERIFY(taken.endsWith(QStringLiteral(".jpg")));
    // The 320 by 240 frame has become a picture of the standard photo size.
    QCOMPARE(m_editor->photoFrame()->picture().size(), QSize(133, 165));
    typeText(text(1), QStringLiteral("庚"));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(row(1).text(QStringLiteral("照片")), taken);
    // The picture was already stored in the photo folder when it was taken, so saving the record
    // keeps that path and adds no second file.
    QCOMPARE(QDir(AppPaths::photoDir()).entryList(QDir::Files).size(), 1);
}

void ChildEditorTest::printCardSavesFirst() {
    openEditor();
    typeText(text(1), QStringLiteral("辛"));
    // Declining must end the whole action: no row is written and no report is launched.
    m_msg->answer(QMessageBox::No);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(m_msg->last().text, QStringLiteral("幼儿信息尚未保存，打印前需要进行保存，现在是否进行保存？\n"
                                                "选择 “否”将会退出打印返回到当前窗口！"));
    QCOMPARE(m_msg->last().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(childCount(), 0);
    QVERIFY(m_printed.isEmpty());

    m_msg->answer(QMessageBox::Yes);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(childCount(), 1);
    QCOMPARE(m_printed.size(), 1);
    // Template 0 is the card, the same number the archive list uses for it. The statement selects
    // only the row that was just inserted.
    QCOMPARE(m_printed[0].first, 0);
    QCOMPARE(m_printed[0].second, ChildRecords::recordStatement(1));
    // The Tag now holds the new number, which marks the child as saved. The fields are not reset
    // as they are after Command2, so the card can be printed again.
    QCOMPARE(m_editor->tag(), QStringLiteral("1"));
    QCOMPARE(text(1)->text(), QStringLiteral("辛"));
    QCOMPARE(text(0)->text(), QStringLiteral("1"));

    // Printed again: no second insert.
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(childCount(), 1);
    // The second print went through although no answer was queued, so a child that is already
    // saved is printed without the question.
    QCOMPARE(m_printed.size(), 2);
    // Saving in add mode always inserts; the next child then asks again.
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(childCount(), 2);
    QCOMPARE(m_editor->tag(), QString());
}

void ChildEditorTest::printCardNeedsAName() {
    openEditor();
    // Agreeing to save is not enough. The save fails on the empty name, and printing has to stop
    // there instead of launching a card for a row that does not exist.
    m_msg->answer(QMessageBox::Yes);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(m_msg->last().text, QStringLiteral("姓名是必填项目，请填写完整！"));
    QVERIFY(m_printed.isEmpty());
    QCOMPARE(childCount(), 0);
}

void ChildEditorTest::enterOrder() {
    openEditor();
    // The expected path of the Return key through the form. The read-only number field is not in
    // it, and the class and introducer combos come after the parents' fields.
    const QStringList order{"txtInfo(1)",  "cmbInfo(0)",  "cmbInfo(1)",  "txtInfo(2)", "txtInfo(3)",
                            "DTPChuSheng", "DTPRuXue",    "txtInfo(6)",  "txtInfo(7)", "txtInfo(8)",
                            "txtInfo(9)",  "txtInfo(10)", "txtInfo(11)", "cmbInfo(2)", "cmbInfo(3)",
                            "txtInfo(12)", "cmbInfo(4)",  "txtInfo(13)"};
    text(1)->setFocus();
    QApplication::processEvents();
    // The loop stops one short of the end: 17 presses lead through 18 fields. In the last one, the
    // notes, Return must insert a line break, which is tested separately below.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Checked before every key, so a wrong jump is reported at the field where it happened.
        QCOMPARE(focus->objectName(), order[i]);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    auto* notes = m_editor->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo(13)"));
    QCOMPARE(QApplication::focusWidget(), notes);
    typeText(notes, QStringLiteral("一"));
    QTest::keyClick(notes, Qt::Key_Return);
    typeText(notes, QStringLiteral("二"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("一\n二"));
    // None of the Return presses may have triggered the save button. A save would have shown the
    // missing-name message or inserted a row.
    QVERIFY(m_msg->shown.isEmpty());
    QCOMPARE(childCount(), 0);
    // The number field never takes the focus.
    QTest::mouseClick(text(0), Qt::LeftButton);
    QVERIFY(QApplication::focusWidget() != text(0));
}

void ChildEditorTest::closingAfterAddingRefreshesTheList() {
    std::unique_ptr<ChildArchiveWindow> list(
        qobject_cast<ChildArchiveWindow*>(Windows::create(QStringLiteral("frm幼儿档案资料"), nullptr)));
    list->show();
    QCOMPARE(list->model()->rowCount(), 0);
    openEditor();
    typeText(text(1), QStringLiteral("壬"));
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    // Saving alone leaves the open list as it was. It is refilled when the editor closes, so
    // several children can be added with one refresh at the end.
    QCOMPARE(list->model()->rowCount(), 0);
    QTest::mouseClick(button("Command3"), Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->text(0, 1), QStringLiteral("壬"));
}

void ChildEditorTest::toolButtonsOpenBaseDataWindows() {
    QStringList opened;
    const auto fake = [&opened](const QString& name, const QString& combo, const QString& added) {
        Windows::add(name, [&opened, name, combo, added](QWidget* parent) {
            opened << name;
            auto* d = new QDialog(parent);
            // The zero timer fires once events are processed again, so the entry is appended while
            // the dialog is up, and reject() then lets the click return.
            QTimer::singleShot(0, d, [d, combo, added] {
                appendToOpenCombo(QStringLiteral("frm幼儿信息处理"), combo, added);
                d->reject();
            });
            return d;
        });
    };
    fake(QStringLiteral("frm班级设置"), QStringLiteral("cmbInfo(2)"), QStringLiteral("新班"));
    fake(QStringLiteral("frm介绍人信息"), QStringLiteral("cmbInfo(3)"), QStringLiteral("新介绍人"));
    openEditor();
    QTest::mouseClick(button("cmdTool(0)"), Qt::LeftButton);
    QTest::mouseClick(button("cmdTool(1)"), Qt::LeftButton);
    QCOMPARE(opened, QStringList({"frm班级设置", "frm介绍人信息"}));
    // The new entry is expected at the end of the list. Each dialog must reach its own combo:
    // classes at index 2, introducers at 3.
    QCOMPARE(combo(2)->itemText(combo(2)->count() - 1), QStringLiteral("新班"));
    QCOMPARE(combo(3)->itemText(combo(3)->count() - 1), QStringLiteral("新介绍人"));
    // The fee-standard window opens by name when there is one.
    fake(QStringLiteral("frm收费标准"), QStringLiteral("cmbInfo(4)"), QStringLiteral("标准甲"));
    QTest::mouseClick(button("cmdTool(2)"), Qt::LeftButton);
    QCOMPARE(combo(4)->itemText(combo(4)->count() - 1), QStringLiteral("标准甲"));
    QVERIFY(m_editor->isVisible());
}

// As the test class is defined in this .cpp file, its moc output has to be included after it.
QTEST_MAIN(ChildEditorTest)
#include "test_child_editor.moc"
