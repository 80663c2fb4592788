// The front end of `kade apply`: it answers the module's dialogs from the
// desired settings, as a person would who wants the machine to hold them.
// At each dialog it looks at what the dialog shows (its lists, fields and
// check boxes) and takes the next step towards the desired settings; every
// step is written down as a script step, so that the session can be read,
// saved and replayed with `kade configure --script`.
//
// A message box that reports an error (a field check, a table the module
// refuses) ends the session: the box's text is kept as the refusal and the
// run ends with pm::RunAborted, so that the host gives up the transaction
// and no byte changes. So does an action the dialogs do not offer (a choice
// that is disabled on this machine).
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/settings/settings.h"
#include "host/settings/settings_changes.h"
#include "platform/pm/frontend.h"

namespace host::settings {

struct Refusal {
  std::optional<ULONG> textId;  // the module's message, when it was one
  std::string text;             // its text (machine code page), or our words
  ULONG dialogId = 0;
};

class ApplyFrontEnd : public pm::FrontEnd {
 public:
  // current: what the machine holds before the session (read through the
  // module's readers); desired: the document.
  ApplyFrontEnd(const Settings& desired, const Settings& current);

  const std::string& script() const { return script_; }
  const std::optional<Refusal>& refusal() const { return refusal_; }

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest&) override {}

 private:
  // One step of a dialog's agenda: a user event, or work that is planned
  // only when the dialog shows what it needs (the fields of an adapter, the
  // line of a route).
  struct Step {
    enum class Kind { Event, FillInterface, Route, NetbiosAddress, ProtocolEntry, ReplaceProtocols };
    Kind kind = Kind::Event;
    pm::UserEvent event;
    int index = 0;  // the document's entry, or the adapter
  };
  using Agenda = std::deque<Step>;

  Agenda MainAgenda() const;
  Agenda TcpipHubAgenda() const;
  Agenda InterfaceAgenda() const;
  Agenda RouteAgenda() const;
  Agenda NamesAgenda(HWND dialog) const;
  Agenda NetbiosHubAgenda();
  Agenda AddressTableAgenda() const;
  Agenda ProtocolListAgenda(bool deletions) const;

  std::vector<Step> FillInterface(HWND dialog, int adapter) const;
  std::vector<Step> RouteSteps(HWND dialog, int route);
  std::vector<Step> AddressSteps(HWND dialog, int entry);
  std::vector<Step> ProtocolEntrySteps(HWND dialog, int entry);
  std::vector<Step> ReplaceProtocols(HWND dialog, int entry) const;

  [[noreturn]] void Refuse(Refusal refusal);
  pm::UserEvent Take(const pm::UserEvent& event);

  Settings desired_;
  Settings current_;
  ChangeAreas areas_;
  std::map<HWND, Agenda> agendas_;
  // Agendas for dialogs that a step of their owner opens, in the order they open.
  // Filled while the owner's agenda is planned, hence mutable.
  mutable std::map<ULONG, std::deque<Agenda>> childAgendas_;
  std::string script_;
  std::optional<Refusal> refusal_;
  HWND lastDialog_ = NULLHANDLE;
  bool protocolDeletionsPending_ = false;
};

}  // namespace host::settings
