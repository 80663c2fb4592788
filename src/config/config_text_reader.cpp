// Reading QELCONFG.INI into the model. Not a general INI parser: it relies
// on the layout the writer produces (key lines in the written order, one
// line end after each line, no separator after a line's last value) and reads the text the
// way the socket layer has always read it, so that odd files give the same
// results they always gave. What it never does is write past a field or a
// table, or read past the end of the text.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "platform/nls/nls.h"

namespace {

// Which bytes are lead bytes in the current code page, read once per text
// from the national-language services: the reader looks at every byte, so
// it asks its own table rather than calling out for each one.
struct LeadBytes {
  bool lead[256] = {};
  bool any = false;  // false on a single-byte code page
  LeadBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) {
      lead[byte] = nls::IsLeadByte(static_cast<unsigned char>(byte));
      any = any || lead[byte];
    }
  }
  // 1 or 2, as nls::CharLength: a lead byte at the end of the text is 1.
  std::size_t CharLength(std::string_view text, std::size_t at) const {
    if (at >= text.size()) return 0;
    return any && lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
  }
};

// Blanks dropped, every line end turned into "//" (CR LF, and equally a
// lone LF or a lone CR, as editors on other systems leave them), a last line
// without a line end given one, and an empty section header with three line
// ends after the text, which ends the last section. The text ends at the
// first zero byte or Ctrl-Z (the end mark editors append); neither can be a
// trail byte of a double-byte character.
//
// The normalised text is at most two bytes for each byte read, a line end
// and the closing header: it lives in a buffer of that size, which is not
// cleared first (every byte the reader looks at is written).
constexpr std::size_t kNormalisedCapacity = 2 * kConfigFileReadLimit + 2 + 5;
using NormalisedBuffer = std::array<char, kNormalisedCapacity>;

std::string_view Normalise(std::string_view file, const LeadBytes& lead, NormalisedBuffer& buffer) {
  file = file.substr(0, std::min(file.size(), kConfigFileReadLimit));
  // Two byte searches: find_first_of with a set compares each byte with the
  // set by a call of its own.
  for (char end : {'\0', '\x1a'}) {
    if (file.empty()) break;
    if (const void* found = std::memchr(file.data(), end, file.size())) {
      file = file.substr(0, static_cast<std::size_t>(static_cast<const char*>(found) - file.data()));
    }
  }
  char* const text = buffer.data();
  std::size_t out = 0;
  bool lineEnded = true;
  if (!lead.any) {
    // A single-byte code page: each byte is a character. Blanks are dropped
    // by not advancing past them; line ends are rare and take the slow way.
    enum : unsigned char { kCopy, kBlank, kLineEnd };
    static constexpr auto kClass = [] {
      std::array<unsigned char, 256> table{};
      table[' '] = kBlank;
      table['\r'] = kLineEnd;
      table['\n'] = kLineEnd;
      return table;
    }();
    char* target = text;
    const char* from = file.data();
    const char* const end = from + file.size();
    for (; from < end; ++from) {
      // Eight bytes at a time up to the first that is a blank, a control
      // character or above 127 (most of the file is values and key names).
      // The test flags such bytes; a borrow can only flag bytes after a
      // flagged one, so the lowest flag is exact. The whole word is stored:
      // what lies past the clean bytes is written over next.
      while (end - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        const std::uint64_t flagged = ((word - 0x2121212121212121ull) | word) & 0x8080808080808080ull;
        std::memcpy(target + out, &word, 8);
        const int clean = flagged == 0 ? 8 : std::countr_zero(flagged) / 8;
        out += clean;
        from += clean;
        if (clean < 8) break;
      }
      if (from == end) break;
      const char c = *from;
      const unsigned char kind = kClass[static_cast<unsigned char>(c)];
      if (kind == kLineEnd) {
        if (c == '\r' && from + 1 < end && from[1] == '\n') ++from;
        target[out++] = '/';
        target[out++] = '/';
        continue;
      }
      target[out] = c;
      out += 1 - kind;
    }
    lineEnded = file.empty() || file.back() == '\r' || file.back() == '\n';
    file = {};  // nothing left for the double-byte loop below
  }
  for (std::size_t at = 0; at < file.size();) {
    if (lead.CharLength(file, at) == 2) {
      text[out++] = file[at++];
      text[out++] = file[at++];
      lineEnded = false;
      continue;
    }
    const char c = file[at++];
    lineEnded = c == '\r' || c == '\n';
    if (lineEnded) {
      if (c == '\r' && at < file.size() && file[at] == '\n') ++at;
      text[out++] = '/';
      text[out++] = '/';
    } else if (c != ' ') {
      text[out++] = c;
    }
  }
  if (!lineEnded) {
    text[out++] = '/';
    text[out++] = '/';
  }
  for (char c : std::string_view("[]///")) text[out++] = c;
  return std::string_view(text, out);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
  std::string_view text;
  const LeadBytes& lead;
  std::size_t at = 0;
  bool ranOff = false;  // a scan met the end of the text

  bool AtEnd() const { return at >= text.size(); }
  std::size_t Length() const { return lead.CharLength(text, at); }
  // The current character is the single-byte character c.
  bool Is(char c) const { return Length() == 1 && text[at] == c; }
  template <class Set>
  bool IsOneOf(const Set& set) const {
    return Length() == 1 && set.in[static_cast<unsigned char>(text[at])];
  }
  bool NextIs(char c) const {
    const std::size_t next = at + Length();
    return lead.CharLength(text, next) == 1 && text[next] == c;
  }
  void Step() { at += Length(); }
};

