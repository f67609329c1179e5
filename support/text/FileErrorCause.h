#pragma once

// Why a file operation failed (its errno), in the program's words, for the
// rows and messages that name a file and the cause: "磁盘空间不足",
// "没有权限", "路径太长,文件夹层次太深", ... Header-only, so the engine
// names the cause of a module it could not write in the same words as the
// IDE's build rows.

#include <cerrno>
#include <string>

namespace support {

inline std::u16string FileErrorCause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return u"磁盘空间不足";
    case EACCES:
    case EPERM: return u"没有权限";
    case EROFS: return u"文件系统只读";
    case EBUSY:
    case ETXTBSY: return u"文件正在使用";
    case ENAMETOOLONG:
    case ELOOP: return u"路径太长,文件夹层次太深";
    case EMFILE:
    case ENFILE: return u"打开的文件太多,文件夹层次太深";
    case ENOMEM: return u"内存不足";
    case EIO: return u"读写错误";
    case ENOENT: return u"文件不存在";
    case EFBIG: return u"文件太大";
    case EEXIST: return u"同名的文件已存在";
    case EISDIR: return u"是文件夹";
    case ENOTDIR: return u"路径中有不是文件夹的项";
    case EILSEQ: return u"文件编码无法识别";
    default: break;
    }
    std::u16string code = u"错误码 ";
    for (const char digit : std::to_string(error))
        code.push_back(static_cast<char16_t>(digit));
    return code;
}

} // namespace support
