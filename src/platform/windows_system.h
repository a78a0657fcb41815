// What the Windows services share: paths and texts in the system's wide
// form, errno for the system's errors, and opening a file or folder of one
// kind.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>

#include "platform.h"

namespace treeweft {

/// UTF-8 text in the system's wide form, and back.
std::wstring wide_of(std::string_view text);
std::string utf8_of(const wchar_t* wide);
/// The path as Windows takes it: back slashes, and the long form when long.
std::wstring system_path(std::string_view path);
/// Sets errno for the last Windows error, and returns it.
int set_errno_from_system();
/// errno, made ENOTDIR where a file stands in place of a folder of path.
int name_missing_folder(const std::string& path);
file_status status_from(DWORD attributes, unsigned long long size);
/// A descriptor for the handle; the handle is closed when that fails.
int descriptor_of(HANDLE h, int flags);
/// CreateFileW, when what it opens is of the kind wanted; else no handle,
/// with errno from the system or, for another kind, wrong_kind.
HANDLE open_of_kind(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags, file_kind wanted, int wrong_kind);

}  // namespace treeweft
