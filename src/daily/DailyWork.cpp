#include "DailyWork.h"

#include "data/Database.h"

namespace DailyWork {

QString statusText(const QVariant& flag) {
    return flag.toLongLong() != 0 ? doneText() : pendingText();
}

QDate defaultFirst() {
    return QDate::currentDate().addDays(-15);
}

QDate defaultLast() {
    return QDate::currentDate().addDays(15);
}

db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword,
                            const QString& status) {
    db::Statement done;
    const QString t = status.trimmed();
    if (!t.isEmpty() && t != allTypes())
        done = db::Statement(t == doneText() ? QStringLiteral("[是否已办理]=1")
                                             : QStringLiteral("[是否已办理]=0"));
    return db::periodSelect(QStringLiteral("日常工作"), QStringLiteral("办理日期"), first, last,
                            {db::prefixMatch(QStringLiteral("工作主题"), keyword), done});
}

db::Statement recordStatement(qint64 id) {
    return db::Statement(QStringLiteral("SELECT * FROM [日常工作] WHERE [ID]=?"), {id});
}

qint64 insert(const WorkItem& item) {
    auto conn = db::Connection::open();
    db::Transaction transaction(conn);
    db::PreparedInsert insert(conn, QStringLiteral("日常工作"), 7);
    insert.bindDate(2, item.办理日期);
    insert.bindText(3, item.工作主题.trimmed());
    insert.bindText(4, item.负责人.trimmed());
    insert.bindText(5, item.联系电话.trimmed());
    insert.bindText(6, item.具体安排.trimmed());
    insert.bindFlag(7, item.已办理);
    insert.run();
    const qint64 id = conn.lastInsertId();
    transaction.commit();
    return id;
}

void update(const WorkItem& item, const db::LoadedRow& asLoaded) {
    auto conn = db::Connection::open();
    asLoaded.update(
        conn,
        db::Statement(QStringLiteral("UPDATE [日常工作] SET [办理日期]=?,[工作主题]=?,[负责人]=?,"
                                     "[联系电话]=?,[具体安排]=?,[是否已办理]=? WHERE [ID]=?"),
                      {db::dateText(item.办理日期), item.工作主题.trimmed(), item.负责人.trimmed(),
                       item.联系电话.trimmed(), item.具体安排.trimmed(), item.已办理 ? 1 : 0, item.ID}));
}

} // namespace DailyWork
