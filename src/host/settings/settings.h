// The settings document of `kade show` and `kade apply`: everything the
// configuration dialogs edit, in plain words. One type serves both sides:
// what a machine holds (every key filled) and what a document asks for (a
// key not given is nothing and stays as it is). Texts are the machine's
// bytes in its code page; the document's own files are UTF-8 and are
// converted where they are read and written.
//
// Numbers the module keeps as text (metrics, MTU) stay text here, as the
// dialogs store them; the document writes them as numbers where they are.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host::settings {

constexpr int kTableSlots = 15;  // routes, addresses, protocol-list entries, protocols of an entry
constexpr int kAdapters = 4;     // LAN adapters 0 to 3
constexpr int kMostNameServers = 3;

// Where a key was written: 1-based line and column; 0 when not from a file.
struct Place {
  int line = 0;
  int column = 0;
};

struct InterfaceSettings {
  int adapter = 0;
  std::optional<bool> enabled;
  std::optional<std::string> address, netmask, broadcast, destination;
  std::optional<std::string> mtu, metric;
  std::optional<bool> bridge, snap, trailers, ieee8023, icmpRedirects, canonical, arp, allRoutes;
};

struct RouteSettings {
  std::string kind;         // default, net, subnet, host
  std::string destination;  // empty for default
  std::optional<std::string> router, metric;
  bool absent = false;
};

struct NetbiosAddressSettings {
  std::string nameNumber;  // 0 to 15, as text
  std::string name;        // the NetBIOS name: the protocol address is NUMBER.NAME
  std::optional<std::string> broadcastName, ipAddress, ipBroadcast, subnetMask, comment;
  bool absent = false;
  std::string protocolAddress() const { return nameNumber + "." + name; }
};

struct ProtocolAddress {
  std::string family;  // nb, inet
  std::string address;
  bool operator==(const ProtocolAddress&) const = default;
};

struct ProtocolListSettings {
  std::string type;     // default, network, subnet, host
  std::string address;  // the user address; empty for default
  std::optional<std::vector<ProtocolAddress>> protocols;
  bool absent = false;
};

struct Settings {
  // [sockets]
  std::optional<bool> localSockets;  // read-only: every interactive run switches it on
  std::optional<bool> tcpipSockets, netbiosSockets, netbiosOverTcpip;
  std::vector<InterfaceSettings> interfaces;
  std::vector<RouteSettings> routes;
  // [names]
  std::optional<std::string> hostName, domain;
  std::optional<std::vector<std::string>> nameServers;
  // [netbios]
  std::vector<NetbiosAddressSettings> netbiosAddresses;
  std::vector<ProtocolListSettings> protocolList;

  // Where each key of a document was written ("names.domain",
  // "interfaces.0.address", ...), for messages about it.
  std::map<std::string, Place> places;
};

}  // namespace host::settings
