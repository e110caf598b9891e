#pragma once
// Finding names by what a clerk types: the name's beginning, or the name
// spelled in pinyin part by part from its first character, each character by
// its whole syllable, a beginning of it or its initial, in any mix (zs,
// zhangs, zhangsan, zhangxiaoy, zxiaoyan → 张三 / 张晓燕). A blank typed
// between syllables marks where a character's spelling ends (zhang san).
// Every reading of a polyphonic character counts (曾: zeng or ceng); letters
// and digits in a name spell themselves, a run of them counting as one word
// (al → Anna 李).
//
// The matcher is a plain function of the name and the typed text, with no
// state and no database: the SQL function below and any other engine's
// function of the same name call the same code (matchUtf8 takes the bytes a
// database hands over).
#include <QString>
#include <QStringList>

struct sqlite3;

namespace Pinyin {

// The toneless readings of a character in lower case (ü written v), the most
// common first; empty when the character has none.
QStringList readings(char32_t character);

// Whether the typed text finds the name (case does not matter; blanks and
// middle dots in the name are passed over, blanks around the typed text
// too). An empty typed text finds nothing.
bool matches(const QString& name, const QString& typed);
// The same on UTF-8 bytes (as a database passes its texts).
bool matchUtf8(const char* name, int nameBytes, const char* typed, int typedBytes);

// Registers the SQL function pinyin_match(name, typed) (1 or 0; 0 for NULL)
// on a connection.
void registerFunction(sqlite3* db);

} // namespace Pinyin
