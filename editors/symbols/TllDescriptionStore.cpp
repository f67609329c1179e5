#include "editors/symbols/TllDescriptionStore.h"

#include "support/text/TextConversion.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

namespace {

std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string text;
    Utf8ToWide(text, bytes);
    return text;
}

// A text member; anything but a string (missing, null, a number, a list)
// reads as empty, as the module description editor reads it.
std::u16string readText(const Json::Value& object, const char* member)
{
    const Json::Value& value = object[member];
    return value.isString() ? fromUtf8(value.asString()) : std::u16string();
}

// A hand-edited file may hold a "tlldesc" that is not a list, or elements
// that are not objects: those read as no elements, and the good elements
// and the module's own description are kept.
void readDescriptions(const Json::Value& root, std::vector<StringPair>& descriptions)
{
    const Json::Value& list = root["tlldesc"];
    if (!list.isArray())
        return;
    for (const Json::Value& element : list) {
        if (!element.isObject())
            continue;
        const std::u16string name = readText(element, "name");
        StringPair pair;
        pair.second = readText(element, "desc");
        const std::size_t paren = name.find(u'(');
        if (paren != std::u16string::npos)
            pair.first = name.substr(0, paren);
        descriptions.push_back(std::move(pair));
    }
}


} // namespace

bool TllDescriptionStore::ReadDescription(std::string_view json, TllDescriptionInfo& info, std::u16string& error)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseErrors;
    info.fileDesc.clear();
    info.descriptions.clear();
    try {
        if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseErrors)) {
            error = fromUtf8(parseErrors);
            return false;
        }
        if (!root.isObject()) {
            error = u"the description is not an object";
            return false;
        }
        readDescriptions(root, info.descriptions);
        info.fileDesc = readText(root, "fileDesc");
    } catch (const std::exception& failure) {
        // The reader throws on documents nested deeper than its limit.
        error = fromUtf8(failure.what());
        info.descriptions.clear();
        info.fileDesc.clear();
        return false;
    }
    error.clear();
    return true;
}

bool TllDescriptionStore::ParseTllDescription(std::u16string_view path, std::u16string_view json)
{
    const auto old = std::find_if(m_records.begin(), m_records.end(),
                                  [&](const TllDescriptionInfo& record) { return record.path == path; });
    if (old != m_records.end())
        m_records.erase(old);
    std::string utf8;
    WideToUtf8(json, utf8);
    TllDescriptionInfo record;
    std::u16string error;
    if (!ReadDescription(utf8, record, error))
        return false;
    record.path = path;
    m_records.push_back(std::move(record));
    return true;
}

std::u16string TllDescriptionStore::GetTllFunctionDescription(std::u16string_view path,
                                                              std::u16string_view functionName) const
{
    for (const TllDescriptionInfo& record : m_records) {
        if (record.path != path)
            continue;
        for (const StringPair& pair : record.descriptions) {
            if (pair.first == functionName)
                return pair.second;
        }
    }
    return {};
}

std::u16string TllDescriptionStore::GetTllFileDescription(std::u16string_view path) const
{
    for (const TllDescriptionInfo& record : m_records) {
        if (record.path == path)
            return record.fileDesc;
    }
    return {};
}
