/*
 * Turns SQL written for SQLite into text a PostgreSQL server accepts, working on a flat token list
 * instead of a parse tree. A token keeps its source text for matching and its output text for
 * rewriting, so one pass can blank a piece that later passes still recognise. A statement goes
 * through the tokenizer, the pinyin and rowid rewrites, the word-by-word pass and the naming of
 * subqueries and columns; parameters are numbered last. The schema has its own path, and its
 * triggers call a function of the server script, so that script must run first. Key columns are
 * read once from the built-in schema and shared.
 */
#include "Dialect.h"

#include "kg_schema.h"

#include <QHash>
#include <vector>

namespace db::Dialect {

namespace {

// Comments count as Space. Other marks finished text, such as a converted blob literal or an
// inserted clause: isWord and isPunct do not match it, so no later rule rewrites it.
enum class Kind { Space, Word, Ident, String, Param, Punct, Other };

// The matching helpers look at orig and the output is built from text. Clearing text therefore
// removes a token from the result but not from the structure that later passes see; a token
// inserted by a rewrite has an empty orig.
struct Token {
    Kind kind;
    QString text; // as given to the server
    QString orig; // as written
    // Both parentheses of a pair carry the depth outside them and their contents one more: in
    // "f(a)" the tokens f, ( and ) have depth 0 and a has depth 1. closing() and tableFor() depend
    // on this.
    int depth = 0; // parentheses around the token
};

// Letters of any script count, so an unquoted Chinese name is one word. Digits count too: 12 is a
// Word token, while 1.5 becomes three tokens, "1", "." and "5".
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// An inner quote is doubled so that it cannot end the name: a"b becomes "a""b".
QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Each character of the input lands in the orig of exactly one token, so joining the origs gives
// the source back. A literal, name or comment that is never closed runs to the end of the input
// instead of failing.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    auto push = [&](Kind k, int from, int to, const QString& text) {
        out.push_back({k, text, s.mid(from, to - from), depth});
    };
    while (i < n) {
        const QChar c = s[i];
        const int from = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            push(Kind::Space, from, i, s.mid(from, i - from));
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // Stops before the line break, which starts the next blank token. The comment itself
            // shrinks to one space, so the words on either side stay apart.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            push(Kind::Space, from, i, QStringLiteral(" "));
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(Kind::Space, from, i, QStringLiteral(" "));
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote is part of the literal: 'it''s' is a single token. As the
                    // whole literal is one String token, a ";", "?" or keyword inside it is not
                    // taken for syntax.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Kind::String, from, i, s.mid(from, i - from));
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            // The bracket and backtick forms are rewritten with double quotes, the only form the
            // server knows: [a b] becomes "a b".
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int end = s.indexOf(close, i + 1);
            if (end < 0) end = n;
            const QString name = s.mid(i + 1, end - i - 1);
            i = qMin(n, end + 1);
            push(Kind::Ident, from, i, c == QLatin1Char('"') ? s.mid(from, i - from) : quoteIdent(name));
        } else if (c == QLatin1Char('?')) {
            ++i;
            while (i < n && s[i].isDigit())
                ++i;
            // The text stays empty until the last step of toPostgres gives the parameter its
            // number by position. Digits after the "?" belong to this token, so they are not left
            // behind as a word.
            push(Kind::Param, from, i, QString());
        } else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            // This branch has to come before the one for words, which would take the x as a name
            // and leave the digits as a string. x'0AFF' has seven characters, of which the four
            // between the quotes are kept, giving '\x0AFF'::bytea.
            const int end = s.indexOf(QLatin1Char('\''), i + 2);
            i = end < 0 ? n : end + 1;
            const QString hex = s.mid(from + 2, i - from - 3);
            push(Kind::Other, from, i, QStringLiteral("'\\x%1'::bytea").arg(hex));
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            // Keywords, unquoted names and numbers are not told apart here; the rules decide by
            // spelling and by neighbouring tokens.
            push(Kind::Word, from, i, s.mid(from, i - from));
        } else if (c == QLatin1Char('=') && i + 1 < n && s[i + 1] == QLatin1Char('=')) {
            // SQLite accepts "==" for equality and the server does not.
            i += 2;
            push(Kind::Punct, from, i, QStringLiteral("="));
        } else {
            ++i;
            // The depth drops before a ")" is stored and rises after a "(" is stored, which puts
            // both at the outer level. The lower bound of 0 keeps a stray ")" from making the
            // depth negative.
            if (c == QLatin1Char(')')) depth = qMax(0, depth - 1);
            push(Kind::Punct, from, i, QString(c));
            if (c == QLatin1Char('(')) ++depth;
        }
    }
    return out;
}

// Compares the source spelling without regard to case, and only for bare words: a column quoted as
// [from] is an Ident and does not pass for the keyword.
bool isWord(const Token& t, const char* word) {
    return t.kind == Kind::Word && t.orig.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, char c) {
    return t.kind == Kind::Punct && t.orig.size() == 1 && t.orig[0] == QLatin1Char(c);
}

// Index of the next (or previous) token that is not blank; -1 past the ends.
int nextSig(const std::vector<Token>& v, int i) {
    // Starting from -1 gives the first token of the statement that is not blank, which is how
    // callers find its leading keyword.
    for (++i; i < int(v.size()); ++i)
        if (v[i].kind != Kind::Space) return i;
    return -1;
}
int prevSig(const std::vector<Token>& v, int i) {
    for (--i; i >= 0; --i)
        if (v[i].kind != Kind::Space) return i;
    return -1;
}

// The ")" that closes the "(" at open.
int closing(const std::vector<Token>& v, int open) {
    for (int i = open + 1; i < int(v.size()); ++i)
        if (isPunct(v[i], ')') && v[i].depth == v[open].depth) return i;
    // With no matching ")" the last token stands in, so callers still get a valid index.
    return int(v.size()) - 1;
}

