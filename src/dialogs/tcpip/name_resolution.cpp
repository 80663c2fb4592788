#include "dialogs/tcpip/name_resolution.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/common/dialog_procedure.h"
#include "dialogs/common/field_checks.h"
#include "dialogs/tcpip/name_checks.h"
#include "run/messages.h"
#include "sysfiles/host_name.h"
#include "sysfiles/resolver.h"
#include "sysfiles/text_file.h"

namespace {

constexpr ULONG kHostNameField = 6103;
constexpr ULONG kDomainField = 6104;
constexpr ULONG kServerList = 6107;
constexpr ULONG kAdd = 6108;
constexpr ULONG kAddAfter = 6109;
constexpr ULONG kChange = 6110;
constexpr ULONG kDelete = 6111;
constexpr ULONG kServerField = 7201;

// The host name field holds what the host name can hold; the domain field
// what the domain can hold, so that nothing typed is cut off unseen.
using DomainText = decltype(ResolverSettings::Domain);
using ServerText = BoundedText<64>;  // as the resolver settings hold each name server

constexpr USHORT kHostNameLimit = HostName::max_length;  // 63
constexpr USHORT kDomainLimit = DomainText::max_length;  // 255
constexpr USHORT kServerLimit = ServerText::max_length;  // 63

constexpr ULONG kHostNameCaption = 4077;
constexpr ULONG kMsgBadHostName = 4941;
constexpr ULONG kDomainCaption = 4078;
constexpr ULONG kMsgBadDomain = 4942;
constexpr ULONG kServersCaption = 6050;
constexpr ULONG kMsgTooManyServers = 4944;
constexpr ULONG kDeleteCaption = 6030;
constexpr ULONG kMsgConfirmDelete = 4943;

// The mode chooses the title of the name server dialog and whether its field starts filled. Where
// the new line goes is decided by AddServer and AddServerAfter, not by the mode.
enum class ServerMode { AddBefore = 1, AddAfter = 2, Change = 3 };

// Titles of the name server dialog, by mode.
constexpr ULONG kAddTitle = 6000;
constexpr ULONG kAddAfterTitle = 6010;
constexpr ULONG kChangeTitle = 6020;

// What the caller of EditNameResolution passed, for centring and strings.
struct CallerWindows {
  HAB anchorBlock = 0;
  HWND ownerWindow = NULLHANDLE;
  HMODULE resourceModule = 0;
};

// The record of the name resolution dialog: the names as the files hold
// them, and after OK as confirmed.
struct NameSettings {
  CallerWindows caller;
  HostName hostName;
  bool hostNameFound = false;
  ResolverSettings resolver;
  bool resolverLoaded = false;
};

// The record of the name server dialog: its mode and the name server text,
// and after OK the confirmed text.
struct NameServerEdit {
  CallerWindows caller;
  ServerMode mode = ServerMode::AddBefore;
  ServerText text;
};

NameSettings& Names(HWND dialog) { return RecordOf<NameSettings>(dialog); }
NameServerEdit& Server(HWND dialog) { return RecordOf<NameServerEdit>(dialog); }

// Add is left out because it also works on an empty list; these three need a line to act on.
void EnableLineCommands(HWND dialog, bool enable) {
  EnableItem(dialog, kAddAfter, enable);
  EnableItem(dialog, kChange, enable);
  EnableItem(dialog, kDelete, enable);
}

void InitialiseNames(HWND dialog) {
  WinSetFocus(HWND_DESKTOP, dialog);
  const NameSettings& names = Names(dialog);
  const ResolverSettings& resolver = names.resolver;
  if (resolver.NameServerCount != 0) {
    for (USHORT i = 0; i < resolver.NameServerCount && i < kMaxNameServers; ++i)
      ListInsert(dialog, kServerList, LIT_END, resolver.NameServers[i].c_str());
    ListSelect(dialog, kServerList, 0);
  } else {
    EnableLineCommands(dialog, false);
  }
  SetTextLimit(dialog, kHostNameField, kHostNameLimit);
  if (names.hostNameFound) WinSetDlgItemText(dialog, kHostNameField, names.hostName.c_str());
  SetTextLimit(dialog, kDomainField, kDomainLimit);
  WinSetDlgItemText(dialog, kDomainField, resolver.Domain.c_str());
  CentreDialog(dialog, names.caller.ownerWindow);
}

// The name server text after OK of the name server dialog; none after Cancel.
std::optional<ServerText> RunServerDialog(HWND dialog, ServerMode mode, std::string_view text = {}) {
  NameServerEdit edit{Names(dialog).caller, mode, {}};
  edit.text = text;
  const std::optional<NameServerEdit> confirmed =
      RunNestedDialog(dialog, NameServerDialogProc, kNameServerDialogId, ContextOf(dialog), edit);
  if (!confirmed) return std::nullopt;
  return confirmed->text;
}

void InsertServer(HWND dialog, LONG line, const ServerText& text) {
  ListInsert(dialog, kServerList, line, text.c_str());
  ListSelect(dialog, kServerList, line);
  EnableLineCommands(dialog, true);
}

// The resolver file holds kMaxNameServers name servers at the most.
bool ServerListFull(HWND dialog) {
  // Tested before the name server dialog opens, so that nobody types an address that cannot be
  // added.
  if (ListCount(dialog, kServerList) < kMaxNameServers) return false;
  ShowErrorBox(dialog, kMsgTooManyServers, kServersCaption);
  return true;
}

// Add goes before the selected line, or first into an empty list; Add after
// needs a selected line. With a full list and no line selected, Add does
// nothing and Add after says that the list is full.
void AddServer(HWND dialog) {
  LONG line = 0;
  if (ListCount(dialog, kServerList) > 0) {
    line = ListSelection(dialog, kServerList);
    if (line == LIT_NONE) return;
  }
  if (ServerListFull(dialog)) return;
  if (const std::optional<ServerText> text = RunServerDialog(dialog, ServerMode::AddBefore)) {
    InsertServer(dialog, line, *text);
  }
}

void AddServerAfter(HWND dialog) {
  if (ServerListFull(dialog)) return;
  LONG line = ListSelection(dialog, kServerList);
  if (line == LIT_NONE) return;
  if (const std::optional<ServerText> text = RunServerDialog(dialog, ServerMode::AddAfter)) {
    InsertServer(dialog, line + 1, *text);
  }
}

void ChangeServer(HWND dialog) {
  LONG line = ListSelection(dialog, kServerList);
  if (line == LIT_NONE) return;
  char text[ServerText::capacity];
  ListItemText(dialog, kServerList, line, text, sizeof text);
  if (const std::optional<ServerText> changed = RunServerDialog(dialog, ServerMode::Change, text)) {
    WinSendDlgItemMsg(dialog, kServerList, LM_SETITEMTEXT, MPFROMLONG(line), MPFROMP(changed->c_str()));
  }
}

void DeleteServer(HWND dialog) {
  LONG line = ListSelection(dialog, kServerList);
  if (line == LIT_NONE) return;
  if (ShowMessage(dialog, kDeleteCaption, kMsgConfirmDelete, MB_YESNO | MB_ICONQUESTION) != MBID_YES) return;
  ListDelete(dialog, kServerList, line);
  LONG left = ListCount(dialog, kServerList);
  if (left == 0) {
    EnableLineCommands(dialog, false);
  } else if (line < left) {
    ListSelect(dialog, kServerList, line);
  }
}

void ConfirmNames(HWND dialog) {
  char host[HostName::capacity];
  QueryItemText(dialog, kHostNameField, host, sizeof host);
  if (!HostNameAccepted(host)) {
    ShowErrorBox(dialog, kMsgBadHostName, kHostNameCaption);
    return;
  }
  char domain[DomainText::capacity];
  QueryItemText(dialog, kDomainField, domain, sizeof domain);
  if (!DomainAccepted(domain)) {
    ShowErrorBox(dialog, kMsgBadDomain, kDomainCaption);
    return;
  }
  NameSettings& names = Names(dialog);
  names.hostName = host;
  ResolverSettings& resolver = names.resolver;
  resolver.Domain = domain;
  LONG lines = ListCount(dialog, kServerList);
  resolver.NameServerCount = 0;
  for (LONG i = 0; i < lines && i < kMaxNameServers; ++i) {
    char text[ServerText::capacity];
    ListItemText(dialog, kServerList, i, text, sizeof text);
    resolver.NameServers[i] = text;
    ++resolver.NameServerCount;
  }
  // A resolver file that could not be loaded (its folder missing, the file
  // locked) is not written: say so rather than drop what was typed unseen.
  // The dialog still ends with OK, as the host name is saved.
  if (!names.resolverLoaded && (!resolver.Domain.empty() || resolver.NameServerCount != 0))
    ShowErrorBox(dialog, kMsgResolverNotWritten);
  WinDismissDlg(dialog, DID_OK);
}

void InitialiseServer(HWND dialog) {
  const NameServerEdit& edit = Server(dialog);
  ULONG title = edit.mode == ServerMode::AddBefore  ? kAddTitle
                : edit.mode == ServerMode::AddAfter ? kAddAfterTitle
                                                    : kChangeTitle;
  char text[64];
  WinLoadString(edit.caller.anchorBlock, edit.caller.resourceModule, title, sizeof text, text);
  WinSetWindowText(dialog, text);
  SetTextLimit(dialog, kServerField, kServerLimit);
  if (edit.mode == ServerMode::Change) SetItemText(dialog, kServerField, edit.text.view());
  CentreDialog(dialog, edit.caller.ownerWindow);
}

void ConfirmServer(HWND dialog) {
  char text[ServerText::capacity];
  QueryItemText(dialog, kServerField, text, sizeof text);
  ServerText& server = Server(dialog).text;
  server = text;
  if (server.empty()) {
    ShowErrorBox(dialog, kMsgFieldEmpty);
    return;
  }
  if (AddressCheck(server.view(), dialog) != 0) return;
  WinDismissDlg(dialog, DID_OK);
}

}  // namespace

