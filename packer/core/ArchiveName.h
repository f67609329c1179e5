#pragma once

// The rules for the packaging tool's archive name: the name always ends in
// ".zip" (added when the typed name does not end so, letter case counting),
// and the archive lies in the save folder, joined with one separator. The
// name is completed before anyone asks whether the file exists, so the
// question is always about the file that will be written.

#include <string>
#include <string_view>

std::u16string WithZipSuffix(std::u16string_view fileName);
std::u16string ArchivePathFor(std::u16string_view saveFolder, std::u16string_view fileName);

// What the name dialog's OK does with the two fields: a missing name is
// refused, an existing archive needs the user's consent to be replaced. An
// empty or relative folder is taken from the working folder, so the path
// returned is always a full one.
enum class NameCheck { Ready, NameMissing, AskOverwrite };

struct NameCheckResult {
    NameCheck check;
    std::u16string archivePath; // with ".zip", joined to the folder
};

NameCheckResult CheckArchiveName(std::u16string_view saveFolder, std::u16string_view fileName);
