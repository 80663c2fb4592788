// --record: the script a session leaves, read back by the script front end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/script_recorder.h"
#include "frontends/script/script.h"
#include "platform/nls/nls.h"
#include "support/temp_machine.h"

namespace frontends {
namespace {

namespace fs = std::filesystem;
using Kind = pm::UserEvent::Kind;

// Builds an event from the parts a test cares about. Select and Spin carry a number and no text,
// so their calls pass empty braces for the text to reach the last parameter.
pm::UserEvent Event(Kind kind, ULONG control = 0, std::string text = {}, LONG number = 0) {
  pm::UserEvent event;
  event.kind = kind;
  event.control = control;
  event.text = std::move(text);
  event.number = number;
  return event;
}

// Gives each test its own file name, taken from the clock, and removes the file afterwards. The
// removal uses the overload with an error code, because a destructor must not throw.
class RecordFile : public testing::Test {
 protected:
  RecordFile()
      : file_(fs::temp_directory_path() /
              ("kade-record-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {}
  ~RecordFile() override {
    std::error_code ignored;
    fs::remove(file_, ignored);
  }
  // Reads the file while the recorder is still open, so the tests also prove that steps reach the
  // disk as they are recorded and not at the end. Binary mode keeps the bytes unchanged.
  std::string Written() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path file_;
};

TEST_F(RecordFile, ASessionBecomesTheScriptOfItsSteps) {
  ScriptRecorder recorder(file_);
  ASSERT_TRUE(recorder.ok());
  // After this call the next recorded step is preceded by a line naming its dialog. That is why
  // "dialog 200" appears again near the end, though the same dialog was named before.
  recorder.DialogsChanged();
  recorder.Record(200, Event(Kind::Click, 215));
  recorder.Record(200, Event(Kind::Press, 208));
  recorder.DialogsChanged();
  recorder.Record(100, Event(Kind::Select, 128, {}, 0));
  // Each event holds the field's whole text so far. Typing in the same field without a step in
  // between replaces the line, so four events leave the single step "type 101 10.1".
  for (const char* typed : {"1", "10", "10.", "10.1"}) recorder.Record(100, Event(Kind::Type, 101, typed));
  recorder.Record(100, Event(Kind::Type, 103, "255"));
  recorder.Record(100, Event(Kind::Type, 101, "10.2"));  // back in the first field: a step of its own
  recorder.Record(100, Event(Kind::Spin, 132, {}, 3));
  // Spins of one control are merged in the same way: 3 and then 4 leave "spin 132 4".
  recorder.Record(100, Event(Kind::Spin, 132, {}, 4));
  recorder.Record(100, Event(Kind::Press, 130));
  recorder.RecordAnswer(MBID_OK, 4880);
  recorder.Record(100, Event(Kind::Help));
  recorder.Record(100, Event(Kind::Escape));
  recorder.DialogsChanged();
  recorder.Record(200, Event(Kind::Close));
  // Without a text number the answer line ends after the word, as in "answer yes"; with one the
  // number follows, as in "answer ok 4880".
  recorder.RecordAnswer(MBID_YES, std::nullopt);

  EXPECT_EQ(Written(),
            "# Recorded by kade configure --record; replay with --script.\n"
            "dialog 200\n"
            "click 215\n"
            "press 208\n"
            "dialog 100\n"
            "select 128 0\n"
            "type 101 10.1\n"
            "type 103 255\n"
            "type 101 10.2\n"
            "spin 132 4\n"
            "press 130\n"
            "answer ok 4880\n"
            "help\n"
            "escape\n"
            "dialog 200\n"
            "close\n"
            "answer yes\n");
  // The script front end reads every line but the heading as a step.
  script::Script read = script::ParseScript(Written(), "record");
  // The dialog lines count as steps too. The one line that gives no step is the heading, a
  // comment, hence the difference of 1 here and the shifted index in the loop.
  ASSERT_EQ(read.steps.size() + 1, recorder.lines().size());
  for (std::size_t i = 0; i < read.steps.size(); ++i) EXPECT_EQ(read.steps[i].source, recorder.lines()[i + 1]);
}

TEST_F(RecordFile, ARefusedStepIsTakenBack) {
  ScriptRecorder recorder(file_);
  recorder.Record(300, Event(Kind::Type, 101, "10"));
  const std::string before = Written();
  // This replaces the line for "10" instead of adding one, so taking it back has to restore the
  // old text and not just drop the last line.
  recorder.Record(300, Event(Kind::Type, 101, "10.9"));
  recorder.Retract();
  EXPECT_EQ(Written(), before);
  recorder.Record(300, Event(Kind::Press, 1));
  recorder.Retract();
  EXPECT_EQ(Written(), before);
  // The step after a taken-back one still follows on from the kept ones.
  recorder.Record(300, Event(Kind::Type, 101, "10.1"));
  // The new text merges with the kept "type 101 10", although two steps were taken back in
  // between. Three lines remain: the heading, "dialog 300" and this step.
  EXPECT_EQ(recorder.lines().back(), "type 101 10.1");
  EXPECT_EQ(recorder.lines().size(), 3u);
}

TEST_F(RecordFile, AnUnwritableFileIsReported) {
  // The parent folders do not exist, so the file cannot be opened.
  ScriptRecorder recorder(file_ / "no" / "such" / "folder");
  EXPECT_FALSE(recorder.ok());
}

// Whatever a field holds, the script front end reads the step back to the
// same text: in UTF-8 in the script, in the code page on the machine (850,
// where 82 is "é"; 932, where the trail byte of 83 5C is a backslash).
TEST(ScriptText, TypedTextsReadBackAsTyped) {
  struct Case {
    USHORT codepage;
    std::string text;
    std::string utf8;  // as the script holds it, when not the text itself
  };
  // The rows hold what a plain word split would lose or misread: blanks at either end or doubled,
  // quotes, backslashes, a tab, the comment sign and an empty text.
  const Case cases[] = {
      {850, "10.1.1.5", ""},
      {850, "", ""},
      {850, " leading", ""},
      {850, "trailing ", ""},
      {850, "a # b", ""},
      {850, "#first", ""},
      {850, "say \"hi\"", ""},
      {850, "C:\\VORN\\BIN", ""},
      {850, "\"", ""},
      {850, "\\", ""},
      {850, "two  blanks", ""},
      {850, "tab\tinside", ""},
      {850, "caf\x82", "caf\u00E9"},
      {932, "\x83\x5C", "\u30BD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The conversion to and from UTF-8 depends on the code page of the mounted machine, so each
    // case mounts one of its own before StepText is called.
    kadetest::TempMachine machine("codepage = " + std::to_string(c.codepage) + "\n");
    machine.Mount();
    std::string line = StepText(Event(Kind::Type, 101, c.text));
    // The comment added behind the step checks where the text ends: the blanks and the # of the
    // comment must go, while those inside the typed text must stay.
    script::Script read = script::ParseScript(line + "   # a comment\n");
    ASSERT_EQ(read.steps.size(), 1u);
    EXPECT_EQ(read.steps[0].kind, script::Step::Kind::Type);
    EXPECT_EQ(read.steps[0].id, 101u);
    EXPECT_EQ(read.steps[0].text, c.utf8.empty() ? c.text : c.utf8);
    char32_t missing = 0;
    // Converting back must give the original code page bytes, so replaying the step types what was
    // typed when it was recorded.
    EXPECT_EQ(nls::FromUtf8(read.steps[0].text, &missing), c.text);
  }
}

// Kind, control and number must survive the way through the text, including the minus sign of -7.
// Close, Help and Escape name no control, so their id reads back as 0.
TEST(ScriptText, EveryEventHasItsStep) {
  struct Case {
    pm::UserEvent event;
    script::Step::Kind kind;
  };
  const Case cases[] = {
      {Event(Kind::Press, 1), script::Step::Kind::Press},
      {Event(Kind::Click, 215), script::Step::Kind::Click},
      {Event(Kind::Type, 101, "x"), script::Step::Kind::Type},
      {Event(Kind::Select, 128, {}, 2), script::Step::Kind::Select},
      {Event(Kind::Spin, 132, {}, -7), script::Step::Kind::Spin},
      {Event(Kind::Close), script::Step::Kind::Close},
      {Event(Kind::Help), script::Step::Kind::Help},
      {Event(Kind::Escape), script::Step::Kind::Escape},
  };
  for (const Case& c : cases) {
    const std::string line = StepText(c.event);
    SCOPED_TRACE(line);
    script::Script read = script::ParseScript(line);
    ASSERT_EQ(read.steps.size(), 1u);
    EXPECT_EQ(read.steps[0].kind, c.kind);
    EXPECT_EQ(read.steps[0].id, c.event.control);
    EXPECT_EQ(read.steps[0].number, c.event.number);
  }
  // The end of input is nothing a user did, so it has no step and gives an empty text.
  EXPECT_EQ(StepText(Event(Kind::NoMoreInput)), "");
}

}  // namespace
}  // namespace frontends
