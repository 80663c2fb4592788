#include "dialogs/tcpip/name_resolution.h"

#include <cstring>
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

enum class ServerMode { AddBefore = 1, AddAfter = 2, Change = 3 };

// Titles of the name server dialog, by mode.
constexpr ULONG kAddTitle = 6000;
constexpr ULONG kAddAfterTitle = 6010;
constexpr ULONG kChangeTitle = 6020;

// What one call of EditNameResolution works on.
struct Session {
  HAB anchorBlock = 0;
  HWND ownerWindow = NULLHANDLE;
  HMODULE resourceModule = 0;
  HostName hostName;
  bool hostNameFound = false;
  bool configSysLoaded = false;
  TextFile configSys;
  ResolverSettings resolver;
  bool resolverLoaded = false;
  TextFile resolverFile;
  ServerMode mode = ServerMode::AddBefore;
  ServerText serverText;
};

Session& State() {
  static Session session;
  return session;
}

void EnableLineCommands(HWND dialog, bool enable) {
  EnableItem(dialog, kAddAfter, enable);
  EnableItem(dialog, kChange, enable);
  EnableItem(dialog, kDelete, enable);
}

void InitialiseNames(HWND dialog) {
  WinSetFocus(HWND_DESKTOP, dialog);
  const ResolverSettings& resolver = State().resolver;
  if (resolver.NameServerCount != 0) {
    for (USHORT i = 0; i < resolver.NameServerCount && i < kMaxNameServers; ++i)
      ListInsert(dialog, kServerList, LIT_END, resolver.NameServers[i].c_str());
    ListSelect(dialog, kServerList, 0);
  } else {
    EnableLineCommands(dialog, false);
  }
  SetTextLimit(dialog, kHostNameField, kHostNameLimit);
  if (State().hostNameFound) WinSetDlgItemText(dialog, kHostNameField, State().hostName.c_str());
  SetTextLimit(dialog, kDomainField, kDomainLimit);
  WinSetDlgItemText(dialog, kDomainField, resolver.Domain.c_str());
  CentreDialog(dialog, State().ownerWindow);
}

bool RunServerDialog(HWND dialog, ServerMode mode) {
  State().mode = mode;
  return WinDlgBox(HWND_DESKTOP, dialog, NameServerDialogProc, State().resourceModule, kNameServerDialogId, nullptr) ==
         DID_OK;
}

void InsertServer(HWND dialog, LONG line) {
  ListInsert(dialog, kServerList, line, State().serverText.c_str());
  ListSelect(dialog, kServerList, line);
  EnableLineCommands(dialog, true);
}

// The resolver file holds kMaxNameServers name servers at the most.
bool ServerListFull(HWND dialog) {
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
  if (RunServerDialog(dialog, ServerMode::AddBefore)) InsertServer(dialog, line);
}

void AddServerAfter(HWND dialog) {
  if (ServerListFull(dialog)) return;
  LONG line = ListSelection(dialog, kServerList);
  if (line == LIT_NONE) return;
  if (RunServerDialog(dialog, ServerMode::AddAfter)) InsertServer(dialog, line + 1);
}

void ChangeServer(HWND dialog) {
  LONG line = ListSelection(dialog, kServerList);
  if (line == LIT_NONE) return;
  char text[ServerText::capacity];
  ListItemText(dialog, kServerList, line, text, sizeof text);
  State().serverText = text;
  if (RunServerDialog(dialog, ServerMode::Change))
    WinSendDlgItemMsg(dialog, kServerList, LM_SETITEMTEXT, MPFROMLONG(line), MPFROMP(State().serverText.c_str()));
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
  State().hostName = host;
  ResolverSettings& resolver = State().resolver;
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
  if (!State().resolverLoaded && (!resolver.Domain.empty() || resolver.NameServerCount != 0))
    ShowErrorBox(dialog, kMsgResolverNotWritten);
  WinDismissDlg(dialog, DID_OK);
}

void InitialiseServer(HWND dialog) {
  const Session& session = State();
  ULONG title = session.mode == ServerMode::AddBefore  ? kAddTitle
                : session.mode == ServerMode::AddAfter ? kAddAfterTitle
                                                       : kChangeTitle;
  char text[64];
  WinLoadString(session.anchorBlock, session.resourceModule, title, sizeof text, text);
  WinSetWindowText(dialog, text);
  SetTextLimit(dialog, kServerField, kServerLimit);
  if (session.mode == ServerMode::Change) SetItemText(dialog, kServerField, session.serverText.view());
  CentreDialog(dialog, session.ownerWindow);
}

void ConfirmServer(HWND dialog) {
  char text[ServerText::capacity];
  QueryItemText(dialog, kServerField, text, sizeof text);
  State().serverText = text;
  if (State().serverText.empty()) {
    ShowErrorBox(dialog, kMsgFieldEmpty);
    return;
  }
  if (AddressCheck(State().serverText.view(), dialog) != 0) return;
  WinDismissDlg(dialog, DID_OK);
}

}  // namespace

USHORT EditNameResolution(HAB anchorBlock, HWND ownerWindow, HWND dialogOwner, HMODULE resourceModule,
                          const char* productDir, const char* bootDrive,
                          HWND /*helpInstance: the run's, as DisplayHelp uses*/) {
  // Each call starts afresh.
  Session& session = State();
  session = Session{};
  session.anchorBlock = anchorBlock;
  session.ownerWindow = ownerWindow;
  session.resourceModule = resourceModule;

  session.hostNameFound =
      ReadHostName(bootDrive ? bootDrive : "", &session.hostName, &session.configSys, &session.configSysLoaded) == 1;
  session.resolver = ResolverSettings{};
  ReadResolver(productDir ? productDir : "", &session.resolver, &session.resolverFile, &session.resolverLoaded);

  bool confirmed = WinDlgBox(HWND_DESKTOP, dialogOwner, NameResolutionDialogProc, resourceModule,
                             kNameResolutionDialogId, nullptr) == DID_OK;
  // After Cancel both files are left exactly as they were: written back, they
  // would gain the end-of-file mark and have their domain line moved first.
  // A resolver file that the read created goes again.
  if (session.configSysLoaded) {
    if (confirmed) {
      WriteHostName(session.hostName, &session.configSys);
    } else {
      ReleaseTextFile(&session.configSys);
    }
  }
  if (session.resolverLoaded) {
    if (confirmed || session.resolverFile.created) {
      WriteResolver(confirmed ? session.resolver : ResolverSettings{}, &session.resolverFile);
    } else {
      ReleaseTextFile(&session.resolverFile);
    }
  }
  return confirmed ? 0 : 1;
}

MRESULT NameResolutionDialogProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: InitialiseNames(dialog); return 0;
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
    case WM_INITDLG: InitialiseServer(dialog); return 0;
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
