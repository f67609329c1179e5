#include "projects/tllinfo/TllInfoFile.h"

#include "support/text/PathHelpers.h"
#include "support/text/TextConversion.h"
#include "support/text/WholeFileWrite.h"

#include <json/json.h>

#include <exception>
#include <filesystem>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    WideToUtf8(text, out);
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    Utf8ToWide(out, text);
    return out;
}

std::u16string StringMember(const Json::Value& object, const char* key)
{
    const Json::Value& member = object[key];
    return member.isString() ? FromUtf8(member.asString()) : std::u16string();
}

// The folder that holds the file (the project folder, its last component
// no link) and the file's name in it. Every read, rename and write below
// goes through that one descriptor: a link at the file's name is never
// followed, and a folder swapped for a link meanwhile carries nothing
// elsewhere.
support::FolderHandle folderOfFile(const fs::path& file, std::string& name)
{
    name = file.filename().string();
    return support::FolderHandle::Open(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

bool entryExistsAt(const support::FolderHandle& folder, const std::string& name)
{
    struct stat status {};
    return ::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Moves an existing file that does not parse aside, under a free name. A
// link or a special file there holds nothing of the project's to keep.
bool KeepUnreadableFile(const support::FolderHandle& folder, const std::string& name)
{
    std::string bytes;
    switch (support::ReadRegularFileAt(folder, name, bytes)) {
    case support::FileReadOutcome::Missing:
    case support::FileReadOutcome::NotRegular:
        return true;
    case support::FileReadOutcome::Read:
        if (ParseTllInfo(bytes).status == TllInfoReadStatus::Loaded)
            return true;
        break;
    case support::FileReadOutcome::Failed:
        break;
    }
    for (int number = 1; number < 1000; ++number) {
        const std::string aside = name + (number == 1 ? std::string(".bak") : ".bak" + std::to_string(number));
        if (entryExistsAt(folder, aside))
            continue;
        // Never over an entry that appeared since: the next name is tried.
        if (support::RenameNoReplaceAt(folder, name, aside))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

std::u16string TllInfoPath(std::u16string_view projectDir, std::u16string_view projectName)
{
    return JoinPath(projectDir, std::u16string(projectName) + u".tllinfo");
}

std::string SerializeTllInfo(const TllInfoData& data)
{
    Json::Value root(Json::objectValue);
    root["fileDesc"] = ToUtf8(data.moduleDescription);
    if (!data.functions.empty()) {
        Json::Value& list = root["tlldesc"] = Json::Value(Json::arrayValue);
        for (const auto& [key, entry] : data.functions) {
            Json::Value element(Json::objectValue);
            element["name"] = ToUtf8(entry.first);
            element["desc"] = ToUtf8(entry.second);
            list.append(element);
        }
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

TllInfoReadResult ParseTllInfo(std::string_view bytes)
{
    TllInfoReadResult result;
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    result.text = FromUtf8(bytes);
    result.status = TllInfoReadStatus::Unparsable;

    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors) || !root.isObject())
            return result;
    } catch (const std::exception&) {
        return result; // jsoncpp throws for nesting deeper than its stack limit
    }
    result.status = TllInfoReadStatus::Loaded;
    const Json::Value& fileDesc = root["fileDesc"];
    if (!fileDesc.isNull()) {
        result.hasModuleDescription = true;
        result.data.moduleDescription = fileDesc.isString() ? FromUtf8(fileDesc.asString()) : std::u16string();
    }
    const Json::Value& list = root["tlldesc"];
    if (!list.isArray())
        return result;
    for (const Json::Value& element : list) {
        if (!element.isObject())
            continue;
        std::u16string prototype = StringMember(element, "name");
        std::u16string text = StringMember(element, "desc");
        std::u16string key = prototype.substr(0, prototype.find(u'('));
        const auto first = key.find_first_not_of(u" \t\r\n");
        const auto last = key.find_last_not_of(u" \t\r\n");
        key = first == std::u16string::npos ? std::u16string() : key.substr(first, last - first + 1);
        result.data.functions[key] = {std::move(prototype), std::move(text)};
    }
    return result;
}

TllInfoReadResult ReadTllInfo(std::u16string_view path)
{
    std::string name;
    const support::FolderHandle folder = folderOfFile(ToFileSystemPath(path), name);
    std::string bytes;
    if (support::ReadRegularFileAt(folder, name, bytes) != support::FileReadOutcome::Read)
        return {};
    return ParseTllInfo(bytes);
}

bool WriteTllInfo(std::u16string_view path, const TllInfoData& data, std::u16string& writtenText)
{
    std::string name;
    const support::FolderHandle folder = folderOfFile(ToFileSystemPath(path), name);
    if (!folder.Valid() || !KeepUnreadableFile(folder, name))
        return false;
    // The new file is renamed onto the entry itself: a link there, which a
    // downloaded project may hold, is replaced by a regular file and the
    // file it points to is never written.
    const std::string bytes = SerializeTllInfo(data);
    if (!support::ReplaceFileWholeAt(folder, name, [&bytes](int descriptor) {
            return support::WriteAllBytes(descriptor, bytes.data(), bytes.size());
        }))
        return false;
    writtenText = FromUtf8(bytes);
    return true;
}
