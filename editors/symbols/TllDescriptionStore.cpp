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

// Reads a text member: missing or null is empty, a string is its text,
// anything else is the wrong shape.
bool readText(const Json::Value& object, const char* member, std::u16string& out, std::u16string& error)
{
    const Json::Value& value = object[member];
    if (value.isNull()) {
        out.clear();
        return true;
    }
    if (!value.isString()) {
        error = u"\"" + fromUtf8(member) + u"\" is not a text";
        return false;
    }
    out = fromUtf8(value.asString());
    return true;
}

bool readDescriptions(const Json::Value& root, std::vector<StringPair>& descriptions, std::u16string& error)
{
    const Json::Value& list = root["tlldesc"];
    if (list.isNull())
        return true;
    if (!list.isArray()) {
        error = u"\"tlldesc\" is not a list";
        return false;
    }
    for (const Json::Value& element : list) {
        if (!element.isObject()) {
            error = u"an element of \"tlldesc\" is not an object";
            return false;
        }
        std::u16string name;
        StringPair pair;
        if (!readText(element, "name", name, error) || !readText(element, "desc", pair.second, error))
            return false;
        const std::size_t paren = name.find(u'(');
        if (paren != std::u16string::npos)
            pair.first = name.substr(0, paren);
        descriptions.push_back(std::move(pair));
    }
    return true;
}

bool readFileDescription(const Json::Value& root, std::u16string& fileDesc, std::u16string& error)
{
    const Json::Value& value = root["fileDesc"];
    fileDesc.clear();
    if ((value.isArray() || value.isObject()) && value.empty())
        return true; // an empty list or object reads as no description
    return readText(root, "fileDesc", fileDesc, error);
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
        if (!readDescriptions(root, info.descriptions, error) || !readFileDescription(root, info.fileDesc, error)) {
            info.descriptions.clear();
            info.fileDesc.clear();
            return false;
        }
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
