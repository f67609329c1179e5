#pragma once

// The build steps of the open project, over a snapshot of it: the check
// compile, the clean, the module build (".tll") and the application
// package (".lmv"). Headless: rows, progress and messages go to an
// IBuildOutput, the engine and 7-Zip are reached through BuildTools so
// tests can replace them. Runs on one worker at a time.
//
// Promises:
// - every row is one of the output pane's fixed texts; the failure rows
//   begin with ">错误:" (the engine's "<file> 行号:<n> 错误信息:<text>"
//   line, or what failed), ">没有获得项目默认文件" or ">没有发现编译后的源文件";
//   a row about a file or folder that could not be read or written names
//   it and ends with the cause in brackets (" (没有权限)", " (磁盘空间不足)");
// - a step that fails never prints its success row and returns false;
// - the source, resource, build and staging folders are real folders
//   inside the project folder: a link there is refused with an error row
//   (ProjectFolderGuard.h), never read, written through, emptied or packed;
// - the build opens the project's folders once and reads and writes them
//   through those descriptors, never through a link (support's
//   FolderHandle): what it stages goes into a private folder of its own
//   in the system's temporary folder, which is all that 7-Zip and the
//   engine's module writer get to see, and which goes when the step ends,
//   whether it succeeded or not; a folder of the project renamed or
//   replaced by a link while the build runs changes nothing it writes;
// - the engine compiles (the compile command, the compile that starts a
//   build and the module build) a copy of the sources staged in such a
//   private folder (SourceStaging.h); a source that is a link (or a pipe,
//   a device) stops the step with a row naming it, as in the resources,
//   and the engine's rows name the project's files, not the copy;
// - deletions only touch what a build writes: the staging folder's
//   content and the project's own package and module (regular files) in
//   the build and output folders;
// - the output folder (the build path) is decided on the folder itself
//   each time (OpenOutputFolder, ProjectFolderGuard.h): a build path
//   outside the project is written to and cleaned only when the user
//   chose it on this machine; any other keeps the build and the clean in
//   the build folder, with one row that says why; a link on its way
//   inside the project is refused with a row that says so;
// - a compile refused for a linked folder prints the refusal and no
//   start row;
// - only regular files and folders of the resources are staged, and
//   nothing is packed that the build did not stage;
// - the process's working directory is never changed; the user's source
//   files are only read;
// - the package and the module are made whole in the private folder, then
//   copied beside their target and renamed over it (support's
//   InstallFileAt, through the build and output folders opened once: a
//   link at the target or at a temporary's name is never written
//   through), so a failed or killed build leaves the last good one as it
//   was; the compile that starts a build deletes neither;
// - the staging folder is emptied through descriptors (DeleteFolderTree):
//   a folder in it swapped for a link meanwhile deletes nothing outside,
//   and any depth takes a few descriptors; when entries remain in it the
//   clean, the compile and the build fail with a marked row saying so.
// Errors: none thrown; an exception from the engine or the archive tool
// becomes an error row (and, for the archive tool, a message box).

#include "projects/build/BuildOutput.h"
#include "projects/core/CurrentProject.h"

#include "support/text/FolderHandle.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BuildTools {
    // GlobalRunTime::compiler and compilerTll unless replaced.
    std::function<bool(const char16_t* sourceFolder, char16_t* errorBuffer)> compiler;
    std::function<bool(const char16_t* sourceFolder, const char16_t* description, const char16_t* outputPath,
                       char16_t* errorBuffer)>
        compilerTll;
    // Adds the items to the 7z archive (creating it): true on success;
    // throws std::exception with the archiver's message for the user (in
    // Chinese, UTF-8) when it fails.
    std::function<bool(std::u16string_view archive, const std::vector<std::u16string>& items)> updateArchive;
    // The package key when a setting replaces the built-in one: 8 bytes,
    // anything else is refused; empty or unset: PackageKey().
    std::function<std::string()> packageKey;
    // Called once the project's folders passed their check, before the
    // sources are opened (tests change the project folder here).
    std::function<void()> afterFolderCheck;
    // Called after each resource file is staged, with its path relative to
    // the resource folder (tests change the project folder here).
    std::function<void(std::u16string_view staged)> afterStagedFile;
    // Deletes the file name (a package or module the build wrote) in the
    // folder of that descriptor: 0, or the errno of the failure. Unset:
    // unlinkat (tests make a deletion fail here).
    std::function<int(int folder, const std::string& name)> removeFileAt;
    // Called after each entry that emptying the staging folder deletes,
    // with its path relative to that folder (tests change the project
    // folder here).
    std::function<void(std::u16string_view deleted)> afterDeletedEntry;
};

