/*
 * Holds, for each character from U+4E00 to U+9FA5, the distinct syllables read from a pinyin
 * table, and builds from them the forms a name is completed by. LoadText resets every slot and
 * passes each line to AddLine, which parses a leading hexadecimal code point and the lower-case
 * letter runs after it. m_readingCount keeps the total so that empty() needs no scan.
 * PinyinInitials gives one character's alternatives, PinyinVariants multiplies them across a name
 * through combine, capped at kMaxPinyinForms, and MatchesPrefix and FormsOf use the result.
 */
#include "editors/pinyin/PinyinTable.h"

#include "support/text/PathHelpers.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// 20902 slots, one per character from U+4E00 through U+9FA5 inclusive.
constexpr std::size_t kCharacterCount = PinyinTable::kLastCharacter - PinyinTable::kFirstCharacter + 1;

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit and ends the number in leadingHexNumber.
    return -1;
}

// The hexadecimal number the line starts with; 0 when it starts with none
// (comment lines). Stops growing once it is past every code point.
unsigned long leadingHexNumber(std::string_view line)
{
    unsigned long value = 0;
    for (char c : line) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        // The cap at 0x1000000 keeps a long run of digits from overflowing while leaving the value
        // above kLastCharacter, so such a line is ignored. Example: "4E2D\tzhong1" stops at the
        // tab with 0x4E2D.
        value = std::min<unsigned long>(value * 16 + static_cast<unsigned long>(digit), 0x1000000);
    }
    return value;
}

bool isLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isAsciiNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool contains(const std::vector<std::string>& list, std::string_view text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The initial of a syllable: its first letter, or "zh", "ch", "sh".
std::string_view twoLetterInitial(std::string_view syllable)
{
    // Only z, c or s followed by h counts: "zhong" gives "zh", while "zao" gives an empty view,
    // which the caller skips.
    if (syllable.size() >= 2 && syllable[1] == 'h'
        && (syllable[0] == 'z' || syllable[0] == 'c' || syllable[0] == 's'))
        return syllable.substr(0, 2);
    return {};
}

// Replaces the combinations by their concatenations with each alternative,
// keeping the first kMaxPinyinForms; the first character's alternatives
// start the list.
void combine(std::vector<std::string>& combinations, const std::vector<std::string>& alternatives)
{
    // An empty list, whether never seeded or emptied by a character without readings, is seeded
    // afresh, so the forms then begin at the next character that has alternatives.
    if (combinations.empty()) {
        const std::size_t count = std::min(alternatives.size(), kMaxPinyinForms);
        combinations.assign(alternatives.begin(), alternatives.begin() + static_cast<std::ptrdiff_t>(count));
        return;
    }
    if (alternatives.size() == 1) { // the common case: extend in place
        for (std::string& combination : combinations)
            combination += alternatives.front();
        return;
    }
    // Builds in combination-major order: combinations {a, b} with alternatives {x, y} give ax, ay,
    // bx, by. Anything past kMaxPinyinForms is dropped by the early return below.
    std::vector<std::string> next;
    next.reserve(kMaxPinyinForms);
    for (const std::string& combination : combinations) {
        for (const std::string& alternative : alternatives) {
            if (next.size() == kMaxPinyinForms) {
                combinations = std::move(next);
                return;
            }
            next.push_back(combination + alternative);
        }
    }
    combinations = std::move(next); // empty for a character without readings
}

std::optional<std::string> readWholeFile(std::u16string_view path)
{
    // Opened in binary so that the bytes, line feeds included, arrive unchanged; a path that
    // cannot be opened gives nullopt.
    std::ifstream stream(ToFileSystemPath(path), std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::nullopt; // a folder, or a read error
    }
    // bad() catches a read failure that the iterators did not throw; reaching the end of the file
    // sets only eof, which passes.
    if (stream.bad())
        return std::nullopt;
    return bytes;
}

// The shared empty list that Readings returns by reference for characters outside the table, or
// before any load, so the reference stays valid.
const std::vector<std::string> kNoReadings;

} // namespace

