/*
 * Builds the two save questions and decides whether to ask. An unknown stamp, or a stamp matching
 * the one on disk, writes at once; a missing ask cancels; otherwise ask gets the changed-file
 * question when a stamp is on disk, and the gone-file one when none is.
 */
#include "editors/script/ChangedFileSave.h"

std::string ChangedFileQuestion(const std::string& path)
{
    return path + " 已被其他程序修改，是否覆盖？";
}

std::string GoneFileQuestion(const std::string& path)
{
    return path + " 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)";
}

ChangedFileAnswer DecideSaveOverFile(const std::string& path, const std::optional<FileStamp>& known,
                                     const std::optional<FileStamp>& onDisk,
                                     const std::function<ChangedFileAnswer(const std::string& question)>& ask)
{
    if (!known || (onDisk && *known == *onDisk))
        return ChangedFileAnswer::WriteMine;
    if (!ask)
        return ChangedFileAnswer::Cancel;
    return ask(onDisk ? ChangedFileQuestion(path) : GoneFileQuestion(path));
}
