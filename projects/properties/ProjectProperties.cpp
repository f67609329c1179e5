/*
 * Builds the property grid's groups either from the current ProjectState and the held
 * VersionInformation, or from one source file's name and path, and routes the window's edits back.
 * OnPropertyChanged dispatches on the kind shown: project edits reach ProjectEdit and file-name
 * edits reach RenameFromGrid. Both end by rebuilding the whole grid from stored values, which also
 * undoes a refused edit. Every rebuild ends in NotifyChanged, which is held back while
 * browseInProgress is set and flushed by BrowseBuildFolder once the chooser has closed.
 * m_shownKind and m_shownPath record what the grid shows, for ForgetFile and the rename.
 */
#include "projects/properties/ProjectProperties.h"

#include "projects/tree/FunctionDescriptionText.h"

#include "support/text/PathHelpers.h"

namespace {

// One version-information row: grid label, project-file key, grid description and a pointer to the
// matching VersionInformation member, so display, edit and store all read the same table.
struct VersionRow {
    std::u16string_view label;
    std::u16string_view key;
    std::u16string_view description;
    std::u16string VersionInformation::*field;
};

// The order here is the order of the rows in the "项目信息" group.
const VersionRow kVersionRows[] = {
    {u"产品名称", u"ProductName", u"当前项目生成项目的产品名称", &VersionInformation::productName},
    {u"文件描述", u"FileDescription", u"当前项目生成文件的文件描述", &VersionInformation::fileDescription},
    {u"文件版本", u"FileVersion", u"当前项目生成文件的文件版本信息", &VersionInformation::fileVersion},
    {u"产品版本", u"ProductVersion", u"当前项目的生成文件的产品版本信息", &VersionInformation::productVersion},
    {u"内部名称", u"InternalName", u"当前项目生成文件的内部名称", &VersionInformation::internalName},
    {u"公司名称", u"CompanyName", u"当前项目生成文件的公司名称", &VersionInformation::companyName},
    {u"版权信息", u"LegalCopyright", u"当前项目生成文件的文件的版权信息", &VersionInformation::legalCopyright},
};

constexpr std::size_t kVersionCheckLimit = 259;

// Lowers only A–Z and leaves every other character as it is: u"Main.T" becomes u"main.t".
std::u16string ToLowerAscii(std::u16string text)
{
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// Everything before the last kPathSeparator; a path without one gives an empty folder.
std::u16string FolderOf(std::u16string_view path)
{
    const auto slash = path.rfind(kPathSeparator);
    return std::u16string(slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash));
}

} // namespace

bool IsFourPartVersion(std::u16string_view text)
{
    // Texts longer than kVersionCheckLimit are refused before any scan.
    if (text.size() > kVersionCheckLimit)
        return false;
    int separators = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'.' && (i + 1 == text.size() || text[i + 1] != u'.'))
            ++separators;
        else if (c < u'0' || c > u'9')
            return false;
    }
    return separators == 3;
}

ProjectProperties::ProjectProperties(Environment environment, VersionInformation versionInfo)
    : m_env(std::move(environment)), m_versionInfo(std::move(versionInfo))
{
}

void ProjectProperties::ShowFileProperties(std::u16string_view fileName, std::u16string_view path)
{
    m_shownKind = ShownKind::SourceFile;
    m_shownPath = std::u16string(path);
    // The entry file's name cell is disabled and read-only, so the startup file cannot be renamed
    // from the grid.
    const bool entryFile = fileName == m_env.project().EntryFileName;
    GridGroup basic{u"基本", {}};
    // GridProperty fields in order: label, value, description, enabled, editable, browseButton.
    basic.properties.push_back({u"文件名", std::u16string(fileName), u"当前源文件的名称", !entryFile, !entryFile, false});
    basic.properties.push_back({u"完整路径", std::u16string(path), u"文件的完整路径", false, false, false});
    m_groups = {std::move(basic)};
    NotifyChanged();
    // The function list is emptied after the grid is rebuilt, each time a file is shown.
    if (m_emptyFunctionList)
        m_emptyFunctionList();
}

void ProjectProperties::ShowProjectProperties(std::u16string_view projectName, std::u16string_view projectFile)
{
    m_shownKind = ShownKind::Project;
    m_shownPath = std::u16string(projectFile);
    const ProjectState state = m_env.project();
    GridGroup basic{u"基本", {}};
    basic.properties.push_back({u"文件名", std::u16string(projectName), u"当前工程的名称", false, false, false});
    basic.properties.push_back({u"完整路径", std::u16string(projectFile), u"文件的完整路径", false, false, false});
    GridGroup project{u"项目", {}};
    // Only the two known keyword languages get a name; any other value shows an empty cell.
    const std::u16string language = state.KeywordLanguage == kChineseKeywords ? u"中文"
                                    : state.KeywordLanguage == kEnglishKeywords ? u"英文"
                                                                                : u"";
    // The "项目" rows are enabled but read-only. Only "生成目录" gets the browse button, and its value
    // comes from ShownBuildFolder.
    project.properties.push_back({u"启动文件", state.EntryFileName, u"项目的启动文件", true, false, false});
    project.properties.push_back({u"项目名称", state.ProjectName, u"当前项目的名称", true, false, false});
    project.properties.push_back({u"项目类型", u"Lumivaret", u"当前项目的类型", true, false, false});
    project.properties.push_back({u"项目语言", language, u"当前项目的语言类型", true, false, false});
    project.properties.push_back({u"生成目录", ShownBuildFolder(), u"", true, false, true});
    GridGroup info{u"项目信息", {}};
    // Version rows are enabled and editable, their values read through each row's member pointer.
    for (const auto& row : kVersionRows)
        info.properties.push_back({std::u16string(row.label), m_versionInfo.*row.field, std::u16string(row.description), true, true, false});
    m_groups = {std::move(basic), std::move(project), std::move(info)};
    NotifyChanged();
}