// What a compile is for: a check of its own (the compile command), which
// cleans as the clean command does, or the first step of a build, which
// keeps the last package and module until a complete new one replaces it.
enum class CompilePurpose { Check, Build };

// The prefix of the private folder (in the system's temporary folder) in
// which a build stages and packs: "<prefix><process id>-<six letters>".
inline constexpr std::string_view kBuildWorkFolderPrefix = "lumivaret-build-";

// The engine's entry points as BuildTools (updateArchive left empty).
BuildTools EngineBuildTools();

// The error row for an exception out of a step: the engine's and the
// archive tool's messages are written for the user and follow ">错误:";
// running out of memory and a failed file operation are said in the
// program's own words (the library's English text goes to standard error).
std::u16string ErrorRowFor(const std::exception& failure);

// The marked row of a package or module the clean could not delete,
// followed by its path and the cause in brackets; it takes the place of
// ">清理完毕".
inline constexpr std::u16string_view kFileRemainsRow = u">错误:清理未完成,文件未能删除:";

// The marked rows of a build or output folder the clean could not open,
// and of a package or module it could not look at (its folder lets no one
// in without the right), each followed by the path and the cause in
// brackets; they take the place of ">清理完毕", as kFileRemainsRow does.
inline constexpr std::u16string_view kFolderUnopenedRow = u">错误:清理未完成,无法打开文件夹:";
inline constexpr std::u16string_view kFileUncheckedRow = u">错误:清理未完成,无法查看文件:";

// The marked row when the staging folder could not be emptied (an entry
// without permission, no descriptor left, a writer adding entries
// meanwhile), followed by its path.
inline constexpr std::u16string_view kStagingEntriesRemainRow = u">错误:清理未完成,文件夹中仍有无法删除的内容:";

// The marked row of an entry file that cannot be looked at because a
// folder on its way does not open, followed by that folder and the cause.
inline constexpr std::u16string_view kEntryFolderUnopenedRow = u">错误:没有获得项目默认文件,无法打开文件夹:";

// The marked row of a resource (or the resource folder) that could not be
// staged, followed by its path and the cause.
inline constexpr std::u16string_view kResourceNotStagedRow = u">错误:编译资源文件出错,无法复制:";

// The marked row of a module build whose description file was refused when
// the project opened (too large, a link, unreadable), followed by the
// file's path and the reason: no module is built without its description.
inline constexpr std::u16string_view kDescriptionRefusedRow = u">错误:模块描述文件未能读取,未生成tll模块:";

inline constexpr std::u16string_view kSourceArchiveName = u"____lmv_src_files.lmvsrc";

class ProjectBuilder {
public:
    ProjectBuilder(ProjectState project, IBuildOutput& output, BuildTools tools);

    // The compile: clears the output, cleans (a build's compile empties
    // only the staging folder), then has the engine compile a copy of the
    // sources staged in a private folder, which goes when it ends.
    bool DoCompile(CompilePurpose purpose = CompilePurpose::Check);
    // Empties the staging folder and deletes the package and module in the
    // build and output folders (unless purpose is Build); false when there
    // was nothing to clean, when a package or module could not be deleted
    // (a marked row kFileRemainsRow names each, and ">清理完毕" is not
    // printed), when the build or output folder cannot be opened
    // (kFolderUnopenedRow) or a package or module in it cannot be looked
    // at (kFileUncheckedRow), and when entries remain in the staging folder
    // (then a marked row kStagingEntriesRemainRow takes the place of
    // ">清理完毕"). The compile that began with a clean that failed so
    // fails with it.
    bool CleanOutputs(CompilePurpose purpose = CompilePurpose::Check);
    // After a successful compile of a module project.
    bool BuildTll();
    // After a successful compile of an application project.
    bool PackageApp();
    // Empties the staging folder; false when entries remain in it (true
    // when there is none).
    bool EmptyStagingFolder();
    // After every compile: empties the staging folder; a compile that
    // succeeded (compiled) fails with kStagingEntriesRemainRow when entries
    // remain. The compile's outcome after it.
    bool FinishCompile(bool compiled);

