/*
 * Turns a Settings value into document text. SettingsJson builds one ordered JSON tree and both
 * writers start from it: FormatJson adds the read-only list and dumps it, while FormatToml walks
 * it twice, first for the plain keys at the top and then for the tables. Machine texts are
 * converted while the tree is built, using the mounted machine's code page, so the machine has to
 * stay mounted until the call returns.
 */
#include "host/settings/settings_text.h"

#include <cstdio>

#include "host/report/code_page_text.h"

namespace host::settings {

namespace {

using Json = nlohmann::ordered_json;

// A number the module keeps as text is written as a number when it is one
// as the document would write it, else as the text it is.
Json NumberOrText(const std::string& text) {
  // Nine digits stay below 2^31, so stol cannot overflow even where long has 32 bits. "1500"
  // becomes the number 1500; "007", "-1", an empty text and "1234567890" stay strings, so no
  // character of them is lost.
  const bool digits = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos &&
                      (text == "0" || text[0] != '0');
  if (digits) return std::stol(text);
  return MachineTextToUtf8(text);
}

// An unset optional leaves no key at all, which keeps "not set" apart from an empty text or false.
void Put(Json& json, const char* key, const std::optional<std::string>& text) {
  if (text) json[key] = MachineTextToUtf8(*text);
}
void Put(Json& json, const char* key, const std::optional<bool>& flag) {
  if (flag) json[key] = *flag;
}
void PutNumber(Json& json, const char* key, const std::optional<std::string>& text) {
  if (text) json[key] = NumberOrText(*text);
}

std::string TomlString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // the < 0x20 test; as unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else
      out += c;
  }
  return out + "\"";
}

std::string TomlValue(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_string()) return TomlString(value.get<std::string>());
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + TomlValue(value[i]);
    return out + "]";
  }
  // Inline tables stay on one line. Keys go out unquoted, which holds as long as SettingsJson uses
  // only letters, digits and hyphens in them.
  if (value.is_object()) {
    std::string out = "{ ";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      out += (first ? "" : ", ") + key + " = " + TomlValue(member);
      first = false;
    }
    return out + " }";
  }
  // Reached only by null or a fraction, neither of which SettingsJson stores.
  return "\"\"";
}

const char* ReadOnlyNote(const std::string& path) {
  if (path == "sockets.local") return "  # read-only: every interactive run of the module switches local sockets on";
  return "";
}

// The plain keys of a table (not its tables and lists of tables).
void TomlKeys(const Json& table, const std::string& path, std::string& out) {
  for (const auto& [key, value] : table.items()) {
    // "protocols" counts as a plain key and is written inline, because TomlTables does not descend
    // into the items of a list and would lose it. An empty list is plain too: it has no item to
    // carry a [[...]] header, so it becomes "routes = []".
    const bool tables =
        value.is_object() || (value.is_array() && !value.empty() && value[0].is_object() && key != "protocols");
    if (tables) continue;
    out += key + " = " + TomlValue(value) + ReadOnlyNote(path + "." + key) + "\n";
  }
}

void TomlTables(const Json& table, const std::string& path, std::string& out) {
  for (const auto& [key, value] : table.items()) {
    const std::string name = path.empty() ? key : path + "." + key;
    if (value.is_object()) {
      // The same test as in TomlKeys, and the two must agree. When both netbios lists have entries
      // there is no plain key, so [netbios] is left out and only the [[netbios.addresses]] style
      // headers appear.
      bool hasKeys = false;
      for (const auto& member : value.items())
        hasKeys =
            hasKeys || !(member.value().is_object() || (member.value().is_array() && !member.value().empty() &&
                                                        member.value()[0].is_object() && member.key() != "protocols"));
      if (hasKeys) {
        out += "\n[" + name + "]\n";
        TomlKeys(value, name, out);
      }
      TomlTables(value, name, out);
    } else if (value.is_array() && !value.empty() && value[0].is_object() && key != "protocols") {
      for (const Json& item : value) {
        out += "\n[[" + name + "]]\n";
        TomlKeys(item, name, out);
      }
    }
  }
}

}  // namespace

