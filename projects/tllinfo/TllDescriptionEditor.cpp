/*
 * Keeps the module's function descriptions between the ".tllinfo" file and the editor fields.
 * LoadModule reads the file into m_loaded, rebuilds m_data with one entry per exported prototype
 * keyed by FunctionKey, and selects a function; Show parses the stored text into m_fields.
 * OnFunctionClicked stores the fields back before switching. SaveCurrentFunction stores them and
 * writes m_data through WriteTllInfo. File entries for functions no longer exported do not reach
 * m_data.
 */
#include "projects/tllinfo/TllDescriptionEditor.h"

TllDescriptionEditor::TllDescriptionEditor(Environment environment) : m_env(std::move(environment)) {}

void TllDescriptionEditor::LoadTllInfo()
{
    // Cleared first, so a missing or unparsable file leaves no earlier descriptions to match.
    m_loaded.functions.clear();
    const TllInfoReadResult read = ReadTllInfo(m_env.infoPath());
    // A missing file changes nothing else: the module description and the description text stay as
    // they were.
    if (read.status == TllInfoReadStatus::Missing)
        return;
    // The raw text is handed on even when it cannot be parsed.
    m_env.setDescriptionText(read.text);
    if (read.status == TllInfoReadStatus::Unparsable) {
        m_env.showMessage(u"解析TLL描述数据失败！");
        return;
    }
    // The module description is replaced only when the file has one.
    if (read.hasModuleDescription)
        m_data.moduleDescription = read.data.moduleDescription;
    m_loaded.functions = read.data.functions;
}

bool TllDescriptionEditor::SaveTllInfo()
{
    std::u16string written;
    if (!WriteTllInfo(m_env.infoPath(), m_data, written)) {
        m_env.showMessage(u"写入TLL描述数据失败！");
        return false;
    }
    // Only the text actually written is published, and only on success.
    m_env.setDescriptionText(written);
    return true;
}

void TllDescriptionEditor::LoadModule(std::u16string_view nameToSelect)
{
    LoadTllInfo();
    m_data.functions.clear();
    m_functionList = m_env.exportedPrototypes();
    // Nothing is selected until Show runs; a nameToSelect that matches no key leaves -1 and
    // m_fields as they were.
    m_selected = -1;
    for (const auto& prototype : m_functionList) {
        const std::u16string key = FunctionKey(prototype);
        const auto loaded = m_loaded.functions.find(key);
        // Each exported function gets an entry holding its loaded (prototype, text) pair or an
        // empty one; prototypes that share a key share one entry.
        m_data.functions[key] = loaded != m_loaded.functions.end() ? loaded->second : std::pair<std::u16string, std::u16string>{};
    }
    if (m_functionList.empty())
        return;
    // An empty name selects the first function.
    if (nameToSelect.empty()) {
        Show(0);
        return;
    }
    for (std::size_t i = 0; i < m_functionList.size(); ++i) {
        if (FunctionKey(m_functionList[i]) == nameToSelect) {
            Show(i);
            return;
        }
    }
}

void TllDescriptionEditor::Show(std::size_t index)
{
    m_selected = static_cast<int>(index);
    const std::u16string& prototype = m_functionList[index];
    m_fields.prototype = prototype;
    // index must be below m_functionList.size(), which callers check. The pair's second member is
    // the description text, and operator[] adds an empty entry for an unknown key.
    ShowDescription(prototype, m_data.functions[FunctionKey(prototype)].second);
}

void TllDescriptionEditor::ShowDescription(std::u16string_view prototype, std::u16string_view text)
{
    m_fields.rows.clear();
    m_fields.description.clear();
    m_fields.example.clear();
    const ParsedDescription parsed = ParseFunctionDescription(text);
    // Blank text (only spaces, tabs or line breaks) still gets the parameter rows and the
    // placeholder. Non-blank text the parser does not recognise leaves every field except the
    // prototype empty.
    const bool empty = text.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
    if (!empty && !parsed.recognised)
        return;
    // One row per parameter of the prototype, in order, filled from the pair of the same name; the
    // return-value row always comes last.
    for (const auto& name : ParameterNames(prototype)) {
        std::u16string value;
        for (const auto& [pairName, pairText] : parsed.pairs)
            if (pairName == name)
                value = pairText;
        m_fields.rows.emplace_back(name, value);
    }
    std::u16string returnText;
    for (const auto& [pairName, pairText] : parsed.pairs)
        if (pairName == kReturnValueRow)
            returnText = pairText;
    m_fields.rows.emplace_back(std::u16string(kReturnValueRow), returnText);
    m_fields.description = parsed.description.empty() ? std::u16string(kDescriptionPlaceholder) : parsed.description;
    m_fields.example = parsed.example;
}

std::u16string TllDescriptionEditor::ComposeFromFields(bool placeholderForEmpty) const
{
    // With placeholderForEmpty, an empty description is stored as kDescriptionPlaceholder.
    const std::u16string description =
        placeholderForEmpty && m_fields.description.empty() ? std::u16string(kDescriptionPlaceholder) : m_fields.description;
    return ComposeFunctionDescription(m_fields.prototype, description, m_fields.rows, m_fields.example);
}

void TllDescriptionEditor::OnFunctionClicked(std::size_t index)
{
    if (index >= m_functionList.size())
        return;
    // The shown function is stored before switching, with the placeholder for an empty
    // description, so ShowDescription shows it the same way again.
    if (!m_fields.prototype.empty())
        m_data.functions[FunctionKey(m_fields.prototype)] = {m_fields.prototype, ComposeFromFields(true)};
    Show(index);
}

bool TllDescriptionEditor::SaveCurrentFunction()
{
    if (!m_fields.prototype.empty()) {
        m_currentFunctionName = FunctionKey(m_fields.prototype);
        // Here the description is composed as typed, without the placeholder; with no prototype
        // shown, only the file is written.
        m_data.functions[m_currentFunctionName] = {m_fields.prototype, ComposeFromFields(false)};
    }
    return SaveTllInfo();
}
