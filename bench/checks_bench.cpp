// The field checks as the dialogs run them on typed text, without the error
// box: one check per iteration over a table of valid and refused texts.
// The address check is set beside the C library's inet_pton on the same
// texts.
#include <arpa/inet.h>

#include <string_view>

#include "bench/bench_options.h"
#include "dialogs/common/field_checks.h"

namespace {

constexpr std::string_view kNetbiosNames[] = {
    "SERVER1", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", ".SERVER", "*", "A..B", "A-B", "LAB ", "lower", "A.B",
};
// Zero-terminated, for inet_pton; the check takes them as they are typed.
const char* const kAddresses[] = {
    "10.1.1.1", "192.168.100.200", "001.002.003.004", "255.255.255.255", ".1.2.3",    "1..2.3.4",
    "1234",     "1.2.3.4.",        "1.2.3",           "1.2.3.4.5",       "1.2.3.256", "1.2.3.65536",
    "1.2.x.4",  "0.0.0.0",         "10.1.1.+5",       "10.1.1. 5",
};

void AddressCheck(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddressMessage(kAddresses[i]));
    i = i + 1 == std::size(kAddresses) ? 0 : i + 1;
  }
}

void InetPton(benchmark::State& state) {
  std::size_t i = 0;
  in_addr address{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(inet_pton(AF_INET, kAddresses[i], &address));
    i = i + 1 == std::size(kAddresses) ? 0 : i + 1;
  }
}

void NetbiosNameCheck(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NetbiosNameMessage(kNetbiosNames[i]));
    i = i + 1 == std::size(kNetbiosNames) ? 0 : i + 1;
  }
}

}  // namespace

KADE_BENCH(AddressCheck);
KADE_BENCH(InetPton);
KADE_BENCH(NetbiosNameCheck);
