#pragma once

// What a restore leaves on disk while it runs, and what a killed one left.
//
// A restore builds its result in a staging folder beside the destination
// (".<project>.restore." and six letters or digits). Before it writes into
// that folder it records it in a file of its own in the program's backup
// folder ("<bak>/.restores/<device>-<inode>", the folder private to this
// user): the chosen folder's path and identity, the staging folder's name
// and identity (device, inode, owner, birth time where the disk keeps
// one), the project and the process. The record is written whole (a
// temporary renamed into place) and held locked (flock) for as long as the
// restore runs; it goes when the staging folder has gone (renamed into
// place, or removed after a failure).
//
// A record that nobody holds locked is one of a restore that was killed.
// Its staging folder is removed at the next restore, wherever it lies and
// whichever project it was, and only it: the name is opened once (no link
// followed), its identity compared with the record, its content removed
// through that descriptor, and the emptied folder removed by name only
// while the name still refers to it. Anything else of that name (a folder
// of the user's, one another user renamed into that name in a shared
// folder) stays, and its record goes. A leftover that cannot be removed
// whole keeps its record for the next restore and is named in the
// restore's outcome.
//
// The records also tell a restore that another one, still running, is
// writing the same project into the same folder.

#include "support/text/FolderHandle.h"

#include <string>
#include <string_view>
#include <vector>

// The records' folder in the backup folder (<data folder>/bak).
inline constexpr std::string_view kRestoreRecordsFolder = ".restores";

// The identity of a folder: the folder looked at is the folder it was.
struct FolderIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long owner = 0;
    // Birth time in nanoseconds; 0 where the disk keeps none.
    unsigned long long born = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The identity of the folder open at descriptor; false (errno) when it
// cannot be read.
bool IdentityOfFolder(int descriptor, FolderIdentity& identity);

// The record of one running restore's staging folder, held locked while
// it lives; removed when it goes, unless the staging folder is still
// there under its name (then a later restore removes it).
class RestoreRecord {
public:
    RestoreRecord() = default;
    ~RestoreRecord();
    RestoreRecord(RestoreRecord&& other) noexcept;
    RestoreRecord& operator=(RestoreRecord&& other) noexcept;
    RestoreRecord(const RestoreRecord&) = delete;
    RestoreRecord& operator=(const RestoreRecord&) = delete;

    // Records the staging folder stagingName of place (the chosen folder,
    // whose path the user gave as placePath), already made and opened as
    // staged, for a restore of project, in the records' folder of
    // backupBase (made when missing), which recordsPath receives. Invalid,
    // error (an errno) saying why, when the record cannot be written.
    static RestoreRecord Write(std::u16string_view backupBase, std::u16string_view placePath,
                               const support::FolderHandle& place, std::string_view stagingName,
                               const support::FolderHandle& staged, std::u16string_view project,
                               std::u16string& recordsPath, int& error);

    bool Valid() const { return m_lock >= 0; }
    // The record's file name in the records' folder.
    const std::string& Name() const { return m_name; }
    const FolderIdentity& Place() const { return m_placeIdentity; }
    const std::u16string& Project() const { return m_project; }

private:
    void release();

    support::FolderHandle m_records;
    std::string m_name;
    int m_lock = -1;
    int m_place = -1; // the chosen folder
    FolderIdentity m_placeIdentity;
    std::string m_staging;
    FolderIdentity m_stagingIdentity;
    std::u16string m_project;
};

// What the records of other restores say, seen from a running one.
struct OtherRestores {
    // A running restore writes the same project into the same folder.
    bool sameDestinationRunning = false;
    // Leftovers of killed restores that could not be removed whole (their
    // paths); the rest were removed.
    std::vector<std::u16string> notRemoved;
};

// Goes through the records in backupBase other than mine: removes the
// staging folders of killed restores as said above and says whether a
// running restore writes mine's destination (the same folder and project).
OtherRestores CheckOtherRestores(std::u16string_view backupBase, const RestoreRecord& mine);
