/*
 * Converts texts through the nls functions, ASCII directly on the way back, and drops control
 * characters from what Qt delivers.
 */
#include "frontends/desktop/qt_text.h"

#include "platform/nls/nls.h"

namespace desktop {

QString ToQt(std::string_view text) { return QString::fromStdWString(nls::ToWide(text)); }

std::string FromQt(const QString& text) {
  std::string bytes;
  // Goes by whole code points, so a surrogate pair counts as one character.
  for (char32_t character : text.toStdU32String()) {
    if (character < 0x20 || character == 0x7F) continue;
    if (character < 0x80) {
      bytes += static_cast<char>(character);
    } else {
      bytes += nls::FromWide(character);
    }
  }
  return bytes;
}

}  // namespace desktop
