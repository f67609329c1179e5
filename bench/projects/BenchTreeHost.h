#pragma once

// The window a benchmark of the project tree stands in for: it does
// nothing the tree asks of it but count the rows the tree reports.

#include "projects/tree/ProjectTreeHost.h"

#include <cstddef>
#include <string>
#include <string_view>

class BenchTreeHost final : public IProjectTreeHost {
public:
    void ShowProjectProperties(std::u16string_view, std::u16string_view) override {}
    void ShowFileProperties(std::u16string_view, std::u16string_view) override {}
    void ShowFunctionDescription(std::u16string_view, std::u16string_view, const FunctionDescriptionParts&) override {}
    void OpenScriptFile(std::u16string_view) override {}
    bool GoToLineAndSelect(std::u16string_view, int, std::u16string_view) override { return false; }
    void OpenWithDesktop(std::u16string_view) override {}
    void OpenFileByType(std::u16string_view) override {}
    void GoToEntryFileFunction(std::u16string_view) override {}
    void RenameOpenDocument(std::u16string_view, std::u16string_view) override {}
    void CloseDocumentsOfFile(std::u16string_view) override {}
    void SaveAllDocuments() override {}
    std::u16string NewSourceFileIn(std::u16string_view) override { return {}; }
    void RunCommand(int) override {}
    void ShowPropertiesPane() override {}
    std::u16string CloudAppName() const override { return {}; }
    void ReportRefusedFile(std::u16string_view, std::u16string_view) override { ++rows; }
    void ReportOutlineLeftOut(std::u16string_view) override { ++rows; }

    std::size_t rows = 0; // files refused and outlines left out
};
