// The text file line editor on CONFIG.SYS: load, find the host name line
// near the end, rewrite it and save, as the host name update does; and the
// editor's own part of that, finding and rewriting the line in the loaded
// text. File sizes from 1 KiB to the largest file the editor takes, 61,439
// bytes.
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "bench/bench_options.h"
#include "bench/sample_texts.h"
#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "sysfiles/text_file.h"

namespace {

constexpr USHORT kOpenMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;
constexpr char kConfigSys[] = "C:\\CONFIG.SYS";

void FindAndSave(benchmark::State& state) {
  bench::BenchMachine machine;
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  machine.Write("\\CONFIG.SYS", bench::ConfigSysText(size));
  nls::LoadLeadByteRanges();
  for (auto _ : state) {
    TextFile file;
    char keyword[] = "HOSTNAME";
    char line[256];
    USHORT position = 0;
    if (LoadTextFile(kConfigSys, kOpenMode, 0, &file) != NO_ERROR ||
        FindLine(&file, keyword, &position, line, sizeof line) != 1 ||
        ReplaceLine(&file, position, bench::kHostNameLine) != NO_ERROR || SaveTextFile(&file) != NO_ERROR) {
      state.SkipWithError("find and save failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void FindAndReplaceInMemory(benchmark::State& state) {
  bench::BenchMachine machine;
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  machine.Write("\\CONFIG.SYS", bench::ConfigSysText(size));
  nls::LoadLeadByteRanges();
  TextFile file;
  if (LoadTextFile(kConfigSys, kOpenMode, 0, &file) != NO_ERROR) state.SkipWithError("load failed");
  for (auto _ : state) {
    char keyword[] = "HOSTNAME";
    USHORT position = 0;
    if (FindLine(&file, keyword, &position) != 1 || ReplaceLine(&file, position, bench::kHostNameLine) != NO_ERROR) {
      state.SkipWithError("find and replace failed");
      break;
    }
  }
  ReleaseTextFile(&file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("bytes");
  std::vector<int64_t> sizes{1024};
  for (int kib = 8; kib <= 56; kib += 8) sizes.push_back(kib * 1024);
  sizes.push_back(kTextFileMaxLength);
  bench::Alternating(b, sizes);
}

}  // namespace

KADE_BENCH_CURVE(FindAndSave)->Apply(Sizes);
KADE_BENCH_CURVE(FindAndReplaceInMemory)->Apply(Sizes);
