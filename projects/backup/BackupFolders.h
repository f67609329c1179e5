#pragma once

// The backup folders on disk: how backup folders are named and recognised,
// where a project's automatic backup is, the note file beside a manual
// backup, and the project-file check made before an automatic backup.
//
// A manual backup is a folder "<project>_bak_<stamp>" in the manual root
// with its note "<folder>.txt" beside it (ANSI text, no byte-order mark);
// an automatic backup is one folder "<project>_autobak_<stamp>" per
// project. The stamp is 14 digits of local time. Names are read from the
// end (marker, then exactly 14 digits), so a project whose own name holds
// the marker ("my_bak_x") is still recognised. Nothing here throws; a
// folder that cannot be listed reads as empty.
//
// A backup is built in a hidden staging folder beside the others
// (".partial-<process id>-<backup name>-<n>") and renamed into place only
// when complete, so a kill never leaves a partial backup under a backup's
// name. A staging folder is never listed; one left by a process that has
// ended is removed at the next backup into its root or listing of it. A
// backup that is deleted takes a staging name first (RetireBackupFolder).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kManualBackupMarker = u"_bak_";
inline constexpr std::u16string_view kAutoBackupMarker = u"_autobak_";
inline constexpr std::u16string_view kBackupPlatform = u"Lumivaret";
inline constexpr std::u16string_view kBackupNoteExtension = u".txt";
inline constexpr std::size_t kStampLength = 14;
inline constexpr std::u16string_view kStagingPrefix = u".partial-";

enum class BackupKind { Manual, Automatic };

std::u16string_view MarkerOf(BackupKind kind);

// "<project><marker><stamp>".
std::u16string BackupFolderName(BackupKind kind, std::u16string_view project, std::u16string_view stamp);

struct BackupName {
    std::u16string project;
    std::u16string stamp; // 14 digits
};

// The project and stamp of a backup folder's name: the name must end in
// the marker followed by exactly 14 digits, with a non-empty project
// before it. nullopt for anything else.
std::optional<BackupName> ParseBackupFolderName(BackupKind kind, std::u16string_view folderName);

// "yyyy-mm-dd hh:mm:ss" of a 14-digit stamp; and back (blanks, dashes and
// colons dropped).
std::u16string FormatBackupTime(std::u16string_view stamp);
std::u16string StampOfBackupTime(std::u16string_view time);

// Sub-folders of root (not links) whose names are backups of the kind,
// sorted by name; empty when root cannot be listed.
std::vector<std::u16string> ListBackupFolders(BackupKind kind, std::u16string_view root);

// The automatic backup of the project in root: a folder named exactly
// "<project>_autobak_" and 14 digits; the newest stamp when there are
// several. nullopt when there is none.
std::optional<std::u16string> FindAutoBackupFolder(std::u16string_view root, std::u16string_view project);

// Makes root again when it has gone (the start-up makes the backup
// folders, and the user may remove them while the program runs): its
// parent and root, one level each, as the start-up makes them. 0 when
// root is a folder (a link to one included); otherwise why (errno), with
// failedFolder naming the folder that failed: the one in which a level
// could not be made, or the level that is there but no folder (ENOTDIR).
int EnsureBackupRoot(std::u16string_view root, std::u16string& failedFolder);

// A new, empty staging folder in root for the backup named backupName;
// empty when it cannot be made (errno tells why).
std::u16string MakeStagingFolder(std::u16string_view root, std::u16string_view backupName);
// Removes the staging folders in root that no running process is
// building or deleting (this process's own are left to it), and the notes
// whose backup is gone (no folder of its name, none being made or deleted).
void RemoveLeftoverStagingFolders(std::u16string_view root);
// Takes a finished backup out of sight first, then deletes it: the folder
// is renamed to a staging name (never listed, never restored from) and,
// withNote, its note is moved into it, so the note goes only with its
// backup. A kill or an entry that cannot be deleted leaves the staging
// folder, which RemoveLeftoverStagingFolders removes once this process has
// ended. NotMoved (backup and note as they were) when the folder could not
// be renamed; LeftAside when it is out of the list but not wholly deleted.
enum class RetireOutcome { NotMoved, Deleted, LeftAside };
RetireOutcome RetireBackupFolder(std::u16string_view root, std::u16string_view folderName, bool withNote = false);

// The note of a manual backup ("<root>/<folder>.txt", ANSI code page);
// empty when the file is missing or cannot be read.
std::u16string ReadBackupNote(std::u16string_view root, std::u16string_view folderName);
// Writes the note through a temporary file and a rename; false (the old
// note untouched) when it cannot.
bool WriteBackupNote(std::u16string_view root, std::u16string_view folderName, std::u16string_view note);
// The note of a backup still in its staging folder: written whole into a
// new file inside staging, then renamed to "<root>/<folder>.txt", before
// the backup itself is renamed into place. A kill meanwhile leaves no
// temporary file beside the backups and no backup listed without its note.
// False, errno saying why, when it could not.
bool PlaceBackupNote(std::u16string_view staging, std::u16string_view root, std::u16string_view folderName,
                     std::u16string_view note);

// True when the file's first bytes are "<?xm".
bool IsXmlFile(std::u16string_view path);
// False when any file of the folder tree (all depths, links not followed)
// whose name ends in ".lmvproj" is not XML by IsXmlFile. The walk holds a
// descriptor and one listing per level, never a path: its memory grows
// only linearly with the depth, by little per level.
bool CheckProjectFiles(std::u16string_view folder);
