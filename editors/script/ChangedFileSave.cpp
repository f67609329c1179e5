#include "editors/script/ChangedFileSave.h"

std::string ChangedFileQuestion(const std::string& path)
{
    return path + " 已被其他程序修改，是否覆盖？";
}

ChangedFileAnswer DecideSaveOverFile(const std::string& path, const std::optional<FileStamp>& known,
                                     const std::optional<FileStamp>& onDisk,
                                     const std::function<ChangedFileAnswer(const std::string& question)>& ask)
{
    if (!known || !onDisk || *known == *onDisk)
        return ChangedFileAnswer::WriteMine;
    return ask ? ask(ChangedFileQuestion(path)) : ChangedFileAnswer::Cancel;
}