USHORT EditNameResolution(HAB anchorBlock, HWND ownerWindow, HWND dialogOwner, HMODULE resourceModule,
                          const char* productDir, const char* bootDrive,
                          HWND /*helpInstance: the run's, as DisplayHelp uses*/) {
  // Each call starts afresh. The files stay open from the reads to the
  // writes below, so that no other program changes them meanwhile.
  NameSettings names;
  names.caller = {anchorBlock, ownerWindow, resourceModule};
  TextFile configSys;
  bool configSysLoaded = false;
  names.hostNameFound = ReadHostName(bootDrive ? bootDrive : "", &names.hostName, &configSys, &configSysLoaded) == 1;
  TextFile resolverFile;
  ReadResolver(productDir ? productDir : "", &names.resolver, &resolverFile, &names.resolverLoaded);

  // The owner, the hub dialog, holds the run's context in its window words.
  const std::optional<NameSettings> confirmed =
      RunNestedDialog(dialogOwner, NameResolutionDialogProc, kNameResolutionDialogId, ContextOf(dialogOwner), names);
  // After Cancel both files are left exactly as they were: written back, they
  // would gain the end-of-file mark and have their domain line moved first.
  // A resolver file that the read created goes again.
  if (configSysLoaded) {
    if (confirmed) {
      WriteHostName(confirmed->hostName, &configSys);
    } else {
      ReleaseTextFile(&configSys);
    }
  }
  if (names.resolverLoaded) {
    if (confirmed || resolverFile.created) {
      WriteResolver(confirmed ? confirmed->resolver : ResolverSettings{}, &resolverFile);
    } else {
      ReleaseTextFile(&resolverFile);
    }
  }
  return confirmed ? 0 : 1;
}

MRESULT NameResolutionDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      InitialiseNames(dialog);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case kAdd: AddServer(dialog); return 0;
        case kAddAfter: AddServerAfter(dialog); return 0;
        case kChange: ChangeServer(dialog); return 0;
        case kDelete: DeleteServer(dialog); return 0;
        case DID_OK: ConfirmNames(dialog); return 0;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); return 0;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kNamesPanel);
  }
}

MRESULT NameServerDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      KeepDialogParam(dialog, mp2);
      InitialiseServer(dialog);
      return 0;
    case WM_COMMAND:
      switch (CommandId(mp1)) {
        case DID_OK: ConfirmServer(dialog); return 0;
        case DID_CANCEL: WinDismissDlg(dialog, DID_CANCEL); return 0;
        default: break;
      }
      return 0;
    default: return CloseHelpOrDefault(dialog, message, mp1, mp2, kServerPanel);
  }
}
