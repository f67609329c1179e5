#pragma once

// Writing a module file (GlobalRunTime::writeTll): the text as UTF-8
// without byte-order mark, replacing the file whole or not at all; a
// symbolic link stays one. False when it could not be written, errno
// saying why (ENOSPC for a full disk).

#include <string_view>

namespace tllmodule {

bool writeModuleFile(const char16_t* path, std::u16string_view text);

} // namespace tllmodule