void PinyinTable::LoadText(std::string_view text)
{
    // Every slot is reset before parsing, so a load replaces the whole table, and characters
    // absent from the text end up with no readings.
    m_readings.assign(kCharacterCount, {});
    m_readingCount = 0;
    while (!text.empty()) {
        // Lines are split on "\n" only; a "\r" left before it is neither a hex digit nor a
        // lower-case letter, so AddLine skips it.
        const std::size_t end = text.find('\n');
        AddLine(text.substr(0, end));
        // A last line without its line feed is read as well.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

void PinyinTable::AddLine(std::string_view line)
{
    const unsigned long codePoint = leadingHexNumber(line);
    if (codePoint < kFirstCharacter || codePoint > kLastCharacter)
        return; // comments, and characters no name lookup asks for
    std::vector<std::string>& readings = m_readings[codePoint - kFirstCharacter];
    // A repeated code point replaces its earlier readings; subtracting their count first keeps
    // m_readingCount equal to the sum over all slots.
    m_readingCount -= readings.size();
    readings.clear();
    // The readings are the runs of lower-case letters after the four digits
    // of the code point; tone digits, tabs, ":" and "^" end a run.
    std::size_t position = std::min<std::size_t>(4, line.size());
    // Example: "4E2D\tzhong1\tzhong4" yields the run zhong twice, kept once by the contains check,
    // so the slot holds {zhong}.
    while (position < line.size()) {
        if (!isLowerLetter(line[position])) {
            ++position;
            continue;
        }
        const std::size_t start = position;
        while (position < line.size() && isLowerLetter(line[position]))
            ++position;
        const std::string_view syllable = line.substr(start, position - start);
        if (!contains(readings, syllable))
            readings.emplace_back(syllable);
    }
    m_readingCount += readings.size();
}

bool PinyinTable::LoadFile(std::u16string_view path)
{
    const std::optional<std::string> bytes = readWholeFile(path);
    // A read failure returns before LoadText, so the table already loaded stays as it is.
    if (!bytes)
        return false;
    LoadText(*bytes);
    return true;
}

bool PinyinTable::LoadFromFolder(std::u16string_view folder)
{
    return LoadFile(JoinPath(folder, kPinyinTableFileName));
}

const std::vector<std::string>& PinyinTable::Readings(char16_t character) const
{
    // m_readings stays empty until a load, so this check also guards the index into a table that
    // was never loaded.
    if (character < kFirstCharacter || character > kLastCharacter || m_readings.empty())
        return kNoReadings;
    return m_readings[character - kFirstCharacter];
}

bool PinyinTable::PinyinInitials(std::vector<std::string>& fullPinyin, std::vector<std::string>& initials,
                                 char16_t character) const
{
    if (character >= kFirstCharacter && character <= kLastCharacter) {
        // Example: for 中 with the reading zhong on empty lists, the full list gets zhong and the
        // initials get z and then zh; a later syllable zhang would add zhang but no initial, since
        // z is already there.
        for (const std::string& syllable : Readings(character)) {
            if (!contains(fullPinyin, syllable))
                fullPinyin.push_back(syllable);
            const std::string_view firstLetter = std::string_view(syllable).substr(0, 1);
            if (contains(initials, firstLetter))
                continue; // a second initial of the same first letter adds nothing
            initials.emplace_back(firstLetter);
            if (const std::string_view initial = twoLetterInitial(syllable); !initial.empty())
                initials.emplace_back(initial);
        }
        return true;
    }
    // ASCII letters, digits and "_" stand for themselves in both lists, and are appended even when
    // already present.
    if (isAsciiNameCharacter(character)) {
        const std::string itself(1, static_cast<char>(character));
        fullPinyin.push_back(itself);
        initials.push_back(itself);
        return true;
    }
    return false;
}

bool PinyinTable::PinyinVariants(std::vector<std::string>& fullPinyin, std::vector<std::string>& initials,
                                 std::u16string_view name) const
{
    // A name with no usable character still returns true, with nothing appended.
    if (name.empty())
        return false;
    std::vector<std::string> fullCombinations;
    std::vector<std::string> initialCombinations;
    std::vector<std::string> fullAlternatives;
    std::vector<std::string> initialAlternatives;
    // Example: for 中 then 文 (reading wen), the full combinations go zhong, then zhongwen; the
    // initials go {z, zh}, then {zw, zhw}.
    for (char16_t character : name) {
        fullAlternatives.clear();
        initialAlternatives.clear();
        if (!PinyinInitials(fullAlternatives, initialAlternatives, character))
            continue;
        combine(fullCombinations, fullAlternatives);
        combine(initialCombinations, initialAlternatives);
    }
    fullPinyin.insert(fullPinyin.end(), fullCombinations.begin(), fullCombinations.end());
    initials.insert(initials.end(), initialCombinations.begin(), initialCombinations.end());
    return true;
}

bool PinyinTable::MatchesPrefix(std::u16string_view name, std::u16string_view prefix) const
{
    std::vector<std::string> fullPinyin;
    std::vector<std::string> initials;
    if (!PinyinVariants(fullPinyin, initials, name))
        return false;
    // The forms are ASCII; a prefix holding anything else matches none.
    std::string narrowPrefix;
    for (char16_t unit : prefix) {
        if (unit > 0x7F)
            return false;
        narrowPrefix += static_cast<char>(unit);
    }
    auto startsWithPrefix = [&](const std::string& form) { return form.starts_with(narrowPrefix); };
    // Initial-letter forms are tried first, but a match in either list returns true.
    return std::any_of(initials.begin(), initials.end(), startsWithPrefix)
        || std::any_of(fullPinyin.begin(), fullPinyin.end(), startsWithPrefix);
}

PinyinForms PinyinTable::FormsOf(std::u16string_view name) const
{
    std::vector<std::string> fullPinyin;
    std::vector<std::string> initials;
    // The return value is not needed: an empty name leaves both lists empty. Each ASCII byte then
    // widens to one UTF-16 unit.
    PinyinVariants(fullPinyin, initials, name);
    PinyinForms forms;
    for (const std::string& form : fullPinyin)
        forms.fullPinyin.emplace_back(form.begin(), form.end());
    for (const std::string& form : initials)
        forms.initials.emplace_back(form.begin(), form.end());
    return forms;
}

bool FormsStartWith(const PinyinForms& forms, std::u16string_view prefix)
{
    // Works on stored forms; a prefix unit above ASCII matches no form, since every form is ASCII.
    auto startsWithPrefix = [&](const std::u16string& form) { return form.starts_with(prefix); };
    return std::any_of(forms.initials.begin(), forms.initials.end(), startsWithPrefix)
        || std::any_of(forms.fullPinyin.begin(), forms.fullPinyin.end(), startsWithPrefix);
}
