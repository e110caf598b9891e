// Turns the Unicode Han database's readings (Unihan_Readings.txt.bz2 of the
// unicode-data package) into the compiled pinyin table: every reading of a
// character without tone marks ("zeng", "ceng"; ü written as v), kMandarin
// first, then the readings of kHanyuPinyin and kXHC1983 not yet listed. A
// compatibility ideograph without readings of its own takes those of the
// character it decomposes to (UnicodeData.txt).
//
//   kg_pinyin_table <Unihan_Readings.txt.bz2> <UnicodeData.txt> <output.cpp>
#include "data/PinyinTable.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const std::string& message) {
    std::cerr << "kg_pinyin_table: " << message << '\n';
    std::exit(1);
}

std::string readBzip2(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) die("cannot open " + path);
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, f, 0, 0, nullptr, 0);
    if (error != BZ_OK) die("not a bzip2 file: " + path);
    std::string text;
    char buffer[1 << 16];
    while (error == BZ_OK) {
        const int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
        if (error != BZ_OK && error != BZ_STREAM_END) die("cannot read " + path);
        text.append(buffer, size_t(n));
    }
    BZ2_bzReadClose(&error, bz);
    std::fclose(f);
    return text;
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// A reading with tone marks ("zhāng", "lǚ", "ê̄") as plain letters ("zhang", "lv", "e").
std::string toneless(const std::string& reading) {
    static const std::map<char32_t, char> letters = {
        {U'ā', 'a'}, {U'á', 'a'}, {U'ǎ', 'a'}, {U'à', 'a'}, {U'ē', 'e'}, {U'é', 'e'}, {U'ě', 'e'},
        {U'è', 'e'}, {U'ê', 'e'}, {U'ế', 'e'}, {U'ề', 'e'}, {U'ī', 'i'}, {U'í', 'i'}, {U'ǐ', 'i'},
        {U'ì', 'i'}, {U'ō', 'o'}, {U'ó', 'o'}, {U'ǒ', 'o'}, {U'ò', 'o'}, {U'ū', 'u'}, {U'ú', 'u'},
        {U'ǔ', 'u'}, {U'ù', 'u'}, {U'ü', 'v'}, {U'ǖ', 'v'}, {U'ǘ', 'v'}, {U'ǚ', 'v'}, {U'ǜ', 'v'},
        {U'ń', 'n'}, {U'ň', 'n'}, {U'ǹ', 'n'}, {U'ḿ', 'm'}};
    std::string out;
    for (char32_t c : decodeUtf8(reading)) {
        if (c >= 0x300 && c <= 0x36F) continue; // combining tone marks
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            if (c < 'a' || c > 'z') die("unexpected letter in reading " + reading);
            out += char(c);
            continue;
        }
        const auto it = letters.find(c);
        if (it == letters.end()) die("unexpected letter in reading " + reading);
        out += it->second;
    }
    if (out.empty()) die("empty reading");
    return out;
}