// Gathers the letters (and digits, where asked) up to the next "=" and moves
// past it. False at the end of the text.
bool ScanKey(Cursor& c, bool withDigits, std::string& key) {
  key.clear();
  while (!c.AtEnd()) {
    if (c.Is('=')) {
      c.Step();
      return true;
    }
    if (c.Length() == 1) {
      const char ch = c.text[c.at];
      if (IsLetter(ch) || (withDigits && IsDigit(ch))) key += ch;
    }
    c.Step();
  }
  c.ranOff = true;
  return false;
}

// The letters up to the next "/", which is passed.
bool ScanWord(Cursor& c, std::string& word) {
  word.clear();
  while (!c.AtEnd()) {
    if (c.Is('/')) {
      c.Step();
      return true;
    }
    if (c.Length() == 1 && IsLetter(c.text[c.at])) word += c.text[c.at];
    c.Step();
  }
  c.ranOff = true;
  return false;
}

// The single-byte characters that end a value, as a table: the scan asks
// for every character of every value.
struct Terminators {
  std::array<bool, 256> in{};
  constexpr explicit Terminators(std::string_view set) {
    for (char c : set) in[static_cast<unsigned char>(c)] = true;
  }
};
constexpr Terminators kListEnds(",/");
constexpr Terminators kCommentEnds(":/");
constexpr Terminators kPlistEnds(",:/[]");
constexpr std::size_t kValueScan = 20;
constexpr std::size_t kCommentScan = 170;

// The values of a list line, until the current character is "/". A value
// ends at a terminator or after scanLimit bytes; the character after it is
// passed either way. store(index, value, passed) gets each value in turn.
template <class Store>
bool ScanList(Cursor& c, const Terminators& terminators, std::size_t scanLimit, Store store) {
  for (int index = 0;; ++index) {
    if (c.AtEnd()) break;
    if (c.Is('/')) return true;
    // A value is a run of the normalised text: it is stored from there.
    const std::size_t start = c.at;
    if (!c.lead.any) {
      // Single-byte code page: every character is one byte.
      const std::size_t limit = std::min(c.text.size(), start + scanLimit);
      while (c.at < limit && !terminators.in[static_cast<unsigned char>(c.text[c.at])]) ++c.at;
    } else {
      while (!c.AtEnd() && !c.IsOneOf(terminators) && c.at - start < scanLimit) c.Step();
    }
    if (c.AtEnd()) break;
    const std::string_view value(c.text.data() + start, c.at - start);
    const char passed = c.Length() == 1 ? c.text[c.at] : '\0';
    c.Step();
    store(index, value, passed);
  }
  c.ranOff = true;
  return false;
}

// Plain list values: value i to field(slot i); what lies beyond the table is
// dropped.
template <class Entry, class Field>
bool ScanColumn(Cursor& c, Entry (&entries)[kTableSlots], Field field) {
  return ScanList(c, kListEnds, kValueScan, [&](int i, std::string_view value, char) {
    if (i < kTableSlots) field(entries[i], value);
  });
}

void ReadControl(Cursor& c, ConfigModel& model, int& matches) {
  std::string key;
  std::string word;
  for (int pass = 0; pass < 3; ++pass) {
    if (!ScanKey(c, false, key)) return;
    Flag* field = nullptr;
    if (key == "LocalIPC") field = &model.Control.LocalIPC;
    if (key == "INETAccess") field = &model.Control.INETAccess;
    if (key == "NETBIOSAccess") field = &model.Control.NETBIOSAccess;
    if (field == nullptr) continue;
    ++matches;
    if (!ScanWord(c, word)) return;
    if (word == "NO") *field = 0;
    if (word == "YES") *field = 1;
  }
}

