/*
 * Tests reading the domain and name servers from ETC\RESOLV below a given folder and writing them
 * back. ReadResolver fills a ResolverSettings and leaves the file loaded in a TextFile;
 * WriteResolver takes changed settings and that same TextFile, and saves the result or deletes the
 * file when nothing is set. The tests compare both the settings and the bytes on the machine, and
 * cover odd lines, cut values, a missing file and one that cannot be loaded.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sysfiles/file_test_machine.h"
#include "sysfiles/resolver.h"

namespace {

constexpr const char* kResolv = "C:\\VORN\\ETC\\RESOLV";

// Takes only the first NameServerCount entries, since that count and not the array size says which
// ones are in use.
std::vector<std::string> NameServers(const ResolverSettings& settings) {
  std::vector<std::string> servers;
  for (USHORT i = 0; i < settings.NameServerCount; ++i) servers.push_back(settings.NameServers[i].str());
  return servers;
}

struct ReadCase {
  const char* name;
  std::string file;
  std::string domain;
  std::vector<std::string> servers;
};

TEST(Resolver, Read) {
  const ReadCase cases[] = {
      {"blanks after the keyword", "domain      example.com\r\nnameserver 9.1.2.3\r\n", "example.com", {"9.1.2.3"}},
      {"the word in a longer word of another setting decides",
       "search mydomainlist\r\ndomain real.com\r\n",
       "mydomainlist",
       {}},
      {"four name servers: three read",
       "nameserver 1.1.1.1\r\nnameserver 2.2.2.2\r\nnameserver 3.3.3.3\r\nnameserver 4.4.4.4\r\n",
       "",
       {"1.1.1.1", "2.2.2.2", "3.3.3.3"}},
      {"a line after the name servers is read from its eleventh character",
       "nameserver 1.1.1.1\r\nsortlist   10.0.0.0\r\n",
       "",
       {"1.1.1.1", "10.0.0.0"}},
      {"a short line after them gives nothing",
       "nameserver 1.1.1.1\r\nsortlist\r\nnameserver 2.2.2.2\r\n",
       "",
       {"1.1.1.1", "2.2.2.2"}},
      {"a bare first name server line gives nothing", "nameserver\r\nnameserver 2.2.2.2\r\n", "", {"2.2.2.2"}},
      {"domain cut to 255", "domain " + std::string(300, 'd') + "\r\n", std::string(255, 'd'), {}},
      {"name server cut to 63", "nameserver " + std::string(70, '9') + "\r\n", "", {std::string(63, '9')}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    machine.File(kResolv, c.file);
    ResolverSettings settings;
    TextFile file;
    bool loaded = false;
    EXPECT_EQ(ReadResolver("C:\\VORN", &settings, &file, &loaded), 0);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(settings.Domain.str(), c.domain);
    EXPECT_EQ(NameServers(settings), c.servers);
    ReleaseTextFile(&file);
    // A read followed by a release must not touch the file, although the text in memory had its
    // end normalised.
    EXPECT_EQ(machine.Read(kResolv), c.file);
  }
}

TEST(Resolver, DomainMovesFirstAndNameServersLast) {
  FileTestMachine machine;
  machine.File(kResolv, Fixture("resolv"));
  ResolverSettings settings;
  TextFile file;
  bool loaded = false;
  ASSERT_EQ(ReadResolver("C:\\VORN", &settings, &file, &loaded), 0);
  // The domain line follows the name server lines, so it is read as a third
  // name server from its eleventh character on.
  EXPECT_EQ(settings.Domain.str(), "old.example.com");
  EXPECT_EQ(NameServers(settings), (std::vector<std::string>{"9.1.2.3", "9.1.2.4", ".example.com"}));

  settings.Domain = "lab.example.com";
  // Lowering the count drops the third entry, ".example.com", which would otherwise be written as
  // a name server line.
  settings.NameServerCount = 2;
  settings.NameServers[1] = "9.1.2.5";
  EXPECT_EQ(WriteResolver(settings, &file), 0);
  EXPECT_EQ(machine.Read(kResolv), Fixture("resolv_written"));
}

TEST(Resolver, FourNameServerLinesAreWrittenBackAsThree) {
  FileTestMachine machine;
  machine.File(kResolv, "nameserver 1.1.1.1\r\nnameserver 2.2.2.2\r\nnameserver 3.3.3.3\r\nnameserver 4.4.4.4\r\n");
  ResolverSettings settings;
  TextFile file;
  bool loaded = false;
  ReadResolver("C:\\VORN", &settings, &file, &loaded);
  WriteResolver(settings, &file);
  // The settings hold three servers, so the fourth line is lost by a plain read and write.
  EXPECT_EQ(machine.Read(kResolv), "nameserver 1.1.1.1\r\nnameserver 2.2.2.2\r\nnameserver 3.3.3.3\r\n\x1A");
}

TEST(Resolver, MissingFileIsCreatedAndWritten) {
  FileTestMachine machine;
  // The read creates the missing file; the test provides its folder.
  machine.Dir("C:\\VORN\\ETC");
  ResolverSettings settings;
  TextFile file;
  bool loaded = false;
  EXPECT_EQ(ReadResolver("C:\\VORN", &settings, &file, &loaded), 0);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(settings.Domain.empty());
  EXPECT_EQ(settings.NameServerCount, 0);
  settings.Domain = "example.com";
  settings.NameServers[0] = "9.1.2.3";
  settings.NameServerCount = 1;
  WriteResolver(settings, &file);
  EXPECT_EQ(machine.Read(kResolv), "domain example.com\r\nnameserver 9.1.2.3\r\n\x1A");
}

TEST(Resolver, EmptySettingsDeleteTheFile) {
  // The null row starts without a file. The read creates one, so the file exists before the write
  // in both rows.
  const char* files[] = {nullptr, "domain example.com\r\nnameserver 9.1.2.3\r\n"};
  for (const char* before : files) {
    SCOPED_TRACE(before ? "existing file" : "file the read created");
    FileTestMachine machine;
    machine.Dir("C:\\VORN\\ETC");
    if (before) machine.File(kResolv, before);
    ResolverSettings settings;
    TextFile file;
    bool loaded = false;
    ReadResolver("C:\\VORN", &settings, &file, &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(machine.Exists(kResolv));
    settings.Domain.clear();
    settings.NameServerCount = 0;
    // Without a domain and name servers the file is removed, not left empty.
    EXPECT_EQ(WriteResolver(settings, &file), 0);
    EXPECT_FALSE(machine.Exists(kResolv));
  }
}

TEST(Resolver, UnloadableFileIsReportedAndLeftAlone) {
  FileTestMachine machine;
  // An empty file is not treated like a missing one: the load fails and the error is passed on.
  // The settings are cleared all the same, so no stale domain remains.
  machine.File(kResolv, "");
  ResolverSettings settings;
  settings.Domain = "stale";
  TextFile file;
  bool loaded = true;
  EXPECT_EQ(ReadResolver("C:\\VORN", &settings, &file, &loaded), ERROR_READ_FAULT);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(settings.Domain.empty());
  EXPECT_TRUE(machine.Exists(kResolv));
}

}  // namespace
