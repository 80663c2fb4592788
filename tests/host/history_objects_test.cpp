// kade's own git objects and packs, checked by two other implementations of
// git: `git fsck --strict` accepts the repository, libgit2 reads every
// object back as written; and kade's reader refuses damaged objects with an
// error instead of reading on (a cut object once kept a save spinning).
#include <git2.h>
#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/history/history_pack.h"
#include "host/history/history_repository.h"

namespace {

namespace fs = std::filesystem;
namespace git = host::git;
using testing::HasSubstr;

// Owns a fresh folder under /tmp and removes it with all it holds when the test's scope ends, also
// after a failed ASSERT. Tests declare it before the Repository inside it, so the folder outlives
// the reader. It must not be copied: each copy's destructor would remove the same folder.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen letters over the X's in place, so this has to be a writable array
    // and not a pointer to a literal.
    char name[] = "/tmp/kade-history-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Gives back the raw status of std::system, not an exit code, so callers only compare it with 0.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// The id is taken before body is moved: a braced list is evaluated left to right. With the two the
// other way round, the id would be that of a moved-from string.
git::PackedObject Make(git::Kind kind, std::string body) { return {git::IdOf(kind, body), {kind, std::move(body)}}; }

// Puts a pack in the repository and names commit as main.
void Install(const git::Repository& repo, const git::PackBytes& pack, const git::ObjectId& commit) {
  // Both files share the pack's name, which is how git pairs an index with its pack. The stream
  // makes no folders, so Create has to have run before.
  std::ofstream(repo.PackFolder() / (pack.name + ".pack"), std::ios::binary) << pack.pack;
  std::ofstream(repo.PackFolder() / (pack.name + ".idx"), std::ios::binary) << pack.index;
  // Opening the file truncates it, so a later Install moves main to its own commit.
  std::ofstream(repo.directory() / "refs/heads/main") << git::Hex(commit) << "\n";
}

// The seed is fixed, so ids and packs are the same on each run, and a shorter result is the
// beginning of a longer one. Such bytes hardly compress, which keeps their stored form about as
// long as they are.
std::string RandomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Builds blobs, then trees, then the commit, since each needs the ids of those before it. A pack's
// size field holds 4 bits in its first byte and 7 in each further one: sizes 0 and 1 take one
// byte, 17 takes two, 4095 and 70000 three, 300000 four.
TEST(HistoryObjects, APackOfEveryKindPassesFsckAndReadsBackThroughLibgit2) {
  TempFolder folder;
  git::Repository repo(folder.path() / "history");
  repo.Create();
  // Sizes around the bounds of the pack's size field and of the stored and
  // compressed forms; names whose order differs when a folder sorts as NAME/.
  std::vector<git::PackedObject> objects = {Make(git::Kind::Blob, ""),
                                            Make(git::Kind::Blob, "x"),
                                            Make(git::Kind::Blob, std::string(15, 'a') + "\r\n"),
                                            Make(git::Kind::Blob, RandomBytes(4095)),
                                            Make(git::Kind::Blob, std::string(70000, 'z')),
                                            Make(git::Kind::Blob, RandomBytes(300000))};
  std::vector<git::TreeItem> inner;
  // Only F1.INI has the third field set, so both of its values go through TreeBody and have to
  // pass fsck.
  for (std::size_t i = 0; i < objects.size(); ++i)
    inner.push_back({"F" + std::to_string(i) + ".INI", false, i == 1, objects[i].id});
  objects.push_back(Make(git::Kind::Tree, git::TreeBody(inner)));
  // A copy, not a reference: the next push_back may move the vector's elements elsewhere.
  const git::ObjectId innerId = objects.back().id;
  // Git sorts a folder as if its name ended in a slash, and '-' (2D) comes before '.' (2E) and '/'
  // (2F). The right order is therefore A-B, A.B, A, the reverse of a plain sort's first place for
  // A. The items are handed over in another order, so fsck passes only if TreeBody sorts them so.
  objects.push_back(Make(git::Kind::Tree, git::TreeBody({{"A", true, false, innerId},
                                                         {"A.B", false, false, objects[1].id},
                                                         {"A-B", false, false, objects[2].id}})));
  git::CommitFacts facts;
  facts.tree = objects.back().id;
  facts.time = 1798761600;
  // Negative and not a whole hour: git writes -90 minutes as -0130, so sign, hours and minutes
  // must each be right for libgit2 to give -90 back.
  facts.offsetMinutes = -90;
  facts.message = "configure: result 1\n\nKade-Entry: 1\n";
  objects.push_back(Make(git::Kind::Commit, git::CommitBody(facts)));
  const git::ObjectId commit = objects.back().id;
  const git::PackBytes pack = git::WritePack(objects);
  Install(repo, pack, commit);

  // Follows main through the commit and both trees to the blobs, so an object that is absent or
  // badly formed makes the status nonzero.
  EXPECT_EQ(Shell("git -C '" + repo.directory().string() + "' fsck --strict --no-dangling"), 0);
  EXPECT_EQ(Shell("git -C '" + repo.directory().string() + "' verify-pack '" +
                  (repo.PackFolder() / (pack.name + ".idx")).string() + "'"),
            0);

  // libgit2 has to be started before its other calls. At the end the commit, the object database
  // and the repository are freed before the shutdown.
  git_libgit2_init();
  git_repository* library = nullptr;
  ASSERT_EQ(git_repository_open_bare(&library, repo.directory().c_str()), 0);
  git_odb* odb = nullptr;
  ASSERT_EQ(git_repository_odb(&odb, library), 0);
  for (const git::PackedObject& object : objects) {
    git_oid oid;
    std::copy(object.id.begin(), object.id.end(), oid.id);
    git_odb_object* read = nullptr;
    ASSERT_EQ(git_odb_read(&read, odb, &oid), 0) << git::Hex(object.id);
    // Compares plain numbers, so Kind has to keep git's own type numbers (commit 1, tree 2, blob
    // 3).
    EXPECT_EQ(static_cast<int>(git_odb_object_type(read)), static_cast<int>(object.object.kind));
    // The length is given because random blobs and tree bodies can hold zero bytes. The data
    // belongs to the object read, so it is copied before that object is freed.
    EXPECT_EQ(std::string(static_cast<const char*>(git_odb_object_data(read)), git_odb_object_size(read)),
              object.object.body);
    git_odb_object_free(read);
    // And kade reads its own pack back.
    git::Object mine = repo.Read(object.id);
    EXPECT_EQ(mine.kind, object.object.kind);
    EXPECT_EQ(mine.body, object.object.body);
  }
  git_commit* parsed = nullptr;
  git_oid oid;
  std::copy(commit.begin(), commit.end(), oid.id);
  ASSERT_EQ(git_commit_lookup(&parsed, library, &oid), 0);
  EXPECT_EQ(git_commit_time(parsed), facts.time);
  EXPECT_EQ(git_commit_time_offset(parsed), -90);
  EXPECT_STREQ(git_commit_message(parsed), facts.message.c_str());
  git_commit_free(parsed);
  git_odb_free(odb);
  git_repository_free(library);
  git_libgit2_shutdown();
}

// Here git writes and kade reads: the same three blobs first as loose objects, then from the pack
// that gc makes, each time against the bytes kept in blobs.
TEST(HistoryObjects, GitsOwnDeltasAndLooseObjectsAreRead) {
  TempFolder folder;
  const fs::path work = folder.path() / "work";
  std::string text;
  // The rounds differ only in one last line after 400 equal ones, which gives gc a clear reason to
  // store deltas.
  for (int line = 0; line < 400; ++line) text += "DEVICE=C:\\OS2\\DRIVER" + std::to_string(line) + ".SYS\r\n";
  ASSERT_EQ(Shell("git init -q -b main '" + work.string() + "'"), 0);
  std::string ids;
  for (int round = 0; round < 3; ++round) {
    std::ofstream(work / "CONFIG.SYS", std::ios::binary) << text << "REM round " << round << "\r\n";
    // The name and address are given on the command line, so the commit needs no git settings on
    // the machine. The ids file lies beside the work folder, one blob id per round, in order.
    ASSERT_EQ(Shell("cd '" + work.string() +
                    "' && git add CONFIG.SYS && git -c user.name=t -c user.email=t@t "
                    "commit -qm r" +
                    std::to_string(round) + " && git rev-parse HEAD:CONFIG.SYS >> ../ids"),
              0);
  }
  std::ifstream list(folder.path() / "ids");
  std::vector<std::pair<git::ObjectId, std::string>> blobs;
  for (int round = 0; round < 3; ++round) {
    std::string hex;
    list >> hex;
    blobs.push_back({*git::FromHex(hex), text + "REM round " + std::to_string(round) + "\r\n"});
  }
  git::Repository loose(work / ".git");
  for (const auto& [id, bytes] : blobs) EXPECT_EQ(loose.Read(id).body, bytes);
  // Packed again with deltas (offset deltas in one pack; a thin pack would
  // use references).
  ASSERT_EQ(Shell("cd '" + work.string() +
                  "' && git gc -q --aggressive && test -z \"$(ls .git/objects | grep -v "
                  "-e pack -e info)\""),
            0);
  // verify-pack -v ends a delta's line with its depth and the id of its base. The pattern looks
  // for depth 1, so the reads below are known to meet at least one delta.
  ASSERT_EQ(Shell("cd '" + work.string() +
                  "' && git verify-pack -v .git/objects/pack/*.idx | grep -q ' 1 [0-9a-f]\\{40\\}$'"),
            0)
      << "the gc packed no delta";
  git::Repository packed(work / ".git");
  for (const auto& [id, bytes] : blobs) EXPECT_EQ(packed.Read(id).body, bytes);
  EXPECT_TRUE(packed.Branch().has_value()) << "main is read from packed-refs";
}

// A loose object as git writes it: zlib of "KIND SIZE\0BODY".
std::string LooseObject(const std::string& header, const std::string& body) {
  // The header goes in as given and is not checked against body, which lets a case state a false
  // size. The zero byte is added as a string of length 1, as a "\0" literal would add nothing.
  std::string raw = header + std::string(1, '\0') + body;
  // length goes in as the room there is, at its upper bound, and comes back as the bytes used; the
  // resize below drops the rest.
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::string out(length, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  out.resize(length);
  return out;
}

TEST(HistoryObjects, ADamagedObjectIsAnErrorAtOnce) {
  const std::string body(5000, 'q');
  const std::string whole = LooseObject("blob 5000", body);
  // The cut of 3 bytes falls within zlib's 4-byte checksum, so all 5000 bytes can still come out
  // and only the end of the stream is lacking. The oversized case states 300 MiB with no body, so
  // the refusal has to rest on the stated size.
  struct Case {
    const char* what;
    std::string file;  // empty: no file at all
    const char* said;
  } cases[] = {
      {"cut to 10 bytes", whole.substr(0, 10), "cut or garbled"},
      {"cut in its last bytes", whole.substr(0, whole.size() - 3), "cut or garbled"},
      {"garbled", std::string(40, 'x'), "cut or garbled"},
      {"longer than it says", LooseObject("blob 10", body), "longer than it says"},
      {"shorter than it says", LooseObject("blob 6000", body), "cut or garbled"},
      {"oversized", LooseObject("blob 314572800", ""), "more than the 16 MiB"},
      {"empty", std::string(), "empty"},
      {"missing", "-", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    git::Repository repo(folder.path() / "history");
    repo.Create();
    // The id is that of the 5000-byte body in each case, so what differs is only the file found
    // under it.
    const git::ObjectId id = git::IdOf(git::Kind::Blob, body);
    const std::string hex = git::Hex(id);
    // Only "-" leaves no file. An empty string writes a file of zero bytes, which has to be
    // reported as empty and not as missing.
    if (c.file != "-") {
      fs::create_directories(repo.directory() / "objects" / hex.substr(0, 2));
      std::ofstream(repo.directory() / "objects" / hex.substr(0, 2) / hex.substr(2), std::ios::binary) << c.file;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
      repo.Read(id);
      // Reached only if Read returned. An exception of another type than Damaged is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "read as whole";
    } catch (const git::Damaged& damaged) {
      EXPECT_THAT(damaged.what(), HasSubstr(c.said));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

TEST(HistoryObjects, ACutPackIsAnErrorAtOnce) {
  const git::PackedObject blob = Make(git::Kind::Blob, RandomBytes(20000));
  const git::PackBytes pack = git::WritePack({blob});
  // 40 bytes keep the 12-byte header and the start of the object, and half cuts through its data.
  // All but 21 drops the 20-byte checksum at the end and one byte of the object before it.
  for (std::size_t keep : {std::size_t{40}, pack.pack.size() / 2, pack.pack.size() - 21}) {
    SCOPED_TRACE("pack cut to " + std::to_string(keep) + " bytes");
    TempFolder folder;
    git::Repository repo(folder.path() / "history");
    repo.Create();
    std::ofstream(repo.PackFolder() / (pack.name + ".pack"), std::ios::binary) << pack.pack.substr(0, keep);
    // The index stays whole, so the object is still found there and the cut shows only when the
    // pack is read.
    std::ofstream(repo.PackFolder() / (pack.name + ".idx"), std::ios::binary) << pack.index;
    EXPECT_THROW(repo.Read(blob.id), git::Damaged);
  }
}

// What a save does when it folds the newest packs into its own: their
// objects copied as stored, beside objects of its own, each id once.
TEST(HistoryObjects, APackFoldedFromOthersPassesFsckAndReadsBackThroughLibgit2) {
  TempFolder folder;
  git::Repository repo(folder.path() / "history");
  repo.Create();
  auto commitOf = [](const git::ObjectId& tree, std::vector<git::ObjectId> parents, const char* message) {
    git::CommitFacts facts;
    facts.tree = tree;
    facts.parents = std::move(parents);
    facts.time = 1798761600;
    facts.message = message;
    return Make(git::Kind::Commit, git::CommitBody(facts));
  };
  const git::PackedObject a = Make(git::Kind::Blob, RandomBytes(5000)), b = Make(git::Kind::Blob, "b\n"),
                          c = Make(git::Kind::Blob, std::string(9000, 'c'));
  const git::PackedObject tree1 = Make(git::Kind::Tree, git::TreeBody({{"A", false, false, a.id}}));
  const git::PackedObject tree2 =
      Make(git::Kind::Tree, git::TreeBody({{"A", false, false, a.id}, {"B", false, false, b.id}}));
  const git::PackedObject tree3 =
      Make(git::Kind::Tree,
           git::TreeBody({{"A", false, false, a.id}, {"B", false, false, b.id}, {"C", false, false, c.id}}));
  const git::PackedObject commit1 = commitOf(tree1.id, {}, "one\n");
  const git::PackedObject commit2 = commitOf(tree2.id, {commit1.id}, "two\n");
  const git::PackedObject commit3 = commitOf(tree3.id, {commit2.id}, "three\n");
  // The second pack holds the first's blob again, as a save's pack may.
  const git::PackBytes first = git::WritePack({a, tree1, commit1});
  const git::PackBytes second = git::WritePack({a, b, tree2, commit2});
  Install(repo, first, commit1.id);
  Install(repo, second, commit2.id);

  // Read while both packs are still in place, since they are removed further down. The blob a is
  // in both, so 3 and 4 objects make 7, not 6.
  std::vector<git::RawObject> copied = repo.RawObjectsOf(first.name);
  const std::vector<git::RawObject> more = repo.RawObjectsOf(second.name);
  copied.insert(copied.end(), more.begin(), more.end());
  ASSERT_EQ(copied.size(), 7u);
  // a comes in three times, twice copied and once as an object of the save's own. The 7 copied
  // hold 6 different ids, and c, tree3 and commit3 make 9.
  const git::PackBytes folded = git::WritePack({c, tree3, commit3, a}, copied);
  std::uint32_t count = 0;
  // The count is the pack header's third 4-byte field, highest byte first. The cast keeps a byte
  // above 7F from being extended with its sign.
  for (int i = 8; i < 12; ++i) count = count << 8 | static_cast<unsigned char>(folded.pack[i]);
  EXPECT_EQ(count, 9u) << "each object once";
  // With the old packs gone, the checks below can find the objects only in the folded one.
  for (const git::PackBytes* pack : {&first, &second})
    for (const char* ending : {".idx", ".pack"}) fs::remove(repo.PackFolder() / (pack->name + ending));
  Install(repo, folded, commit3.id);

  const std::string directory = repo.directory().string();
  EXPECT_EQ(Shell("git -C '" + directory + "' fsck --strict --no-dangling"), 0);
  EXPECT_EQ(
      Shell("git -C '" + directory + "' verify-pack '" + (repo.PackFolder() / (folded.name + ".idx")).string() + "'"),
      0);
  // Makes git walk all three commits and read the files behind their differences.
  EXPECT_EQ(Shell("git -C '" + directory + "' log -p main > /dev/null"), 0);
  git_libgit2_init();
  git_repository* library = nullptr;
  ASSERT_EQ(git_repository_open_bare(&library, directory.c_str()), 0);
  git_odb* odb = nullptr;
  ASSERT_EQ(git_repository_odb(&odb, library), 0);
  // A reader made after the exchange of packs, as repo has already read from the ones now removed.
  git::Repository reader(repo.directory());
  for (const git::PackedObject* object : {&a, &b, &c, &tree1, &tree2, &tree3, &commit1, &commit2, &commit3}) {
    git_oid oid;
    std::copy(object->id.begin(), object->id.end(), oid.id);
    git_odb_object* read = nullptr;
    ASSERT_EQ(git_odb_read(&read, odb, &oid), 0) << git::Hex(object->id);
    EXPECT_EQ(std::string(static_cast<const char*>(git_odb_object_data(read)), git_odb_object_size(read)),
              object->object.body);
    git_odb_object_free(read);
    EXPECT_EQ(reader.Read(object->id).body, object->object.body);
  }
  git_odb_free(odb);
  git_repository_free(library);
  git_libgit2_shutdown();
}

TEST(HistoryObjects, AGarbledObjectIsNotCopiedIntoAFoldedPack) {
  // 6000 random bytes stay about that long when stored, so offset 200 lies well inside this
  // object, far from the pack's header and its closing checksum.
  const git::PackedObject blob = Make(git::Kind::Blob, RandomBytes(6000));
  const git::PackBytes pack = git::WritePack({blob, Make(git::Kind::Blob, "small\n")});
  TempFolder folder;
  git::Repository repo(folder.path() / "history");
  repo.Create();
  std::string garbled = pack.pack;
  garbled[200] = static_cast<char>(garbled[200] ^ 0x20);  // inside the first object's stored bytes
  std::ofstream(repo.PackFolder() / (pack.name + ".pack"), std::ios::binary) << garbled;
  // The index is that of the whole pack, so the changed bit can be noticed only by checking the
  // stored bytes against it.
  std::ofstream(repo.PackFolder() / (pack.name + ".idx"), std::ios::binary) << pack.index;
  try {
    repo.RawObjectsOf(pack.name);
    ADD_FAILURE() << "copied as whole";
  } catch (const git::Damaged& damaged) {
    EXPECT_THAT(damaged.what(), HasSubstr("that its index does not know"));
  }
}

}  // namespace