void ReadInterfaces(Cursor& c, ConfigModel& model) {
  auto& slots = model.Interfaces.Entries;
  std::string key;
  for (int pass = 0; pass < 17; ++pass) {
    if (!ScanKey(c, true, key)) return;
    bool ok = true;
    auto text = [&](BoundedText<20> InterfaceEntry::*member) {
      ok = ScanColumn(c, slots, [member](InterfaceEntry& e, std::string_view v) { (e.*member).assign(v); });
    };
    auto flag = [&](Flag InterfaceEntry::*member) {
      ok = ScanColumn(c, slots, [member](InterfaceEntry& e, std::string_view v) { e.*member = v == "YES"; });
    };
    if (key == "Interface") {
      model.InterfaceCount = 0;
      ok = ScanColumn(c, slots, [&](InterfaceEntry& e, std::string_view v) {
        e.InUse = 1;
        model.InterfacesConfigured = 1;
        e.Interface.assign(v);
        ++model.InterfaceCount;
      });
    } else if (key == "Address") {
      text(&InterfaceEntry::Address);
    } else if (key == "Netmask") {
      text(&InterfaceEntry::Netmask);
    } else if (key == "Brdcast") {
      text(&InterfaceEntry::Brdcast);
    } else if (key == "Dest") {
      text(&InterfaceEntry::Dest);
    } else if (key == "Metric") {
      ok = ScanColumn(c, slots, [](InterfaceEntry& e, std::string_view v) { e.Metric.assign(v); });
    } else if (key == "Mtu") {
      ok = ScanColumn(c, slots, [](InterfaceEntry& e, std::string_view v) { e.Mtu.assign(v); });
    } else if (key == "Enable") {
      ok = ScanColumn(c, slots, [](InterfaceEntry& e, std::string_view v) { e.Enable = v == "UP"; });
    } else if (key == "Trailers") {
      flag(&InterfaceEntry::Trailers);
    } else if (key == "Arp") {
      flag(&InterfaceEntry::Arp);
    } else if (key == "Bridge") {
      flag(&InterfaceEntry::Bridge);
    } else if (key == "Snap") {
      flag(&InterfaceEntry::Snap);
    } else if (key == "Allrs") {
      flag(&InterfaceEntry::Allrs);
    } else if (key == "8023") {
      flag(&InterfaceEntry::Ieee8023);
    } else if (key == "Icmpred") {
      flag(&InterfaceEntry::Icmpred);
    } else if (key == "Canonical") {
      flag(&InterfaceEntry::Canonical);
      return;
    }
    if (!ok) return;
  }
}

void ReadRoutes(Cursor& c, ConfigModel& model) {
  auto& slots = model.Routes.Entries;
  std::string key;
  for (int pass = 0; pass < 5; ++pass) {
    if (!ScanKey(c, false, key)) return;
    bool ok = true;
    if (key == "Type") {
      model.RouteCount = 0;
      ok = ScanColumn(c, slots, [&](RouteEntry& e, std::string_view v) {
        e.InUse = 1;
        model.RoutesConfigured = 1;
        e.Type.assign(v);
        ++model.RouteCount;
      });
    } else if (key == "Action") {
      ok = ScanColumn(c, slots, [](RouteEntry& e, std::string_view v) { e.Action = v == "add"; });
    } else if (key == "Dest") {
      ok = ScanColumn(c, slots, [](RouteEntry& e, std::string_view v) { e.Dest.assign(v); });
    } else if (key == "Router") {
      ok = ScanColumn(c, slots, [](RouteEntry& e, std::string_view v) { e.Router.assign(v); });
    } else if (key == "Metric") {
      ScanColumn(c, slots, [](RouteEntry& e, std::string_view v) { e.Metric.assign(v); });
      return;
    }
    if (!ok) return;
  }
}

void ReadPaddr(Cursor& c, ConfigModel& model) {
  auto& slots = model.Netbios.Addresses.Entries;
  std::string key;
  for (int passes = 1;; ++passes) {
    if (!ScanKey(c, false, key)) return;
    bool ok = true;
    if (key == "Af") {
      ok = ScanColumn(c, slots, [&](AddressEntry& e, std::string_view v) {
        model.AddressingActive = 1;
        e.InUse = 1;
        e.PaddrAf.assign(v);
      });
    } else if (key == "Paddr") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.Paddr.assign(v); });
    } else if (key == "Bcast") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.PaddrBcast.assign(v); });
    } else if (key == "Agn") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) {
        if (v == "YES") e.Agn = 1;
      });
    } else if (key == "Aaf") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.Aaf.assign(v); });
    }
    if (!ok) return;
    if (passes >= 4 && c.NextIs('[')) return;
  }
}

std::string UnderscoresAsBlanks(std::string_view text) {
  std::string result(text);
  for (std::size_t at = 0; at < result.size(); at += nls::CharLength(result, at)) {
    if (nls::CharLength(result, at) == 1 && result[at] == '_') result[at] = ' ';
  }
  return result;
}

