// A long history: what a save reads and writes of it does not grow with the
// entries kept. The newest packs are folded into a save's own, the oldest
// entries are cut off; through both every kept entry keeps its id, git and
// libgit2 read every kept commit, and git gc may repack it all. The chain
// files are a cache of the commits: one lost, cut or out of step with the
// commits is rebuilt from them.
#include <git2.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kSource;
using kadehost::Shell;
using kadehost::LinesOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class LongHistory : public ::testing::Test {
 public:
  void SetUp() override {
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
    // The typical run with two addresses in turn: each save writes an entry.
    const std::string script = kadehost::ReadFile(kSource / "scripts/typical-run.script");
    ASSERT_NE(script.find("10.1.1.5"), std::string::npos);
    for (const char* address : {"10.1.1.5", "10.1.1.6"}) {
      std::string text = script;
      text.replace(text.find("10.1.1.5"), 8, address);
      scripts.push_back(session.File(std::string("typical-") + address + ".script").string());
      std::ofstream(scripts.back()) << text;
    }
  }
  void NewMachine(unsigned limit) {
    machine = session.Machine("sample");
    history = machine / ".kade/history";
    std::string description = kadehost::ReadFile(machine / "machine.toml");
    description.insert(description.find("[drives]"), "history-limit = " + std::to_string(limit) + "\n");
    std::ofstream(machine / "machine.toml", std::ios::trunc) << description;
    ids = {""};  // entry n's commit is ids[n]
  }
  // count saves, each an entry whose commit is noted.
  void Saves(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      kadehost::KadeOutcome run = session.Kade({"configure", machine.string(), "--script", scripts[ids.size() % 2]});
      ASSERT_EQ(run.status, 0) << run.err;
      ASSERT_THAT(run.err, Not(HasSubstr("not in the history"))) << "save " << ids.size();
      ids.push_back(Git("rev-parse main"));
    }
  }
  std::string Git(const std::string& command, int* status = nullptr) {
    std::string out = Shell("git -C '" + history.string() + "' " + command + " 2>/dev/null", status);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool GitSays(const std::string& command) {
    int status = -1;
    Git(command + " > /dev/null", &status);
    return status == 0;
  }
  // kade history lists exactly the entries newest down to oldest, and git
  // has each of them under the id it had when it was made.
  void ExpectKept(std::size_t newest, std::size_t oldest) {
    const std::vector<std::string> lines = LinesOf(session.Kade({"history", machine.string()}).out);
    ASSERT_EQ(lines.size(), newest - oldest + 1);
    EXPECT_THAT(lines.front(), StartsWith(std::to_string(newest) + "  "));
    EXPECT_THAT(lines.back(), StartsWith(std::to_string(oldest) + "  "));
    const std::string log = Git("log --format=%H main");
    for (std::size_t n = oldest; n <= newest; ++n) EXPECT_THAT(log, HasSubstr(ids[n])) << "entry " << n;
    for (std::size_t n = 1; n + 1 < oldest; ++n) EXPECT_THAT(log, Not(HasSubstr(ids[n]))) << "entry " << n;
    EXPECT_TRUE(GitSays("fsck --strict --no-dangling"));
  }
  std::size_t Packs() const {
    std::size_t packs = 0;
    for (const auto& file : fs::directory_iterator(history / "objects/pack"))
      packs += file.path().extension() == ".idx" ? 1 : 0;
    return packs;
  }

  kadehost::Session session;
  std::vector<std::string> scripts;
  fs::path machine, history;
  std::vector<std::string> ids;
};

