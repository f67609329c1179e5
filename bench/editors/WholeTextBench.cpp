// The whole-text operations on a 100,000-line source: formatting (plain,
// and with blank lines dropped and operator spacing normalised) and the
// keyword conversion to Chinese and back, over the shipped catalogue.
// Goal: under 1 s for each.
// Usage: bench_whole_text [api.json]

#include "editors/assist/WholeTextFormatter.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/convert/KeywordConverter.h"

#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"

#include <cstdio>
#include <string>

namespace {

// Functions of twenty lines each, unindented, with calls, strings,
// comments, blank lines and Chinese names: 100,000 lines in all.
std::string sourceOf(int lines)
{
    // Whole 20-line blocks are appended until at least `lines` lines are written. For 100,000 that
    // is exactly 5,000 blocks; a count that is not a multiple of 20 is rounded up to the next
    // block.
    std::string text;
    int written = 0;
    for (int f = 0; written < lines; ++f) {
        const std::string n = std::to_string(f);
        const std::string block = "function f" + n + "(a, b = \"x\")\n"
                                  "var total=0, 名字 = \"if true end\" // 说明 " + n + "\n"
                                  "if (a==b&&!c)\n"
                                  "total=total+a*(b-1)\n"
                                  "elseif (a>b)\n"
                                  "total = print(a, sleep(b))\n"
                                  "else\n"
                                  "total=-1\n"
                                  "end\n"
                                  "\n"
                                  "foreach (k : array(1, 2, 3))\n"
                                  "while (k < 10)\n"
                                  "k++\n"
                                  "if (k == 5)\n"
                                  "break\n"
                                  "end\n"
                                  "end\n"
                                  "end\n"
                                  "return total & 名字\n"
                                  "end\n";
        text += block;
        written += 20;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int kLines = 100000;
    const std::string text = sourceOf(kLines);
    std::printf("source: %d lines, %zu bytes\n", kLines, text.size());

    WholeTextFormatResult result;
    // Every line gets the same state whatever its number, so the timing covers the formatter's own
    // work on a fixed state.
    const auto lineState = [](int) { return FormatLineState{0x400, true}; };
    // The lambda assigns `result`, so the size printed afterwards comes from the last run's
    // output.
    const double plain = bench::BestOf(5, [&] { result = FormatWholeText(text, lineState, {}); });
    std::printf("format, indentation only:        %8.1f ms (%zu bytes out)\n", plain * 1000, result.text.size());
    WholeTextFormatOptions all;
    all.dropBlankLines = true;
    all.normaliseSpacing = true;
    const double full = bench::BestOf(5, [&] { result = FormatWholeText(text, lineState, all); });
    std::printf("format, blank lines and spacing: %8.1f ms (%zu bytes out)\n", full * 1000, result.text.size());

    ApiCatalog catalog;
    const char* catalogPath = argc > 1 ? argv[1] : LUMIVARET_SAMPLE_API_JSON;
    // When the catalogue fails to load, the run still goes on with the empty catalogue's
    // categories.
    if (!catalog.Load(support::FromUtf8(catalogPath)))
        std::printf("(catalogue %s not loaded: calls are not translated)\n", catalogPath);
    // The converter is built once, outside any timing, and reused by every conversion below.
    const KeywordConverter converter(std::make_shared<const KeywordCatalogNames>(catalog.categories()));
    // The text is decoded to UTF-16 once, before timing, so the two conversion figures leave out
    // decoding; the whole-command figure below includes it.
    const std::u16string wide = support::FromUtf8(text);
    std::u16string chinese;
    std::u16string english;
    const double toChinese = bench::BestOf(5, [&] { chinese = converter.Convert(wide, KeywordLanguage::ToChinese); });
    // This converts the output of the last to-Chinese run, so it must come after that timing.
    const double toEnglish = bench::BestOf(5, [&] { english = converter.Convert(chinese, KeywordLanguage::ToEnglish); });
    std::printf("convert to Chinese:              %8.1f ms\n", toChinese * 1000);
    std::printf("convert to English:              %8.1f ms\n", toEnglish * 1000);
    // The editor's side of a conversion: UTF-8 to UTF-16, convert, back,
    // then the formatting that follows it.
    const double wholeCommand = bench::BestOf(3, [&] {
        // Decoding, converting, encoding and formatting all fall inside one timed run.
        const std::string out = support::ToUtf8(converter.Convert(support::FromUtf8(text), KeywordLanguage::ToChinese));
        result = FormatWholeText(out, lineState, {});
    });
    std::printf("conversion command (text, convert, format): %8.1f ms\n", wholeCommand * 1000);
    // The round trip counts as back in English when the result is not empty and no longer contains
    // 如果.
    std::printf("goal: under 1000 ms each; round trip %s\n",
                english.size() > 0 && english.find(u"如果") == std::u16string::npos ? "back in English" : "NOT back");
    return 0;
}
