#pragma once

// Marks the classes and functions that scrivcore offers to its hosts. The
// library is built with hidden visibility, so anything without this mark
// stays private to it.
#if defined(_WIN32)
#  if defined(SCRIVCORE_BUILDING)
#    define SCRIVCORE_API __declspec(dllexport)
#  else
#    define SCRIVCORE_API __declspec(dllimport)
#  endif
#else
#  define SCRIVCORE_API __attribute__((visibility("default")))
#endif
