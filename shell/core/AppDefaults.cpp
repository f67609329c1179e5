/*
 * Defines the start values declared in AppDefaults.h: the version text copies kIdeVersion, and the
 * account texts and completion images start empty until they are filled.
 */
#include "shell/core/AppDefaults.h"

std::u16string g_strIdeVersion{kIdeVersion};
std::u16string g_strScriptKeywords{
    u"var false true null array function end if elseif else for while select case default return continue break "
    u"foreach 变量 假 真 数组 功能 结束 如果 否则如果 否则 遍历 循环 选择 条件 默认 返回 继续 跳出 数组遍历 "};
std::u16string g_strTllKeywords{u"tllexport 导出功能 "};
VersionInformation g_DefaultVersionInfo;
std::array<RgbaImage, kCompletionImageCount> g_PngImages;
std::u16string g_strAccountName;
std::u16string g_strAccountPassword;
