#pragma once
// A record as an editor read it, so that saving it never overwrites what
// another desk did meanwhile. The editor keeps every column of the row as it
// was read ("SELECT * FROM [table] WHERE key"); the save's UPDATE then
// changes the row only while it still holds all of those values:
//
//     db::LoadedRow asLoaded(connection.query(recordStatement(id)));   // on opening
//     …
//     asLoaded.update(connection, db::Statement("UPDATE [t] SET [a]=?,[b]=? WHERE [ID]=?", {a, b, id}));
//
// The statement's WHERE gets "AND [column] IS ?" for every column (IS: a NULL
// matches a NULL; the server rewrites it to IS NOT DISTINCT FROM), so the
// check and the write are one statement, atomic on either engine. When no
// row matched, the record was changed or deleted on another desk: nothing is
// written and db::Error(staleRecordText()) says so.
#include <QStringList>
#include <QVariantList>

namespace db {

class Connection;
class Result;
class Statement;

class LoadedRow {
public:
    // Nothing read: update() runs the statement as it is (a save that
    // nothing was loaded for, as a program that never opened the record).
    LoadedRow() = default;
    // The current row of the result; a result without rows means the record
    // was already gone when it was opened, and update() refuses.
    explicit LoadedRow(const Result& row);

    const QStringList& columns() const { return m_columns; }
    const QVariantList& values() const { return m_values; }

    // Runs the UPDATE (its WHERE naming the record by its key), narrowed to
    // the row as it was read. Throws db::Error(staleRecordText()) when the
    // row no longer holds those values, and db::Error on any failure.
    void update(Connection& connection, const Statement& update) const;
    // The statement update() runs.
    Statement narrowed(const Statement& update) const;

private:
    enum class State { NotRead, Found, Missing };
    State m_state = State::NotRead;
    QStringList m_columns;
    QVariantList m_values;
};

// What the clerk is told when a save found the record changed or deleted on
// another desk.
QString staleRecordText();
// What the clerk is told when the records to delete were already deleted on
// another desk.
QString removedRecordText();

} // namespace db
