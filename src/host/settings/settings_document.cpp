/*
 * Reads a settings document into a Settings value and checks it against the limits of the dialogs
 * and of the machine's tables. ParseSettingsDocument has the text parsed into a tree of nodes,
 * then hands each top-level table to its own Read function, which uses the shared SchemaReader to
 * check kinds, ranges and unknown keys. Errors are gathered rather than ending the run at the
 * first one, and they reach the result only through SchemaReader::Finish. Any error empties the
 * settings, so a half-read document is not passed on. CheckAgainstMachine is a separate, later
 * step, as it needs the machine's current settings, and it finds its error positions through the
 * places noted while reading.
 */
#include "host/settings/settings_document.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/nls/nls.h"

namespace host::settings {

namespace {

using Kind = DocumentNode::Kind;

// The text limits of the dialogs' fields: a longer text would be cut where
// it is typed, so the dialog would keep another value than the document's.
constexpr std::size_t kAddressLimit = 19;
// Four digits, in step with the upper bound of 9999 that ReadInterfaces sets for an mtu written as
// a number.
constexpr std::size_t kMtuLimit = 4;
constexpr std::size_t kHostNameLimit = 63;
constexpr std::size_t kDomainLimit = 255;
constexpr std::size_t kNameServerLimit = 63;
constexpr std::size_t kNetbiosNameLimit = 16;
constexpr std::size_t kCommentLimit = 60;
constexpr std::size_t kRouteKindLimit = 9;
constexpr std::size_t kFamilyLimit = 9;

// For a node of kind Other the pointer may lead into node.otherName, so it is valid only as long
// as the node is and has to be used or copied before that.
const char* KindName(const DocumentNode& node) {
  switch (node.kind) {
    case Kind::Table: return "a table";
    case Kind::Array: return "a list";
    case Kind::String: return "a text";
    case Kind::Integer: return "a whole number";
    case Kind::Boolean: return "true or false";
    case Kind::Other: break;
  }
  return node.otherName.empty() ? "another kind of value" : node.otherName.c_str();
}

// UTF-8 to the machine's code page; false when a character has no bytes there
// or the text is not UTF-8.
bool ToCodePage(std::string_view utf8, std::string* out) {
  // On failure out keeps what was converted up to the bad character, so a caller must not use it
  // after a false.
  out->clear();
  // Each round decodes one character: the lead byte gives the top bits and the number of bytes to
  // follow, and each of those adds six bits. For the bytes C3 A9, C3 leaves 3 with one byte to
  // follow, and (3 << 6) | 0x29 is 0xE9.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    int more = 0;
    if (byte < 0x80) {
      c = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      c = byte & 0x1F;
      more = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      c = byte & 0x0F;
      more = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      c = byte & 0x07;
      more = 3;
    } else
      return false;
    for (int k = 1; k <= more; ++k) {
      // A text that ends in the middle of a character is refused here, before the byte past its
      // end would be read.
      if (i + k >= utf8.size()) return false;
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      // A following byte must have the form 10xxxxxx; otherwise the sequence is broken and the
      // whole text is refused.
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    i += 1 + more;
    if (c < 0x80) {
      *out += static_cast<char>(c);
      // ASCII has been copied as it is and needs no lookup in the code page.
      continue;
    }
    std::string bytes = nls::FromWide(c);
    // An empty conversion is taken as a character the code page lacks. Going on would drop the
    // character silently from the value.
    if (bytes.empty()) return false;
    *out += bytes;
  }
  return true;
}

// Carries the checks that the Read functions share. Its value readers report their own errors and
// return an empty value, so a caller need not report again, only cope with the gap. It keeps
// references to the file name and the result, and both must outlive it.
class SchemaReader {
 public:
  SchemaReader(const std::string& fileName, DocumentResult& result) : fileName_(fileName), result_(result) {}

  void Error(const Place& place, const std::string& what) { errors_.push_back({place, what}); }

  // The errors in the order of the document (tables are read in the order of their names).
  void Finish() {
    std::stable_sort(errors_.begin(), errors_.end(), [](const auto& a, const auto& b) {
      return std::pair(a.first.line, a.first.column) < std::pair(b.first.line, b.first.column);
    });
    for (const auto& [place, what] : errors_)
      result_.errors.push_back(fileName_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
                               ": " + what);
  }

