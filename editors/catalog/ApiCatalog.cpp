/*
 * Reads a JSON function catalogue with jsoncpp, checks it and makes it the program's catalogue.
 * ReadFile reads the file, skips a UTF-8 BOM and parses the text, then lets CatalogReader copy the
 * tree into an ApiCatalogContent; the reader stops at the first member of a wrong type, and every
 * failure leaves that content empty. Load passes a successful read to Install, which replaces
 * m_content, adds names never seen before to m_functionNames and m_nameForms, and hands a
 * name-to-parameters table to CMyJsonParse. The look-ups then scan m_content linearly, comparing
 * names without regard to case.
 */
#include "editors/catalog/ApiCatalog.h"

#include "support/crypto/MD5Checksum.h"
#include "support/text/PathHelpers.h"
#include "support/text/TextConversion.h"
#include "support/text/AsciiCase.h"

#include <scrivcore/CMyJsonParse.h>

#include <json/json.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

ApiCatalog g_ApiCatalog;

namespace {

using support::equalsIgnoringCase;

std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string text;
    Utf8ToWide(text, bytes);
    return text;
}

// Each byte becomes one UTF-16 unit, which keeps ASCII text such as member names as it is.
std::u16string ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// Walks the JSON tree and fills the content; the first member of a wrong
// type stops it with a description of where.
class CatalogReader {
public:
    explicit CatalogReader(ApiCatalogContent& content) : m_content(content) {}

    // Members are read in order: "version" and "updata", then "api", then the optional
    // "default_interface". On failure, whatever was read so far stays in the content, and ReadFile
    // then clears it.
    bool Read(const Json::Value& root)
    {
        if (!root.isObject())
            return Fail("the document is not an object");
        if (!String(root, "version", m_content.version) || !String(root, "updata", m_content.updateLog))
            return false;
        const Json::Value* categories = Array(root, "api");
        if (!categories)
            return false;
        for (const Json::Value& category : *categories) {
            if (!category.isObject())
                return Fail("an element of \"api\" is not an object");
            if (!ReadCategory(category))
                return false;
        }
        // Indexing a const object yields a null value for a missing member, so a catalogue without
        // default interfaces is accepted.
        const Json::Value& holder = root["default_interface"];
        if (holder.isNull())
            return true;
        if (!holder.isObject())
            return Fail("\"default_interface\" is not an object");
        const Json::Value* interfaces = Array(holder, "data");
        if (!interfaces)
            return false;
        for (const Json::Value& element : *interfaces) {
            ApiFunction function;
            // The && order matters: ReadFunction rejects a non-object element before String
            // indexes it for "d_source".
            if (!ReadFunction(element, function) || !String(element, "d_source", function.source))
                return false;
            m_content.defaultInterfaces.push_back(std::move(function));
        }
        return true;
    }

    const std::u16string& Error() const { return m_error; }

private:
    bool ReadCategory(const Json::Value& object)
    {
        ApiCategory category;
        if (!String(object, "a_name", category.name))
            return false;
        const Json::Value* groups = Array(object, "data");
        if (!groups)
            return false;
        for (const Json::Value& groupObject : *groups) {
            if (!groupObject.isObject())
                return Fail("a group is not an object");
            ApiGroup group;
            if (!String(groupObject, "a_namespace", group.nameSpace))
                return false;
            const Json::Value* functions = Array(groupObject, "data");
            if (!functions)
                return false;
            for (const Json::Value& functionObject : *functions) {
                ApiFunction function;
                if (!ReadFunction(functionObject, function))
                    return false;
                group.functions.push_back(std::move(function));
            }
            category.groups.push_back(std::move(group));
        }
        // A category is appended only after all its groups and functions have been read.
        m_content.categories.push_back(std::move(category));
        return true;
    }

    bool ReadFunction(const Json::Value& object, ApiFunction& function)
    {
        if (!object.isObject())
            return Fail("a function is not an object");
        return String(object, "a_funName", function.name) && String(object, "b_pram", function.parameters)
            && String(object, "c_example", function.description);
    }

