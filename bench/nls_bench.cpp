// The double-byte aware search on code page 932 text, against a byte-wise
// search of the same text that finds the same place.
#include <string>
#include <string_view>

#include "bench/bench_options.h"
#include "bench/sample_texts.h"
#include "platform/nls/nls.h"

namespace {

constexpr std::size_t kTextSize = 61439;
const std::string kKeyword = "HOSTNAME";

void Cp932Search(benchmark::State& state) {
  nls::LoadLeadByteRanges(932);
  const std::string text = bench::Cp932Text(kTextSize, kKeyword);
  const std::size_t expected = std::string_view(text).find(kKeyword);
  if (nls::FindText(text, kKeyword) != expected) state.SkipWithError("the searches disagree");
  for (auto _ : state) benchmark::DoNotOptimize(nls::FindText(text, kKeyword));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expected));
  nls::LoadLeadByteRanges(850);
}

void ByteSearch(benchmark::State& state) {
  const std::string text = bench::Cp932Text(kTextSize, kKeyword);
  const std::string_view view(text);
  for (auto _ : state) benchmark::DoNotOptimize(view.find(kKeyword));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * view.find(kKeyword)));
}

}  // namespace

KADE_BENCH(Cp932Search);
KADE_BENCH(ByteSearch);
