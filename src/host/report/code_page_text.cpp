/*
 * Hands the text to nls::ToUtf8 and returns its result.
 */
#include "host/report/code_page_text.h"

#include "platform/nls/nls.h"

namespace host {

std::string MachineTextToUtf8(std::string_view text) { return nls::ToUtf8(text); }

}  // namespace host
