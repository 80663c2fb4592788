/*
 * Sets up a configuration run and takes it down again. SetRunDirectories has to come before a
 * fresh PrepareRun, which loads the resource module from the path derived there. PrepareRun then
 * fills the shared RunState with handles, status texts, work segments and the help instance, and
 * resets the model; in resume mode it renews just the anchor block, the owner window and the help
 * instance. ReleaseWorkSegments and DestroyRunHelp give the system objects back and leave zero
 * handles behind.
 */
#include "entry/run_preparation.h"

#include <string>

#include "abi/module_interface.h"
#include "config/model.h"
#include "entry/entry_ids.h"
#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"
#include "run/file_paths.h"
#include "run/run_state.h"

using namespace entry_ids;

namespace {

constexpr USHORT kSegmentSize = 65535;
constexpr USHORT kFailNameLength = 100;
// Goes with the 60 of the BoundedText that LoadStatusText fills: it is passed as the buffer
// length, so the two have to change together.
constexpr LONG kStatusTextLength = 60;
constexpr ULONG kHelpInitSize = 32;
constexpr ULONG kHelpTableResource = 0xFFFF0000u;

// The working memory of a run, sized like the data the dialogs work on: the
// TCP/IP block of the model with the route dialog's list and scratch records
// in the first segment, the NetBIOS block with the hub's snapshot and the
// list dialogs' copies in the second.
struct TcpipBlock {
  InterfaceTable Interfaces;
  USHORT InterfaceCount;
  RouteTable Routes;
  USHORT RouteCount;
};
constexpr USHORT kTcpipBlockSize = sizeof(TcpipBlock);
constexpr USHORT kRouteListSize = sizeof(RouteTable);
constexpr USHORT kTcpipScratchSize = sizeof(InterfaceEntry) + sizeof(RouteEntry);
constexpr USHORT kNetbiosBlockSize = sizeof(NetbiosPart);
constexpr USHORT kNetbiosCopiesSize = sizeof(AddressTable) + sizeof(ProtocolListTable);
constexpr USHORT kNetbiosScratchSize = sizeof(AddressEntry) + sizeof(ProtocolListEntry);
// These sums mirror the size lists in AllocateWorkSegments. A block added there has to be added
// here too, or an overfull segment shows up as a failed DosSubAlloc at run time.
static_assert(sizeof(TcpipBlock) + sizeof(RouteTable) + sizeof(InterfaceEntry) + sizeof(RouteEntry) < kSegmentSize);
static_assert(2 * sizeof(NetbiosPart) + sizeof(AddressTable) + sizeof(ProtocolListTable) + sizeof(AddressEntry) +
                  sizeof(ProtocolListEntry) <
              kSegmentSize);

// One segment prepared for sub-allocation with its sub-allocations, the
// first of them the model-sized one. Every refusal counts: a segment that
// is missing would leave the dialogs without their working copies.
USHORT AllocateSegment(SEL* selector, std::initializer_list<USHORT> sizes) {
  USHORT rc = DosAllocSeg(kSegmentSize, selector, SEG_NONSHARED);
  // A zero selector tells ReleaseWorkSegments that there is nothing to free. The later failures
  // leave the selector set, so that the half-prepared segment is still released.
  if (rc != NO_ERROR) {
    *selector = 0;
    return rc;
  }
  rc = DosSubSet(*selector, 1, kSegmentSize);
  if (rc != NO_ERROR) return rc;
  for (USHORT size : sizes) {
    USHORT offset = 0;
    rc = DosSubAlloc(*selector, &offset, size);
    if (rc != NO_ERROR) return rc;
  }
  return NO_ERROR;
}

USHORT AllocateWorkSegments(RunState& run) {
  SEL* segments = run.WorkSegments;
  USHORT rc = AllocateSegment(&segments[0], {kTcpipBlockSize, kRouteListSize, kTcpipScratchSize});
  if (rc != NO_ERROR) return rc;
  return AllocateSegment(&segments[1], {kNetbiosBlockSize, kNetbiosBlockSize, kNetbiosCopiesSize, kNetbiosScratchSize});
}

void LoadStatusText(const RunState& run, ULONG id, BoundedText<60>& text) {
  text.clear();
  WinLoadString(run.AnchorBlock, run.ResourceModule, id, kStatusTextLength, text.chars);
}

void CreateRunHelp(RunState& run) {
  // Kept in a local because init holds just a pointer to the characters, which have to last
  // through WinCreateHelpInstance.
  const std::string library = Below(run.InstallDir.view(), kHelpLibraryFile);
  HELPINIT init{};
  init.cb = kHelpInitSize;
  init.pszTutorialName = nullptr;
  // The high word 0xFFFF marks the low word as a resource id; without it the value would be taken
  // for a pointer to a table.
  init.phtHelpTable = kHelpTableResource | kHelpTable;
  init.hmodHelpTableModule = run.ResourceModule;
  init.hmodAccelActionBarModule = 0;
  init.idAccelTable = 0;
  init.idActionBar = 0;
  init.pszHelpWindowTitle = "Socket/KADE Configuration";
  init.fShowPanelId = 0;
  init.pszHelpLibraryName = library.c_str();
  run.HelpInstance = WinCreateHelpInstance(run.AnchorBlock, &init);
  WinAssociateHelpInstance(run.HelpInstance, run.OwnerWindow);
  WinLoadHelpTable(run.HelpInstance, kHelpTable, run.ResourceModule);
}

}  // namespace

