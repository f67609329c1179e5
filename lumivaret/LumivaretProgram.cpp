/*
 * Creates each feature, links features to each other through callbacks and pointers, and then
 * hands them to the shell with AddFeature. Links are made before ownership moves, so the lambdas
 * capture pointers from get(). Moving a unique_ptr does not move its object, so those pointers
 * still name the same features afterwards. Code assistance stays owned by the program itself, and
 * the projects feature is given a pointer to it.
 */
#include "LumivaretProgram.h"

#include "ProjectCodeAssistance.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/debug/DebugFeature.h"
#include "projects/feature/BackupFeature.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxBackupWindows.h"
#include "projects/ui/WxProjectWindows.h"
#include "services/feature/ServicesFeature.h"
#include "services/ui/WxServiceWindows.h"

#include "editors/catalog/ApiCatalog.h"

#include "packer/archive/ArchiveCommand.h"

#include <wx/utils.h>

#include <memory>

namespace {

// The package build's archive step: one "u" command through 7-Zip.
BuildTools ProgramBuildTools()
{
    // Starts from the engine's tools and replaces only the archive update.
    BuildTools tools = EngineBuildTools();
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        return Compress7z(BuildArchiveCommand(u"u", archive, items));
    };
    return tools;
}

} // namespace

LumivaretProgram::LumivaretProgram()
{
    auto editors = std::make_unique<EditorsFeature>();
    // Each windows object asks for the top window at the time of every call, and gets nullptr when
    // there is no application object.
    auto projects = std::make_unique<ProjectsFeature>(
        std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
    // Editors see the project's source folder only while a project is open; otherwise they get an
    // empty folder list.
    editors->SetProjectFolders([projectsFeature = projects.get()] {
        const ProjectState state = projectsFeature->Snapshot();
        if (!state.IsOpen)
            return EditorProjectFolders{};
        return EditorProjectFolders{state.SourceDir};
    });
    // The project tree feeds and reads code assistance's tables and
    // drives the script editor.
    m_codeAssistance = std::make_unique<ProjectCodeAssistance>(*editors);
    m_projects = projects.get();
    projects->SetCodeAssistance(m_codeAssistance.get(), MakeEditorLinks(*editors));
    projects->OutlineFilesOnWorker();
    editors->SetFunctionPrototypeSink([projectsFeature = projects.get()](std::u16string_view prototype) {
        projectsFeature->ShowFunctionPrototype(prototype);
    });
    // The build feature takes the projects feature by reference. It is created here so that the
    // compile hook below can capture it.
    auto build = std::make_unique<BuildFeature>(*projects, ProgramBuildTools());
    auto backups = std::make_unique<BackupFeature>(
        *projects, std::make_unique<WxBackupWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
    // The keyword conversion converts only a project that compiles.
    editors->SetProjectCompile([buildFeature = build.get()] { return buildFeature->CompileAndWait(); });
    auto services = std::make_unique<ServicesFeature>(
        projects.get(), build.get(),
        std::make_unique<WxServiceWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; },
                                           [] { return g_ApiCatalog.updateLog(); }));
    // After these moves the local unique_ptrs are empty, and only the pointers captured earlier
    // still reach the features.
    AddFeature(std::move(editors));
    AddFeature(std::move(projects));
    AddFeature(std::move(build));
    AddFeature(std::move(backups));
    AddFeature(std::make_unique<DebugFeature>());
    AddFeature(std::move(services));
}

// Defined here, where ProjectCodeAssistance is a complete type, so the unique_ptr member can
// delete it.
LumivaretProgram::~LumivaretProgram() = default;
