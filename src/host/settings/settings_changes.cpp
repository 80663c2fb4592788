/*
 * Turns the gap between two Settings values into a list of differences, one a key, and sorts that
 * list into the parts of the configuration it touches. ChangesFor walks the desired side only, so
 * a key or entry that the document leaves out never yields a change. Entries of the lists are
 * matched by what identifies them (adapter number, kind and destination, protocol address, type
 * and address), not by position. AreasOf then works from the key texts alone, so the spelling of a
 * key in ChangesFor and the tests in AreasOf have to change together.
 */
#include "host/settings/settings_changes.h"

#include "host/report/code_page_text.h"

namespace host::settings {

namespace {

// An empty text shows as a pair of quotes and so stays distinct from "(none)", which means that
// there is no value at all.
std::string Shown(const std::optional<std::string>& text) {
  return text ? "\"" + MachineTextToUtf8(*text) + "\"" : "(none)";
}
std::string Shown(const std::optional<bool>& flag) { return flag ? (*flag ? "true" : "false") : "(none)"; }

class Collector {
 public:
  explicit Collector(std::vector<SettingChange>& out) : out_(out) {}
  template <class T>
  void Compare(const std::string& key, const std::optional<T>& desired, const std::optional<T>& current) {
    // The optionals are compared as a whole: a desired value against an empty current one counts
    // as a difference, while an empty desired one is no request and is skipped.
    if (desired && desired != current) out_.push_back({key, Shown(current), Shown(desired)});
  }
  void Add(const std::string& key, const std::string& current, const std::string& desired) {
    out_.push_back({key, current, desired});
  }

