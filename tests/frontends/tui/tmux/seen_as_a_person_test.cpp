// The terminal front end as a person sees it, read from plain captures
// (capture-pane without attributes: no colour, as on a monochrome terminal
// or in a screen capture): the key line names what Enter does, F1 without a
// help library says so, the focused control and empty fields show without
// colour, and a help window or message box leaves no stray frame edges of
// the dialogs beneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal_fixture.h"

namespace tuitest {
namespace {

namespace fs = std::filesystem;

// A screen line as cells (one character each; the front end draws only
// single-width characters).
std::u32string Cells(const std::string& line) {
  std::u32string cells;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length && i + k < line.size(); ++k) c = (c << 6) | (line[i + k] & 0x3F);
    cells.push_back(c);
    i += length;
  }
  return cells;
}

bool IsCorner(char32_t c) { return c == U'┌' || c == U'┐' || c == U'└' || c == U'┘'; }

// The frame around the line holding title: the window a person looks at.
struct Frame {
  int top = -1, bottom = -1, left = -1, right = -1;
};

Frame FrameOf(const std::vector<std::u32string>& screen, const std::string& title) {
  const std::u32string wanted = Cells(title);
  Frame f;
  for (int row = 0; row < static_cast<int>(screen.size()); ++row) {
    const std::size_t at = screen[row].find(wanted);
    if (at == std::u32string::npos) continue;
    const std::size_t left = screen[row].rfind(U'┌', at);
    const std::size_t right = screen[row].find(U'┐', at);
    if (left == std::u32string::npos || right == std::u32string::npos) continue;
    f.top = row;
    f.left = static_cast<int>(left);
    f.right = static_cast<int>(right);
    for (int below = row + 1; below < static_cast<int>(screen.size()); ++below) {
      if (static_cast<int>(screen[below].size()) > f.left && screen[below][f.left] == U'└') {
        f.bottom = below;
        break;
      }
    }
    return f;
  }
  return f;
}

// Pieces of other frames running alongside the window's frame, one or two
// cells outside it: vertical lines or corners beside its sides, horizontal
// lines or corners above and below it. (A frame that merely goes on from
// the window's edge, in the same line, is no stray piece.)
std::vector<std::string> StrayEdges(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<std::u32string> screen;
  for (const std::string& line : lines) screen.push_back(Cells(line));
  const Frame f = FrameOf(screen, title);
  if (f.top < 0 || f.bottom < 0) return {"no window titled " + title};
  auto at = [&](int row, int column) -> char32_t {
    if (row < 0 || row >= static_cast<int>(screen.size()) || column < 0) return U' ';
    return column < static_cast<int>(screen[row].size()) ? screen[row][column] : U' ';
  };
  std::vector<std::string> stray;
  for (int row = f.top; row <= f.bottom; ++row) {
    for (int column : {f.left - 1, f.left - 2, f.right + 1, f.right + 2}) {
      const char32_t c = at(row, column);
      if (c == U'│' || IsCorner(c)) stray.push_back("row " + std::to_string(row) + " column " + std::to_string(column));
    }
  }
  for (int row : {f.top - 1, f.top - 2, f.bottom + 1, f.bottom + 2}) {
    for (int column = f.left; column <= f.right; ++column) {
      const char32_t c = at(row, column);
      if (c == U'─' || IsCorner(c)) stray.push_back("row " + std::to_string(row) + " column " + std::to_string(column));
    }
  }
  return stray;
}

#define NO_STRAY_EDGES(title)                                                   \
  do {                                                                          \
    const std::vector<std::string> stray = StrayEdges(terminal.Lines(), title); \
    EXPECT_TRUE(stray.empty()) << stray.front() << "\n" << terminal.Screen();   \
  } while (false)

// Esc, dialog by dialog, each time until the next screen shows: the
// dialog that comes back (by its title), and at last the end of kade.
#define ESCAPE_TO_THE_END(...)                                                        \
  do {                                                                                \
    for (const char* next : std::vector<const char*>{__VA_ARGS__, "kade exited 0"}) { \
      terminal.Keys({"Escape"});                                                      \
      SEE(next);                                                                      \
    }                                                                                 \
  } while (false)

TEST_F(TerminalTest, TheKeyLineNamesTheButtonEnterPresses) {
  terminal.Start(KadeCommand(work.Machine("keys"), {}));
  SEE("Socket Access Configuration", "Enter OK ");
  terminal.Keys({"Down", "Down", "M-c"});
  SEE("TCP/IP Settings", "Enter Open ");  // the hub's own default button
  terminal.Keys({"Tab"});                 // to Open itself
  SEE("»[ Open ]");
  terminal.Keys({"Tab"});
  SEE("»[ Close ]", "Enter Close ");  // on a button, Enter presses that one
  ESCAPE_TO_THE_END("Socket Access Configuration");
}

