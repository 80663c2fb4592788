/*
 * Builds the bodies of git trees and commits, reads them back and computes object ids, all in
 * memory. An id from IdOf goes into the tree or commit that names the object, so objects are made
 * from the contents upwards. The parsers throw Damaged where a body breaks the form they rely on.
 */
#include "host/history/history_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/history/nettle_library.h"

namespace host::git {

// The name is part of what IdOf hashes, so changing one would change the ids.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Commit: return "commit";
    case Kind::Tree: return "tree";
    case Kind::Blob: break;
  }
  return "blob";
}

// The high half of each byte comes first: 0xa5 gives "a5".
std::string Hex(const ObjectId& id) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(40, '0');
  for (std::size_t i = 0; i < id.size(); ++i) {
    text[2 * i] = kDigits[id[i] >> 4];
    text[2 * i + 1] = kDigits[id[i] & 15];
  }
  return text;
}

// Takes exactly 40 digits, in lower case as Hex writes them; "A5" in the text makes it no id.
std::optional<ObjectId> FromHex(std::string_view text) {
  if (text.size() != 40) return std::nullopt;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  ObjectId id{};
  for (std::size_t i = 0; i < id.size(); ++i) {
    const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return id;
}

// Git hashes a header before the body: kind, space, size and a zero byte. snprintf does not count
// that zero, hence the + 1: for the blob "abc" the header is "blob 3" and 7 bytes are hashed.
ObjectId IdOf(Kind kind, std::string_view body) {
  char header[32];
  const int length = std::snprintf(header, sizeof header, "%s %zu", KindName(kind), body.size());
  const Nettle& nettle = LoadedNettle();
  sha1_ctx context;
  nettle.sha1Init(&context);
  nettle.sha1Update(&context, static_cast<std::size_t>(length) + 1, reinterpret_cast<const std::uint8_t*>(header));
  nettle.sha1Update(&context, body.size(), reinterpret_cast<const std::uint8_t*>(body.data()));
  ObjectId id{};
  nettle.sha1Digest(&context, id.size(), id.data());
  return id;
}

namespace {

// Git sorts a folder as if its name ended in a slash: the file "a.b" comes before the folder "a",
// as '.' is less than '/'. Another order would give the same tree another id.
std::string SortKey(const TreeItem& item) { return item.folder ? item.name + "/" : item.name; }

}  // namespace

std::string TreeBody(std::vector<TreeItem> items) {
  std::sort(items.begin(), items.end(), [](const TreeItem& a, const TreeItem& b) { return SortKey(a) < SortKey(b); });
  std::string body;
  for (const TreeItem& item : items) {
    body += item.folder ? "40000 " : item.executable ? "100755 " : "100644 ";
    body += item.name;
    body += '\0';
    body.append(reinterpret_cast<const char*>(item.id.data()), item.id.size());
  }
  return body;
}

std::vector<TreeItem> ParseTree(std::string_view body) {
  std::vector<TreeItem> items;
  while (!body.empty()) {
    const std::size_t space = body.find(' ');
    const std::size_t end = body.find('\0');
    // The 21 is the zero byte and the 20 raw bytes of the id. For "100644 a" the zero is at 8, so
    // at least 29 bytes must be there.
    if (space == std::string_view::npos || end == std::string_view::npos || space > end || body.size() < end + 21)
      throw Damaged("a tree of the history is cut or malformed");
    const std::string_view mode = body.substr(0, space);
    TreeItem item;
    item.name = std::string(body.substr(space + 1, end - space - 1));
    item.folder = mode == "40000";
    // Mode 100664 sets neither flag, so TreeBody would write such a file back as 100644.
    item.executable = mode == "100755";
    std::copy_n(reinterpret_cast<const std::uint8_t*>(body.data() + end + 1), 20, item.id.begin());
    // Links and submodules are not kade's: they are left out of its view.
    if (item.folder || mode == "100644" || mode == "100755" || mode == "100664") items.push_back(std::move(item));
    body.remove_prefix(end + 21);
  }
  return items;
}

namespace {

// The sign comes from the whole offset, not from the hours, which are 0 for -30 minutes: that
// gives "-0030", and -90 gives "-0130".
std::string Signature(std::time_t time, int offsetMinutes) {
  char text[96];
  const int hours = std::abs(offsetMinutes) / 60, minutes = std::abs(offsetMinutes) % 60;
  std::snprintf(text, sizeof text, "kade <kade@localhost> %lld %c%02d%02d", static_cast<long long>(time),
                offsetMinutes < 0 ? '-' : '+', hours, minutes);
  return text;
}

}  // namespace

std::string CommitBody(const CommitFacts& commit) {
  std::string body = "tree " + Hex(commit.tree) + "\n";
  for (const ObjectId& parent : commit.parents) body += "parent " + Hex(parent) + "\n";
  const std::string who = Signature(commit.time, commit.offsetMinutes);
  body += "author " + who + "\ncommitter " + who + "\n\n" + commit.message;
  return body;
}

// Reads header lines up to the first empty one; the rest is the message, byte for byte. Other
// header lines are passed over, and the zone is not read into offsetMinutes. A tree is required, a
// committer is not.
CommitFacts ParseCommit(std::string_view body) {
  CommitFacts commit;
  bool tree = false;
  while (true) {
    const std::size_t end = body.find('\n');
    if (end == std::string_view::npos) throw Damaged("a commit of the history is cut or malformed");
    const std::string_view line = body.substr(0, end);
    body.remove_prefix(end + 1);
    if (line.empty()) break;
    if (line.rfind("tree ", 0) == 0) {
      auto id = FromHex(line.substr(5));
      if (!id) throw Damaged("a commit of the history names no tree");
      commit.tree = *id;
      tree = true;
    } else if (line.rfind("parent ", 0) == 0) {
      auto id = FromHex(line.substr(7));
      if (!id) throw Damaged("a commit of the history names a parent that is no id");
      commit.parents.push_back(*id);
    } else if (line.rfind("committer ", 0) == 0) {
      // "... <mail> SECONDS +HHMM"
      const std::size_t zone = line.rfind(' ');
      // The time is found from the end, since a name may hold spaces: "committer A B <m> 1700
      // +0100" gives 1700.
      const std::size_t seconds = zone == std::string_view::npos ? zone : line.rfind(' ', zone - 1);
      if (seconds != std::string_view::npos)
        commit.time = static_cast<std::time_t>(
            std::strtoll(std::string(line.substr(seconds + 1, zone - seconds - 1)).c_str(), nullptr, 10));
    }
  }
  if (!tree) throw Damaged("a commit of the history names no tree");
  commit.message = std::string(body);
  return commit;
}

}  // namespace host::git
