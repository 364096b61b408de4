// The texts of the build that name its maker: kept here and nowhere else.
#pragma once

#define LUMORA_MAKER_NAME L"Lumora Team"
#define LUMORA_CONTACT_EMAIL L"lumora@example.com"
#define LUMORA_WEB_ADDRESS L"www.lumora.example"

namespace lumora {

inline constexpr wchar_t kApplicationTitle[] = L"Lumora";
// The main window shows the web address in capitals.
inline constexpr wchar_t kWebAddressText[] = L"WWW.LUMORA.EXAMPLE";
inline constexpr wchar_t kMarkWord[] = L"Lumora";

}  // namespace lumora