  // Calls read for each member; a key it does not know is an error that
  // lists the keys it knows.
  void Members(const DocumentNode& table, const std::string& where, const std::vector<std::string>& known,
               const std::function<void(const std::string&, const DocumentNode&)>& read) {
    // After an unknown key the loop goes on, so one run reports every unknown key of the table as
    // well as the errors in its known ones.
    for (const auto& [key, value] : table.members) {
      bool isKnown = false;
      for (const std::string& k : known) isKnown = isKnown || k == key;
      if (!isKnown) {
        std::string list;
        for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
        // Points at the key itself, since the key is what is wrong here; the errors about a value
        // use the place of the value.
        Error(value.keyPlace, "unknown key \"" + key + "\"" + (where.empty() ? "" : " in " + where) +
                                  " (the keys here are " + list + ")");
        continue;
      }
      read(key, value);
    }
  }

  // A false means that the error has been recorded already; callers just leave the value out.
  bool Expect(const DocumentNode& node, Kind kind, const std::string& key, const char* what) {
    if (node.kind == kind) return true;
    Error(node.place, key + " must be " + what + ", not " + KindName(node));
    return false;
  }

  std::optional<bool> Boolean(const DocumentNode& node, const std::string& key) {
    if (!Expect(node, Kind::Boolean, key, "true or false")) return std::nullopt;
    return node.boolean;
  }

  // A text in the machine's code page, at most limit bytes there.
  std::optional<std::string> Text(const DocumentNode& node, const std::string& key, std::size_t limit) {
    if (!Expect(node, Kind::String, key, "a text")) return std::nullopt;
    std::string bytes;
    // The conversion comes before the length test because the limit counts bytes in the code page.
    // A letter that takes two bytes in UTF-8 may take only one there, so testing the UTF-8 text
    // could refuse a value that fits.
    if (!ToCodePage(node.text, &bytes)) {
      Error(node.place, key + " holds a character that the machine's code page does not have");
      return std::nullopt;
    }
    if (bytes.size() > limit) {
      Error(node.place,
            key + " is longer than the " + std::to_string(limit) + " characters its field in the dialog takes");
      return std::nullopt;
    }
    return bytes;
  }

