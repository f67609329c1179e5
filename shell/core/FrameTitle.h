#pragma once

#include <string>
#include <string_view>

// "<project>-Lumivaret<version>", or "Lumivaret<version>" without a project.
std::u16string FormatFrameTitle(std::u16string_view projectName);
