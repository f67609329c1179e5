#include <scrivcore/MyBreakPointInfo.h>

#include <algorithm>
#include <string_view>

namespace {

// A file fits when it is there and leaves room for the terminator.
bool fitsFileName(const char16_t* file)
{
    // Strict less-than keeps a unit for the terminator: if kFileNameUnits were 8, a 7-unit name
    // fits and an 8-unit one is refused.
    return file && std::u16string_view(file).size() < MyBreakPointInfo::kFileNameUnits;
}

} // namespace

MyBreakPointInfo::MyBreakPointInfo()
{
    initialize();
}

MyBreakPointInfo::MyBreakPointInfo(const char16_t* file, int32_t line)
{
    initialize();
    // A refused file leaves the name empty, yet the line is still stored.
    setFielName(file);
    m_lineNum = line;
}

MyBreakPointInfo::~MyBreakPointInfo()
{
    cleanUp();
}

void MyBreakPointInfo::initialize()
{
    std::fill(std::begin(m_fileName), std::end(m_fileName), u'\0');
    m_lineNum = 0;
}

void MyBreakPointInfo::cleanUp()
{
    initialize();
}

bool MyBreakPointInfo::setFielName(const char16_t* file)
{
    if (!fitsFileName(file))
        return false;
    const std::u16string_view text(file);
    // Clearing first supplies the terminator, since the copy writes only the name's units.
    std::fill(std::begin(m_fileName), std::end(m_fileName), u'\0');
    std::copy(text.begin(), text.end(), m_fileName);
    return true;
}

bool MyBreakPointInfo::setLineNum(int32_t line)
{
    // Zero and negatives are refused, keeping the previous line.
    if (line <= 0)
        return false;
    m_lineNum = line;
    return true;
}