    // A missing or null member reads as empty text.
    bool String(const Json::Value& object, const char* member, std::u16string& out)
    {
        // Every caller has checked that the object is an object before this indexing.
        const Json::Value& value = object[member];
        if (value.isNull()) {
            out.clear();
            return true;
        }
        if (!value.isString())
            return Fail(u"\"" + ascii(member) + u"\" is not a string");
        out = fromUtf8(value.asString());
        return true;
    }

    // A missing or null member reads as an empty array.
    const Json::Value* Array(const Json::Value& object, const char* member)
    {
        // One static empty array stands in for each missing member, so callers loop over nothing
        // and the returned pointer never dangles.
        static const Json::Value empty(Json::arrayValue);
        const Json::Value& value = object[member];
        if (value.isNull())
            return &empty;
        if (!value.isArray()) {
            Fail(u"\"" + ascii(member) + u"\" is not an array");
            return nullptr;
        }
        return &value;
    }

    bool Fail(std::u16string_view why)
    {
        // Keeps only the latest reason; returning false lets callers write return Fail(...).
        m_error.assign(why);
        return false;
    }
    bool Fail(const char* why) { return Fail(ascii(why)); }

    ApiCatalogContent& m_content;
    std::u16string m_error;
};

std::optional<std::string> readWholeFile(std::u16string_view path)
{
    // Binary mode keeps the bytes as stored, so the BOM and NUL checks in ReadFile see the file as
    // it is.
    std::ifstream stream(ToFileSystemPath(path), std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::nullopt; // a folder, or a read error
    }
    // bad() reports a read failure that ended the copy early without throwing.
    if (stream.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

ApiCatalog::ReadResult ApiCatalog::ReadFile(std::u16string_view path, ApiCatalogContent& content,
                                            std::u16string& error)
{
    // Reset first, so every failure path returns the content empty.
    content = ApiCatalogContent{};
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        error = u"文件打开失败!文件路径：" + std::u16string(path);
        return ReadResult::CannotOpen;
    }
    std::string_view text(*bytes);
    // A UTF-8 byte-order mark is skipped, and the text ends at its first NUL byte; with no NUL,
    // find gives npos and substr keeps everything.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    text = text.substr(0, text.find('\0'));

    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseErrors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &parseErrors)) {
            // A parse failure is reported with jsoncpp's own error text, converted from UTF-8.
            error = fromUtf8(parseErrors);
            return ReadResult::Malformed;
        }
        CatalogReader catalogReader(content);
        if (!catalogReader.Read(root)) {
            error = catalogReader.Error();
            content = ApiCatalogContent{};
            return ReadResult::Malformed;
        }
    } catch (const std::exception& failure) {
        // The reader throws on documents nested deeper than its limit.
        error = fromUtf8(failure.what());
        content = ApiCatalogContent{};
        return ReadResult::Malformed;
    }
    // The MD5 is set only once the file has parsed and passed every check.
    content.fileMd5 = CMD5Checksum::GetMD5(path);
    error.clear();
    return ReadResult::Read;
}

bool ApiCatalog::Load(std::u16string_view path)
{
    ApiCatalogContent content;
    // ReadFile writes m_lastError and clears it on success. Only an unopenable file is shown to
    // the user; a malformed one just returns false. The content is local, so the installed
    // catalogue stays untouched on failure.
    const ReadResult result = ReadFile(path, content, m_lastError);
    if (result == ReadResult::CannotOpen && m_messageSink)
        m_messageSink(m_lastError);
    if (result != ReadResult::Read)
        return false;
    Install(std::move(content));
    return true;
}