std::string_view FirstComponent(std::string_view directory) {
  std::size_t start = 0;
  while (start < directory.size() && directory[start] == '\\') ++start;
  // When start has reached the end, substr still gives a valid empty view, so an empty or
  // all-backslash directory yields an empty component. The result points into the caller's
  // characters.
  std::string_view rest = directory.substr(start);
  std::size_t end = nls::FindChar(rest, '\\');
  return end == nls::npos ? rest : rest.substr(0, end);
}

void SetRunDirectories(RunState& run, std::string_view installDir, std::string_view productDir) {
  run.InstallDir = installDir;
  run.ProductDir = productDir;
  run.ProductDrive = FirstComponent(run.ProductDir.view());
  run.ResourcePath = Below(run.InstallDir.view(), kResourceModuleFile);
}

USHORT PrepareRun(RunContext& context, HAB anchorBlock, HWND owner, USHORT mode) {
  RunState& run = context.run;
  run.AnchorBlock = anchorBlock;
  run.OwnerWindow = owner == NULLHANDLE ? HWND_DESKTOP : owner;
  // A resume goes on with the module, texts, segments and model of the suspended run; loading them
  // anew would discard the user's edits.
  if (mode != module_abi::kModeResume) {
    char failName[kFailNameLength] = {};
    run.ResourceModule = 0;
    DosLoadModule(failName, kFailNameLength, run.ResourcePath.c_str(), &run.ResourceModule);
    LoadStatusText(run, kStringNotConfigured, run.Texts.NotConfigured);
    LoadStatusText(run, kStringConfigured, run.Texts.Configured);
    LoadStatusText(run, kStringPending, run.Texts.Pending);
    // Segments kept for a resume that never came are not kept twice.
    ReleaseWorkSegments(run);
    USHORT rc = AllocateWorkSegments(run);
    // Leaves before the model is reset and before a help instance is made, so the caller has just
    // the segments to release.
    if (rc != NO_ERROR) return rc;
    context.model = ConfigModel{};
  }
  CreateRunHelp(run);
  return NO_ERROR;
}

// May be called at any point, also twice or after a partial allocation, since each selector is
// zeroed once it is dealt with.
void ReleaseWorkSegments(RunState& run) {
  for (SEL& selector : run.WorkSegments) {
    if (selector != 0) DosFreeSeg(selector);
    selector = 0;
  }
}

void DestroyRunHelp(RunState& run) {
  if (run.HelpInstance != NULLHANDLE) WinDestroyHelpInstance(run.HelpInstance);
  run.HelpInstance = NULLHANDLE;
}
