// The transcript's event shapes, byte for byte.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontends/common/transcript.h"

namespace frontends {
namespace {

using ::testing::ElementsAre;

// Calls each kind of event once and compares the finished lines, so a change in the order of keys
// or in spacing fails here.
TEST(Transcript, EventShapes) {
  Transcript t;
  t.Open(200);
  t.Step(7, 200, "press 208");
  // When a caption or text has a number, the number is written and the words are left out; the
  // next call has none, so its words appear as strings.
  t.Message(200, 4010, "Error", 4913, "Type an address.", "ok");
  t.Message(0, std::nullopt, "Note", std::nullopt, "Line \"one\"\nback\\slash\x01", "yes");
  t.Help(200, 10000);
  t.End(200, 0);
  t.Post(4102, 0, 2);
  EXPECT_THAT(
      t.lines(),
      ElementsAre(
          R"({"event":"open","dialog":200})", R"({"event":"step","line":7,"dialog":200,"step":"press 208"})",
          R"({"event":"message","owner":200,"caption":4010,"text":4913,"answer":"ok"})",
          R"({"event":"message","owner":0,"caption":"Note","text":"Line \"one\"\nback\\slash\u0001","answer":"yes"})",
          R"({"event":"help","dialog":200,"panel":10000})", R"({"event":"end","dialog":200,"result":0})",
          R"({"event":"post","message":4102,"mp1":0,"mp2":2})"));
}

// The process id in the file name keeps parallel runs apart.
TEST(Transcript, FileGetsEveryLineAsItHappens) {
  auto file = std::filesystem::temp_directory_path() / ("kade-transcript-" + std::to_string(::getpid()) + ".jsonl");
  {
    Transcript t(file);
    t.Open(300);
    // A second stream reads the file while the transcript is still open, so the line must have
    // been flushed already.
    std::ifstream early(file);
    std::stringstream content;
    content << early.rdbuf();
    EXPECT_EQ(content.str(), "{\"event\":\"open\",\"dialog\":300}\n");
    t.End(300, 303);
    EXPECT_TRUE(t.ok());
  }
  // The transcript has gone out of scope and closed its file by now. Both lines are there, each
  // ended by a newline.
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "{\"event\":\"open\",\"dialog\":300}\n{\"event\":\"end\",\"dialog\":300,\"result\":303}\n");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace frontends
