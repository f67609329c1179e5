#pragma once

// A small reading table in the shipped table's format, with the readings
// the Unicode Character Database gives these characters (kXHC1983). 丨
// (U+4E28) is listed without a reading; 似 and 食 give the two orders of
// the readings si and shi.

#include "editors/pinyin/PinyinTable.h"

namespace editorstest {

inline constexpr const char* kPinyinFixture =
    "# test readings\n"
    "3007\tling2\n"
    "4E28\n"
    "4E2D\tzhong1\tzhong4\n"
    "4F3C\tsi4\tshi4\n"
    "5219\tze2\n"
    "5426\tfou3\tpi3\n"
    "5982\tru2\n"
    "5EA6\tdu4\tduo2\n"
    "6587\twen2\n"
    "675F\tshu4\n"
    "679C\tguo3\n"
    "5FAA\txun2\n"
    "73AF\thuan2\n"
    "7ED3\tjie2\tjie1\n"
    "957F\tchang2\tzhang3\n"
    "98DF\tshi2\tsi4\tyi4\n"
    "5973\tnu:3\n";

inline PinyinTable FixtureTable()
{
    PinyinTable table;
    table.LoadText(kPinyinFixture);
    return table;
}

} // namespace editorstest
