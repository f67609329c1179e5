#pragma once

// What the program hands the projects feature from the editors: code
// assistance's tables behind the project tree's IProjectSymbols, and the
// script editor's documents and views behind EditorLinks. The one place
// that knows both features.

#include "editors/feature/EditorsFeature.h"
#include "projects/tree/ProjectSymbols.h"

class ProjectCodeAssistance final : public IProjectSymbols {
public:
    explicit ProjectCodeAssistance(EditorsFeature& editors) : m_editors(editors) {}

    void ParseFileSymbols(std::u16string_view path, std::u16string_view outline) override;
    void ParseTllExports(std::u16string_view path, std::u16string_view exportList) override;
    void ParseTllDescription(std::u16string_view path, std::u16string_view description) override;
    TreeFileSymbols GetFileSymbols(std::u16string_view path) const override;
    void ClearFileSymbols(std::u16string_view path) override;
    std::vector<TreeSymbol> AllSourceExports() const override;
    std::u16string GetTllFunctionDescription(std::u16string_view modulePath, std::u16string_view name) const override;
    std::u16string GetTllFileDescription(std::u16string_view modulePath) const override;
    std::u16string FindFunctionText(std::u16string_view name) const override;
    std::vector<std::u16string> DefaultInterfaces() const override;

private:
    EditorsFeature& m_editors;
};

// The active script editor's functions and caret for the properties pane's
// function list.
EditorLinks MakeEditorLinks(EditorsFeature& editors);