// Takes a quoted name from text, where every quoting style already has the same form, so [t], `t`
// and t all give t. Once a rewrite has cleared that text, the result is an empty name.
QString identName(const Token& t) {
    if (t.kind == Kind::Ident) {
        QString n = t.text.mid(1, t.text.size() - 2);
        return n.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return t.orig;
}

// The table named by the FROM of the select the token at i belongs to (or of
// the nearest enclosing one).
QString tableFor(const std::vector<Token>& v, int i) {
    // Searches the token's own level first and then each enclosing one. At each level it looks
    // backwards, which serves a token in a WHERE, and then forwards, which serves one in the
    // select list, before FROM.
    for (int d = v[i].depth; d >= 0; --d) {
        for (int dir : {-1, 1}) {
            for (int k = i + dir; k >= 0 && k < int(v.size()); k += dir) {
                // A lower depth means the search has left the parentheses of this level; going on
                // would find the FROM of a neighbouring select.
                if (v[k].depth < d) break;
                if (v[k].depth == d && isWord(v[k], "FROM")) {
                    const int t = nextSig(v, k);
                    // A FROM that reads a subquery is followed by "(" and names no table, so the
                    // search goes on.
                    if (t >= 0 && (v[t].kind == Kind::Ident || v[t].kind == Kind::Word)) return identName(v[t]);
                }
            }
        }
    }
    return QString();
}

// Whether an ESCAPE clause follows the LIKE at i before its operand ends.
int likeOperandEnd(const std::vector<Token>& v, int i, bool* hasEscape) {
    // Returns the index of the token that ends the pattern operand, or the size of the list when
    // the operand runs to the end. In "a LIKE ? AND b" that is the AND.
    const int d = v[i].depth;
    *hasEscape = false;
    for (int k = nextSig(v, i); k >= 0 && k < int(v.size()); ++k) {
        const Token& t = v[k];
        if (t.depth < d || (t.depth == d && isPunct(t, ')'))) return k;
        // Anything inside deeper parentheses is part of the operand, so a comma or an AND within a
        // call does not end it.
        if (t.depth != d) continue;
        if (isWord(t, "ESCAPE")) {
            *hasEscape = true;
            return k;
        }
        for (const char* stop : {"AND", "OR", "WHEN", "THEN", "ELSE", "END", "ORDER", "GROUP", "LIMIT", "UNION",
                                 "HAVING", "COLLATE", "WHERE"})
            if (isWord(t, stop)) return k;
        if (isPunct(t, ',') || isPunct(t, ';')) return k;
    }
    return int(v.size());
}

// byTable maps a table to its INTEGER PRIMARY KEY column, which in SQLite is the same value as
// rowid; tables lists the names in schema order.
struct Keys {
    QHash<QString, QString> byTable;
    QStringList tables;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. C++ runs the initialiser of a local static once even when threads call together.
const Keys& keys() {
    static const Keys k = [] {
        Keys made;
        const std::vector<Token> v = tokenize(QString::fromUtf8(kSchemaSql));
        QString table;
        for (int i = 0; i < int(v.size()); ++i) {
            if (isWord(v[i], "TABLE")) {
                // The token right after TABLE is taken as the name, so the built-in schema must
                // write it there with nothing in between.
                const int t = nextSig(v, i);
                if (t >= 0) table = identName(v[t]);
                made.tables << table;
            }
            // Depth 1 is the column list itself. For "[id] INTEGER PRIMARY KEY" the token before
            // INTEGER is the column, so the table maps to id.
            if (isWord(v[i], "INTEGER") && v[i].depth == 1) {
                const int p = nextSig(v, i), q = p >= 0 ? nextSig(v, p) : -1;
                const int name = prevSig(v, i);
                if (q >= 0 && isWord(v[p], "PRIMARY") && isWord(v[q], "KEY") && name >= 0)
                    made.byTable.insert(table, identName(v[name]));
            }
        }
        // Added by hand, so a rowid of this table is translated to this column. The table is not
        // added to the tables list, and outerSelect leaves it out of the key ordering.
        made.byTable.insert(QStringLiteral("列表菜单"), QStringLiteral("序号"));
        return made;
    }();
    return k;
}

// Builds the output from the rewritten text of the tokens from "from" up to, but not including,
// "to".
QString join(const std::vector<Token>& v, int from, int to) {
    QString s;
    for (int i = from; i < to; ++i)
        s += v[i].text;
    return s;
}
// Builds the source spelling of a range. Inserted tokens add nothing, as their orig is empty.
QString joinOrig(const std::vector<Token>& v, int from, int to) {
    QString s;
    for (int i = from; i < to; ++i)
        s += v[i].orig;
    return s.trimmed();
}

// Names each unnamed expression of the outer select list by its text, and
// puts a plain select of one table in key order.
void outerSelect(std::vector<Token>& v, bool droppedIndexHint) {
    // Only a statement that begins with SELECT is touched; others, including one that begins with
    // WITH, pass unchanged.
    const int first = nextSig(v, -1);
    if (first < 0 || !isWord(v[first], "SELECT")) return;
    int from = -1;
    bool distinct = false, ordered = false, grouped = false, limited = false, compound = false;
    for (int i = first + 1; i < int(v.size()); ++i) {
        // Clauses inside parentheses belong to subqueries and say nothing about the outer select.
        if (v[i].depth != 0) continue;
        if (from < 0 && isWord(v[i], "FROM")) from = i;
        if (isWord(v[i], "DISTINCT")) distinct = true;
        if (isWord(v[i], "ORDER")) ordered = true;
        if (isWord(v[i], "GROUP")) grouped = true;
        if (isWord(v[i], "LIMIT")) limited = true;
        if (isWord(v[i], "UNION") || isWord(v[i], "EXCEPT") || isWord(v[i], "INTERSECT")) compound = true;
    }
    const int listEnd = from < 0 ? int(v.size()) : from;
    // Items of the list.
    std::vector<std::pair<int, int>> items;
    int start = first + 1;
    for (int i = first + 1; i <= listEnd; ++i) {
        // Only commas at depth 0 separate items: "max(a, b), c" is two items, not three. The end
        // of the list closes the last one.
        if (i == listEnd || (v[i].depth == 0 && isPunct(v[i], ','))) {
            items.push_back({start, i});
            start = i + 1;
        }
    }
    bool plainList = true;
    // Walk backwards so that the insertions keep the earlier indexes.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        std::vector<int> sig;
        // DISTINCT and ALL qualify the select and not its first column, so they do not count as
        // part of an item.
        for (int k = it->first; k < it->second; ++k)
            if (v[k].kind != Kind::Space && !isWord(v[k], "DISTINCT") && !isWord(v[k], "ALL")) sig.push_back(k);
        if (sig.empty()) continue;
        bool named = false;
        for (int k : sig)
            if (v[k].depth == 0 && isWord(v[k], "AS")) named = true;
        // An aggregate makes one row of the whole table: there is no order
        // of rows to keep (and the server refuses one).
        for (size_t k = 0; k + 1 < sig.size(); ++k)
            if (v[sig[k]].depth == 0 && isPunct(v[sig[k + 1]], '(') &&
                (isWord(v[sig[k]], "count") || isWord(v[sig[k]], "sum") || isWord(v[sig[k]], "total") ||
                 isWord(v[sig[k]], "avg") || isWord(v[sig[k]], "max") || isWord(v[sig[k]], "min") ||
                 isWord(v[sig[k]], "group_concat")))
                plainList = false;
        const bool column = sig.size() == 1 && (v[sig[0]].kind == Kind::Ident || v[sig[0]].kind == Kind::Word ||
                                                isPunct(v[sig[0]], '*'));
        // For "a.b" the server already uses b as the column name, so no alias is added.
        const bool qualified = sig.size() == 3 && isPunct(v[sig[1]], '.');
        if (named || column || qualified) continue;
        plainList = false;
        // An alias that is not a plain column (a literal, an expression, a call).
        if (sig.size() == 1 && v[sig[0]].kind != Kind::String && v[sig[0]].kind != Kind::Other &&
            v[sig[0]].kind != Kind::Param)
            continue;
        // SQLite names an unnamed expression by its text, while the server would call it after the
        // function or "?column?". Taking the source spelling keeps lookups by column name working:
        // ifnull(a,0) is sent as coalesce(a,0) AS "ifnull(a,0)".
        QString name = joinOrig(v, it->first, it->second);
        if (name.startsWith(QLatin1String("DISTINCT "), Qt::CaseInsensitive)) continue;
        // The limit is in bytes, not characters: at three UTF-8 bytes each, 21 Chinese characters
        // fit and 22 do not. The server would cut a longer name short, so none is given.
        if (name.toUtf8().size() > 63) continue; // the server's limit for a name
        // Goes right after the last token of the item that is not blank, ahead of any space before
        // the next comma or FROM.
        v.insert(v.begin() + sig.back() + 1, Token{Kind::Other, QStringLiteral(" AS ") + quoteIdent(name), QString(), 0});
    }
    // An order already given is kept. Grouped, distinct and compound results no longer have one
    // row for each table row, and with a LIMIT an added order could change which rows are
    // returned.
    if (from < 0 || ordered || grouped || limited || compound || distinct) return;
    // One table, no join.
    const int t = nextSig(v, int(std::find_if(v.begin(), v.end(), [](const Token& x) {
                                     return x.depth == 0 && isWord(x, "FROM");
                                 }) - v.begin()));
    if (t < 0) return;
    // Joins and further tables can only stand between the first table and WHERE. With more than
    // one table, the key of the first would not settle the row order.
    for (int i = t + 1; i < int(v.size()); ++i) {
        if (v[i].depth != 0) continue;
        if (isWord(v[i], "JOIN") || isPunct(v[i], ',')) return;
        if (isWord(v[i], "WHERE")) break;
    }
    if (!plainList && !droppedIndexHint) return;
    // A table without a known integer key gives an empty string and is left unordered.
    const QString key = keys().byTable.value(identName(v[t]));
    if (key.isEmpty() || identName(v[t]) == QStringLiteral("列表菜单")) return;
    // The clause goes before trailing blanks and semicolons: with the key id, "SELECT a FROM t;"
    // ends as FROM t ORDER BY "id";
    int end = int(v.size());
    while (end > 0 && (v[end - 1].kind == Kind::Space || isPunct(v[end - 1], ';')))
        --end;
    v.insert(v.begin() + end, Token{Kind::Other, QStringLiteral(" ORDER BY ") + quoteIdent(key), QString(), 0});
}

// Names each subquery that a FROM or JOIN reads and that has no name, as
// the server requires ("FROM (SELECT …) AS "kg_1"").
void nameSubqueries(std::vector<Token>& v) {
    // Counts only the subqueries that get a name, so the generated aliases differ within one
    // statement.
    int named = 0;
    // An insertion lands after the closing parenthesis, beyond i, so the loop stays in step and
    // still reaches subqueries nested in this one.
    for (int i = 0; i < int(v.size()); ++i) {
        if (!isPunct(v[i], '(')) continue;
        const int before = prevSig(v, i), first = nextSig(v, i);
        if (before < 0 || first < 0 || !isWord(v[first], "SELECT")) continue;
        if (!isWord(v[before], "FROM") && !isWord(v[before], "JOIN")) continue;
        const int close = closing(v, i);
        const int after = nextSig(v, close);
        // Any word or quoted name after the ")" counts as an alias at first, and AS itself is such
        // a word. The list below takes back the words that open a clause: in "FROM (SELECT 1)
        // WHERE" there is no alias.
        bool alias = after >= 0 && (v[after].kind == Kind::Ident || v[after].kind == Kind::Word);
        for (const char* clause : {"WHERE", "UNION", "EXCEPT", "INTERSECT", "ORDER", "GROUP", "HAVING", "LIMIT",
                                   "OFFSET", "WINDOW", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                   "ON", "USING"})
            if (alias && isWord(v[after], clause)) alias = false;
        if (alias) continue;
        v.insert(v.begin() + close + 1,
                 Token{Kind::Other, QStringLiteral(" AS \"kg_%1\"").arg(++named), QString(), v[close].depth});
    }
}

} // namespace

