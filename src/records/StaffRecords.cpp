/*
 * Reads and writes staff rows and department names through db statements, and settles the photo
 * path a staff row keeps. One ordered column list drives the staff insert, which binds by
 * position, while the update names its columns and pairs them with a parallel list of values. Most
 * functions open a connection of their own; insertRow instead works on the caller's, so that
 * several rows can share one transaction. Neither insert nor update copies a photo, so storePhoto
 * has to run first and its answer be put into the record.
 */
#include "StaffRecords.h"
#include "data/SafeFile.h"

#include "Photo.h"

#include <QFile>
#include <QFileInfo>

namespace StaffRecords {

// The order is part of the contract: insertRow turns an index here into a bind position, so moving
// a name would write values into the wrong column.
const QStringList& columns() {
    static const QStringList c{
        QStringLiteral("工号"),     QStringLiteral("姓名"),     QStringLiteral("性别"),
        QStringLiteral("民族"),     QStringLiteral("出生日期"), QStringLiteral("籍贯"),
        QStringLiteral("政治面貌"), QStringLiteral("学历"),     QStringLiteral("证件号码"),
        QStringLiteral("家庭住址"), QStringLiteral("住宅电话"), QStringLiteral("手机"),
        QStringLiteral("电子信箱"), QStringLiteral("部门"),     QStringLiteral("职务"),
        QStringLiteral("职称"),     QStringLiteral("工资标准"), QStringLiteral("入园日期"),
        QStringLiteral("证书编号"), QStringLiteral("个人简介"), QStringLiteral("论文"),
        QStringLiteral("照片")};
    return c;
}

// Derived from columns() by removal, which keeps table order: 22 names less the 6 skipped leave
// 16. A column added to columns() counts as short text unless it is skipped here too.
const QStringList& textColumns() {
    static const QStringList c = [] {
        QStringList t = columns();
        for (const char* skip : {"工号", "出生日期", "入园日期", "个人简介", "论文", "照片"})
            t.removeAll(QString::fromUtf8(skip));
        return t;
    }();
    return c;
}

db::Statement all() {
    return db::Statement("SELECT * FROM [教职工档案]");
}

std::optional<qint64> nextNumber() {
    auto connection = db::Connection::open();
    const db::Result r = connection.query(db::Statement("SELECT Max([工号]) FROM [教职工档案]"));
    const QVariant max = r.at(0, r.columnIndex(QStringLiteral("MAX([工号])")));
    // Max over an empty table still gives one row, holding null, so the null test is what detects
    // "no staff yet". With 41 as the highest number the answer is 42; it is only a forecast, since
    // insertRow never uses it.
    if (!max.isValid() || max.isNull()) return std::nullopt;
    return max.toLongLong() + 1;
}

qint64 insert(const StaffRecord& record) {
    auto connection = db::Connection::open();
    db::Transaction transaction(connection);
    const qint64 number = insertRow(connection, record);
    // Reached only when insertRow has not thrown.
    transaction.commit();
    return number;
}

qint64 insertRow(db::Connection& connection, const StaffRecord& record) {
    db::PreparedInsert insert(connection, QStringLiteral("教职工档案"), 22);
    const QStringList& c = columns();
    // Starts at 1 to pass over 工号, leaving position 1 unbound for the database to number. Bind
    // positions count from 1, so 姓名 at index 1 goes to position 2 and 照片 at index 21 to position
    // 22.
    for (int i = 1; i < c.size(); ++i) {
        const int position = i + 1;
        const QString& column = c[i];
        if (column == QStringLiteral("出生日期"))
            insert.bindDate(position, record.出生日期);
        else if (column == QStringLiteral("入园日期"))
            insert.bindDate(position, record.入园日期);
        else if (column == QStringLiteral("个人简介"))
            insert.bindText(position, record.个人简介);
        else if (column == QStringLiteral("论文"))
            insert.bindText(position, record.论文);
        else if (column == QStringLiteral("照片"))
            insert.bindText(position, record.照片.trimmed());
        else
            insert.bindText(position, record.text(column));
    }
    insert.run();
    // Must be read on the connection that ran the insert, before it inserts anything else.
    return connection.lastInsertId();
}

// Writes all 21 columns besides 工号, so a short text absent from record.texts is stored as empty
// rather than left as it was.
void update(const StaffRecord& record, const db::LoadedRow& asLoaded) {
    static const QStringList texts{QStringLiteral("姓名"),     QStringLiteral("籍贯"),
                                   QStringLiteral("证件号码"), QStringLiteral("家庭住址"),
                                   QStringLiteral("住宅电话"), QStringLiteral("手机"),
                                   QStringLiteral("电子信箱"), QStringLiteral("职务"),
                                   QStringLiteral("职称"),     QStringLiteral("证书编号")};
    static const QStringList choices{QStringLiteral("性别"),     QStringLiteral("民族"),
                                     QStringLiteral("工资标准"), QStringLiteral("政治面貌"),
                                     QStringLiteral("学历"),     QStringLiteral("部门")};
    // Both lists grow in step, because each placeholder takes its value by order alone.
    QStringList sets;
    QVariantList values;
    for (const QString& column : texts) {
        sets << QStringLiteral("[%1]=?").arg(column);
        values << record.text(column);
    }
    sets << QStringLiteral("[出生日期]=date(?)") << QStringLiteral("[入园日期]=date(?)");
    values << db::dateText(record.出生日期) << db::dateText(record.入园日期);
    for (const QString& column : choices) {
        sets << QStringLiteral("[%1]=?").arg(column);
        values << record.text(column);
    }
    sets << QStringLiteral("[照片]=?") << QStringLiteral("[个人简介]=?") << QStringLiteral("[论文]=?");
    values << record.照片.trimmed() << record.个人简介.trimmed() << record.论文.trimmed();
    // Comes last because the WHERE placeholder follows all those of SET.
    values << record.工号;
    auto connection = db::Connection::open();
    asLoaded.update(
        connection,
        db::Statement(
            QStringLiteral("UPDATE [教职工档案] SET %1 WHERE [工号]=?").arg(sets.join(QLatin1Char(','))),
            values));
}

db::Statement recordStatement(qint64 number) {
    return db::Statement(QStringLiteral("SELECT * FROM [教职工档案] where [工号]=?"), {number});
}

QString photoCopyMessage(const QString& path) {
    return QStringLiteral("无法将照片文件复制到照片文件夹：") + path;
}

QString storePhoto(const QString& path) {
    const QString source = path.trimmed();
    if (source.isEmpty()) return {};
    // A photo already in the folder is not copied again, so saving a record repeatedly keeps one
    // file.
    if (Photo::isInPhotoDir(source)) return source;
    const QString target = Photo::newPhotoPath(Photo::extensionOf(QFileInfo(source).fileName()));
    if (target.isEmpty()) throw db::Error(photoCopyMessage(source));
    SafeFile::Options once;
    once.noReplace = true;
    const SafeFile::Result copied = SafeFile::copy(source, target, once);
    if (!copied.ok()) throw db::Error(photoCopyMessage(source) + QStringLiteral("\n") + copied.error);
    return target;
}

// Also serves Departments::names().
QStringList valuesOf(const db::Statement& statement, const QString& column) {
    auto connection = db::Connection::open();
    db::Result r = connection.query(statement);
    QStringList values;
    const int c = r.columnIndex(column);
    for (int row = 0; row < r.rowCount(); ++row)
        values << r.textAt(row, c);
    return values;
}

} // namespace StaffRecords

namespace Departments {

db::Statement all() {
    return db::Statement("SELECT * FROM [部门]");
}

QStringList names() {
    return StaffRecords::valuesOf(all(), QStringLiteral("部门名称"));
}

// A caller cannot tell a failed look-up from a found name, so one that inserts only on false adds
// nothing after an error.
bool exists(const QString& name) {
    try {
        auto connection = db::Connection::open();
        return connection
                   .query(db::Statement(QStringLiteral("SELECT * FROM [部门] WHERE [部门名称]=?"),
                                        {name.trimmed()}))
                   .rowCount() > 0;
    } catch (const db::Error&) {
        return true;
    }
}

// Does not look for an existing name itself; callers ask exists() first, which trims the same way.
void insert(const QString& name) {
    auto connection = db::Connection::open();
    db::Transaction transaction(connection);
    db::PreparedInsert insert(connection, QStringLiteral("部门"), 2);
    // Position 1 stays unbound, as in insertRow.
    insert.bindText(2, name.trimmed());
    insert.run();
    transaction.commit();
}

} // namespace Departments