  // A whole number from low to high, kept as decimal text.
  std::optional<std::string> Number(const DocumentNode& node, const std::string& key, long long low, long long high) {
    if (!Expect(node, Kind::Integer, key, "a whole number")) return std::nullopt;
    // Both bounds are allowed values: with 0 and 15, 15 passes and 16 is an error.
    if (node.integer < low || node.integer > high) {
      Error(node.place, key + " must be from " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return std::to_string(node.integer);
  }

  // state = "present" (the default) or "absent".
  bool Absent(const DocumentNode& node, const std::string& key) {
    // A value that is wrong counts as present, but its error makes the whole document fail, so the
    // entry is not acted on.
    if (!Expect(node, Kind::String, key, "a text")) return false;
    if (node.text == "absent") return true;
    if (node.text != "present") Error(node.place, key + " must be \"present\" or \"absent\"");
    return false;
  }

  // Keeps the place under the dotted key that CheckAgainstMachine later looks up; noting a key
  // again replaces its earlier place.
  void Note(const std::string& key, const Place& place) { result_.settings.places[key] = place; }

 private:
  const std::string& fileName_;
  DocumentResult& result_;
  // Filled while reading and written to the result by Finish; without that call the errors would
  // be lost.
  std::vector<std::pair<Place, std::string>> errors_;
};

void ReadSockets(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Table, "sockets", "a table")) return;
  r.Members(node, "[sockets]", {"local", "tcpip", "netbios", "netbios-over-tcpip"},
            [&](const std::string& key, const DocumentNode& value) {
              // A value of the wrong kind leaves the flag empty, which by itself would look like a
              // key not given. The recorded error is what tells the two apart.
              std::optional<bool> flag = r.Boolean(value, key);
              r.Note("sockets." + key, value.place);
              if (key == "local") s.localSockets = flag;
              if (key == "tcpip") s.tcpipSockets = flag;
              if (key == "netbios") s.netbiosSockets = flag;
              if (key == "netbios-over-tcpip") s.netbiosOverTcpip = flag;
            });
}

void ReadInterfaces(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Array, "interfaces", "a list of tables ([[interfaces]])")) return;
  // The adapter numbers met so far, to catch a second entry for the same adapter.
  std::set<int> adapters;
  for (const DocumentNode& item : node.items) {
    if (!r.Expect(item, Kind::Table, "an interface", "a table")) continue;
    InterfaceSettings entry;
    // adapterGiven says that the key was written, hasAdapter that its value could be used. A wrong
    // value such as 7 thus gets only its range error and not a second one saying that the adapter
    // is missing.
    bool hasAdapter = false, adapterGiven = false;
    const std::string prefix = "interfaces." + std::to_string(s.interfaces.size()) + ".";
    r.Members(item, "an interface",
              {"adapter", "enabled", "address", "netmask", "broadcast", "destination", "mtu", "metric", "bridge",
               "snap", "trailers", "ieee-802-3", "icmp-redirects", "canonical", "arp", "all-routes", "state"},
              [&](const std::string& key, const DocumentNode& value) {
                r.Note(prefix + key, value.place);
                if (key == "adapter") {
                  adapterGiven = true;
                  if (std::optional<std::string> n = r.Number(value, key, 0, kAdapters - 1)) {
                    // Number has let through only 0 to 3, so the conversion cannot fail.
                    entry.adapter = std::stoi(*n);
                    hasAdapter = true;
                    if (!adapters.insert(entry.adapter).second)
                      r.Error(value.place, "a second entry for adapter " + *n + " (one entry an adapter)");
                  }
                } else if (key == "state") {
                  // The key is in the list of known ones only to get this answer, which says what
                  // to write instead, rather than the general message about an unknown key.
                  r.Error(value.place, "an interface is never removed, only made inactive: write enabled = false");
                } else if (key == "mtu") {
                  // Accepts a text as well as a number, and both end up as text: 1500 and "1500"
                  // give the same value.
                  entry.mtu =
                      value.kind == Kind::String ? r.Text(value, key, kMtuLimit) : r.Number(value, key, 0, 9999);
                } else if (key == "metric") {
                  entry.metric = r.Number(value, key, 0, 15);
                } else if (key == "address" || key == "netmask" || key == "broadcast" || key == "destination") {
                  std::optional<std::string> text = r.Text(value, key, kAddressLimit);
                  if (key == "address") entry.address = text;
                  if (key == "netmask") entry.netmask = text;
                  if (key == "broadcast") entry.broadcast = text;
                  if (key == "destination") entry.destination = text;
                } else {
                  // Takes every known key not handled above as a flag. A new key of another kind
                  // needs its own branch before this one, or its value would be refused as not
                  // true or false.
                  std::optional<bool> flag = r.Boolean(value, key);
                  if (key == "enabled") entry.enabled = flag;
                  if (key == "bridge") entry.bridge = flag;
                  if (key == "snap") entry.snap = flag;
                  if (key == "trailers") entry.trailers = flag;
                  if (key == "ieee-802-3") entry.ieee8023 = flag;
                  if (key == "icmp-redirects") entry.icmpRedirects = flag;
                  if (key == "canonical") entry.canonical = flag;
                  if (key == "arp") entry.arp = flag;
                  if (key == "all-routes") entry.allRoutes = flag;
                }
              });
    if (!hasAdapter) {
      if (!adapterGiven) r.Error(item.place, "an interface needs its adapter (adapter = 0 to 3)");
      continue;
    }
    s.interfaces.push_back(entry);
  }
}

void ReadRoutes(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Array, "routes", "a list of tables ([[routes]])")) return;
  std::set<std::pair<std::string, std::string>> seen;
  for (const DocumentNode& item : node.items) {
    if (!r.Expect(item, Kind::Table, "a route", "a table")) continue;
    RouteSettings route;
    bool hasKind = false, kindGiven = false;
    // The number of routes stored so far is the index this one gets when it is stored, so the
    // first is noted as "routes.0.kind". CheckAgainstMachine builds the same key from the index.
    // An entry that is skipped leaves its number to the next one.
    const std::string prefix = "routes." + std::to_string(s.routes.size()) + ".";
    r.Members(item, "a route", {"kind", "destination", "router", "metric", "state"},
              [&](const std::string& key, const DocumentNode& value) {
                r.Note(prefix + key, value.place);
                if (key == "kind") {
                  kindGiven = true;
                  if (std::optional<std::string> kind = r.Text(value, key, kRouteKindLimit)) {
                    route.kind = *kind;
                    hasKind = true;
                  }
                } else if (key == "destination") {
                  // A destination that cannot be used becomes empty here; its error has been
                  // recorded by Text.
                  route.destination = r.Text(value, key, kAddressLimit).value_or("");
                } else if (key == "router") {
                  route.router = r.Text(value, key, kAddressLimit);
                } else if (key == "metric") {
                  route.metric = r.Number(value, key, 0, 15);
                } else if (key == "state") {
                  route.absent = r.Absent(value, key);
                }
              });
    if (!hasKind) {
      if (!kindGiven) r.Error(item.place, "a route needs its kind (default, net, subnet or host)");
      continue;
    }
    // The destination can be non-empty only if its key was read in this entry, so its place has
    // been noted and the lookup finds it.
    if (route.kind == "default" && !route.destination.empty())
      r.Error(s.places[prefix + "destination"], "a default route has no destination");
    // Kind and destination together identify a route, as they do in ChangesFor. Two entries for
    // the same net with different routers are therefore an error, and so is one to add and one to
    // remove the same route.
    if (!seen.insert({route.kind, route.destination}).second)
      r.Error(item.place, "a second entry for the " + route.kind + " route" +
                              (route.destination.empty() ? "" : " to " + route.destination));
    s.routes.push_back(route);
  }
}

