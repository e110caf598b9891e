#include "Pinyin.h"
#include "PinyinTable.h"

#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace Pinyin {

namespace {

// The reading list of a character: a count followed by syllable numbers.
const unsigned short* readingList(char32_t c) {
    using namespace PinyinTable;
    if (c >= kDirectFirst && c <= kDirectLast) {
        const unsigned short set = kDirect[c - kDirectFirst];
        return set ? kSetData + kSetOffsets[set - 1] : nullptr;
    }
    const char32_t* end = kOtherCodes + kOtherCount;
    const char32_t* it = std::lower_bound(kOtherCodes, end, c);
    if (it == end || *it != c) return nullptr;
    return kSetData + kSetOffsets[kOtherSets[it - kOtherCodes]];
}

// Letters without case; full-width forms as their ASCII letters.
char32_t fold(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return c;
}

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}
bool isSeparator(char32_t c) {
    return isBlank(c) || c == 0xB7 || c == 0x30FB || c == 0x2022 || c == 0x2027 || c == 0xFF0E;
}
bool isWordLetter(char32_t c) {
    c = fold(c);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// One part of a name: a character with readings, a word of letters and
// digits, or any other single character.
struct Token {
    const char32_t* begin;
    int length;
    const unsigned short* readings; // null unless a character with readings
};

// Splits off up to `limit` tokens.
int tokenize(const char32_t* name, int n, Token* out, int limit) {
    int count = 0;
    for (int i = 0; i < n && count < limit;) {
        const char32_t c = name[i];
        if (isSeparator(c)) {
            ++i;
            continue;
        }
        Token t{name + i, 1, nullptr};
        if (isWordLetter(c)) {
            while (i + t.length < n && isWordLetter(name[i + t.length]))
                ++t.length;
        } else {
            t.readings = readingList(c);
        }
        out[count++] = t;
        i += t.length;
    }
    return count;
}

// The typed text prepared once: as typed (for the plain beginning) and
// folded without blanks (for readings), with the places where a blank stood.
struct Pattern {
    std::vector<char32_t> typed;
    std::vector<char32_t> letters;
    std::vector<bool> blankBefore; // blankBefore[j]: a blank stood before letters[j]
};

Pattern prepare(const char32_t* typed, int m) {
    Pattern p;
    // The typed text is trimmed.
    int first = 0, last = m;
    while (first < last && isBlank(typed[first]))
        ++first;
    while (last > first && isBlank(typed[last - 1]))
        --last;
    p.typed.assign(typed + first, typed + last);
    bool blank = false;
    for (int i = first; i < last; ++i) {
        if (isBlank(typed[i])) {
            blank = true;
            continue;
        }
        p.letters.push_back(fold(typed[i]));
        p.blankBefore.push_back(blank);
        blank = false;
    }
    return p;
}

// Calls back with every length of typed letters, from `from` on, that a
// spelling of the token covers: a beginning of the token as written (a word,
// or the character itself) or of one of its readings. A blank in the typed
// text ends a spelling (it stands between two parts of the name).
template <typename F> void spellings(const Token& t, const Pattern& p, int from, F&& take) {
    const int m = int(p.letters.size());
    const char32_t* q = p.letters.data() + from;
    const int room = m - from;
    for (int len = 1; len <= std::min(t.length, room); ++len) {
        if (len > 1 && p.blankBefore[size_t(from + len - 1)]) break;
        if (fold(t.begin[len - 1]) != q[len - 1]) break;
        take(len);
    }
    if (!t.readings) return;
    for (int k = 1; k <= t.readings[0]; ++k) {
        const char* s = PinyinTable::kSyllables[t.readings[k]];
        for (int len = 1; s[len - 1] && len <= room; ++len) {
            if (len > 1 && p.blankBefore[size_t(from + len - 1)]) break;
            if (char32_t(s[len - 1]) != q[len - 1]) break;
            take(len);
        }
    }
}

// Whether the typed letters are spelled by the name's parts from the first
// on, each part by a beginning of its reading (or of itself): zs, zhangs,
// zhangsan, zxiaoyan, zhangxiaoy. Each part takes at least one letter, so
// the parts are walked once with the set of places the spelling can have
// reached; no part is tried twice from the same place.
bool spelledBy(const Token* tokens, int count, const Pattern& p) {
    const int m = int(p.letters.size());
    char smallMarks[2 * 64];
    std::vector<char> largeMarks;
    char* reached = smallMarks;
    if (m + 1 > 64) {
        largeMarks.resize(2 * (size_t(m) + 1));
        reached = largeMarks.data();
    }
    char* next = reached + m + 1;
    std::fill(reached, reached + m + 1, 0);
    reached[0] = 1;
    for (int k = 0; k < count; ++k) {
        std::fill(next, next + m + 1, 0);
        bool any = false;
        for (int j = 0; j < m; ++j) {
            if (!reached[j]) continue;
            spellings(tokens[k], p, j, [&](int len) {
                next[j + len] = 1;
                any = true;
            });
        }
        if (next[m]) return true;
        if (!any) return false;
        std::swap(reached, next);
    }
    return false;
}

bool matchCodes(const char32_t* name, int n, const Pattern& p) {
    const int m = int(p.typed.size());
    if (m == 0) return false;
    if (m <= n) {
        bool same = true;
        for (int i = 0; i < m && same; ++i)
            same = fold(name[i]) == fold(p.typed[i]);
        if (same) return true;
    }
    const int q = int(p.letters.size());
    if (q == 0) return false;
    // Every part spells at least one letter: no more than q parts take part.
    Token small[16];
    std::vector<Token> large;
    Token* tokens = small;
    if (q > 16) {
        large.resize(size_t(q));
        tokens = large.data();
    }
    const int count = tokenize(name, n, tokens, q);
    if (count == 0) return false;
    return spelledBy(tokens, count, p);
}

void appendUtf8Codes(const unsigned char* s, int bytes, std::vector<char32_t>& out) {
    for (int i = 0; i < bytes;) {
        const unsigned c = s[i];
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < bytes; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
}

std::vector<char32_t> codesOf(const QString& text) {
    std::vector<char32_t> out;
    for (char32_t c : text.toUcs4())
        out.push_back(c);
    return out;
}

void deletePattern(void* p) {
    delete static_cast<Pattern*>(p);
}

void sqlMatch(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The typed text is the same for every row: prepare it once per statement.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        std::vector<char32_t> typed;
        appendUtf8Codes(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), typed);
        auto* made = new Pattern(prepare(typed.data(), int(typed.size())));
        sqlite3_set_auxdata(context, 1, made, deletePattern);
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 1));
        if (!pattern) { // SQLite could not keep it; it has been deleted
            std::vector<char32_t> again;
            appendUtf8Codes(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), again);
            const Pattern local = prepare(again.data(), int(again.size()));
            std::vector<char32_t> name;
            appendUtf8Codes(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), name);
            sqlite3_result_int(context, matchCodes(name.data(), int(name.size()), local) ? 1 : 0);
            return;
        }
    }
    thread_local std::vector<char32_t> name;
    name.clear();
    appendUtf8Codes(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), name);
    sqlite3_result_int(context, matchCodes(name.data(), int(name.size()), *pattern) ? 1 : 0);
}

} // namespace

QStringList readings(char32_t character) {
    QStringList out;
    if (const unsigned short* list = readingList(character))
        for (int k = 1; k <= list[0]; ++k)
            out << QString::fromLatin1(PinyinTable::kSyllables[list[k]]);
    return out;
}

bool matches(const QString& name, const QString& typed) {
    const std::vector<char32_t> n = codesOf(name);
    const std::vector<char32_t> t = codesOf(typed);
    return matchCodes(n.data(), int(n.size()), prepare(t.data(), int(t.size())));
}

bool matchUtf8(const char* name, int nameBytes, const char* typed, int typedBytes) {
    std::vector<char32_t> n, t;
    appendUtf8Codes(reinterpret_cast<const unsigned char*>(name), nameBytes, n);
    appendUtf8Codes(reinterpret_cast<const unsigned char*>(typed), typedBytes, t);
    return matchCodes(n.data(), int(n.size()), prepare(t.data(), int(t.size())));
}

void registerFunction(sqlite3* db) {
    sqlite3_create_function_v2(db, "pinyin_match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, sqlMatch, nullptr, nullptr, nullptr);
}

} // namespace Pinyin
