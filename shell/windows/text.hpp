// Conversions between the program's UTF-8 text and Windows' wide strings.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ambrin::windows {

std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

// The system's words for an error code, without the trailing line break.
std::string describe(DWORD code);
std::string describe_hresult(HRESULT result);

}  // namespace ambrin::windows
