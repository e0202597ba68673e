// Conversions between the program's UTF-8 text and Windows' wide strings.
#include "windows/text.hpp"

#include <cstdio>

namespace ambrin::windows {

std::wstring wide(std::string_view text) {
  // Empty input returns at once and is never passed to the conversion, which does not accept a
  // zero length.
  if (text.empty()) return {};
  // The first call, with no output buffer, returns the length in wide characters; because the
  // length is given explicitly, no terminator is counted.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string describe(DWORD code) {
  wchar_t* words = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate words, which is why it is freed with
  // LocalFree.
  std::string text = length > 0 ? narrow({words, length}) : std::string{};
  if (words != nullptr) LocalFree(words);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  char number[32];
  // The code always appears as eight hex digits, so 5 becomes 0x00000005. With no system text, the
  // result is just "error 0x00000005".
  std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
  return text.empty() ? std::string{"error "} + number : text + " (" + number + ")";
}

// The HRESULT's bits are passed unchanged, so its eight hex digits appear in the text.
std::string describe_hresult(HRESULT result) { return describe(static_cast<DWORD>(result)); }

}  // namespace ambrin::windows