// Insertion order is the order of the output. Empty sockets and names are dropped, but interfaces,
// routes and both netbios lists are written even when empty.
nlohmann::ordered_json SettingsJson(const Settings& s) {
  Json doc = Json::object();
  Json sockets = Json::object();
  Put(sockets, "local", s.localSockets);
  Put(sockets, "tcpip", s.tcpipSockets);
  Put(sockets, "netbios", s.netbiosSockets);
  Put(sockets, "netbios-over-tcpip", s.netbiosOverTcpip);
  if (!sockets.empty()) doc["sockets"] = sockets;

  Json interfaces = Json::array();
  for (const InterfaceSettings& e : s.interfaces) {
    Json j = Json::object();
    j["adapter"] = e.adapter;
    Put(j, "enabled", e.enabled);
    Put(j, "address", e.address);
    Put(j, "netmask", e.netmask);
    Put(j, "broadcast", e.broadcast);
    Put(j, "destination", e.destination);
    PutNumber(j, "mtu", e.mtu);
    PutNumber(j, "metric", e.metric);
    Put(j, "bridge", e.bridge);
    Put(j, "snap", e.snap);
    Put(j, "trailers", e.trailers);
    Put(j, "ieee-802-3", e.ieee8023);
    Put(j, "icmp-redirects", e.icmpRedirects);
    Put(j, "canonical", e.canonical);
    Put(j, "arp", e.arp);
    Put(j, "all-routes", e.allRoutes);
    interfaces.push_back(j);
  }
  doc["interfaces"] = interfaces;

  Json routes = Json::array();
  for (const RouteSettings& r : s.routes) {
    Json j = Json::object();
    j["kind"] = MachineTextToUtf8(r.kind);
    if (r.kind != "default") j["destination"] = MachineTextToUtf8(r.destination);
    Put(j, "router", r.router);
    PutNumber(j, "metric", r.metric);
    // Only an absent entry carries a state; one that is present has no such key.
    if (r.absent) j["state"] = "absent";
    routes.push_back(j);
  }
  doc["routes"] = routes;

  Json names = Json::object();
  Put(names, "host-name", s.hostName);
  Put(names, "domain", s.domain);
  // An unset list gives no key, a set but empty one gives [].
  if (s.nameServers) {
    Json servers = Json::array();
    for (const std::string& server : *s.nameServers) servers.push_back(MachineTextToUtf8(server));
    names["name-servers"] = servers;
  }
  if (!names.empty()) doc["names"] = names;

  Json netbios = Json::object();
  Json addresses = Json::array();
  for (const NetbiosAddressSettings& a : s.netbiosAddresses) {
    Json j = Json::object();
    j["name-number"] = NumberOrText(a.nameNumber);
    j["name"] = MachineTextToUtf8(a.name);
    Put(j, "broadcast-name", a.broadcastName);
    Put(j, "ip-address", a.ipAddress);
    Put(j, "ip-broadcast", a.ipBroadcast);
    Put(j, "subnet-mask", a.subnetMask);
    Put(j, "comment", a.comment);
    if (a.absent) j["state"] = "absent";
    addresses.push_back(j);
  }
  netbios["addresses"] = addresses;
  Json list = Json::array();
  for (const ProtocolListSettings& p : s.protocolList) {
    Json j = Json::object();
    j["type"] = p.type;
    if (p.type != "default") j["address"] = MachineTextToUtf8(p.address);
    if (p.protocols) {
      Json protocols = Json::array();
      // Two pairs that each start with a string make a JSON object, not an array of arrays.
      for (const ProtocolAddress& a : *p.protocols)
        protocols.push_back({{"family", MachineTextToUtf8(a.family)}, {"address", MachineTextToUtf8(a.address)}});
      j["protocols"] = protocols;
    }
    if (p.absent) j["state"] = "absent";
    list.push_back(j);
  }
  netbios["protocol-list"] = list;
  doc["netbios"] = netbios;
  return doc;
}

std::string FormatToml(const Settings& settings) {
  const Json doc = SettingsJson(settings);
  std::string out = "# The settings of the socket layer, as the module reads them (kade show).\n";
  // Top-level keys must precede the first header, since TOML would count a later one as part of
  // that table.
  TomlKeys(doc, "", out);
  TomlTables(doc, "", out);
  return out;
}

// dump throws on a string that is not valid UTF-8, so the tree has to hold UTF-8 by now.
std::string FormatJson(const Settings& settings) {
  Json doc = SettingsJson(settings);
  Json readOnly = Json::array();
  for (const char* key : kReadOnlyKeys) readOnly.push_back(key);
  doc["read-only"] = readOnly;
  return doc.dump(2) + "\n";
}

}  // namespace host::settings