// Cuts a script at its ";" tokens. A semicolon inside a string, quoted name or comment is not such
// a token, so it does not split a statement.
QStringList statements(const QString& script) {
    QStringList out;
    const std::vector<Token> v = tokenize(script);
    QString sql;
    for (int i = 0; i <= int(v.size()); ++i) {
        // The step past the last token flushes a final statement that has no ";". Empty pieces,
        // such as those between two semicolons, are dropped.
        if (i == int(v.size()) || isPunct(v[i], ';')) {
            if (!sql.trimmed().isEmpty()) out << sql.trimmed();
            sql.clear();
            continue;
        }
        // Comments are left out.
        sql += v[i].kind == Kind::Space ? v[i].text : v[i].orig;
    }
    return out;
}

QStringList schemaTables() {
    return keys().tables;
}

// Empty when the table is unknown or has no INTEGER PRIMARY KEY; toPostgres then leaves a rowid as
// it was written.
QString keyColumn(const QString& table) {
    return keys().byTable.value(table);
}

// The passes depend on their order. Those that recognise a whole pattern run before the word pass
// rewrites its parts, and parameters are numbered at the end. Quoted names and blobs have already
// been converted by tokenize.
Translated toPostgres(const QString& sqliteSql) {
    Translated out;
    // Compaction: the server also renews its statistics.
    if (sqliteSql.trimmed().compare(QLatin1String("VACUUM"), Qt::CaseInsensitive) == 0) {
        out.sql = QStringLiteral("VACUUM ANALYZE");
        return out;
    }
    std::vector<Token> v = tokenize(sqliteSql);
    // SQLite's kinds of transaction: a server transaction takes its locks
    // row by row as it writes. One that SQLite gives the write lock at once
    // takes the writers' lock instead: such transactions run one at a time,
    // each seeing what the one before it committed. The lock's two-number key
    // ("kg", 1) is apart from the one-number keys the numbering trigger takes
    // for its tables.
    if (const int first = nextSig(v, -1); first >= 0 && isWord(v[first], "BEGIN")) {
        const int kind = nextSig(v, first);
        if (kind >= 0 && (isWord(v[kind], "IMMEDIATE") || isWord(v[kind], "EXCLUSIVE")))
            out.after = QStringLiteral("SELECT pg_advisory_xact_lock(27495, 1)");
        // The server's BEGIN knows none of these words, so each is removed. DEFERRED gets no lock
        // in exchange. The advisory lock is held until the transaction ends, so it has to be
        // requested after BEGIN and not before.
        if (kind >= 0 && (isWord(v[kind], "IMMEDIATE") || isWord(v[kind], "EXCLUSIVE") || isWord(v[kind], "DEFERRED")))
            v[kind].text.clear();
    }
    bool droppedIndexHint = false;
    // pinyin_match([c], ?) first, while the tokens are as written.
    for (int i = 0; i < int(v.size()); ++i) {
        if (!isWord(v[i], "pinyin_match")) continue;
        const int open = nextSig(v, i);
        if (open < 0 || !isPunct(v[open], '(')) continue;
        const int col = nextSig(v, open), comma = col >= 0 ? nextSig(v, col) : -1;
        const int param = comma >= 0 ? nextSig(v, comma) : -1, close = param >= 0 ? nextSig(v, param) : -1;
        // Only a call with exactly one column token and one parameter is rewritten; any other form
        // is left as it stands.
        if (close < 0 || !isPunct(v[comma], ',') || v[param].kind != Kind::Param || !isPunct(v[close], ')'))
            continue;
        // Counts the parameters before this one, which gives a position from 0: in "a = ? AND
        // pinyin_match([c], ?)" the index is 1, and the same parameter is later numbered $2.
        int index = 0;
        for (int k = 0; k < param; ++k)
            if (v[k].kind == Kind::Param) ++index;
        out.pinyin.append({tableFor(v, i), identName(v[col]), index});
        // The call is rebuilt from three tokens: this one, the parameter and the closing
        // parenthesis. Together they read ("c" = ANY($1::text[])), so the value bound there must
        // be an array of texts and no longer a single string.
        v[i].text = QStringLiteral("(") + v[col].text + QStringLiteral(" = ANY(");
        for (int k = i + 1; k <= close; ++k)
            if (k != param) v[k].text.clear();
        v[close].text = QStringLiteral("::text[]))");
    }
    // "rowid IN (SELECT rowid FROM [t] WHERE c)" reads a period through its
    // index on SQLite; the server's planner does that from "(c)" by itself,
    // and better than by joining the table to itself.
    for (int i = 0; i < int(v.size()); ++i) {
        if (!isWord(v[i], "rowid")) continue;
        int k[7];
        k[0] = nextSig(v, i);
        for (int n = 1; n < 7 && k[n - 1] >= 0; ++n)
            k[n] = nextSig(v, k[n - 1]);
        if (k[0] < 0 || k[5] < 0 || k[6] < 0) continue;
        // The inner table must be the one the outer rowid belongs to, since only then does the
        // condition select the same rows. "rowid IN (SELECT rowid FROM [t] WHERE d > ?)" becomes
        // "(d > ?)"; the original closing parenthesis pairs with the new opening one.
        if (isWord(v[k[0]], "IN") && isPunct(v[k[1]], '(') && isWord(v[k[2]], "SELECT") && isWord(v[k[3]], "rowid") &&
            isWord(v[k[4]], "FROM") && v[k[5]].kind == Kind::Ident && isWord(v[k[6]], "WHERE") &&
            identName(v[k[5]]) == tableFor(v, i)) {
            for (int n = i; n <= k[6]; ++n)
                v[n].text.clear();
            v[i].text = QStringLiteral("(");
            // As Other, this token is skipped by the next pass, which would otherwise replace the
            // new parenthesis with the key column. The inner rowid stays blank because its table
            // name has been cleared and so finds no key.
            v[i].kind = Kind::Other;
        }
    }
    for (int i = 0; i < int(v.size()); ++i) {
        Token& t = v[i];
        if (t.kind != Kind::Word) continue;
        const int next = nextSig(v, i);
        // A name is a function only when "(" follows, perhaps after blanks. A column called date
        // or total therefore keeps its name.
        const bool call = next >= 0 && isPunct(v[next], '(');
        if (call) {
            // Apart from coalesce, which the server has built in, each target is defined in
            // serverFunctions(); a new entry here needs its definition there.
            static const QHash<QString, QString> renamed = {
                {QStringLiteral("ifnull"), QStringLiteral("coalesce")},
                {QStringLiteral("date"), QStringLiteral("kg_date")},
                {QStringLiteral("julianday"), QStringLiteral("kg_julianday")},
                {QStringLiteral("strftime"), QStringLiteral("kg_strftime")},
                {QStringLiteral("substr"), QStringLiteral("kg_substr")},
                {QStringLiteral("trim"), QStringLiteral("kg_trim")},
                {QStringLiteral("json_each"), QStringLiteral("kg_json_each")},
                {QStringLiteral("total"), QStringLiteral("kg_total")},
                {QStringLiteral("typeof"), QStringLiteral("kg_typeof")},
                {QStringLiteral("char"), QStringLiteral("kg_char")},
                {QStringLiteral("sum"), QStringLiteral("kg_sum")},
            };
            const QString lower = t.orig.toLower();
            if (renamed.contains(lower)) {
                t.text = renamed.value(lower);
            } else if (lower == QLatin1String("max") || lower == QLatin1String("min")) {
                // In SQLite, max and min with several arguments compare values within a row; with
                // one they are aggregates. Only commas directly inside the call count: max(a, b)
                // becomes greatest(a, b), while max(f(a, b)) stays an aggregate.
                const int close = closing(v, next);
                for (int k = next + 1; k < close; ++k)
                    if (v[k].depth == v[next].depth + 1 && isPunct(v[k], ',')) {
                        t.text = lower == QLatin1String("max") ? QStringLiteral("greatest") : QStringLiteral("least");
                        break;
                    }
            } else if (lower == QLatin1String("cast")) {
                const int close = closing(v, next);
                // Reads the call from its end, expecting a single type word with AS before it.
                // "CAST(a AS TEXT)" becomes kg_text(a) by clearing everything from AS up to the
                // parenthesis. A type with a length, such as VARCHAR(10), does not fit and keeps
                // the cast.
                const int type = prevSig(v, close), as = type >= 0 ? prevSig(v, type) : -1;
                if (as > next && isWord(v[as], "AS") && v[as].depth == v[next].depth + 1) {
                    const QString ty = v[type].orig.toUpper();
                    QString fn;
                    // The server's own cast raises an error for text such as '12abc'; kg_int reads
                    // the leading digits and gives 12, or 0 when there are none, as SQLite does.
                    if (ty == QLatin1String("INTEGER") || ty == QLatin1String("INT")) fn = QStringLiteral("kg_int");
                    if (ty == QLatin1String("REAL") || ty == QLatin1String("NUMERIC")) fn = QStringLiteral("kg_real");
                    if (ty == QLatin1String("TEXT")) fn = QStringLiteral("kg_text");
                    if (!fn.isEmpty()) {
                        t.text = fn;
                        for (int k = as; k < close; ++k)
                            v[k].text.clear();
                    }
                }
            }
            continue;
        }
        if (isWord(t, "rowid") || isWord(t, "_rowid_") || isWord(t, "oid")) {
            const QString key = keyColumn(tableFor(v, i));
            if (!key.isEmpty()) t.text = quoteIdent(key);
        } else if (isWord(t, "IS") && next >= 0 && v[next].kind == Kind::Param) {
            // The server allows IS only before fixed words such as NULL or TRUE, not before a
            // parameter. This form also treats two NULLs as equal.
            t.text = QStringLiteral("IS NOT DISTINCT FROM");
        } else if (isWord(t, "GLOB")) {
            // The operator is created in serverFunctions() on top of kg_glob.
            t.text = QStringLiteral("#~#");
        } else if (isWord(t, "LIKE")) {
            // SQLite's LIKE ignores the case of ASCII letters by default, and the server's LIKE
            // does not. The server also takes a backslash as the escape character unless told
            // otherwise, while SQLite has none; the empty ESCAPE turns that off. "a LIKE ?"
            // becomes "a ILIKE $1 ESCAPE ''".
            t.text = QStringLiteral("ILIKE");
            bool escape = false;
            const int end = likeOperandEnd(v, i, &escape);
            if (!escape) {
                if (end >= int(v.size())) {
                    // Steps back over trailing blanks and semicolons so that the clause stays
                    // inside the statement.
                    int e = int(v.size());
                    while (e > 0 && (v[e - 1].kind == Kind::Space || isPunct(v[e - 1], ';')))
                        --e;
                    // An insertion can move the vector's storage, so the reference t must not be
                    // used after it. The inserted token is of kind Other and is skipped when the
                    // loop reaches it.
                    v.insert(v.begin() + e, Token{Kind::Other, QStringLiteral(" ESCAPE ''"), QString(), 0});
                } else {
                    // Placed directly after the pattern's last token: in "(a LIKE ?)" it comes
                    // before the closing parenthesis.
                    const int after = prevSig(v, end) + 1;
                    v.insert(v.begin() + after, Token{Kind::Other, QStringLiteral(" ESCAPE ''"), QString(), v[end].depth});
                }
            }
        } else if (isWord(t, "INDEXED") && prevSig(v, i) >= 0 && isWord(v[prevSig(v, i)], "NOT")) {
            const int no = prevSig(v, i), table = prevSig(v, no);
            v[no].text.clear();
            t.text.clear();
            // Tells outerSelect that the statement asked for a plain table scan, so that it may
            // add the key order even when the list holds expressions.
            droppedIndexHint = true;
            // A scan of a table inside a union or a subquery reads it in
            // table order, as SQLite's scan does, whatever index the server
            // would rather search (the outer select is put in order below).
            const QString key = table >= 0 && v[table].kind == Kind::Ident ? keyColumn(identName(v[table])) : QString();
            // True for a scan inside parentheses or in any arm of a union, where an ORDER BY at
            // the end of the statement would not order this one scan.
            bool inner = t.depth > 0;
            for (const Token& u : v)
                if (u.depth == 0 && (isWord(u, "UNION") || isWord(u, "EXCEPT") || isWord(u, "INTERSECT"))) inner = true;
            const int from = table >= 0 ? prevSig(v, table) : -1;
            // With the key id, "FROM [t] NOT INDEXED" becomes FROM (SELECT * FROM "t" ORDER BY
            // "id") AS "t". The old table name serves as the alias, so qualified columns still
            // resolve. The new parentheses live only in token text, so nameSubqueries does not add
            // a second name.
            if (inner && !key.isEmpty() && from >= 0 && isWord(v[from], "FROM")) {
                v[from].text += QStringLiteral(" (SELECT * FROM");
                v[no].text = QStringLiteral("ORDER BY %1) AS %2").arg(quoteIdent(key), v[table].text);
            }
        }
    }
    nameSubqueries(v);
    outerSelect(v, droppedIndexHint);
    // Numbers follow the order in the text, and no rewrite above moves, adds or drops a parameter.
    // The first "?" of the source is therefore $1, and values can be bound in their old order.
    int n = 0;
    for (Token& t : v)
        if (t.kind == Kind::Param) t.text = QStringLiteral("$%1").arg(++n);
    out.parameters = n;
    out.sql = join(v, 0, int(v.size()));
    return out;
}