void ReadNames(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Table, "names", "a table")) return;
  r.Members(node, "[names]", {"host-name", "domain", "name-servers"},
            [&](const std::string& key, const DocumentNode& value) {
              r.Note("names." + key, value.place);
              if (key == "host-name") s.hostName = r.Text(value, key, kHostNameLimit);
              if (key == "domain") s.domain = r.Text(value, key, kDomainLimit);
              if (key == "name-servers") {
                if (!r.Expect(value, Kind::Array, key, "a list of texts")) return;
                std::vector<std::string> servers;
                // A server that cannot be used is left out and the rest are still checked, so that
                // each wrong one gets its own error.
                for (const DocumentNode& item : value.items)
                  if (std::optional<std::string> server = r.Text(item, "a name server", kNameServerLimit))
                    servers.push_back(*server);
                // An empty list is stored as a list too: it asks for no name servers, while
                // leaving the key out asks for nothing.
                s.nameServers = servers;
              }
            });
}

void ReadAddresses(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Array, "addresses", "a list of tables ([[netbios.addresses]])")) return;
  std::set<std::string> seen;
  for (const DocumentNode& item : node.items) {
    if (!r.Expect(item, Kind::Table, "an address entry", "a table")) continue;
    NetbiosAddressSettings entry;
    // hasNumber and hasName say that the values could be used; identityGiven is cleared further
    // down if either key was not written at all.
    bool hasNumber = false, hasName = false, identityGiven = true;
    const std::string prefix = "netbios.addresses." + std::to_string(s.netbiosAddresses.size()) + ".";
    r.Members(
        item, "an address entry",
        {"name-number", "name", "broadcast-name", "ip-address", "ip-broadcast", "subnet-mask", "comment", "state"},
        [&](const std::string& key, const DocumentNode& value) {
          r.Note(prefix + key, value.place);
          if (key == "name-number") {
            if (std::optional<std::string> n = r.Number(value, key, 0, 15)) {
              entry.nameNumber = *n;
              hasNumber = true;
            }
          } else if (key == "name") {
            if (std::optional<std::string> name = r.Text(value, key, kNetbiosNameLimit)) {
              entry.name = *name;
              hasName = true;
            }
          } else if (key == "broadcast-name") {
            entry.broadcastName = r.Text(value, key, kNetbiosNameLimit);
          } else if (key == "comment") {
            entry.comment = r.Text(value, key, kCommentLimit);
          } else if (key == "state") {
            entry.absent = r.Absent(value, key);
          } else {
            // Only the three IP keys are left at this point, and they share one limit.
            std::optional<std::string> text = r.Text(value, key, kAddressLimit);
            if (key == "ip-address") entry.ipAddress = text;
            if (key == "ip-broadcast") entry.ipBroadcast = text;
            if (key == "subnet-mask") entry.subnetMask = text;
          }
        });
    // Looks at the keys as written, not at the values read, to tell a missing key from a wrong
    // one. With name-number = 20 and a name, only the range error is reported; with name-number =
    // 20 and no name, the message about the missing key follows as well.
    for (const char* key : {"name-number", "name"}) {
      bool given = false;
      for (const auto& member : item.members) given = given || member.first == key;
      identityGiven = identityGiven && given;
    }
    if (!hasNumber || !hasName) {
      if (identityGiven) continue;  // given, and wrong: said already
      r.Error(item.place, "an address entry needs its name-number (0 to 15) and its name");
      continue;
    }
    // Number and name are compared as the joined protocol address, so the same name under two
    // different numbers makes two entries.
    if (!seen.insert(entry.protocolAddress()).second)
      r.Error(item.place, "a second entry for the protocol address " + entry.protocolAddress());
    s.netbiosAddresses.push_back(entry);
  }
}