TEST_F(LongHistory, FoldedPacksAndTheCutKeepEveryKeptIdAndGitReadsThemAll) {
  NewMachine(40);
  ASSERT_NO_FATAL_FAILURE(Saves(70));
  ASSERT_NO_FATAL_FAILURE(ExpectKept(70, 31));
  // One pack per save would be 40 and more.
  EXPECT_LE(Packs(), 20u);
  EXPECT_TRUE(GitSays("log -p main"));

  // libgit2 reads every kept commit and every object of its tree.
  git_libgit2_init();
  git_repository* library = nullptr;
  ASSERT_EQ(git_repository_open_bare(&library, history.c_str()), 0);
  std::size_t blobs = 0, listed = 0;
  std::function<void(git_tree*)> walk = [&](git_tree* tree) {
    for (std::size_t i = 0; i < git_tree_entrycount(tree); ++i) {
      git_object* object = nullptr;
      ASSERT_EQ(git_tree_entry_to_object(&object, library, git_tree_entry_byindex(tree, i)), 0);
      if (git_object_type(object) == GIT_OBJECT_TREE) walk(reinterpret_cast<git_tree*>(object));
      else
        ++blobs;
      git_object_free(object);
    }
  };
  for (std::size_t n = 30; n <= 70; ++n) {
    git_oid oid;
    ASSERT_EQ(git_oid_fromstr(&oid, ids[n].c_str()), 0);
    git_commit* commit = nullptr;
    ASSERT_EQ(git_commit_lookup(&commit, library, &oid), 0) << "entry " << n;
    git_tree* tree = nullptr;
    ASSERT_EQ(git_commit_tree(&tree, commit), 0);
    walk(tree);
    listed += LinesOf(Git("ls-tree -r --name-only " + ids[n])).size();
    git_tree_free(tree);
    git_commit_free(commit);
  }
  EXPECT_EQ(blobs, listed);
  EXPECT_GT(blobs, 41u);
  git_repository_free(library);
  git_libgit2_shutdown();

  // git gc packs it all its own way; kade saves on and cuts on.
  ASSERT_TRUE(GitSays("gc --quiet"));
  ASSERT_NO_FATAL_FAILURE(Saves(3));
  ASSERT_NO_FATAL_FAILURE(ExpectKept(73, 34));
}

TEST_F(LongHistory, AChainThatDisagreesWithTheCommitsIsRebuiltFromThem) {
  const fs::path records = "kade-entries", packs = "kade-packs";
  constexpr std::size_t kHeader = 15, kRecord = 65;
  struct Case {
    const char* what;
    std::function<void(LongHistory&)> damage;
  };
  auto rewrite = [](const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string text = kadehost::ReadFile(file);
    change(text);
    std::ofstream(file, std::ios::trunc | std::ios::binary) << text;
  };
  const std::vector<Case> cases = {
      {"its records gone", [&](LongHistory& t) { fs::remove(t.history / records); }},
      {"the pack list gone", [&](LongHistory& t) { fs::remove(t.history / packs); }},
      {"the newest records lost, as a power loss may lose what was not flushed",
       [&](LongHistory& t) { fs::resize_file(t.history / records, kHeader + 3 * kRecord); }},
      {"the record of the next save's oldest kept entry garbled",
       [&](LongHistory& t) {
         rewrite(t.history / records, [&](std::string& text) { text[kHeader + 5 * kRecord + 2] = 'x'; });
       }},
      {"every record but the newest naming the newest commit",
       [&](LongHistory& t) {
         rewrite(t.history / records, [&](std::string& text) {
           const std::string newest = text.substr(text.size() - kRecord, 40);
           for (std::size_t at = kHeader; at + kRecord < text.size(); at += kRecord) text.replace(at, 40, newest);
         });
       }},
      {"records of a save whose commit never came, past the count",
       [&](LongHistory& t) {
         rewrite(t.history / records, [&](std::string& text) {
           text += text.substr(kHeader, kRecord) + text.substr(kHeader + kRecord, kRecord);
         });
       }},
      {"the chain file of older kade, one line per kept commit",
       [&](LongHistory& t) {
         std::string text = "kade-entries 1\n";
         for (const std::string& line :
              LinesOf(t.Git("log --reverse --format='%H %(trailers:key=Kade-Entry,valueonly)' main")))
           text += line.substr(0, 40) + " " + (line.size() > 41 ? line.substr(41) : "0") + " -\n";
         std::ofstream(t.history / records, std::ios::trunc) << text;
         fs::remove(t.history / packs);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewMachine(5);
    ASSERT_NO_FATAL_FAILURE(Saves(8));
    c.damage(*this);
    ASSERT_NO_FATAL_FAILURE(ExpectKept(8, 4));
    ASSERT_NO_FATAL_FAILURE(Saves(3));
    ASSERT_NO_FATAL_FAILURE(ExpectKept(11, 7));
    EXPECT_EQ(LinesOf(Git("log --format=%H main")).size(), 6u) << "the kept entries and their base";
  }
}

}  // namespace
