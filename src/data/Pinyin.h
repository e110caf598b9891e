#pragma once
// Finding names by what a clerk types: the name's beginning, the pinyin
// initials of its characters (zs → 张三), or a pinyin prefix of the first
// character's reading followed by initials (zhangs → 张三). Every reading of
// a polyphonic character counts (曾: z or c); letters and digits in a name
// match as themselves, a run of them counting as one word (al → Anna 李).
#include <QString>
#include <QStringList>

struct sqlite3;

namespace Pinyin {

// The toneless readings of a character in lower case (ü written v), the most
// common first; empty when the character has none.
QStringList readings(char32_t character);

// Whether the typed text finds the name (case does not matter; blanks and
// middle dots in the name, and blanks in the typed text, are passed over).
// An empty typed text finds nothing.
bool matches(const QString& name, const QString& typed);

// Registers the SQL function pinyin_match(name, typed) (1 or 0; 0 for NULL)
// on a connection.
void registerFunction(sqlite3* db);

} // namespace Pinyin