void ReadProtocolList(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Array, "protocol-list", "a list of tables ([[netbios.protocol-list]])")) return;
  std::set<std::pair<std::string, std::string>> seen;
  for (const DocumentNode& item : node.items) {
    if (!r.Expect(item, Kind::Table, "a protocol-list entry", "a table")) continue;
    ProtocolListSettings entry;
    bool hasType = false, typeGiven = false;
    const std::string prefix = "netbios.protocol-list." + std::to_string(s.protocolList.size()) + ".";
    r.Members(
        item, "a protocol-list entry", {"type", "address", "protocols", "state"},
        [&](const std::string& key, const DocumentNode& value) {
          r.Note(prefix + key, value.place);
          if (key == "type") {
            typeGiven = true;
            if (!r.Expect(value, Kind::String, key, "a text")) return;
            // The raw UTF-8 text can be compared and stored without conversion, because the four
            // accepted words are plain ASCII.
            if (value.text != "default" && value.text != "network" && value.text != "subnet" && value.text != "host") {
              r.Error(value.place, "type must be default, network, subnet or host");
              return;
            }
            entry.type = value.text;
            hasType = true;
          } else if (key == "address") {
            entry.address = r.Text(value, key, kAddressLimit).value_or("");
          } else if (key == "state") {
            entry.absent = r.Absent(value, key);
          } else if (key == "protocols") {
            if (!r.Expect(value, Kind::Array, key, "a list of tables")) return;
            std::vector<ProtocolAddress> protocols;
            for (const DocumentNode& p : value.items) {
              if (!r.Expect(p, Kind::Table, "a protocol address", "a table ({ family = ..., address = ... })"))
                continue;
              ProtocolAddress address;
              r.Members(p, "a protocol address", {"family", "address"},
                        [&](const std::string& k, const DocumentNode& v) {
                          if (k == "family") address.family = r.Text(v, k, kFamilyLimit).value_or("");
                          if (k == "address") address.address = r.Text(v, k, kAddressLimit).value_or("");
                        });
              // Also catches a family or address that was written but empty or unusable. The entry
              // is still stored, so that it counts towards the limit below.
              if (address.family.empty() || address.address.empty())
                r.Error(p.place, "a protocol address needs its family (nb or inet) and its address");
              protocols.push_back(address);
            }
            // Each stored protocol came from an item of the list, so with more than 15 of them
            // items[15], the 16th, is sure to exist. The error points there, at the first item
            // past the limit.
            if (protocols.size() > static_cast<std::size_t>(kTableSlots))
              r.Error(value.items[kTableSlots].place,
                      "more than 15 protocol addresses: the dialog would drop the rest");
            entry.protocols = protocols;
          }
        });
    if (!hasType) {
      if (!typeGiven) r.Error(item.place, "a protocol-list entry needs its type (default, network, subnet or host)");
      continue;
    }
    if (entry.type == "default" && !entry.address.empty())
      r.Error(s.places[prefix + "address"], "a default entry has no address");
    // An address may appear once under each type: a network and a host entry for the same address
    // are two different entries.
    if (!seen.insert({entry.type, entry.address}).second)
      r.Error(item.place, "a second entry for the " + entry.type + " entry" +
                              (entry.address.empty() ? "" : " of " + entry.address));
    s.protocolList.push_back(entry);
  }
}

void ReadNetbios(SchemaReader& r, const DocumentNode& node, Settings& s) {
  if (!r.Expect(node, Kind::Table, "netbios", "a table")) return;
  r.Members(node, "[netbios]", {"addresses", "protocol-list"}, [&](const std::string& key, const DocumentNode& value) {
    // No place is noted for the two lists themselves; their readers note the keys of each entry.
    if (key == "addresses") ReadAddresses(r, value, s);
    if (key == "protocol-list") ReadProtocolList(r, value, s);
  });
}

}  // namespace

