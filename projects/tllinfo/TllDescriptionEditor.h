#pragma once

// The module description editor's logic ("编写TLL导出接口描述工具"): the list of
// the project's exported functions, the fields of the shown function
// (prototype, description, parameter rows, example), the module
// description, and the ".tllinfo" file they are kept in. The window shows
// the fields and hands edits back. An unparsable file is reported with
// "解析TLL描述数据失败！" and is kept aside when the next save writes a new one.

#include "projects/tllinfo/TllDescriptionText.h"
#include "projects/tllinfo/TllInfoFile.h"

#include <functional>
#include <string>
#include <vector>

struct TllEditorFields {
    std::u16string prototype;
    std::u16string description;
    std::vector<DescriptionRow> rows;
    std::u16string example;
};

class TllDescriptionEditor {
public:
    struct Environment {
        std::function<std::u16string()> infoPath;                       // the ".tllinfo" path
        std::function<std::vector<std::u16string>()> exportedPrototypes; // in table order
        std::function<void(std::u16string_view)> setDescriptionText;    // CurrentProject.TllDescriptionText
        std::function<void(std::u16string_view)> showMessage;
    };
    explicit TllDescriptionEditor(Environment environment);

    void LoadModule(std::u16string_view nameToSelect);
    // A click on the function at index of Functions().
    void OnFunctionClicked(std::size_t index);
    // "保存": stores the shown function and writes the file; false when the
    // file could not be written.
    bool SaveCurrentFunction();
    bool SaveTllInfo();
    void LoadTllInfo();

    const std::vector<std::u16string>& Functions() const { return m_functionList; }
    int SelectedIndex() const { return m_selected; }
    TllEditorFields& Fields() { return m_fields; }
    std::u16string& ModuleDescription() { return m_data.moduleDescription; }
    const TllInfoData& Data() const { return m_data; }
    const std::u16string& CurrentFunctionName() const { return m_currentFunctionName; }

private:
    void Show(std::size_t index);
    void ShowDescription(std::u16string_view prototype, std::u16string_view text);
    std::u16string ComposeFromFields(bool placeholderForEmpty) const;

    Environment m_env;
    TllInfoData m_data;   // FunctionDescriptions and ModuleDescription
    TllInfoData m_loaded; // LoadedDescriptions
    std::vector<std::u16string> m_functionList;
    int m_selected = -1;
    TllEditorFields m_fields;
    std::u16string m_currentFunctionName;
};
