// Reading scripts: every step form, texts, comments and the errors with
// their line numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontends/script/script.h"

namespace script {
namespace {

using ::testing::HasSubstr;
using Kind = Step::Kind;

// Fields that a step form does not use are listed as "" and 0, so the table also checks that the
// parser leaves them at their defaults.
struct ValidCase {
  const char* line;
  Kind kind;
  ULONG id;
  const char* text;
  LONG number;
};

// A # starts a comment only after a blank: "a#b" is kept whole, while "abc # a comment" gives
// "abc". Unquoted text loses its trailing blanks; quotes keep blanks and #, and a backslash inside
// them escapes a quote or another backslash. A type step without text equals one with empty
// quotes.
const ValidCase kValid[] = {
    {"dialog 200", Kind::Dialog, 200, "", 0},
    {"press 208", Kind::Press, 208, "", 0},
    {"  click   215  ", Kind::Click, 215, "", 0},
    {"type 101 10.1.1.5", Kind::Type, 101, "10.1.1.5", 0},
    {"type 6104 my domain  ", Kind::Type, 6104, "my domain", 0},
    {"type 101 a#b", Kind::Type, 101, "a#b", 0},
    {"type 101 abc # a comment", Kind::Type, 101, "abc", 0},
    {R"(type 101 "  quoted # not a comment ")", Kind::Type, 101, "  quoted # not a comment ", 0},
    {R"(type 101 "say \"hi\" \\ bye")", Kind::Type, 101, R"(say "hi" \ bye)", 0},
    {R"(type 101 "")", Kind::Type, 101, "", 0},
    {"type 101", Kind::Type, 101, "", 0},
    {"select 128 3", Kind::Select, 128, "", 3},
    {"spin 132 -4", Kind::Spin, 132, "", -4},
    {"spin 807 +99", Kind::Spin, 807, "", 99},
    {"close", Kind::Close, 0, "", 0},
    {"help # why", Kind::Help, 0, "", 0},
    {"escape", Kind::Escape, 0, "", 0},
};

TEST(ScriptParse, EveryStepForm) {
  for (const ValidCase& c : kValid) {
    SCOPED_TRACE(c.line);
    Script s = ParseScript(c.line);
    ASSERT_EQ(s.steps.size(), 1u);
    const Step& step = s.steps[0];
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.id, c.id);
    EXPECT_EQ(step.text, c.text);
    EXPECT_EQ(step.number, c.number);
    EXPECT_EQ(step.line, 1);
  }
}

TEST(ScriptParse, AnswersAndExpectations) {
  Script s = ParseScript(
      "answer yes\n"
      "answer ok 4913\n"
      "expect 218 text \"Not configured\"\n"
      "expect 218 text Configured\n"
      "expect 215 disabled\n"
      "expect 128 items 4\n"
      "expect 128 selected none\n"
      "expect 132 value 15\n");
  ASSERT_EQ(s.steps.size(), 8u);
  EXPECT_EQ(s.steps[0].answer, Step::Answer::Yes);
  // The text id is optional: it is unset when the answer does not name one, which differs from
  // naming a wrong one.
  EXPECT_FALSE(s.steps[0].textId);
  EXPECT_EQ(s.steps[1].answer, Step::Answer::Ok);
  EXPECT_EQ(s.steps[1].textId, 4913u);
  EXPECT_EQ(s.steps[2].check, Step::Check::Text);
  EXPECT_EQ(s.steps[2].text, "Not configured");
  EXPECT_EQ(s.steps[3].text, "Configured");
  EXPECT_EQ(s.steps[4].check, Step::Check::Disabled);
  EXPECT_EQ(s.steps[5].check, Step::Check::Items);
  EXPECT_EQ(s.steps[5].number, 4);
  EXPECT_EQ(s.steps[6].check, Step::Check::Selected);
  // The word none is stored as -1, which cannot be mistaken for row 0.
  EXPECT_EQ(s.steps[6].number, -1);
  EXPECT_EQ(s.steps[7].number, 15);
}

TEST(ScriptParse, BlankLinesAndCommentsKeepLineNumbers) {
  Script s = ParseScript("# a run\n\n   \ndialog 200 # the main dialog\r\n\npress 1\n");
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].line, 4);
  EXPECT_EQ(s.steps[0].source, "dialog 200");
  EXPECT_EQ(s.steps[1].line, 6);
  EXPECT_TRUE(ParseScript("").steps.empty());
}

TEST(ScriptParse, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* what;
  };
  const Case cases[] = {
      {"dialog 200\npush 1", 2, "unknown step \"push\""},
      {"dialog", 1, "missing dialog id"},
      {"press x1", 1, "control id \"x1\" is not a number from 0 to 65535"},
      {"press 70000", 1, "not a number from 0 to 65535"},
      {"press 1 2", 1, "unexpected \"2\""},
      {"\n\nselect 128 -1", 3, "item number must not be negative"},
      {"spin 132 ten", 1, "value \"ten\" is not a whole number"},
      {"answer maybe", 1, "answer \"maybe\" is not yes, no, ok or cancel"},
      {"answer ok 4913 4914", 1, "unexpected \"4914\""},
      {"expect 218 shiny", 1, "cannot expect \"shiny\""},
      {"expect 218 items", 1, "missing item count"},
      {"type 101 \"open", 1, "without its closing quote"},
      {"type 101 \"a\" b", 1, "text after the closing quote"},
      {"close now", 1, "unexpected \"now\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseScript(c.text, "run.script");
      // Reached only if the parser threw nothing, so a mistake that goes unnoticed fails the case.
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line(), c.line);
      EXPECT_THAT(error.what(), HasSubstr("run.script:" + std::to_string(c.line) + ": "));
      EXPECT_THAT(error.what(), HasSubstr(c.what));
    }
  }
}

}  // namespace
}  // namespace script