void ProjectProperties::ShowNothing()
{
    m_shownKind = ShownKind::Nothing;
    m_shownPath.clear();
    m_groups.clear();
    NotifyChanged();
}

void ProjectProperties::ForgetFile(std::u16string_view path)
{
    // Empties only when a source file is shown and its stored path equals path exactly; a shown
    // project is kept.
    if (m_shownKind == ShownKind::SourceFile && m_shownPath == path)
        ShowNothing();
}

void ProjectProperties::NotifyChanged()
{
    // While the chooser is open the change is only remembered; BrowseBuildFolder calls this again
    // afterwards.
    if (browseInProgress) {
        m_changePending = true;
        return;
    }
    m_changePending = false;
    if (m_changed)
        m_changed();
}

void ProjectProperties::RebuildProject()
{
    // Reads the project state afresh, so the grid shows what was stored, not what was typed.
    const ProjectState state = m_env.project();
    ShowProjectProperties(state.ProjectName, state.ProjectFile);
}

void ProjectProperties::SetVersionInfoValue(std::u16string_view key, std::u16string_view text)
{
    // A key not in kVersionRows is ignored. A matching key is written to the project file's
    // "VersionInfo" section first, then to m_versionInfo.
    for (const auto& row : kVersionRows) {
        if (row.key == key) {
            m_env.setProjectValue(u"VersionInfo", key, text);
            m_versionInfo.*row.field = std::u16string(text);
        }
    }
}

void ProjectProperties::OnPropertyChanged(std::u16string_view label, std::u16string_view oldValue, std::u16string_view newValue)
{
    // In the project view every label goes to ProjectEdit, which acts only on version rows. In the
    // file view only the file-name cell is handled.
    if (m_shownKind == ShownKind::Project)
        ProjectEdit(label, newValue);
    else if (m_shownKind == ShownKind::SourceFile && label == u"文件名")
        RenameFromGrid(oldValue, newValue);
}

void ProjectProperties::ProjectEdit(std::u16string_view label, std::u16string_view newValue)
{
    for (const auto& row : kVersionRows) {
        if (row.label != label)
            continue;
        const bool isVersion = row.key == u"FileVersion" || row.key == u"ProductVersion";
        if (!newValue.empty()) {
            if (!isVersion || IsFourPartVersion(newValue))
                SetVersionInfoValue(row.key, newValue);
            else
                m_env.showMessage(row.key == u"FileVersion" ? u"请输入4位数字,中间用'.'隔开,例如:1.2.3.4"
                                                            : u"请输入4位数字,中间用'.'隔开，如:1.2.3.4");
        }
        // Runs for every matched row, stored or not, so a refused value is replaced by the stored
        // one.
        RebuildProject();
        return;
    }
}

void ProjectProperties::RenameFromGrid(std::u16string_view oldValue, std::u16string_view newValue)
{
    const ProjectState state = m_env.project();
    const std::u16string oldPath = m_shownPath;
    // Trims and lowercases the typed name: " Util.T " becomes "util.t" and is accepted, while
    // "util.txt" is refused.
    const std::u16string newName = ToLowerAscii(TrimWhiteSpace(newValue));
    // The entry file is never renamed; an unchanged name also just redraws the old values.
    const bool refused = IsSamePath(oldPath, state.EntryFilePath) || !newName.ends_with(u".t");
    if (refused || newName == oldValue) {
        ShowFileProperties(oldValue, oldPath);
        return;
    }
    // On failure the grid is rebuilt with the old name before the message is shown.
    if (!m_env.renameSourceFile(oldPath, newName)) {
        ShowFileProperties(oldValue, oldPath);
        m_env.showMessage(u"重命名失败");
        return;
    }
    // The new path is the old file's folder joined with the new name.
    ShowFileProperties(newName, JoinPath(FolderOf(oldPath), newName));
}

void ProjectProperties::OnBuildFolderChosen(std::u16string_view folder)
{
    // The chosen folder is written to "ProjInfo"/"BuildPath" and set as the output directory
    // before the grid is rebuilt to show it.
    m_env.setProjectValue(u"ProjInfo", u"BuildPath", folder);
    m_env.setOutputDir(folder);
    RebuildProject();
}

std::u16string ProjectProperties::ShownBuildFolder() const
{
    // Prefers the environment's usedOutputDir when set, else ProjectState's OutputDir.
    return m_env.usedOutputDir ? m_env.usedOutputDir() : m_env.project().OutputDir;
}

void ProjectProperties::BrowseBuildFolder(const std::function<std::optional<std::u16string>()>& chooseFolder)
{
    // Taken before the flag is set and the chooser runs; the chosen folder is compared against it.
    const std::u16string shown = ShownBuildFolder();
    // Set before the chooser runs, so any rebuild during it, including OnBuildFolderChosen's, only
    // marks m_changePending.
    browseInProgress = true;
    const std::optional<std::u16string> folder = chooseFolder();
    // Open in the folder the chooser started in keeps what the build uses.
    if (folder && !folder->empty() && *folder != shown)
        OnBuildFolderChosen(*folder);
    browseInProgress = false;
    // At most one pending notification is sent, after the flag is cleared.
    if (m_changePending)
        NotifyChanged();
}
