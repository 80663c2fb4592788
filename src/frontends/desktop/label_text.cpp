/*
 * Rewrites marked labels for Qt, splitting the text at the mnemonic before any ampersand is
 * doubled, since doubling would shift the index.
 */
#include "frontends/desktop/label_text.h"

#include "frontends/common/mnemonic.h"
#include "frontends/desktop/qt_text.h"

namespace desktop {

QString MnemonicText(std::string_view marked) {
  const frontends::LabelText label = frontends::ParseLabel(marked);
  const std::size_t at = label.mnemonic.value_or(label.text.size());
  QString before = ToQt(std::string_view(label.text).substr(0, at));
  QString after = ToQt(std::string_view(label.text).substr(at));
  // "A&B" without a mnemonic becomes "A&&B", which Qt draws as "A&B".
  before.replace('&', "&&");
  after.replace('&', "&&");
  return label.mnemonic ? before + '&' + after : before + after;
}

QString PlainText(std::string_view marked) { return ToQt(frontends::ParseLabel(marked).text); }

}  // namespace desktop