// Returns the statements in schema order, each table directly followed by its numbering trigger if
// it has an integer key. The triggers name kg_number, which must already exist, so
// serverFunctions() has to be run before this list.
QStringList postgresSchema(const QString& sqliteSchema) {
    QStringList out;
    const std::vector<Token> v = tokenize(sqliteSchema);
    int start = 0;
    for (int i = 0; i <= int(v.size()); ++i) {
        // The step past the last token handles a final statement without a semicolon.
        if (i < int(v.size()) && !isPunct(v[i], ';')) continue;
        std::vector<Token> st(v.begin() + start, v.begin() + i);
        start = i + 1;
        const int first = nextSig(st, -1);
        if (first < 0) continue;
        QString table, key;
        // Type words are replaced only in CREATE TABLE. Other statements, such as the creation of
        // an index, change only in their quoting and comments.
        const bool createTable = isWord(st[first], "CREATE") && nextSig(st, first) >= 0 &&
                                 isWord(st[nextSig(st, first)], "TABLE");
        for (int k = 0; k < int(st.size()); ++k) {
            Token& t = st[k];
            if (createTable && table.isEmpty() && isWord(t, "TABLE")) {
                int n = nextSig(st, k);
                // Skips IF NOT EXISTS to reach the table's name.
                while (n >= 0 && (isWord(st[n], "IF") || isWord(st[n], "NOT") || isWord(st[n], "EXISTS")))
                    n = nextSig(st, n);
                if (n >= 0) table = identName(st[n]);
            }
            if (!createTable || t.kind != Kind::Word) continue;
            if (isWord(t, "INTEGER")) {
                // SQLite integers hold up to 64 bits, while the server's integer has 32.
                t.text = QStringLiteral("bigint");
                const int p = nextSig(st, k), q = p >= 0 ? nextSig(st, p) : -1, name = prevSig(st, k);
                if (q >= 0 && isWord(st[p], "PRIMARY") && isWord(st[q], "KEY") && name >= 0) key = identName(st[name]);
            } else if (isWord(t, "REAL")) {
                t.text = QStringLiteral("double precision");
            } else if (isWord(t, "TEXT")) {
                // The "C" collation compares bytes, as SQLite's default BINARY does, so sorting
                // and range comparisons do not depend on the server's locale.
                t.text = QStringLiteral("text COLLATE \"C\"");
            } else if (isWord(t, "BLOB")) {
                t.text = QStringLiteral("bytea");
            }
        }
        out << join(st, 0, int(st.size())).trimmed();
        // A bigint primary key does not number rows by itself as SQLite's INTEGER PRIMARY KEY
        // does, so a trigger fills in the key when an insert leaves it NULL. The key column's name
        // reaches the trigger function as its argument.
        if (!key.isEmpty())
            out << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION kg_number('%3')")
                       .arg(quoteIdent(table + QStringLiteral("_编号")), quoteIdent(table), key);
    }
    return out;
}

