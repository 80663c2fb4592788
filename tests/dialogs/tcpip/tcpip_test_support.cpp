/*
 * Sets up rows in a model's interface and route tables, lets a test act while a message box is up,
 * and tries a file open from a second process. A hook puts itself in front at construction and
 * reinstalls its inner front end at destruction, so nested hooks have to end in reverse order of
 * creation. The action runs before the box is passed on.
 */
#include "dialogs/tcpip/tcpip_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/doscalls.h"
#include "platform/pm/window_system.h"

namespace tcpiptest {

InterfaceEntry& PutInterface(ConfigModel& model, int slot, const char* adapter, Flag enable, const char* address,
                             const char* netmask) {
  InterfaceEntry& entry = model.Interfaces.Entries[slot];
  entry.InUse = 1;
  entry.Interface = adapter;
  entry.Enable = enable;
  entry.Address = address;
  entry.Netmask = netmask;
  entry.Metric = "0";
  entry.Mtu = "1500";
  return entry;
}

RouteEntry& PutRoute(ConfigModel& model, int slot, const char* type, const char* dest, const char* router,
                     const char* metric, Flag action) {
  RouteEntry& entry = model.Routes.Entries[slot];
  entry.InUse = 1;
  entry.Action = action;
  entry.Type = type;
  entry.Dest = dest;
  entry.Router = router;
  entry.Metric = metric;
  // The count follows the slot written last, so routes go in by ascending slot: slot 2 gives 3,
  // but a later slot 0 would set it back to 1.
  model.RouteCount = static_cast<USHORT>(slot + 1);
  return entry;
}

MessageBoxHook::MessageBoxHook(std::function<void(const pm::MessageBoxRequest&)> action)
    : ForwardingFrontEnd(pm::InstalledFrontEnd()), action_(std::move(action)) {
  pm::InstallFrontEnd(this);
}

MessageBoxHook::~MessageBoxHook() { pm::InstallFrontEnd(inner()); }

ULONG MessageBoxHook::ShowMessageBox(const pm::MessageBoxRequest& request) {
  action_(request);
  return ForwardingFrontEnd::ShowMessageBox(request);
}

int OpenFromOtherProcess(const char* machinePath) {
  pid_t child = fork();
  if (child == 0) {
    HFILE handle = 0;
    USHORT action = 0;
    USHORT rc =
        DosOpen(machinePath, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0);
    // _exit leaves the exit handlers and stdio buffers copied from the parent alone; the parent
    // gets the low eight bits of rc.
    _exit(rc);
  }
  int status = 0;
  // -1 stands for no result from the child: it could not be forked or waited for, or did not exit
  // normally.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tcpiptest
