#pragma once

// The largest file of a project's content that is ever read: a source, a
// module (".tll") and its description (".tllinfo"), the project file, a
// page. A downloaded project decides its files' sizes, and a sparse file
// of gigabytes takes a few bytes in an archive; a file above this size is
// refused by its size (fstat) before a byte of it is read, with the row
// "<path>：文件太大". Far above any source a person writes (a 100,000-line
// source is about 3 MB), and small enough that reading and outlining one
// takes a moment and little memory. Header-only: the engine's own reader
// of sources and modules keeps the same limit.

#include <cstddef>

namespace support {

inline constexpr std::size_t kLargestContentFile = std::size_t(16) << 20; // 16 MB

} // namespace support