// The script can be run again on a database that has it: functions are replaced, and the operator
// and aggregates are created only when their names are absent. A changed aggregate therefore does
// not reach a database that already holds the old one. The script must be sent whole, because
// statements() would cut the function bodies at their inner semicolons.
QString serverFunctions() {
    // Helpers come before what uses them: kg_ts before the date functions, the step functions
    // before their aggregates. kg_ts lets a day run over as SQLite does, so 2024-02-31 becomes
    // 2024-03-02. kg_substr counts a negative start from the end, giving 'ef' for ('abcdef', -2),
    // and a negative length takes the characters before the start, giving 'bc' for ('abcdef', 4,
    // -2). kg_number also stores the key in the session setting kg.last_id, where it outlives the
    // transaction if that commits.
    return QStringLiteral(R"sql(
CREATE OR REPLACE FUNCTION kg_number() RETURNS trigger LANGUAGE plpgsql AS $f$
DECLARE k text := TG_ARGV[0]; v bigint;
BEGIN
    EXECUTE format('SELECT ($1).%I', k) USING NEW INTO v;
    IF v IS NULL THEN
        -- As SQLite numbers a row: one more than the largest key. Desks
        -- adding rows to one table take turns until each one's transaction ends.
        PERFORM pg_advisory_xact_lock(TG_RELID::bigint);
        EXECUTE format('SELECT coalesce(max(%I), 0) + 1 FROM %s', k, TG_RELID::regclass) INTO v;
        NEW := jsonb_populate_record(NEW, jsonb_build_object(k, v));
    END IF;
    PERFORM set_config('kg.last_id', v::text, false);
    RETURN NEW;
END $f$;

CREATE OR REPLACE FUNCTION kg_ts(v text, mods text[]) RETURNS timestamp LANGUAGE plpgsql STABLE AS $f$
DECLARE t timestamp; m text; p text[]; n double precision;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    v := btrim(v);
    IF lower(v) = 'now' THEN
        t := now() AT TIME ZONE 'UTC';
    ELSE
        p := regexp_match(v, '^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?)?$');
        IF p IS NULL OR p[2]::int NOT BETWEEN 1 AND 12 OR p[3]::int NOT BETWEEN 1 AND 31 THEN RETURN NULL; END IF;
        t := make_date(p[1]::int, p[2]::int, 1) + (p[3]::int - 1)
             + make_interval(hours => coalesce(p[4], '0')::int, mins => coalesce(p[5], '0')::int,
                             secs => coalesce(p[6], '0')::double precision);
    END IF;
    FOREACH m IN ARRAY coalesce(mods, '{}'::text[]) LOOP
        m := lower(btrim(m));
        IF m = 'localtime' THEN
            t := (t AT TIME ZONE 'UTC') AT TIME ZONE current_setting('TimeZone');
        ELSIF m = 'utc' THEN
            t := (t AT TIME ZONE current_setting('TimeZone')) AT TIME ZONE 'UTC';
        ELSIF m = 'start of month' THEN t := date_trunc('month', t);
        ELSIF m = 'start of year' THEN t := date_trunc('year', t);
        ELSIF m = 'start of day' THEN t := date_trunc('day', t);
        ELSE
            p := regexp_match(m, '^([+-]?\d+(?:\.\d+)?)\s*(day|month|year|hour|minute|second)s?$');
            IF p IS NULL THEN RETURN NULL; END IF;
            n := p[1]::double precision;
            IF p[2] = 'day' THEN t := t + n * interval '1 day';
            ELSIF p[2] = 'hour' THEN t := t + n * interval '1 hour';
            ELSIF p[2] = 'minute' THEN t := t + n * interval '1 minute';
            ELSIF p[2] = 'second' THEN t := t + n * interval '1 second';
            ELSIF p[2] = 'month' THEN t := t + make_interval(months => n::int);
            ELSE t := t + make_interval(years => n::int);
            END IF;
        END IF;
    END LOOP;
    RETURN t;
END $f$;

CREATE OR REPLACE FUNCTION kg_date(v text, VARIADIC mods text[] DEFAULT '{}') RETURNS text
    LANGUAGE sql STABLE AS $f$ SELECT to_char(kg_ts(v, mods), 'YYYY-MM-DD') $f$;
CREATE OR REPLACE FUNCTION kg_julianday(v text, VARIADIC mods text[] DEFAULT '{}') RETURNS double precision
    LANGUAGE sql STABLE AS $f$ SELECT extract(epoch FROM kg_ts(v, mods))::double precision / 86400.0 + 2440587.5 $f$;
CREATE OR REPLACE FUNCTION kg_strftime(f text, v text, VARIADIC mods text[] DEFAULT '{}') RETURNS text
    LANGUAGE plpgsql STABLE AS $f$
DECLARE t timestamp := kg_ts(v, mods);
BEGIN
    IF t IS NULL OR f IS NULL THEN RETURN NULL; END IF;
    RETURN replace(replace(replace(replace(replace(replace(replace(replace(f,
        '%Y', to_char(t, 'YYYY')), '%m', to_char(t, 'MM')), '%d', to_char(t, 'DD')), '%H', to_char(t, 'HH24')),
        '%M', to_char(t, 'MI')), '%S', to_char(t, 'SS')), '%j', to_char(t, 'DDD')), '%%', '%');
END $f$;

CREATE OR REPLACE FUNCTION kg_substr(s text, a bigint, n bigint DEFAULT NULL) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE l bigint := char_length(s); st bigint;
BEGIN
    IF s IS NULL OR a IS NULL THEN RETURN NULL; END IF;
    st := CASE WHEN a < 0 THEN l + a + 1 ELSE a END;
    IF n IS NULL THEN RETURN substr(s, greatest(st, 1)::int); END IF;
    IF n < 0 THEN st := st + n; n := -n; END IF;
    IF st < 1 THEN n := n + st - 1; st := 1; END IF;
    IF n <= 0 THEN RETURN ''; END IF;
    RETURN substr(s, st::int, n::int);
END $f$;
CREATE OR REPLACE FUNCTION kg_substr(s bigint, a bigint, n bigint DEFAULT NULL) RETURNS text
    LANGUAGE sql IMMUTABLE AS $f$ SELECT kg_substr(s::text, a, n) $f$;

CREATE OR REPLACE FUNCTION kg_trim(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT btrim(s, ' ') $f$;
CREATE OR REPLACE FUNCTION kg_trim(s text, c text) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT btrim(s, c) $f$;
CREATE OR REPLACE FUNCTION kg_trim(s bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT s::text $f$;
CREATE OR REPLACE FUNCTION kg_trim(s double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT s::text $f$;

CREATE OR REPLACE FUNCTION kg_int(s text) RETURNS bigint LANGUAGE sql IMMUTABLE AS
    $f$ SELECT CASE WHEN s IS NULL THEN NULL ELSE coalesce((regexp_match(ltrim(s), '^[+-]?\d+'))[1]::bigint, 0) END $f$;
CREATE OR REPLACE FUNCTION kg_int(s bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $f$ SELECT s $f$;
CREATE OR REPLACE FUNCTION kg_int(s double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS
    $f$ SELECT trunc(s)::bigint $f$;
CREATE OR REPLACE FUNCTION kg_real(s text) RETURNS double precision LANGUAGE sql IMMUTABLE AS
    $f$ SELECT CASE WHEN s IS NULL THEN NULL ELSE coalesce((regexp_match(ltrim(s),
        '^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?'))[1]::double precision, 0) END $f$;
CREATE OR REPLACE FUNCTION kg_real(s double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$ SELECT s $f$;
CREATE OR REPLACE FUNCTION kg_real(s bigint) RETURNS double precision LANGUAGE sql IMMUTABLE AS
    $f$ SELECT s::double precision $f$;
CREATE OR REPLACE FUNCTION kg_text(s anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT s::text $f$;

CREATE OR REPLACE FUNCTION kg_typeof(s anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS
    $f$ SELECT CASE WHEN s IS NULL THEN 'null'
        WHEN pg_typeof(s) IN ('bigint'::regtype, 'integer'::regtype, 'smallint'::regtype, 'boolean'::regtype)
            THEN 'integer'
        WHEN pg_typeof(s) IN ('double precision'::regtype, 'real'::regtype, 'numeric'::regtype) THEN 'real'
        WHEN pg_typeof(s) = 'bytea'::regtype THEN 'blob' ELSE 'text' END $f$;

CREATE OR REPLACE FUNCTION kg_char(VARIADIC c bigint[]) RETURNS text LANGUAGE sql IMMUTABLE AS
    $f$ SELECT coalesce(string_agg(chr(x::int), '' ORDER BY i), '') FROM unnest(c) WITH ORDINALITY AS u(x, i) $f$;

CREATE OR REPLACE FUNCTION kg_json_each(j text) RETURNS TABLE(value text) LANGUAGE sql IMMUTABLE AS
    $f$ SELECT json_array_elements_text(j::json) $f$;

CREATE OR REPLACE FUNCTION kg_glob(s text, p text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE r text := '^'; i int := 1; c text; j int;
BEGIN
    IF s IS NULL OR p IS NULL THEN RETURN NULL; END IF;
    WHILE i <= char_length(p) LOOP
        c := substr(p, i, 1);
        IF c = '*' THEN r := r || '.*';
        ELSIF c = '?' THEN r := r || '.';
        ELSIF c = '[' THEN
            j := strpos(substr(p, i + 2), ']');
            IF j = 0 THEN r := r || '\['; ELSE r := r || '[' || substr(p, i + 1, j) || ']'; i := i + j + 1; END IF;
        ELSE r := r || regexp_replace(c, '([.^$+(){}|\\\]\[])', '\\\1');
        END IF;
        i := i + 1;
    END LOOP;
    RETURN s ~ (r || '$');
END $f$;

CREATE OR REPLACE FUNCTION kg_total_step(a double precision, v double precision) RETURNS double precision
    LANGUAGE sql IMMUTABLE AS $f$ SELECT a + coalesce(v, 0) $f$;

CREATE OR REPLACE FUNCTION kg_sum_step(a bigint, v integer) RETURNS bigint LANGUAGE sql IMMUTABLE AS
    $f$ SELECT CASE WHEN v IS NULL THEN a ELSE coalesce(a, 0) + v END $f$;

DO $f$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '#~#') THEN
        CREATE OPERATOR #~# (LEFTARG = text, RIGHTARG = text, FUNCTION = kg_glob);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'kg_total') THEN
        CREATE AGGREGATE kg_total(double precision) (SFUNC = kg_total_step, STYPE = double precision, INITCOND = '0');
    END IF;
    -- sum() as SQLite's: whole numbers add up to a whole number (the
    -- server's own sum of bigint is numeric, and would divide as a decimal);
    -- NULL for no rows.
    IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'kg_sum') THEN
        CREATE AGGREGATE kg_sum(bigint) (SFUNC = int8pl, STYPE = bigint);
        CREATE AGGREGATE kg_sum(integer) (SFUNC = kg_sum_step, STYPE = bigint);
        CREATE AGGREGATE kg_sum(double precision) (SFUNC = float8pl, STYPE = double precision);
        CREATE AGGREGATE kg_sum(numeric) (SFUNC = numeric_add, STYPE = numeric);
    END IF;
END $f$;
)sql");
}

} // namespace db::Dialect
