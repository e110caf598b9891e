#pragma once
// The daily work schedule (日常工作): one work item as the editor holds it,
// its insert and update, and the statement of the work list. No widgets here.
#include "data/LoadedRow.h"
#include "data/Statement.h"

#include <QDate>
#include <QString>

namespace DailyWork {

struct WorkItem {
    qint64 ID = 0;
    QDate 办理日期;
    QString 工作主题;
    QString 负责人;
    QString 联系电话;
    QString 具体安排;
    bool 已办理 = false;
};

// The status box of the list: every item, the done ones, the ones to do.
inline QString allTypes() {
    return QStringLiteral("所有类型");
}
inline QString doneText() {
    return QStringLiteral("已办理");
}
inline QString pendingText() {
    return QStringLiteral("待办理");
}
// "已办理" for a done item (a non-zero flag), "待办理" otherwise.
QString statusText(const QVariant& flag);

// The days the list shows by default: 15 days before to 15 days after today.
QDate defaultFirst();
QDate defaultLast();

// The work list: every column of the items due from the first to the last
// day (both included), whose 工作主题 begins with the trimmed keyword when
// there is one, and done ("已办理") or not yet done (any other status but
// "所有类型" and the empty text).
db::Statement listStatement(const QDate& first, const QDate& last, const QString& keyword,
                            const QString& status);

// The row of that ID.
db::Statement recordStatement(qint64 id);

// Inserts the item in a transaction, the texts trimmed, and answers its ID.
// Throws db::Error.
qint64 insert(const WorkItem& item);
// Updates the row whose ID is item.ID, the texts trimmed; given the row as
// the editor read it, only while it is still as read (db::LoadedRow).
// Throws db::Error.
void update(const WorkItem& item, const db::LoadedRow& asLoaded = {});

} // namespace DailyWork