    // Copies the content of source into target, which exists; refuses a
    // name that is already there. True when everything was copied (also
    // when source does not exist). Only regular files and folders are
    // copied: a link (source itself included) or any other kind of entry
    // stops the copy, and refused then receives its path.
    static bool CopyResourceFolder(std::u16string_view source, std::u16string_view target, std::u16string& refused);

    std::u16string PackagePath(std::u16string_view folder) const;
    std::u16string ModulePath(std::u16string_view folder) const;

private:
    enum class CleanOutcome { NothingCleaned, Cleaned, EntriesRemain, FilesRemain };
    CleanOutcome Clean(CompilePurpose purpose);
    // Empty when the entry file is there; else its marked row: the folder
    // on its way that does not open, with the cause, or the file missing.
    std::u16string EntryFileRow() const;
    // The refusal row when a folder of the project is a link, no folder or
    // outside the project (ProjectFolderRefusal); empty when all is well.
    std::u16string FolderRefusal() const;
    // Refuses a linked folder, then makes the build and staging folders
    // and opens the build folder through the project folder's descriptor.
    bool OpenBuildFolder(support::FolderHandle& buildFolder);
    // Copies the finished file (in the private folder) over fileName in
    // the build folder and, when the output folder differs, over the copy
    // there; failureRow names the copy that failed.
    bool InstallBuilt(const std::filesystem::path& built, const support::FolderHandle& buildFolder,
                      std::u16string_view fileName, std::u16string& failureRow);
    // The configured package key, else the built-in one; a configured key
    // that is not 8 bytes fails the step with a row naming the setting.
    std::optional<std::string> ChosenPackageKey();
    // The source folder, opened once after the step checked the folders;
    // when it cannot be opened, refusal receives the check's row if the
    // check fails now (a link replaced the folder), else stays empty.
    support::FolderHandle OpenSourceFolder(std::u16string& refusal);
    // Copies the sources into staged through the source folder opened
    // once; failureRow receives the refusal.
    bool StageSources(const support::FolderHandle& staged, const std::filesystem::path& stagedPath,
                      std::u16string& failureRow);
    // The row of a source (name) that could not be staged in stagedFolder:
    // a full disk names the temporary file, anything else the source.
    std::u16string StagingFailureRow(const std::filesystem::path& stagedFolder, const std::string& name,
                                     int error) const;
    // The row of a staging of the sources that did not copy everything
    // (empty when it did): a refused source, no room in stagedPath, the
    // source it stopped at, or the source folder that could not be listed.
    std::u16string SourceStagingRow(support::CopyOutcome outcome, const std::string& stopped,
                                    const support::SpaceShortage& shortage, const std::filesystem::path& stagedPath,
                                    int error) const;
    // Stages the sources in work and has the engine compile the copy: a
    // check, or with module set (a module project) the module written
    // there. failureRow receives the marked row of a refusal or an error.
    bool CompileStagedSources(const support::PrivateFolder& work, const std::filesystem::path* module,
                              std::u16string& failureRow);
    // failureRow receives a refused source's row.
    bool PackSourceFiles(const support::FolderHandle& sourceFolder, const support::PrivateFolder& work,
                         const std::filesystem::path& archive, std::u16string& failureRow);
    bool UpdateArchive(std::u16string_view archive, const std::vector<std::u16string>& items,
                       std::u16string_view exceptionMessage);
    bool Fail(std::u16string_view row);

    ProjectState m_project;
    IBuildOutput& m_output;
    BuildTools m_tools;
};
