// The settings document of `kade show` and `kade apply`: one schema in TOML
// and JSON, errors as FILE:LINE:COLUMN in the document's order, and what
// show writes reads back as the same settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/settings/settings_document.h"
#include "host/settings/settings_text.h"

namespace {

using host::settings::DocumentFormat;
using host::settings::ParseSettingsDocument;
using host::settings::Settings;
using testing::ElementsAre;
using testing::HasSubstr;

// The first interface sets a long row of keys and the second only two, so that both given and
// omitted fields can be checked. kFullJson holds the same settings and the two are compared, so a
// change here needs its twin there.
constexpr const char* kFullToml = R"(
[sockets]
local = true
tcpip = true
netbios = true
netbios-over-tcpip = true

[[interfaces]]
adapter = 0
enabled = true
address = "10.1.1.5"
netmask = "255.255.255.0"
broadcast = "10.1.1.255"
destination = ""
mtu = 1500
metric = 1
bridge = false
snap = true
trailers = false
ieee-802-3 = false
icmp-redirects = true
canonical = false
arp = true
all-routes = false

[[interfaces]]
adapter = 2
enabled = false

[[routes]]
kind = "net"
destination = "10.2.0.0"
router = "10.1.1.1"
metric = 2

[[routes]]
kind = "default"
router = "10.1.1.254"
state = "absent"

[names]
host-name = "host1"
domain = "example.com"
name-servers = ["10.0.0.2", "10.0.0.3"]

[[netbios.addresses]]
name-number = 3
name = "SERVER1"
broadcast-name = ""
ip-address = "10.1.1.9"
ip-broadcast = ""
subnet-mask = "255.255.255.0"
comment = "main office"

[[netbios.protocol-list]]
type = "host"
address = "10.1.1.9"
protocols = [{ family = "nb", address = "3.SERVER1" }, { family = "inet", address = "10.1.1.1" }]
)";

// The settings of kFullToml, plus a "read-only" list that the TOML text lacks. Comparing the two
// therefore also requires the parser to accept that key and the key to make no difference to what
// FormatJson writes.
constexpr const char* kFullJson = R"({
  "sockets": {"local": true, "tcpip": true, "netbios": true, "netbios-over-tcpip": true},
  "interfaces": [
    {"adapter": 0, "enabled": true, "address": "10.1.1.5", "netmask": "255.255.255.0",
     "broadcast": "10.1.1.255", "destination": "", "mtu": 1500, "metric": 1, "bridge": false,
     "snap": true, "trailers": false, "ieee-802-3": false, "icmp-redirects": true,
     "canonical": false, "arp": true, "all-routes": false},
    {"adapter": 2, "enabled": false}
  ],
  "routes": [
    {"kind": "net", "destination": "10.2.0.0", "router": "10.1.1.1", "metric": 2},
    {"kind": "default", "router": "10.1.1.254", "state": "absent"}
  ],
  "names": {"host-name": "host1", "domain": "example.com", "name-servers": ["10.0.0.2", "10.0.0.3"]},
  "netbios": {
    "addresses": [{"name-number": 3, "name": "SERVER1", "broadcast-name": "", "ip-address": "10.1.1.9",
                   "ip-broadcast": "", "subnet-mask": "255.255.255.0", "comment": "main office"}],
    "protocol-list": [{"type": "host", "address": "10.1.1.9",
                       "protocols": [{"family": "nb", "address": "3.SERVER1"},
                                     {"family": "inet", "address": "10.1.1.1"}]}]
  },
  "read-only": ["sockets.local"]
})";

// For documents that must parse. It returns a value, so it cannot use ASSERT_TRUE, which needs a
// void function: after an error the test is marked failed but goes on with whatever settings came
// back.
Settings Parsed(const std::string& text, DocumentFormat format) {
  host::settings::DocumentResult result = ParseSettingsDocument(text, format, "doc");
  EXPECT_TRUE(result.ok()) << testing::PrintToString(result.errors);
  return result.settings;
}

TEST(SettingsDocument, TomlAndJsonAreOneSchema) {
  const Settings toml = Parsed(kFullToml, DocumentFormat::Toml);
  const Settings json = Parsed(kFullJson, DocumentFormat::Json);
  // Both sides go through the same formatter, so one comparison covers each field that it writes.
  // The checks below look at single fields, because a value lost from both documents alike would
  // still compare equal.
  EXPECT_EQ(host::settings::FormatJson(toml), host::settings::FormatJson(json));
  ASSERT_EQ(toml.interfaces.size(), 2u);
  // The document holds the number 1500; the settings keep it as text.
  EXPECT_EQ(toml.interfaces[0].mtu, "1500");
  EXPECT_EQ(toml.interfaces[1].adapter, 2);
  EXPECT_EQ(toml.interfaces[1].enabled, false);
  EXPECT_FALSE(toml.interfaces[1].address.has_value());  // not given: stays as it is
  ASSERT_EQ(toml.routes.size(), 2u);
  EXPECT_TRUE(toml.routes[1].absent);
  // The address is put together from two keys, name-number 3 and name SERVER1, in the form that
  // the protocol list uses for its "nb" family.
  EXPECT_EQ(toml.netbiosAddresses.at(0).protocolAddress(), "3.SERVER1");
  EXPECT_EQ(toml.protocolList.at(0).protocols->at(1).family, "inet");
}

