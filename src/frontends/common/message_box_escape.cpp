/*
 * Derives the answer from the button list pm::MessageBoxAnswers gives for the style, trying Cancel
 * first, then a list holding OK alone.
 */
#include "frontends/common/message_box_escape.h"

#include <algorithm>
#include <vector>

#include "platform/pm/window_system.h"

namespace frontends {

std::optional<ULONG> EscapeAnswer(ULONG style) {
  const std::vector<ULONG> answers = pm::MessageBoxAnswers(style);
  if (std::find(answers.begin(), answers.end(), MBID_CANCEL) != answers.end()) return MBID_CANCEL;
  if (answers.size() == 1 && answers.front() == MBID_OK) return MBID_OK;
  return std::nullopt;
}

}  // namespace frontends
