// What Esc and the frame's close answer on a message box, in every front end.
#include <gtest/gtest.h>

#include <optional>

#include "frontends/common/message_box_escape.h"
#include "platform/pm/pmwin.h"

namespace frontends {
namespace {

TEST(MessageBoxEscape, AnswersCancelOrALoneOkAndNeverAQuestion) {
  struct Case {
    ULONG style;
    std::optional<ULONG> answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONEXCLAMATION, MBID_OK},
      {MB_OK, MBID_OK},
      {MB_OKCANCEL | MB_ICONHAND, MBID_CANCEL},
      {MB_YESNO | MB_ICONQUESTION, std::nullopt},
      {MB_YESNO | MB_ICONEXCLAMATION | MB_MOVEABLE, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(EscapeAnswer(c.style), c.answer);
  }
}

}  // namespace
}  // namespace frontends