TEST_F(TerminalTest, F1WithoutAHelpLibrarySaysThatNoHelpIsInstalled) {
  const fs::path machine = work.Machine("no-help");
  fs::remove(machine / "C/KADE/KADEHELP.HLP");
  terminal.Start(KadeCommand(machine, {}));
  SEE("Socket Access Configuration", "F1 Help");
  terminal.Keys({"F1"});
  SEE("No help is installed");
  GONE("Tab Next");
  terminal.Keys({"Tab"});  // the next key brings the keys back
  SEE("Tab Next");
  GONE("No help is installed");
  terminal.Keys({"Escape"});
  SEE("kade exited 0");
}

TEST_F(TerminalTest, TheFocusAndEmptyFieldsShowWithoutColour) {
  terminal.Start(KadeCommand(work.Machine("focus"), {}));
  // The first choice has the focus; the marker moves with the arrows.
  SEE("│»( ) Adapters and protocols");
  terminal.Keys({"Down", "Down"});
  SEE("│»(•) TCP/IP socket access", "│ ( ) Adapters and protocols");
  terminal.Keys({"M-c"});
  SEE("TCP/IP Settings");
  terminal.Keys({"Enter"});

  // Empty fields show their cells; the focused one has the marker and the
  // cursor, which follows what is typed.
  SEE("TCP/IP Interfaces", "IP address:     ____________________   Netmask:     ____________________",
      "Broadcast:      ____________________   Destination: ____________________");
  terminal.Keys({"M-v", "M-i"});
  SEE("IP address:    »____________________");
  terminal.Type("10.1");
  SEE("IP address:    »10.1________________");
  const std::vector<std::string> lines = terminal.Lines();
  int row = 0;
  while (row < static_cast<int>(lines.size()) && lines[row].find("IP address:") == std::string::npos) ++row;
  const std::size_t field = Cells(lines[row]).find(U'»') + 1;
  // The cursor comes with the screen's next update: wait for it.
  const std::string cursor = std::to_string(field + 4) + "," + std::to_string(row) + ",1";
  EXPECT_TRUE(terminal.WaitFor([&](const std::string&) {
    return terminal.Pane("#{cursor_x},#{cursor_y},#{cursor_flag}") == cursor;
  })) << terminal.Pane("#{cursor_x},#{cursor_y},#{cursor_flag}")
      << " instead of " << cursor;
  // Only one control is marked.
  std::size_t markers = 0;
  for (const std::string& line : lines) {
    for (char32_t c : Cells(line)) markers += c == U'»';
  }
  EXPECT_EQ(markers, 1u) << terminal.Screen();
  ESCAPE_TO_THE_END("TCP/IP Settings", "Socket Access Configuration");
}

TEST_F(TerminalTest, HelpWindowsAndMessageBoxesLeaveNoStrayFrameEdges) {
  terminal.Start(KadeCommand(work.Machine("edges"), {}));
  SEE("Socket Access Configuration");
  terminal.Keys({"Down", "Down", "M-c"});
  SEE("TCP/IP Settings");
  terminal.Keys({"Enter"});

  // Help over the interface dialog, which is one row taller.
  SEE("TCP/IP Interfaces", "[ Set  ]");
  terminal.Keys({"F1"});
  SEE("Esc Close help", "This dialog sets the TCP/IP interface");
  NO_STRAY_EDGES("TCP/IP Interfaces");
  terminal.Keys({"Escape"});
  GONE("Esc Close help");
  terminal.Keys({"Escape"});

  // Help over the name resolution dialog, which is one column wider each side.
  SEE("TCP/IP Settings");
  terminal.Keys({"M-h", "Enter"});
  SEE("Host Name and Name Servers", "[ Add after ]");
  terminal.Keys({"F1"});
  SEE("Esc Close help", "This dialog sets how this system is named");
  NO_STRAY_EDGES("Host Name and Name Servers");
  terminal.Keys({"Escape"});
  GONE("Esc Close help");

  // A message box over the name server dialog, two columns narrower than
  // it: letters where an address belongs, told in our words.
  terminal.Keys({"M-a"});
  SEE("Add Name Server", "Name server address");
  terminal.Type("abc");
  terminal.Keys({"Enter"});
  SEE("This is not an IP address: it has no dot between its", "digits only", "»[ OK ]");
  NO_STRAY_EDGES("Socket/KADE Configuration - Error");
  terminal.Keys({"Enter"});
  SEE("Add Name Server");
  // And help over that dialog.
  terminal.Keys({"F1"});
  SEE("Esc Close help", "Type the IP address of a DNS name server");
  NO_STRAY_EDGES("Name Server");
  terminal.Keys({"Escape"});
  GONE("Esc Close help");
  terminal.Keys({"Escape"});
  GONE("Add Name Server");
  ESCAPE_TO_THE_END("TCP/IP Settings", "Socket Access Configuration");
}

}  // namespace
}  // namespace tuitest
