#pragma once

// The platform's function catalogue, read from "api.json": categories of
// groups of native functions (name, parameter list, description text), the
// default interfaces whose source text can be inserted into a script, and
// the catalogue's version, update log and MD5. Every successful load also
// replaces the script engine's native-function table, against which
// compiles check calls of native functions.
//
// Reading a file (ReadFile) touches no shared state and may run on any
// thread; installing a read catalogue (Install, and so Load) belongs on
// the UI thread, where every reader of the catalogue runs.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct ApiFunction {
    std::u16string name;        // "a_funName"
    std::u16string parameters;  // "b_pram"
    std::u16string description; // "c_example"
    std::u16string source;      // "d_source", default interfaces only
};

struct ApiGroup {
    std::u16string nameSpace; // "a_namespace"
    std::vector<ApiFunction> functions;
};

struct ApiCategory {
    std::u16string name; // "a_name"
    std::vector<ApiGroup> groups;
};

// A function name with the pinyin forms completion matches it by.
struct ApiNameForms {
    std::u16string name;
    std::vector<std::u16string> fullPinyin; // at most 16
    std::vector<std::u16string> initials;   // at most 16
};

// What one catalogue file holds.
struct ApiCatalogContent {
    std::vector<ApiCategory> categories;
    std::vector<ApiFunction> defaultInterfaces;
    std::u16string version;   // "version"
    std::u16string updateLog; // "updata"
    std::u16string fileMd5;   // MD5 of the file, 32 upper-case hex digits
};

class ApiCatalog {
public:
    // Computes a name's full-pinyin and initial-letter forms (appending to
    // the two lists). Without one, names get no forms.
    using NameFormsProvider
        = std::function<void(std::u16string_view name, std::vector<std::string>& fullPinyin,
                             std::vector<std::string>& initials)>;
    // Told after every install (the keyword converter keeps its own copy
    // of the categories).
    using InstallListener = std::function<void(const ApiCatalog&)>;
    // Shows a message to the user.
    using MessageSink = std::function<void(std::u16string_view text)>;

    // Reads and checks a catalogue file. Never throws. Fails when the file
    // cannot be opened, is not JSON, or a member has the wrong type (a
    // string member that is no string, an array member that is no array,
    // an element that is no object; a missing or null member reads as
    // empty); error then says why.
    enum class ReadResult { Read, CannotOpen, Malformed };
    static ReadResult ReadFile(std::u16string_view path, ApiCatalogContent& content, std::u16string& error);

    // Reads the file and, when it is sound, installs it. A failed load
    // changes nothing: the catalogue, its MD5 and the engine's table stay
    // as they were. A file that cannot be opened is reported through the
    // message sink as "文件打开失败!文件路径：" and the path.
    bool Load(std::u16string_view path);
    // Makes the content the catalogue: replaces categories, default
    // interfaces, version, update log and MD5; adds new function names
    // (the names of earlier loads stay); replaces the engine's
    // native-function table with the category functions (the first
    // parameter list of a repeated name wins); tells the listener.
    void Install(ApiCatalogContent content);

    // Description text of the function in the named group, else of a
    // default interface of that name, else empty. Names ignore case.
    std::u16string FindGroupFunctionText(std::u16string_view group, std::u16string_view name) const;
    // Description text of the first category function of that name, else
    // of a default interface, else empty.
    std::u16string FindFunctionText(std::u16string_view name) const;
    // Source text of the first default interface of that name, else empty.
    std::u16string FindDefaultInterfaceText(std::u16string_view name) const;
    // Every function name followed by one blank.
    std::u16string GetFunctionNames() const;
    // Appends each function name that starts with the prefix (letter case
    // counts) or, with pinyin matching on, whose initial-letter or else
    // full-pinyin form does, as "name?2", separated by a blank from what
    // the list held.
    void CollectCompletions(std::u16string& list, std::u16string_view prefix, bool pinyinMatching) const;

    const std::vector<ApiCategory>& categories() const { return m_content.categories; }
    const std::vector<ApiFunction>& defaultInterfaces() const { return m_content.defaultInterfaces; }
    const std::vector<std::u16string>& functionNames() const { return m_functionNames; }
    const std::vector<ApiNameForms>& nameForms() const { return m_nameForms; }
    const std::u16string& version() const { return m_content.version; }
    const std::u16string& fileMd5() const { return m_content.fileMd5; }
    const std::u16string& updateLog() const { return m_content.updateLog; }
    // Why the last Load failed; empty after a successful one.
    const std::u16string& lastError() const { return m_lastError; }

    void SetNameFormsProvider(NameFormsProvider provider) { m_nameFormsProvider = std::move(provider); }
    void SetInstallListener(InstallListener listener) { m_installListener = std::move(listener); }
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

private:
    std::u16string findDescription(std::u16string_view name, const std::u16string_view* group) const;
    void AddFunctionName(const std::u16string& name);

    ApiCatalogContent m_content;
    std::vector<std::u16string> m_functionNames;
    std::vector<ApiNameForms> m_nameForms;
    std::unordered_set<std::u16string> m_knownNames; // the same names, for look-up
    std::u16string m_lastError;
    NameFormsProvider m_nameFormsProvider;
    InstallListener m_installListener;
    MessageSink m_messageSink;
};

// The program's catalogue.
extern ApiCatalog g_ApiCatalog;
