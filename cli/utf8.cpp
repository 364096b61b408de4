#include "cli/utf8.h"

namespace lumora::cli {

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(bytes, i, point);
    if (length == 0 || point < 0x20 || point == 0x7F) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      shown.append({'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]});
      ++i;
    } else if ((point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
               (point >= 0x2066 && point <= 0x2069)) {
      // C1 controls, and the embeddings, overrides and isolates that would
      // turn the rest of the line around.
      shown.append({'\\', 'u', kHexDigits[point >> 12], kHexDigits[(point >> 8) & 0xF],
                    kHexDigits[(point >> 4) & 0xF], kHexDigits[point & 0xF]});
      i += length;
    } else {
      shown.append(bytes.substr(i, length));
      i += length;
    }
  }
  return shown;
}

}  // namespace lumora::cli
