#pragma once
// The compiled table of Mandarin readings, generated at build time from the
// Unicode Han database (tools/kg_pinyin_table.cpp). Read it through Pinyin.h.
namespace PinyinTable {

// Characters from kDirectFirst to kDirectLast are found by index; the few
// others (compatibility ideographs, later extensions) by binary search.
constexpr char32_t kDirectFirst = 0x3000;
constexpr char32_t kDirectLast = 0x9FFF;

// Toneless syllables in lower case, "v" for ü.
extern const char* const kSyllables[];
extern const int kSyllableCount;
// Reading lists: at each offset a count, then that many syllable numbers.
extern const unsigned short kSetData[];
extern const unsigned kSetOffsets[];
// Reading list number + 1 of each character in the direct range; 0 for none.
extern const unsigned short kDirect[kDirectLast - kDirectFirst + 1];
// The other characters with readings, ascending, and their reading list numbers.
extern const char32_t kOtherCodes[];
extern const unsigned short kOtherSets[];
extern const int kOtherCount;

} // namespace PinyinTable
