#pragma once
// The program writes its statements once, in SQLite's SQL. A PostgreSQL
// server is given the same statements after one rewriting step, so that no
// module ever builds SQL for one engine only:
//   [名称] and `名称` quoting      → "名称"
//   ? parameters                  → $1, $2, …
//   rowid                         → the table's key (ID, 学号, 工号; 序号 for 列表菜单)
//   NOT INDEXED                   → dropped; the rows then come in key order
//   rowid IN (SELECT rowid FROM [t] WHERE c) on t → (c)
//   ifnull(a,b)                   → coalesce(a,b)
//   max(a,b,…) / min(a,b,…)       → greatest / least (the aggregates stay)
//   date/julianday/strftime/substr → kg_date/kg_julianday/kg_strftime/kg_substr,
//                                   server functions with SQLite's behaviour
//   CAST(x AS INTEGER|REAL)       → kg_int(x) / kg_real(x) (leading number, else 0)
//   json_each(?)                  → kg_json_each(?) (a set of texts called value)
//   typeof(x)                     → kg_typeof(x) (SQLite's names of the storage classes)
//   char(13,10)                   → kg_char(13,10) (the text of those code points)
//   sum(x)                        → kg_sum(x) (whole numbers add up to a whole number)
//   FROM (SELECT …) without a name → FROM (SELECT …) AS "kg_1" (the server wants one)
//   a GLOB b                      → a #~# b (an operator made with the schema)
//   LIKE                          → ILIKE … ESCAPE '' unless an ESCAPE is given
//                                   (the columns' C collation folds ASCII letters only)
//   x'hex'                        → '\xhex'::bytea
//   VACUUM                        → VACUUM ANALYZE
//   BEGIN IMMEDIATE|EXCLUSIVE     → BEGIN, then the writers' lock (Translated::after):
//                                   one such transaction at a time, as on SQLite
//   a IS ?                        → a IS NOT DISTINCT FROM $n
//   pinyin_match([c], ?)          → ("c" = ANY(?::text[])); the caller replaces the
//                                   typed text by the names of the column it finds
//   an unnamed expression in the outer select list is named by its text, as
//   SQLite names it ("Max([学号])"), and a plain SELECT of one table without
//   ORDER BY gets "ORDER BY key" (SQLite's table order).
// Text order is the same as SQLite's because every text column is "C".
#include <QList>
#include <QString>
#include <QStringList>

namespace db::Dialect {

struct PinyinUse {
    QString table;  // the table the name column belongs to
    QString column; // the name column
    int parameter;  // 0-based index of the typed text among the values
};

struct Translated {
    QString sql;
    int parameters = 0;
    QList<PinyinUse> pinyin;
    QString after; // a statement to run right after this one succeeded
};

Translated toPostgres(const QString& sqliteSql);

// The column that stands for rowid in a table on the server; empty when the
// table has no such key.
QString keyColumn(const QString& table);

// The statements of a script, split at the semicolons between them.
QStringList statements(const QString& script);

// The tables of data/schema.sql in their order there.
QStringList schemaTables();

// data/schema.sql (or any CREATE TABLE/INDEX text in SQLite's words) as
// PostgreSQL statements: INTEGER → bigint, REAL → double precision,
// TEXT → text COLLATE "C", BLOB → bytea, an INTEGER PRIMARY KEY numbering
// itself as SQLite's does (max + 1, taken under a lock of the table till the
// transaction ends).
QStringList postgresSchema(const QString& sqliteSchema);

// The server functions the rewritten statements call; idempotent.
QString serverFunctions();

} // namespace db::Dialect
