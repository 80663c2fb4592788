// Editing a field's line: the keys, the text limit, the selection that
// typing replaces, and double-byte characters as one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/tui/line_edit.h"
#include "platform/nls/nls.h"

namespace tui {
namespace {

// Feeds keys to ApplyEditKey and checks the text, cursor and result it leaves, then checks
// IsSpinText and ScrollToCursor on their own. A table case plays its steps in order on a line made
// by At, and only the state after the last step is compared. Cursor and limit count bytes, so the
// loaded lead-byte ranges decide how far one step goes. Those ranges outlive a single call: the
// double-byte test switches them to 932 and loads 850 again at its end.
struct Step {
  Key key;
  std::string typed;
};

// The cast keeps a char of 0x80 or above from becoming a negative code where char is signed.
Step Type(char c) { return {Key::Char(static_cast<unsigned char>(c)), std::string(1, c)}; }
Step Press(KeyKind kind) { return {Key::Of(kind), ""}; }

struct Case {
  const char* name;
  LineEdit start;
  std::vector<Step> steps;
  std::size_t limit;
  std::string text;
  std::size_t cursor;
  EditResult last;
};

// The cursor is a byte offset from 0 to text.size(); at the size it stands behind the last
// character.
LineEdit At(std::string text, std::size_t cursor, bool selectAll = false) {
  LineEdit edit;
  edit.text = std::move(text);
  edit.cursor = cursor;
  edit.selectAll = selectAll;
  return edit;
}

TEST(LineEdit, KeysEditTheLine) {
  nls::LoadLeadByteRanges(850);
  // Refused means an editing key that could do nothing, Ignored a key that is not for editing. In
  // the full field the selection goes first, so 'x' makes 1 byte against the limit of 3.
  const Case cases[] = {
      {"typing appends", At("10.1", 4), {Type('.'), Type('5')}, 19, "10.1.5", 6, EditResult::Changed},
      {"typing inserts at the cursor", At("1015", 2), {Type('.')}, 19, "10.15", 3, EditResult::Changed},
      {"the limit refuses", At("abc", 3), {Type('d')}, 3, "abc", 3, EditResult::Refused},
      {"a selection is replaced", At("old", 3, true), {Type('n')}, 19, "n", 1, EditResult::Changed},
      {"backspace", At("abc", 2), {Press(KeyKind::Backspace)}, 19, "ac", 1, EditResult::Changed},
      {"backspace at the start", At("abc", 0), {Press(KeyKind::Backspace)}, 19, "abc", 0, EditResult::Refused},
      {"delete", At("abc", 0), {Press(KeyKind::Delete)}, 19, "bc", 0, EditResult::Changed},
      {"delete at the end", At("abc", 3), {Press(KeyKind::Delete)}, 19, "abc", 3, EditResult::Refused},
      {"delete a selection", At("abc", 3, true), {Press(KeyKind::Delete)}, 19, "", 0, EditResult::Changed},
      {"home and end move", At("abc", 1), {Press(KeyKind::Home), Press(KeyKind::End)}, 19, "abc", 3, EditResult::Moved},
      {"left ends a selection at the start",
       At("abc", 3, true),
       {Press(KeyKind::Left)},
       19,
       "abc",
       0,
       EditResult::Moved},
      {"left at the start", At("abc", 0), {Press(KeyKind::Left)}, 19, "abc", 0, EditResult::Refused},
      {"a full field takes a replacement", At("abc", 3, true), {Type('x')}, 3, "x", 1, EditResult::Changed},
      {"not an editing key", At("abc", 1), {Press(KeyKind::Tab)}, 19, "abc", 1, EditResult::Ignored},
      {"a character the code page lacks", At("abc", 3), {{Key::Char(0x4E00), ""}}, 19, "abc", 3, EditResult::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineEdit edit = c.start;
    EditResult last = EditResult::Ignored;
    // Each step overwrites last, so a result in the middle of a case goes unchecked.
    for (const Step& step : c.steps) last = ApplyEditKey(edit, step.key, step.typed, c.limit);
    EXPECT_EQ(edit.text, c.text);
    EXPECT_EQ(edit.cursor, c.cursor);
    EXPECT_EQ(last, c.last);
  }
}

TEST(LineEdit, DoubleByteCharactersAreOneStep) {
  nls::LoadLeadByteRanges(932);
  const std::string kanji = "\x88\x9F";  // one character of code page 932
  // The bytes are a at 0, the kanji at 1 and 2, b at 3; Left therefore goes from 4 to 3 to 1 and
  // skips 2.
  LineEdit edit = At("a" + kanji + "b", 4);
  ASSERT_EQ(ApplyEditKey(edit, Key::Of(KeyKind::Left), "", 19), EditResult::Moved);
  EXPECT_EQ(edit.cursor, 3u);
  ASSERT_EQ(ApplyEditKey(edit, Key::Of(KeyKind::Left), "", 19), EditResult::Moved);
  EXPECT_EQ(edit.cursor, 1u);
  edit.cursor = 3;
  ASSERT_EQ(ApplyEditKey(edit, Key::Of(KeyKind::Backspace), "", 19), EditResult::Changed);
  EXPECT_EQ(edit.text, "ab");
  EXPECT_EQ(edit.cursor, 1u);
  // A two-byte character does not fit in one byte left below the limit.
  LineEdit full = At("abc", 3);
  EXPECT_EQ(ApplyEditKey(full, Key::Char(0x4E9C), kanji, 4), EditResult::Refused);
  // Scrolling never starts inside a character.
  LineEdit wide = At(kanji + kanji + kanji, 6);
  // The cursor needs a cell of its own: 6 - 3 + 1 = 4, where the third character begins.
  EXPECT_EQ(ScrollToCursor(wide, 3, 0), 4u);
  nls::LoadLeadByteRanges(850);
}

TEST(LineEdit, SpinFieldsHoldAWholeNumberAsTyped) {
  struct Case {
    const char* text;
    bool spin;
  };
  // An empty line and a lone minus pass because they occur on the way to a number.
  const Case cases[] = {{"", true},    {"-", true},   {"15", true},   {"-3", true}, {"007", true},
                        {"1-", false}, {"+1", false}, {"1.5", false}, {" 1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsSpinText(c.text), c.spin);
  }
}

TEST(LineEdit, ScrollingKeepsTheCursorInView) {
  struct Case {
    std::size_t cursor;
    std::size_t offset;
    std::size_t expected;
  };
  // Ten cells from offset 0 show cursors 0 to 9, so 10 needs offset 1 and 15 needs 6. A cursor
  // left of the offset becomes the offset, and 12 is already in view from 6.
  const Case cases[] = {{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {10, 0, 1}, {15, 0, 6}, {3, 6, 3}, {12, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    LineEdit edit = At("0123456789abcdef", c.cursor);
    EXPECT_EQ(ScrollToCursor(edit, 10, c.offset), c.expected);
  }
}

}  // namespace
}  // namespace tui