 private:
  std::vector<SettingChange>& out_;
};

// Gives the servers in their stored order, so two of them read ["a", "b"] and no servers read [].
std::string Servers(const std::vector<std::string>& servers) {
  std::string text = "[";
  for (std::size_t i = 0; i < servers.size(); ++i) text += (i ? ", \"" : "\"") + MachineTextToUtf8(servers[i]) + "\"";
  return text + "]";
}

std::string Protocols(const std::optional<std::vector<ProtocolAddress>>& protocols) {
  // No list at all is "(none)"; a list without entries comes out as "[]".
  if (!protocols) return "(none)";
  std::string text = "[";
  for (std::size_t i = 0; i < protocols->size(); ++i)
    text +=
        (i ? ", " : "") + MachineTextToUtf8((*protocols)[i].family) + " " + MachineTextToUtf8((*protocols)[i].address);
  return text + "]";
}

// cur is null when the machine has no entry for the adapter. The comparison then runs against an
// empty entry, so each key the document gives is reported with "(none)" as its current value,
// except enabled, which is compared with false.
void CompareInterface(Collector& c, const InterfaceSettings& d, const InterfaceSettings* cur) {
  static const InterfaceSettings kNone;
  const InterfaceSettings& e = cur ? *cur : kNone;
  const std::string key = "interfaces[adapter " + std::to_string(d.adapter) + "].";
  // An adapter without an entry is inactive already.
  const std::optional<bool> enabled = cur ? e.enabled : std::optional<bool>(false);
  // With no entry on the machine, enabled = false gives no change and enabled = true gives one
  // from "false" to "true".
  c.Compare(key + "enabled", d.enabled, enabled);
  c.Compare(key + "address", d.address, e.address);
  c.Compare(key + "netmask", d.netmask, e.netmask);
  c.Compare(key + "broadcast", d.broadcast, e.broadcast);
  c.Compare(key + "destination", d.destination, e.destination);
  c.Compare(key + "mtu", d.mtu, e.mtu);
  c.Compare(key + "metric", d.metric, e.metric);
  c.Compare(key + "bridge", d.bridge, e.bridge);
  c.Compare(key + "snap", d.snap, e.snap);
  c.Compare(key + "trailers", d.trailers, e.trailers);
  c.Compare(key + "ieee-802-3", d.ieee8023, e.ieee8023);
  c.Compare(key + "icmp-redirects", d.icmpRedirects, e.icmpRedirects);
  c.Compare(key + "canonical", d.canonical, e.canonical);
  c.Compare(key + "arp", d.arp, e.arp);
  c.Compare(key + "all-routes", d.allRoutes, e.allRoutes);
}

}  // namespace

std::vector<SettingChange> ChangesFor(const Settings& desired, const Settings& current) {
  std::vector<SettingChange> changes;
  Collector c(changes);
  c.Compare("sockets.local", desired.localSockets, current.localSockets);
  c.Compare("sockets.tcpip", desired.tcpipSockets, current.tcpipSockets);
  c.Compare("sockets.netbios", desired.netbiosSockets, current.netbiosSockets);
  c.Compare("sockets.netbios-over-tcpip", desired.netbiosOverTcpip, current.netbiosOverTcpip);

  for (const InterfaceSettings& d : desired.interfaces) {
    const InterfaceSettings* cur = nullptr;
    // The loop runs on after a match, so the last entry for an adapter counts if there are
    // several; cur stays null if there is none.
    for (const InterfaceSettings& e : current.interfaces)
      if (e.adapter == d.adapter) cur = &e;
    CompareInterface(c, d, cur);
  }

  for (const RouteSettings& d : desired.routes) {
    const RouteSettings* cur = nullptr;
    for (const RouteSettings& r : current.routes)
      if (r.kind == d.kind && r.destination == d.destination) cur = &r;
    const std::string key = "routes[" + MachineTextToUtf8(d.kind) +
                            (d.destination.empty() ? "" : " " + MachineTextToUtf8(d.destination)) + "]";
    // Removing a route that the machine does not hold is already fulfilled and gives no change.
    // The other keys of an absent entry are not looked at.
    if (d.absent) {
      if (cur) c.Add(key, "present", "(absent)");
      continue;
    }
    // A new route is one change for the whole entry; its router and metric get no lines of their
    // own.
    if (!cur) {
      c.Add(key, "(none)", "present");
      continue;
    }
    c.Compare(key + ".router", d.router, cur->router);
    c.Compare(key + ".metric", d.metric, cur->metric);
  }

  c.Compare("names.host-name", desired.hostName, current.hostName);
  c.Compare("names.domain", desired.domain, current.domain);
  // The order of the servers counts: the same two servers the other way round are a change.
  if (desired.nameServers && desired.nameServers != current.nameServers)
    c.Add("names.name-servers", Servers(current.nameServers.value_or(std::vector<std::string>{})),
          Servers(*desired.nameServers));

  for (const NetbiosAddressSettings& d : desired.netbiosAddresses) {
    const NetbiosAddressSettings* cur = nullptr;
    for (const NetbiosAddressSettings& a : current.netbiosAddresses)
      if (a.protocolAddress() == d.protocolAddress()) cur = &a;
    const std::string key = "netbios.addresses[" + MachineTextToUtf8(d.protocolAddress()) + "]";
    if (d.absent) {
      if (cur) c.Add(key, "present", "(absent)");
      continue;
    }
    static const NetbiosAddressSettings kNone;
    if (!cur) c.Add(key, "(none)", "present");
    const NetbiosAddressSettings& e = cur ? *cur : kNone;
    if (!cur) continue;
    c.Compare(key + ".broadcast-name", d.broadcastName, e.broadcastName);
    c.Compare(key + ".ip-address", d.ipAddress, e.ipAddress);
    c.Compare(key + ".ip-broadcast", d.ipBroadcast, e.ipBroadcast);
    c.Compare(key + ".subnet-mask", d.subnetMask, e.subnetMask);
    c.Compare(key + ".comment", d.comment, e.comment);
  }

  for (const ProtocolListSettings& d : desired.protocolList) {
    const ProtocolListSettings* cur = nullptr;
    for (const ProtocolListSettings& p : current.protocolList)
      if (p.type == d.type && p.address == d.address) cur = &p;
    const std::string key =
        "netbios.protocol-list[" + d.type + (d.address.empty() ? "" : " " + MachineTextToUtf8(d.address)) + "]";
    if (d.absent) {
      if (cur) c.Add(key, "present", "(absent)");
      continue;
    }
    if (!cur) {
      c.Add(key, "(none)", "present");
      continue;
    }
    // Compared as an ordered list, so moving a protocol address within it is a change too. The
    // whole list is reported, not the single address that differs.
    if (d.protocols && d.protocols != cur->protocols)
      c.Add(key + ".protocols", Protocols(cur->protocols), Protocols(d.protocols));
  }
  return changes;
}

ChangeAreas AreasOf(const std::vector<SettingChange>& changes) {
  ChangeAreas areas;
  for (const SettingChange& change : changes) {
    const std::string& k = change.key;
    // rfind from position 0 can only match at the start, which makes this a prefix test. The
    // sockets keys below are compared in full instead, because "sockets.netbios" is also the start
    // of "sockets.netbios-over-tcpip" and a prefix test would set the wrong switch.
    auto starts = [&](const char* prefix) { return k.rfind(prefix, 0) == 0; };
    if (starts("interfaces")) areas.interfaces = true;
    else if (starts("routes"))
      areas.routes = true;
    else if (starts("names"))
      areas.names = true;
    else if (k == "sockets.local")
      areas.localSockets = true;
    else if (k == "sockets.tcpip")
      areas.tcpipSwitch = true;
    else if (k == "sockets.netbios")
      areas.netbiosSwitch = true;
    else if (k == "sockets.netbios-over-tcpip")
      areas.addressingSwitch = true;
    else if (starts("netbios.addresses"))
      areas.addresses = true;
    else if (starts("netbios.protocol-list"))
      areas.protocolList = true;
  }
  return areas;
}

}  // namespace host::settings
