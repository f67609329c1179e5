// What one key press costs completion: the catalogue's names, the keywords
// and the project's symbols filtered for a one- and a two-letter prefix,
// with pinyin matching on, over a catalogue of 10,000 functions and 1,000
// project symbols (a third of all names Chinese). Also the time to load
// the pinyin table at start. Goals: under 2 ms per key press, under 20 ms
// for the table.
// Usage: bench_editors_completion [pinyin table]

#include "editors/catalog/ApiCatalog.h"
#include "editors/completion/CompletionKeywordList.h"
#include "editors/pinyin/PinyinTable.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Names as scripts write them: ASCII words with a letter, digit or two, or
// two to four Chinese characters that have readings.
class NameMaker {
public:
    // Keeps every character in the table's range that has at least one reading, so the Chinese
    // names drawn later all have pinyin forms to match; the c != 0 test ends the loop should c
    // wrap past the largest char16_t value.
    explicit NameMaker(const PinyinTable& table)
    {
        for (char16_t c = PinyinTable::kFirstCharacter; c <= PinyinTable::kLastCharacter && c != 0; ++c) {
            if (!table.Readings(c).empty())
                m_chinese.push_back(c);
        }
    }

    std::u16string Make()
    {
        std::u16string name;
        // One draw in three gives a Chinese name; m_random() % 3 yields 0 to 2, so its length runs
        // from 2 to 4 characters.
        if (m_random() % 3 == 0) {
            const int length = 2 + static_cast<int>(m_random() % 3);
            for (int i = 0; i < length; ++i)
                name += m_chinese[m_random() % m_chinese.size()];
            return name;
        }
        static const char16_t* const words[] = {u"get", u"set", u"list", u"file", u"text", u"time", u"open",
                                                u"close", u"read", u"write", u"net", u"http", u"json", u"array"};
        // Two of the 14 words joined, first letter upper-cased on half the draws, then one digit:
        // for example "get" and "file" with digit 3 give "getfile3" or "Getfile3".
        name = words[m_random() % 14];
        name += words[m_random() % 14];
        if (m_random() % 2)
            name[0] = static_cast<char16_t>(name[0] - u'a' + u'A'); // GetFile as well as getFile
        name += static_cast<char16_t>(u'0' + m_random() % 10);
        return name;
    }

private:
    // A fixed seed yields the same names on every run, so figures from different runs cover the
    // same catalogue and symbols.
    std::mt19937 m_random{20261212};
    std::vector<char16_t> m_chinese;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string tablePath = argc > 1 ? argv[1] : LUMIVARET_PINYIN_TABLE;
    const std::u16string tablePath16 = support::FromUtf8(tablePath);

    PinyinTable table;
    if (!table.LoadFile(tablePath16)) {
        std::fprintf(stderr, "cannot read the pinyin table %s\n", tablePath.c_str());
        return 1;
    }
    // Each try loads into a fresh table; its result is not checked because the load above has
    // already shown the file reads.
    const double loadSeconds = bench::BestOf(20, [&] {
        PinyinTable fresh;
        fresh.LoadFile(tablePath16);
    });

    NameMaker names(table);
    ApiCatalog catalog;
    // The catalogue asks for each name's full pinyin forms and initials through this callback,
    // which takes them from the loaded table.
    catalog.SetNameFormsProvider([&table](std::u16string_view name, std::vector<std::string>& full,
                                          std::vector<std::string>& initials) {
        table.PinyinVariants(full, initials, name);
    });
    ApiCatalogContent content;
    content.categories.push_back({u"bench", {}});
    // 100 groups of 100 functions make the 10,000 catalogue entries.
    for (int group = 0; group < 100; ++group) {
        ApiGroup functions{u"group" + support::FromUtf8(std::to_string(group)), {}};
        for (int i = 0; i < 100; ++i)
            functions.functions.push_back({names.Make(), u"(a, b)", u"", u""});
        content.categories.front().groups.push_back(std::move(functions));
    }
    // One run only, so the install's figure is a single measurement rather than a best of several.
    const double installSeconds = bench::BestOf(1, [&] { catalog.Install(content); });

    FileSymbolTable symbols(table);
    const auto parseStart = std::chrono::steady_clock::now();
    // 20 outlines of 20 plus 30 entries give the 1,000 symbols; entries are separated by '|', and
    // every fifth of the second part starts with '#'. The default value "x|y" puts a '|' inside
    // quotes.
    for (int file = 0; file < 20; ++file) {
        std::u16string outline = u"|";
        for (int i = 0; i < 20; ++i)
            outline += names.Make() + u":" + support::FromUtf8(std::to_string(i + 1)) + u"|";
        outline += u"####|";
        for (int i = 0; i < 30; ++i)
            outline += (i % 5 == 0 ? u"#" : u"") + names.Make() + u"(a, b = \"x|y\"):" +
                       support::FromUtf8(std::to_string(100 + i)) + u"|";
        symbols.ParseFileSymbols(u"/bench/file" + support::FromUtf8(std::to_string(file)) + u".t", outline);
    }
    // The parse is timed as one pass over all 20 outlines, not as a best of several tries.
    const std::chrono::duration<double> parseSeconds = std::chrono::steady_clock::now() - parseStart;

    CompletionKeywordList keywords(table);
    keywords.BuildCompletionKeywords(true);

    std::printf("pinyin table: %s\n", tablePath.c_str());
    std::printf("  %-52s %8.2f ms  (goal: under 20 ms)\n", "load the table (best of 20)", loadSeconds * 1e3);
    std::printf("  %-52s %8.2f ms\n", "catalogue of 10,000 functions with their forms", installSeconds * 1e3);
    std::printf("  %-52s %8.2f ms\n", "parse 20 outlines, 1,000 symbols with their forms", parseSeconds.count() * 1e3);

    // Latin prefixes of one and two letters are matched against Latin names and, with pinyin on,
    // against the Chinese ones as well.
    const char16_t* const prefixes[] = {u"g", u"z", u"ge", u"zh", u"xq", u"打"};
    for (const char16_t* prefix : prefixes) {
        std::size_t entries = 0;
        const double seconds = bench::BestOf(50, [&] {
            // The catalogue, the keywords and the symbols all append to this one list, so the
            // figure is the whole key press.
            std::u16string list;
            catalog.CollectCompletions(list, prefix, true);
            keywords.FilterCompletionKeywords(list, prefix, true);
            symbols.CollectSymbolCompletions(list, prefix, true);
            // Entries are separated by single spaces, so a list such as "getfile3 setlist7" counts
            // one space plus one, 2 entries; an empty list counts 0.
            entries = list.empty() ? 0 : static_cast<std::size_t>(std::count(list.begin(), list.end(), u' ')) + 1;
        });
        const std::string label = "key press, prefix \"" + support::ToUtf8(prefix) + "\" (" + std::to_string(entries)
                                  + " entries)";
        std::printf("  %-52s %8.3f ms  (goal: under 2 ms)\n", label.c_str(), seconds * 1e3);
    }
    return 0;
}