void ReadUaddr(Cursor& c, ConfigModel& model) {
  auto& slots = model.Netbios.Addresses.Entries;
  std::string key;
  bool uaddrRead = false;
  for (int passes = 1;; ++passes) {
    if (!ScanKey(c, false, key)) return;
    bool ok = true;
    if (key == "Af") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.UaddrAf.assign(v); });
    } else if (key == "Uaddr") {
      uaddrRead = true;
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.Uaddr.assign(v); });
    } else if (key == "Bcast") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.UaddrBcast.assign(v); });
    } else if (key == "Smask") {
      ok = ScanColumn(c, slots, [](AddressEntry& e, std::string_view v) { e.Smask.assign(v); });
    } else if (key == "Comments") {
      ok = ScanList(c, kCommentEnds, kCommentScan, [&](int i, std::string_view v, char) {
        if (i < kTableSlots) slots[i].Comments.assign(UnderscoresAsBlanks(v));
      });
    }
    if (!ok) return;
    if ((passes >= 3 || uaddrRead) && c.NextIs('[')) return;
  }
}

void ReadProtocolList(Cursor& c, ConfigModel& model) {
  auto& slots = model.Netbios.ProtocolList.Entries;
  std::string key;
  // Af and Uaddr values skip the type-D entries, which take none.
  auto skippingDefault = [&](BoundedText<10> ProtocolListEntry::*af, BoundedText<20> ProtocolListEntry::*uaddr) {
    int slot = 0;
    return ScanList(c, kListEnds, kValueScan, [&](int, std::string_view v, char) {
      while (slot < kTableSlots && slots[slot].TypeD == 1) ++slot;
      if (slot < kTableSlots) {
        if (af) (slots[slot].*af).assign(v);
        if (uaddr) (slots[slot].*uaddr).assign(v);
      }
      ++slot;
    });
  };
  for (int pass = 0; pass < 4; ++pass) {
    if (!ScanKey(c, false, key)) return;
    bool ok = true;
    if (key == "Type") {
      ok = ScanColumn(c, slots, [&](ProtocolListEntry& e, std::string_view v) {
        e.InUse = 1;
        const char first = v.empty() ? '\0' : v[0];
        if (first == 'D') {
          e.TypeD = 1;
          model.DefaultListPresent = 1;
        }
        if (first == 'N') e.TypeN = 1;
        if (first == 'H') e.TypeH = 1;
        if (first == 'S') e.TypeS = 1;
      });
    } else if (key == "Af") {
      ok = skippingDefault(&ProtocolListEntry::Af, nullptr);
    } else if (key == "Uaddr") {
      ok = skippingDefault(nullptr, &ProtocolListEntry::Uaddr);
    } else if (key == "Plist") {
      // Values alternate between an element's Af and its Addr; ":" starts
      // the next entry's list.
      int slot = 0;
      int element = 0;
      bool addrNext = false;
      ScanList(c, kPlistEnds, kValueScan, [&](int, std::string_view v, char passed) {
        if (slot < kTableSlots && element < kTableSlots) {
          PlistElement& target = slots[slot].Plist[element];
          if (addrNext) {
            target.Addr.assign(v);
          } else {
            target.Af.assign(v);
          }
        }
        if (addrNext) ++element;
        addrNext = !addrNext;
        if (passed == ':') {
          ++slot;
          element = 0;
          addrNext = false;
        }
      });
      return;
    }
    if (!ok) return;
  }
}

}  // namespace

USHORT ParseConfigText(std::string_view fileText, ConfigModel& model) {
  const LeadBytes lead;
  NormalisedBuffer buffer;
  Cursor c{Normalise(fileText, lead, buffer), lead};
  int controlMatches = 0;
  int addressHeaders = 0;
  while (!c.AtEnd() && !c.ranOff) {
    if (c.Is('[')) {
      c.Step();
      std::string name;
      while (!c.AtEnd() && !c.Is(']')) {
        name.append(c.text, c.at, c.Length());
        c.Step();
      }
      if (c.AtEnd()) {
        c.ranOff = true;
        break;
      }
      c.Step();
      if (name == "CONTROL") {
        ReadControl(c, model, controlMatches);
      } else if (name == "IFCONFIG") {
        ReadInterfaces(c, model);
      } else if (name == "ROUTE") {
        ReadRoutes(c, model);
      } else if (name == "QELPADDR") {
        ++addressHeaders;
        ReadPaddr(c, model);
      } else if (name == "QELUADDR") {
        ++addressHeaders;
        ReadUaddr(c, model);
      } else if (name == "QELPLIST") {
        ReadProtocolList(c, model);
      }
      if (c.ranOff) break;
    }
    c.Step();
  }
  const bool controlIncomplete = controlMatches == 1 || controlMatches == 2;
  if (controlIncomplete || addressHeaders == 1 || c.ranOff) return 100;
  return 0;
}