void ApiCatalog::Install(ApiCatalogContent content)
{
    // m_content is replaced before the listener is told, so the listener sees the new catalogue.
    m_content = std::move(content);
    std::map<std::u16string, std::u16string> nativeTable;
    // Only category functions are walked; default interfaces go neither into the name list nor
    // into the engine table.
    for (const ApiCategory& category : m_content.categories) {
        for (const ApiGroup& group : category.groups) {
            for (const ApiFunction& function : group.functions) {
                AddFunctionName(function.name);
                nativeTable.emplace(function.name, function.parameters); // the first occurrence stays
            }
        }
    }
    CMyJsonParse::replaceAll(std::move(nativeTable));
    if (m_installListener)
        m_installListener(*this);
}

void ApiCatalog::AddFunctionName(const std::u16string& name)
{
    // The set spans every load, so a name from an earlier catalogue is neither listed again nor
    // given new forms; m_functionNames and m_nameForms grow together and share indices.
    if (!m_knownNames.insert(name).second)
        return;
    m_functionNames.push_back(name);
    ApiNameForms forms{name, {}, {}};
    if (m_nameFormsProvider) {
        std::vector<std::string> fullPinyin;
        std::vector<std::string> initials;
        // The provider's forms are byte strings, widened byte by byte.
        m_nameFormsProvider(name, fullPinyin, initials);
        for (const std::string& form : fullPinyin)
            forms.fullPinyin.push_back(ascii(form));
        for (const std::string& form : initials)
            forms.initials.push_back(ascii(form));
    }
    m_nameForms.push_back(std::move(forms));
}

std::u16string ApiCatalog::FindGroupFunctionText(std::u16string_view group, std::u16string_view name) const
{
    return findDescription(name, &group);
}

std::u16string ApiCatalog::FindFunctionText(std::u16string_view name) const
{
    return findDescription(name, nullptr);
}

// The description of the first function of that name, in the groups of
// that namespace only when one is given, then among the default interfaces.
std::u16string ApiCatalog::findDescription(std::u16string_view name, const std::u16string_view* group) const
{
    // Categories are searched before default interfaces, so a category function shadows a default
    // interface of the same name; a null group means any namespace.
    for (const ApiCategory& category : m_content.categories) {
        for (const ApiGroup& candidate : category.groups) {
            if (group && !equalsIgnoringCase(candidate.nameSpace, *group))
                continue;
            for (const ApiFunction& function : candidate.functions) {
                if (equalsIgnoringCase(function.name, name))
                    return function.description;
            }
        }
    }
    for (const ApiFunction& function : m_content.defaultInterfaces) {
        if (equalsIgnoringCase(function.name, name))
            return function.description;
    }
    return {};
}

std::u16string ApiCatalog::FindDefaultInterfaceText(std::u16string_view name) const
{
    for (const ApiFunction& function : m_content.defaultInterfaces) {
        if (equalsIgnoringCase(function.name, name))
            return function.source;
    }
    return {};
}

std::u16string ApiCatalog::GetFunctionNames() const
{
    std::u16string names;
    // Names "A" and "B" give "A B ", with a trailing blank; no names give an empty text.
    for (const std::u16string& name : m_functionNames) {
        names += name;
        names += u' ';
    }
    return names;
}

void ApiCatalog::CollectCompletions(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const
{
    // Leading blanks, tabs and line ends are dropped from the prefix, so an empty or all-blank
    // prefix matches every name.
    while (!prefix.empty() && (prefix.front() == u' ' || prefix.front() == u'\t' || prefix.front() == u'\r'
                               || prefix.front() == u'\n'))
        prefix.remove_prefix(1);
    auto startsWithPrefix = [&](std::u16string_view text) { return text.starts_with(prefix); };
    for (const ApiNameForms& forms : m_nameForms) {
        bool matches = startsWithPrefix(forms.name);
        if (!matches && pinyinMatching) {
            for (const std::u16string& form : forms.initials)
                matches = matches || startsWithPrefix(form);
            for (const std::u16string& form : forms.fullPinyin)
                matches = matches || startsWithPrefix(form);
        }
        if (!matches)
            continue;
        if (!list.empty())
            list += u' ';
        list += forms.name;
        // Catalogue names carry the suffix "?2", where keywords carry "?1" and local names "?5".
        list += u"?2";
    }
}
