// Reads a settings document (TOML or JSON, one schema; README "Settings")
// into Settings. Every error is "FILE:LINE:COLUMN: what is wrong", in the
// order of the document; a document with errors gives no settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/settings/document_tree.h"
#include "host/settings/settings.h"

namespace host::settings {

struct DocumentResult {
  Settings settings;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Texts are converted from UTF-8 to the mounted machine's code page (850
// when none is mounted); a character it lacks is an error.
DocumentResult ParseSettingsDocument(std::string_view text, DocumentFormat format, const std::string& fileName);

// Reads the file (named as given in the messages).
DocumentResult ReadSettingsDocument(const std::string& fileName);

// The errors of a document against the machine it is for: tables that
// would outgrow their 15 slots once the document's entries are added, which
// the dialogs would drop without a word.
std::vector<std::string> CheckAgainstMachine(const Settings& desired, const Settings& current,
                                             const std::string& fileName);

}  // namespace host::settings
