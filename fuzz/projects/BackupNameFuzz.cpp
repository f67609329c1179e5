// libFuzzer target of the backup manager's readers of what it finds on
// disk and in its edit: backup folder names (any text in the backup
// folders), the time cell and the minutes text. A name that parses must
// give back the same name, and its time cell the same stamp.

#include "projects/backup/AutoBackupSettings.h"
#include "projects/backup/BackupFolders.h"

#include "support/text/Utf8Codec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::u16string text = support::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const BackupKind kind : {BackupKind::Manual, BackupKind::Automatic}) {
        const std::optional<BackupName> name = ParseBackupFolderName(kind, text);
        if (!name)
            continue;
        if (name->project.empty() || BackupFolderName(kind, name->project, name->stamp) != text)
            __builtin_trap();
        if (StampOfBackupTime(FormatBackupTime(name->stamp)) != name->stamp)
            __builtin_trap();
    }
    (void)StampOfBackupTime(text);
    (void)FormatBackupTime(text);
    if (const std::optional<int32_t> minutes = ParseBackupMinutes(text); minutes && *minutes < 1)
        __builtin_trap();
    return 0;
}
