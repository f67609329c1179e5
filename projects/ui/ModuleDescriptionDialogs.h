#pragma once

// The module description windows: TllFileDescDialog ("TLL文件说明"), which
// edits or shows the module's description text, and TllDescriptionDialog
// ("编写TLL导出接口描述工具"), the modeless editor of the exported functions'
// descriptions over TllDescriptionEditor.

#include "projects/tllinfo/TllDescriptionEditor.h"

#include <wx/dialog.h>

class CEditListCtrl;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

namespace tllids {
inline constexpr int kFunctionTree = 1226;
inline constexpr int kPrototype = 1227;
inline constexpr int kDescription = 1228;
inline constexpr int kParameters = 1221;
inline constexpr int kExample = 1216;
inline constexpr int kSave = 1;
inline constexpr int kModuleDescription = 1093; // "TLL模块说明" (wx ids stay below 0x7FFF)
inline constexpr int kFileDescText = 1233;
} // namespace tllids

class TllFileDescDialog final : public wxDialog {
public:
    TllFileDescDialog(wxWindow* parent, std::u16string_view description, bool readOnly);
    std::u16string Description() const;

private:
    wxTextCtrl* m_text = nullptr;
};

class TllDescriptionDialog final : public wxDialog {
public:
    TllDescriptionDialog(wxWindow* parent, TllDescriptionEditor& editor);

    // Reloads everything and shows the named function (the first for "").
    void LoadModule(std::u16string_view nameToSelect);
    // The fields as typed go back into the editor's working set.
    void TakeFields();
    void ShowFields();
    void ClickFunction(std::size_t index);
    void Save();

private:
    void OnTreeClick(wxMouseEvent& event);
    void OnEditModuleDescription();

    TllDescriptionEditor& m_editor;
    wxTreeCtrl* m_functions = nullptr;
    wxTextCtrl* m_prototype = nullptr;
    wxTextCtrl* m_description = nullptr;
    CEditListCtrl* m_parameters = nullptr;
    wxTextCtrl* m_example = nullptr;
};