DocumentResult ParseSettingsDocument(std::string_view text, DocumentFormat format, const std::string& fileName) {
  DocumentResult result;
  SchemaReader reader(fileName, result);
  TreeResult tree = ParseDocumentTree(text, format);
  if (!tree.error.empty()) {
    reader.Error(tree.errorPlace, tree.error);
    // Needed before this early return too, since the error would otherwise stay in the reader and
    // the result would look like an empty document without faults.
    reader.Finish();
    return result;
  }
  Settings& s = result.settings;
  // "read-only" and "problems" are what `show --json` adds; a document may hand them back.
  reader.Members(tree.root, "", {"sockets", "interfaces", "routes", "names", "netbios", "read-only", "problems"},
                 [&](const std::string& key, const DocumentNode& value) {
                   if (key == "sockets") ReadSockets(reader, value, s);
                   if (key == "interfaces") ReadInterfaces(reader, value, s);
                   if (key == "routes") ReadRoutes(reader, value, s);
                   if (key == "names") ReadNames(reader, value, s);
                   if (key == "netbios") ReadNetbios(reader, value, s);
                 });
  reader.Finish();
  // Comes after Finish, which is what puts the errors into the result. The reset drops everything,
  // the noted places included, so a caller cannot apply the part of a faulty document that
  // happened to be readable.
  if (!result.ok()) result.settings = Settings{};
  return result;
}

DocumentResult ReadSettingsDocument(const std::string& fileName) {
  // Opened as binary so that the parser gets the bytes of the file unchanged.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    DocumentResult result;
    result.errors.push_back(fileName + ": cannot be read");
    return result;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseSettingsDocument(text.str(), FormatOfFile(fileName), fileName);
}

namespace {

// The same form of position that SchemaReader::Finish writes, so messages from both steps look
// alike.
std::string PlaceText(const std::string& fileName, const Place& place) {
  return fileName + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": ";
}

}  // namespace

// Finds what a well-formed document asks for but this machine cannot take; the result is empty
// when there is nothing of the kind. It needs the places of the desired settings, so those must
// come from ParseSettingsDocument with their places intact.
std::vector<std::string> CheckAgainstMachine(const Settings& desired, const Settings& current,
                                             const std::string& fileName) {
  std::vector<std::string> errors;
  auto place = [&](const std::string& key) {
    auto it = desired.places.find(key);
    // A key without a noted place gives position 0:0 instead of failing.
    return PlaceText(fileName, it == desired.places.end() ? Place{} : it->second);
  };
  // A table keeps the machine's entries that the document does not remove,
  // then takes the document's new ones: the one that would be the 16th is
  // the error.
  auto check = [&](const auto& machineEntries, const auto& documentEntries, auto identity, const std::string& table,
                   const char* key, const char* what) {
    // The type is worked out from the identity function without running it, so front() is not
    // called and an empty list does no harm here.
    std::set<decltype(identity(documentEntries.front()))> kept;
    for (const auto& entry : machineEntries) kept.insert(identity(entry));
    // All removals are taken out before any entry is added, whatever their order in the document.
    // A new entry written above the one that makes room for it is therefore accepted.
    for (const auto& entry : documentEntries)
      if (entry.absent) kept.erase(identity(entry));
    for (std::size_t i = 0; i < documentEntries.size(); ++i) {
      const auto& entry = documentEntries[i];
      // insert reports false for an entry the machine already holds, which takes no new slot. With
      // 14 entries on the machine, one removed and three new ones, the set goes from 13 to 14, 15
      // and 16, and only the third new entry is an error. Each further new one would be an error
      // as well.
      if (!entry.absent && kept.insert(identity(entry)).second && kept.size() > kTableSlots)
        errors.push_back(place(table + "." + std::to_string(i) + "." + key) + what);
    }
  };
  if (!desired.routes.empty())
    check(
        current.routes, desired.routes, [](const RouteSettings& r) { return std::pair(r.kind, r.destination); },
        "routes", "kind", "one route more than the 15 the table holds (the route dialog would drop it)");
  if (!desired.netbiosAddresses.empty())
    check(
        current.netbiosAddresses, desired.netbiosAddresses,
        [](const NetbiosAddressSettings& a) { return a.protocolAddress(); }, "netbios.addresses", "name",
        "one address entry more than the 15 the table holds");
  if (!desired.protocolList.empty())
    check(
        current.protocolList, desired.protocolList,
        [](const ProtocolListSettings& p) { return std::pair(p.type, p.address); }, "netbios.protocol-list", "type",
        "one protocol-list entry more than the 15 the table holds");
  // Comparing an optional with false holds only if a value is there, so a document without the key
  // passes. So does one that says false on a machine where local sockets are off; only switching
  // them from on to off is refused.
  if (desired.localSockets == false && current.localSockets == true)
    errors.push_back(place("sockets.local") +
                     "local is read-only: every interactive run of the module switches local sockets on");
  return errors;
}

}  // namespace host::settings
