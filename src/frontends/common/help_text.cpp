/*
 * Puts the panel's number into the sentence shown for missing help.
 */
#include "frontends/common/help_text.h"

namespace frontends {

std::string MissingHelpText(ULONG panelId) {
  return "There is no help for this dialog (panel " + std::to_string(panelId) + ").";
}

}  // namespace frontends
