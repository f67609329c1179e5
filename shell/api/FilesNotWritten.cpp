#include "shell/api/FilesNotWritten.h"

std::u16string FilesNotWrittenMessage(const std::vector<FileNotWritten>& files, std::u16string_view notDone)
{
    std::u16string message = u"文件保存失败,";
    message += notDone.empty() ? std::u16string_view(u"请重试") : notDone;
    message += u"!文件路径：";
    for (const FileNotWritten& file : files) {
        message += u'\n';
        message += file.reason.empty() ? file.path : file.reason;
    }
    return message;
}
