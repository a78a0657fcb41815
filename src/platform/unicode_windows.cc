// Unicode services from Windows itself: NormalizeString works on UTF-16,
// so the text goes there and back.
#include <windows.h>

#include <climits>

#include "unicode.h"

namespace treeweft {

void compose_unicode(std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  if (i == text.size() || text.size() > INT_MAX / 4)
    return;
  int n = static_cast<int>(text.size());
  int wide_size = MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
  if (wide_size <= 0)
    return;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), n, wide.data(), wide_size);
  if (IsNormalizedString(NormalizationC, wide.data(), wide_size))
    return;
  // The first answer is an estimate: grow until the composed text fits.
  int size = NormalizeString(NormalizationC, wide.data(), wide_size, nullptr, 0);
  std::wstring composed;
  for (int tries = 0; size > 0 && tries < 10; ++tries) {
    composed.assign(static_cast<size_t>(size), L'\0');
    size = NormalizeString(NormalizationC, wide.data(), wide_size, composed.data(), size);
    if (size > 0) {
      composed.resize(static_cast<size_t>(size));
      break;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      return;
    size = -size;
  }
  if (size <= 0)
    return;
  int out_size =
      WideCharToMultiByte(CP_UTF8, 0, composed.data(), size, nullptr, 0, nullptr, nullptr);
  if (out_size <= 0)
    return;
  std::string out;
  out.reserve(static_cast<size_t>(out_size) + 1);  // and the NUL the line reader adds
  out.resize(static_cast<size_t>(out_size));
  WideCharToMultiByte(CP_UTF8, 0, composed.data(), size, out.data(), out_size, nullptr, nullptr);
  text.swap(out);
}

std::string unicode_library_version() {
  // NormalizeString follows the system's Unicode tables.
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  using get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto rtl_get_version = reinterpret_cast<get_version>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (!rtl_get_version || rtl_get_version(&info) != 0)
    return "Windows";
  return "Windows " + std::to_string(info.dwMajorVersion) + "." +
         std::to_string(info.dwMinorVersion) + "." + std::to_string(info.dwBuildNumber);
}

}  // namespace treeweft