// "10093.110:zhāng,zhàng 0123.010:cháng" -> the readings after each colon.
std::vector<std::string> dictionaryReadings(const std::string& value) {
    std::vector<std::string> out;
    std::istringstream words(value);
    std::string word;
    while (words >> word) {
        const size_t colon = word.find(':');
        std::string list = colon == std::string::npos ? word : word.substr(colon + 1);
        std::istringstream parts(list);
        std::string part;
        while (std::getline(parts, part, ','))
            if (!part.empty()) out.push_back(part);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    using PinyinTable::kDirectFirst;
    using PinyinTable::kDirectLast;
    if (argc != 4) die("usage: kg_pinyin_table <Unihan_Readings.txt.bz2> <UnicodeData.txt> <output.cpp>");
    const std::string text = readBzip2(argv[1]);

    // field -> code point -> readings in file order
    std::map<std::string, std::map<char32_t, std::vector<std::string>>> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos || line.compare(0, 2, "U+") != 0) continue;
        const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (field != "kMandarin" && field != "kHanyuPinyin" && field != "kXHC1983") continue;
        const char32_t cp = char32_t(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
        std::string value = line.substr(tab2 + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        std::vector<std::string> readings;
        if (field == "kMandarin") {
            std::istringstream words(value);
            std::string w;
            while (words >> w)
                readings.push_back(w);
        } else {
            readings = dictionaryReadings(value);
        }
        auto& list = fields[field][cp];
        list.insert(list.end(), readings.begin(), readings.end());
    }

    std::map<char32_t, std::vector<std::string>> byChar;
    for (const char* field : {"kMandarin", "kHanyuPinyin", "kXHC1983"})
        for (const auto& [cp, readings] : fields[field])
            for (const std::string& r : readings) {
                const std::string plain = toneless(r);
                auto& list = byChar[cp];
                if (std::find(list.begin(), list.end(), plain) == list.end()) list.push_back(plain);
            }
    if (byChar.size() < 20000) die("too few characters with readings");

    // Compatibility ideographs: the readings of their canonical decomposition.
    std::ifstream unicodeData(argv[2]);
    if (!unicodeData) die(std::string("cannot open ") + argv[2]);
    while (std::getline(unicodeData, line)) {
        std::vector<std::string> f;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, ';'))
            f.push_back(part);
        if (f.size() < 6 || f[5].empty() || f[5][0] == '<' || f[5].find(' ') != std::string::npos) continue;
        const char32_t cp = char32_t(std::stoul(f[0], nullptr, 16));
        const char32_t to = char32_t(std::stoul(f[5], nullptr, 16));
        if (byChar.count(cp) || !byChar.count(to)) continue;
        byChar[cp] = byChar[to];
    }

    // Syllables, and the distinct reading lists (most characters share theirs).
    std::vector<std::string> syllables;
    std::map<std::string, int> syllableId;
    std::map<std::vector<int>, int> setId;
    std::vector<std::vector<int>> sets;
    std::map<char32_t, int> charSet;
    for (const auto& [cp, readings] : byChar) {
        std::vector<int> ids;
        for (const std::string& r : readings) {
            auto it = syllableId.find(r);
            if (it == syllableId.end()) {
                it = syllableId.emplace(r, int(syllables.size())).first;
                syllables.push_back(r);
            }
            ids.push_back(it->second);
        }
        auto s = setId.find(ids);
        if (s == setId.end()) {
            s = setId.emplace(ids, int(sets.size())).first;
            sets.push_back(ids);
        }
        charSet[cp] = s->second;
    }
    if (sets.size() >= 65535) die("too many distinct reading lists");

    std::ostringstream o;
    o << "// Generated by tools/kg_pinyin_table.cpp from the Unicode Han database. Do not edit.\n"
         "#include \"data/PinyinTable.h\"\n\nnamespace PinyinTable {\n\n";
    o << "const char* const kSyllables[] = {";
    for (size_t i = 0; i < syllables.size(); ++i)
        o << (i % 12 ? " " : "\n    ") << '"' << syllables[i] << "\",";
    o << "\n};\nconst int kSyllableCount = " << syllables.size() << ";\n\n";

    std::vector<int> offsets;
    o << "const unsigned short kSetData[] = {";
    int n = 0;
    for (const auto& s : sets) {
        offsets.push_back(n);
        o << (n % 16 ? " " : "\n    ") << s.size() << ',';
        ++n;
        for (int id : s) {
            o << (n % 16 ? " " : "\n    ") << id << ',';
            ++n;
        }
    }
    o << "\n};\nconst unsigned kSetOffsets[] = {";
    for (size_t i = 0; i < offsets.size(); ++i)
        o << (i % 12 ? " " : "\n    ") << offsets[i] << ',';
    o << "\n};\n\n";

    o << "const unsigned short kDirect[kDirectLast - kDirectFirst + 1] = {";
    for (char32_t cp = kDirectFirst; cp <= kDirectLast; ++cp) {
        const auto it = charSet.find(cp);
        o << ((cp - kDirectFirst) % 16 ? " " : "\n    ") << (it == charSet.end() ? 0 : it->second + 1) << ',';
    }
    o << "\n};\n\n";

    std::vector<std::pair<char32_t, int>> others;
    for (const auto& [cp, set] : charSet)
        if (cp < kDirectFirst || cp > kDirectLast) others.emplace_back(cp, set);
    o << "const char32_t kOtherCodes[] = {";
    for (size_t i = 0; i < others.size(); ++i)
        o << (i % 10 ? " " : "\n    ") << "0x" << std::hex << unsigned(others[i].first) << std::dec << ',';
    o << "\n};\nconst unsigned short kOtherSets[] = {";
    for (size_t i = 0; i < others.size(); ++i)
        o << (i % 16 ? " " : "\n    ") << others[i].second << ',';
    o << "\n};\nconst int kOtherCount = " << others.size() << ";\n\n} // namespace PinyinTable\n";

    const std::string generated = o.str();
    // Leave an unchanged file alone, so that nothing recompiles needlessly.
    {
        std::ifstream old(argv[3], std::ios::binary);
        std::stringstream existing;
        existing << old.rdbuf();
        if (old && existing.str() == generated) return 0;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << generated;
    if (!out) die(std::string("cannot write ") + argv[3]);
    return 0;
}