// What show writes, TOML or JSON, reads back as the settings it was written from.
TEST(SettingsDocument, ShownDocumentsReadBackAsTheSameSettings) {
  const Settings settings = Parsed(kFullToml, DocumentFormat::Toml);
  const std::string json = host::settings::FormatJson(settings);
  // The JSON text serves as the measure for both trips: settings to TOML and back, then JSON and
  // back, must each format to the very same string. A field that a formatter writes in a form its
  // parser reads differently shows up here.
  EXPECT_EQ(host::settings::FormatJson(Parsed(host::settings::FormatToml(settings), DocumentFormat::Toml)), json);
  EXPECT_EQ(host::settings::FormatJson(Parsed(json, DocumentFormat::Json)), json);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The text is a bare pointer, so what it points to must
// live until the tests have run.
struct BadDocument {
  const char* name;
  DocumentFormat format;
  const char* text;
  const char* error;  // the first error, after "doc:"
};

class SettingsDocumentErrors : public testing::TestWithParam<BadDocument> {};

TEST_P(SettingsDocumentErrors, NameTheirPlaceInOurWords) {
  const BadDocument& bad = GetParam();
  host::settings::DocumentResult result = ParseSettingsDocument(bad.text, bad.format, "doc");
  // This has to stop the test, since front() on an empty list is undefined.
  ASSERT_FALSE(result.ok());
  // Only the first error is compared, and only as a part of it, so a row may give just the start
  // of a message, as "3:11: address is longer than the 19" does.
  EXPECT_THAT(result.errors.front(), HasSubstr(std::string("doc:") + bad.error));
  // A document with errors gives no settings to apply.
  EXPECT_TRUE(result.settings.interfaces.empty());
  EXPECT_FALSE(result.settings.hostName.has_value());
}

// Lists in lists beyond what the JSON reader takes.
const std::string kNestedTooDeeply(5000, '[');

// Lines and columns count from 1. An unknown key is reported where the key starts, a bad value
// where the value starts: in tcpip = "yes" the value follows eight characters, hence 2:9. Layout
// inside the raw string counts as well: the sixteenth protocol stands on its seventh line after
// seven spaces, hence 7:8, and indenting it anew would change that. kNestedTooDeeply has to stay
// defined above this table, because its c_str() is taken while the table is being initialised, and
// a file's variables are initialised from top to bottom.
const BadDocument kBadDocuments[] = {
    {"unknown_key", DocumentFormat::Toml, "[names]\nhostname = \"x\"\n", "2:1: unknown key \"hostname\" in [names]"},
    {"unknown_table", DocumentFormat::Toml, "[dns]\nx = 1\n", "1:2: unknown key \"dns\""},
    {"wrong_type", DocumentFormat::Toml, "[sockets]\ntcpip = \"yes\"\n",
     "2:9: tcpip must be true or false, not a text"},
    {"second_entry_for_an_adapter", DocumentFormat::Toml, "[[interfaces]]\nadapter = 1\n[[interfaces]]\nadapter = 1\n",
     "4:11: a second entry for adapter 1"},
    {"adapter_out_of_range", DocumentFormat::Toml, "[[interfaces]]\nadapter = 4\n",
     "2:11: adapter must be from 0 to 3"},
    {"interface_without_adapter", DocumentFormat::Toml, "[[interfaces]]\naddress = \"10.1.1.1\"\n",
     "1:1: an interface needs its adapter"},
    {"interface_removed", DocumentFormat::Toml, "[[interfaces]]\nadapter = 0\nstate = \"absent\"\n",
     "3:9: an interface is never removed, only made inactive: write enabled = false"},
    {"mtu_beyond_its_field", DocumentFormat::Toml, "[[interfaces]]\nadapter = 0\nmtu = 10000\n",
     "3:7: mtu must be from 0 to 9999"},
    {"address_longer_than_its_field", DocumentFormat::Toml,
     "[[interfaces]]\nadapter = 0\naddress = \"10.10.10.10.10.10.10\"\n", "3:11: address is longer than the 19"},
    {"netbios_name_longer_than_its_field", DocumentFormat::Toml,
     "[[netbios.addresses]]\nname-number = 1\nname = \"ABCDEFGHIJKLMNOPQ\"\n", "3:8: name is longer than the 16"},
    {"second_route", DocumentFormat::Toml,
     "[[routes]]\nkind = \"host\"\ndestination = \"10.1.1.1\"\n[[routes]]\nkind = \"host\"\ndestination = "
     "\"10.1.1.1\"\n",
     "4:1: a second entry for the host route to 10.1.1.1"},
    {"default_route_with_destination", DocumentFormat::Toml,
     "[[routes]]\nkind = \"default\"\ndestination = \"10.1.1.1\"\n", "3:15: a default route has no destination"},
    {"state_word", DocumentFormat::Toml, "[[routes]]\nkind = \"net\"\nstate = \"gone\"\n",
     "3:9: state must be \"present\" or \"absent\""},
    {"protocol_list_type", DocumentFormat::Toml, "[[netbios.protocol-list]]\ntype = \"hosts\"\n",
     "2:8: type must be default, network, subnet or host"},
    {"sixteen_protocols", DocumentFormat::Json,
     R"({"netbios": {"protocol-list": [{"type": "default", "protocols": [
       {"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},
       {"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},
       {"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},
       {"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},
       {"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},{"family":"nb","address":"1.A"},
       {"family":"nb","address":"1.A"}]}]}})",
     "7:8: more than 15 protocol addresses"},
    {"not_toml", DocumentFormat::Toml, "[names\nhost-name = 1\n", "1:7: not TOML"},
    {"not_json", DocumentFormat::Json, "{\"names\": {\"host-name\": }}", "1:25: not JSON"},
    {"json_duplicate_key", DocumentFormat::Json, "{\"names\": {}, \"names\": {}}", "1:15: not JSON"},
    {"json_wrong_type", DocumentFormat::Json, "{\n  \"names\": {\"name-servers\": \"10.0.0.2\"}\n}",
     "2:29: name-servers must be a list of texts, not a text"},
    {"json_nested_too_deeply", DocumentFormat::Json, kNestedTooDeeply.c_str(), "1:1: not JSON"},
    {"not_utf8", DocumentFormat::Toml, "[names]\nhost-name = \"\xff\"\n", "2:13: not TOML"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsDocumentErrors, testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDocument, ErrorsComeInTheOrderOfTheDocument) {
  host::settings::DocumentResult result = ParseSettingsDocument(
      "[names]\nhostname = \"x\"\n[[interfaces]]\nadapter = 0\nmtu = true\n", DocumentFormat::Toml, "doc");
  // ElementsAre wants exactly these two, so parsing must go on after the first error. The order is
  // that of the text: sorted by table name, the error in interfaces would come before the one in
  // names.
  EXPECT_THAT(result.errors, ElementsAre(HasSubstr("doc:2:1:"), HasSubstr("doc:5:7:")));
}

// Tables of 15 slots: an entry the table cannot take would be dropped by
// the dialogs without a word, so the document is refused before the
// machine is touched.
TEST(SettingsDocument, MoreEntriesThanATableHoldsAreAnError) {
  // The machine has one route; the document adds fifteen.
  Settings current;
  // Kind and destination are what the removing entry at the end of this test repeats; it names no
  // router.
  current.routes.push_back({"net", "10.9.0.0", "10.1.1.254", "1", false});
  std::string text;
  for (int i = 0; i < 15; ++i)
    text +=
        "[[routes]]\nkind = \"host\"\ndestination = \"10.1.1." + std::to_string(i) + "\"\nrouter = \"10.1.1.254\"\n";
  host::settings::DocumentResult result = ParseSettingsDocument(text, DocumentFormat::Toml, "doc");
  // Fifteen routes are no error in the document by itself; the excess shows only when the
  // machine's own route is counted too, 1 + 15 = 16.
  ASSERT_TRUE(result.ok());
  EXPECT_THAT(host::settings::CheckAgainstMachine(result.settings, current, "doc"),
              ElementsAre(HasSubstr("doc:58:8: one route more than the 15")));
  // With the machine's route removed by the same document, they fit.
  text += "[[routes]]\nkind = \"net\"\ndestination = \"10.9.0.0\"\nstate = \"absent\"\n";
  // The removal is the last entry, after all the additions, yet it has to count: 1 + 15 - 1 = 15.
  // A check that added up the entries one by one and stopped at the first excess would refuse this
  // document.
  result = ParseSettingsDocument(text, DocumentFormat::Toml, "doc");
  EXPECT_THAT(host::settings::CheckAgainstMachine(result.settings, current, "doc"), testing::IsEmpty());
}

}  // namespace
