// A damaged history: kade history, kade undo and a save each say in one
// line that the history is damaged and how to set it aside, at once (a cut
// object once kept them spinning), and a save still puts its files in place.
// Also what killed recorders leave in the history is removed by the next run.
#include <openssl/evp.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/history/history_git.h"
#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kSource;
using kadehost::Shell;
using testing::HasSubstr;

std::string Script(const char* name) { return (kSource / "scripts" / name).string(); }

class DamagedHistory : public ::testing::Test {
 public:
  void SetUp() override {
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
    machine = session.Machine("sample");
    history = machine / ".kade/history";
    ASSERT_EQ(Save().status, 0);
  }
  kadehost::KadeOutcome Save() {
    return session.Kade({"configure", machine.string(), "--script", Script("typical-run.script")});
  }
  std::string Git(const std::string& command) {
    int status = 0;
    std::string out = Shell("git -C '" + history.string() + "' " + command, &status);
    EXPECT_EQ(status, 0) << command;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // The newest entry made again with git on main's tree, with message.
  void CommitOnMain(const std::string& message, const std::string& tree = "main^{tree}") {
    const std::string id =
        Git("-c user.name=x -c user.email=x@x commit-tree " + tree + " -p main -m '" + message + "'");
    std::ofstream(history / "refs/heads/main", std::ios::trunc) << id << "\n";
  }
  kadehost::Session session;
  fs::path machine, history;
};

TEST_F(DamagedHistory, EachDamageIsOneLineAtOnceAndASaveStillPutsItsFiles) {
  struct Case {
    const char* what;
    std::function<void(DamagedHistory&)> damage;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"every pack cut to 10 bytes",
       [](DamagedHistory& t) {
         for (const auto& file : fs::directory_iterator(t.history / "objects/pack"))
           if (file.path().extension() == ".pack") fs::resize_file(file.path(), 10);
       },
       "is not a pack"},
      {"a loose tree of the newest entry cut to 10 bytes",
       [](DamagedHistory& t) {
         // The objects as older kade kept them: one loose file each.
         const fs::path packs = t.history.parent_path() / "packs";
         fs::rename(t.history / "objects/pack", packs);
         fs::create_directory(t.history / "objects/pack");
         for (const auto& file : fs::directory_iterator(packs)) {
           if (file.path().extension() != ".pack") continue;
           EXPECT_EQ(
               std::system(
                   ("git -C '" + t.history.string() + "' unpack-objects -q < '" + file.path().string() + "'").c_str()),
               0);
         }
         fs::remove(t.history / "kade-entries");
         const std::string tree = t.Git("rev-parse main^{tree}");
         fs::resize_file(t.history / "objects" / tree.substr(0, 2) / tree.substr(2), 10);
       },
       "cut or garbled"},
      {"a branch that names a missing commit",
       [](DamagedHistory& t) {
         std::ofstream(t.history / "refs/heads/main", std::ios::trunc) << std::string(40, '1') << "\n";
       },
       "is missing"},
      {"an entry number that does not fit",
       [](DamagedHistory& t) {
         t.CommitOnMain("configure\n\nKade-Entry: 99999999999999999999\nKade-Command: configure\n");
       },
       "99999999999999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    machine = session.Machine("sample");
    history = machine / ".kade/history";
    ASSERT_EQ(Save().status, 0);
    c.damage(*this);
    const kadehost::MachineFiles before = kadehost::FilesOf(machine);
    const auto start = std::chrono::steady_clock::now();

    for (const char* command : {"history", "undo"}) {
      kadehost::KadeOutcome run = session.Kade({command, machine.string()});
      EXPECT_NE(run.status, 0) << command;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_THAT(run.err, HasSubstr("the history of " + machine.string() + " is damaged (")) << command;
      EXPECT_THAT(run.err, HasSubstr(c.said));
      EXPECT_THAT(run.err, HasSubstr("set it aside with 'mv " + history.string() + " ")) << command;
    }
    EXPECT_EQ(kadehost::FilesOf(machine), before) << "undo puts nothing back";

    // A save of other values puts them in place and says its entry is missing.
    kadehost::KadeOutcome save =
        session.Kade({"configure", machine.string(), "--script", Script("netbios-run.script")});
    EXPECT_EQ(save.status, 0) << save.err;
    EXPECT_THAT(save.err, HasSubstr("kade: the save is not in the history: the history of "));
    EXPECT_THAT(save.err, HasSubstr("is damaged"));
    EXPECT_NE(kadehost::FilesOf(machine), before);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

// A loose blob of size zeros, written a piece at a time; its id.
std::string WriteZeroBlob(const fs::path& history, std::size_t size) {
  const std::string header = "blob " + std::to_string(size) + std::string(1, '\0');
  const std::string zeros(1 << 16, '\0');
  EVP_MD_CTX* sha = EVP_MD_CTX_new();
  EVP_DigestInit_ex(sha, EVP_sha1(), nullptr);
  z_stream stream{};
  deflateInit(&stream, Z_BEST_SPEED);
  std::string compressed;
  auto feed = [&](const std::string& bytes, int flush) {
    EVP_DigestUpdate(sha, bytes.data(), bytes.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char out[1 << 16];
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      compressed.append(out, sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  feed(header, Z_NO_FLUSH);
  for (std::size_t done = 0; done < size; done += zeros.size())
    feed(zeros, done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH);
  deflateEnd(&stream);
  unsigned char digest[20];
  EVP_DigestFinal_ex(sha, digest, nullptr);
  EVP_MD_CTX_free(sha);
  char hex[41];
  for (int i = 0; i < 20; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  const std::string id(hex, 40);
  fs::create_directories(history / "objects" / id.substr(0, 2));
  std::ofstream(history / "objects" / id.substr(0, 2) / id.substr(2), std::ios::binary) << compressed;
  return id;
}

TEST_F(DamagedHistory, AnOversizedFileIsRefusedWithoutReadingIt) {
  // 300 MB of zeros: a loose object of 300 KB that would take 300 MB to hold.
  const std::string big = WriteZeroBlob(history, 300u << 20);
  const std::string tree = Git("mktree <<'EOF'\n100644 blob " + big + "\tBIG.DAT\nEOF");
  const std::string drive = Git("mktree <<'EOF'\n040000 tree " + tree + "\tC\nEOF");
  CommitOnMain("configure\n\nKade-Entry: 2\nKade-Command: configure\nKade-File: created - 0644 C:\\BIG.DAT\n", drive);
  struct rusage before {};
  ::getrusage(RUSAGE_CHILDREN, &before);
  kadehost::KadeOutcome run = session.Kade({"history", machine.string(), "--json"});
  struct rusage after {};
  ::getrusage(RUSAGE_CHILDREN, &after);
  EXPECT_NE(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("more than the 16 MiB that kade reads"));
  EXPECT_THAT(run.out, HasSubstr("\"error\":{\"message\":\"the history of "));
  // The largest peak of the children so far (the save of SetUp, a kade of
  // the same build) against the one with the history run: not 300 MB more.
  EXPECT_LT(after.ru_maxrss, before.ru_maxrss + 64 * 1024) << "KiB";
}

TEST_F(DamagedHistory, WhatKilledRecordersLeftIsRemovedByTheNextRun) {
  // libgit2's half-written objects (older kade) and a staged branch of a
  // recorder that is gone (a process id that cannot be one).
  for (const char* name : {"objects/tmp_object_git2_a1b2c3", "objects/tmp_object_git2_d4e5f6"})
    std::ofstream(history / name) << (name[23] == 'a' ? "" : "x");
  std::ofstream(history / "refs/heads/.main.kade-99999999-abcdef") << std::string(40, '2') << "\n";
  std::ofstream(history / "objects/pack/.pack-1234.pack.kade-99999999-ghijkl") << "PACK";
  std::ofstream(history / "kade-main.new") << std::string(40, '3') << "\n";
  kadehost::KadeOutcome run = session.Kade({"configure", machine.string(), "--script", Script("netbios-run.script")});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name :
       {"objects/tmp_object_git2_a1b2c3", "objects/tmp_object_git2_d4e5f6", "refs/heads/.main.kade-99999999-abcdef",
        "objects/pack/.pack-1234.pack.kade-99999999-ghijkl", "kade-main.new"})
    EXPECT_FALSE(fs::exists(history / name)) << name;
  EXPECT_EQ(Git("fsck --strict --no-dangling 2>&1 >/dev/null && echo whole"), "whole");
}

// A script of the typical run with another address for adapter 0.
std::string TypicalRunWith(kadehost::Session& session, const std::string& address) {
  std::string script = kadehost::ReadFile(kSource / "scripts/typical-run.script");
  script.replace(script.find("10.1.1.5"), 8, address);
  const fs::path file = session.File("typical-" + address + ".script");
  std::ofstream(file) << script;
  return file.string();
}

// Each commit stages the history's files under names of its own: a journal
// of an earlier commit that comes back whole (as a power loss between two
// commits' flushes can leave it) never puts a later run's staged branch in
// place, whose entry's files were never written.
TEST_F(DamagedHistory, AnEarlierCommitsJournalNeverMovesTheBranchToALaterRunsEntry) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string kade = (kadehost::kBuild / "bin/kade").string();
  const fs::path journal = machine / ".kade/journal";
  auto configure = [&](const std::string& strace, const std::string& script) {
    return std::system(("strace -f -qq -o /dev/null " + strace + " '" + kade + "' configure '" + machine.string() +
                        "' --script '" + script + "' >/dev/null 2>&1")
                           .c_str());
  };
  // Save 2 killed at its first rename: its journal is whole.
  configure("-e trace=renameat,rename -e inject=renameat,rename:signal=KILL", TypicalRunWith(session, "10.1.1.6"));
  const std::string earlier = kadehost::ReadFile(journal);
  ASSERT_NE(earlier.find(".main.kade-"), std::string::npos) << "the journal stages the branch";
  // The next run finishes it.
  session.Kade({"configure", machine.string(), "--mode", "batch"});
  const std::string saved = kadehost::ReadFile(machine / "C/VORN/BIN/QELCONFG.INI");
  ASSERT_NE(saved.find("10.1.1.6"), std::string::npos);
  // Save 3 killed before its journal is written: its staged files stay.
  configure("-P '" + journal.string() + "' -e trace=pwrite64,write -e inject=pwrite64,write:signal=KILL",
            TypicalRunWith(session, "10.1.1.7"));
  ASSERT_EQ(kadehost::ReadFile(machine / "C/VORN/BIN/QELCONFG.INI"), saved);
  // Save 2's journal comes back whole.
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << earlier;
  session.Kade({"configure", machine.string(), "--mode", "batch"});

  EXPECT_EQ(kadehost::ReadFile(machine / "C/VORN/BIN/QELCONFG.INI"), saved);
  host::History history(machine);
  bool known = false;
  EXPECT_EQ(history.LastWritten("C:\\VORN\\BIN\\QELCONFG.INI", &known).value_or(""), saved)
      << "the history's newest entry is save 2, as the files are";
  std::string error;
  EXPECT_EQ(history.Entries(&error).size(), 2u) << error;
  EXPECT_EQ(Git("fsck --strict --no-dangling 2>&1 >/dev/null && echo whole"), "whole");
}

}  // namespace
