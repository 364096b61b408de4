#include "core/letters.h"

#include <algorithm>

namespace lumora {

void UsePersianLetters(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), PersianLetter);
}

}  // namespace lumora
