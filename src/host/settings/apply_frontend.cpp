/*
 * Plays the user of the module's dialogs so that the desired settings get entered. NextEvent is
 * asked for one event at a time; the first request from a dialog gives it an agenda, a queue of
 * steps drawn from the differences between desired and current settings, and later requests work
 * it off. Some steps are placeholders that become events only when reached, because they depend on
 * what the dialog then shows. Steps that open a further dialog leave that dialog's agenda in
 * childAgendas_, in the order of opening. Events and message answers are also written to script_,
 * and a situation that the settings do not cover ends the session through Refuse.
 */
#include "host/settings/apply_frontend.h"

#include <algorithm>
#include <sstream>

#include "frontends/common/script_recorder.h"
#include "host/settings/dialog_ids.h"
#include "platform/pm/window_system.h"

namespace host::settings {

namespace {

using Kind = pm::UserEvent::Kind;

pm::UserEvent Event(Kind kind, ULONG control, std::string text = {}, LONG number = 0) {
  pm::UserEvent event;
  event.kind = kind;
  event.control = control;
  event.text = std::move(text);
  event.number = number;
  return event;
}

// Splits at white space, and a run of blanks counts as one gap. A blank line gives no words, so
// callers test for that before they look at the first.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// std::stol throws on text that does not begin with a number, so the settings must hold numeric
// text by the time it gets here.
LONG Number(const std::string& text) { return static_cast<LONG>(std::stol(text)); }

// True when the document asks for the state "to" and the machine does not hold it. Desired true
// with current false or unknown gives true for to = true and false for to = false; a key that is
// not given gives false for both.
bool Switches(const std::optional<bool>& desired, const std::optional<bool>& current, bool to) {
  return desired && *desired == to && current != to;
}

// Null when the adapter has no entry. The pointer leads into s and is good only as long as that
// list is left alone.
const InterfaceSettings* InterfaceOf(const Settings& s, int adapter) {
  for (const InterfaceSettings& e : s.interfaces)
    if (e.adapter == adapter) return &e;
  return nullptr;
}

// Compares one entry by putting it alone into otherwise empty settings and asking ChangesFor. That
// way the same rules decide here, in areas_ and in the check after the session.
template <class Entry>
bool EntryChanges(const Entry& entry, const Settings& current, std::vector<Entry> Settings::*table) {
  Settings one;
  (one.*table).push_back(entry);
  return !ChangesFor(one, current).empty();
}

std::optional<pm::ControlState> Control(HWND dialog, ULONG id) { return pm::QueryControl(dialog, id); }

std::vector<std::string> Items(HWND dialog, ULONG list) {
  std::optional<pm::ControlState> control = pm::QueryControl(dialog, list);
  // A control that is not there looks the same as an empty list.
  return control ? control->items : std::vector<std::string>{};
}

// The list line that begins with the type word kind and, but for default,
// the key; -1 when the list has none.
int LineOf(const std::vector<std::string>& lines, const std::string& kind, const std::string& key) {
  for (std::size_t j = 0; j < lines.size(); ++j) {
    std::vector<std::string> w = Words(lines[j]);
    if (w.empty() || w[0] != kind) continue;
    const std::string second = kind == "default" || w.size() < 2 ? "" : w[1];
    if (second == key) return static_cast<int>(j);
  }
  return -1;
}

}  // namespace

// The areas are worked out once, here; the agendas of the main dialog and the hubs go by them when
// they choose which dialogs to open.
ApplyFrontEnd::ApplyFrontEnd(const Settings& desired, const Settings& current)
    : desired_(desired), current_(current), areas_(AreasOf(ChangesFor(desired, current))) {}

// Does not return. The refusal is stored before the throw because the exception carries only the
// text, and PlaySession fetches the rest through refusal(). NextEvent and ShowMessageBox rely on
// the throw: neither has a way to go on after the call.
void ApplyFrontEnd::Refuse(Refusal refusal) {
  refusal_ = std::move(refusal);
  throw pm::RunAborted(refusal_->text);
}

// Events that come from an agenda leave through here, which keeps the script in step with what was
// played.
pm::UserEvent ApplyFrontEnd::Take(const pm::UserEvent& event) {
  script_ += frontends::StepText(event) + "\n";
  return event;
}

// Forgetting the last dialog makes the next event write a "dialog N" line again, so that the
// script also shows the return from a child dialog to its parent.
void ApplyFrontEnd::DialogOpened(HWND, ULONG) { lastDialog_ = NULLHANDLE; }

void ApplyFrontEnd::DialogClosed(HWND dialog, ULONG, ULONG) {
  // A later dialog might get the same handle and must not find the rest of this agenda.
  agendas_.erase(dialog);
  lastDialog_ = NULLHANDLE;
}

pm::UserEvent ApplyFrontEnd::NextEvent(HWND dialog, ULONG dialogId) {
  if (lastDialog_ != dialog) script_ += "dialog " + std::to_string(dialogId) + "\n";
  lastDialog_ = dialog;
  // Agendas go by window and not by dialog id, because the same dialog can be opened several times
  // in a session, each time with other steps.
  auto found = agendas_.find(dialog);
  if (found == agendas_.end()) {
    Agenda agenda;
    switch (dialogId) {
      case ids::kMain: agenda = MainAgenda(); break;
      case ids::kTcpipHub: agenda = TcpipHubAgenda(); break;
      case ids::kInterfaces: agenda = InterfaceAgenda(); break;
      case ids::kRoutes: agenda = RouteAgenda(); break;
      case ids::kNames: agenda = NamesAgenda(dialog); break;
      case ids::kNetbiosHub: agenda = NetbiosHubAgenda(); break;
      default: {
        // Other dialogs take the agenda that has waited longest under their id, so whoever opens
        // them must queue agendas in the order of opening. With none waiting the agenda stays
        // empty, and the loop below refuses.
        std::deque<Agenda>& waiting = childAgendas_[dialogId];
        if (!waiting.empty()) {
          agenda = std::move(waiting.front());
          waiting.pop_front();
        }
      }
    }
    found = agendas_.emplace(dialog, std::move(agenda)).first;
  }
  Agenda& agenda = found->second;
  for (;;) {
    // The agendas end with the press meant to close their dialog. Running out therefore means that
    // the dialog stayed open or was not expected, and a refusal is better than waiting without
    // end.
    if (agenda.empty())
      Refuse({std::nullopt, "dialog " + std::to_string(dialogId) + " waits for a step that the settings do not give",
              dialogId});
    // Copied, because pop_front destroys the element in the queue.
    Step step = agenda.front();
    agenda.pop_front();
    std::vector<Step> steps;
    switch (step.kind) {
      case Step::Kind::Event: return Take(step.event);
      case Step::Kind::FillInterface: steps = FillInterface(dialog, step.index); break;
      case Step::Kind::Route: steps = RouteSteps(dialog, step.index); break;
      case Step::Kind::NetbiosAddress: steps = AddressSteps(dialog, step.index); break;
      case Step::Kind::ProtocolEntry: steps = ProtocolEntrySteps(dialog, step.index); break;
      case Step::Kind::ReplaceProtocols: steps = ReplaceProtocols(dialog, step.index); break;
    }
    // The new steps go in front of those still queued: a route placeholder followed by OK can
    // become Select, Delete, OK. When a placeholder yields nothing, the loop simply moves on to
    // the next step.
    agenda.insert(agenda.begin(), steps.begin(), steps.end());
  }
}

// A step that the dialog cannot take ends the whole session, since the steps after it count on its
// effect. The message quotes the step as the script would write it.
void ApplyFrontEnd::EventRefused(const pm::UserEvent& event, HWND, ULONG dialogId, const std::string& reason) {
  Refuse({std::nullopt,
          "dialog " + std::to_string(dialogId) + " does not take \"" + frontends::StepText(event) +
              "\" on this machine (" + reason + ")",
          dialogId});
}

ULONG ApplyFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  const std::vector<ULONG> answers = pm::MessageBoxAnswers(request.style);
  const ULONG text = request.textId.value_or(0);
  auto answer = [&](ULONG mbid) {
    // Gives a script line of "answer", the word for the button and the message id, which is left
    // out when the box has none.
    script_ += std::string("answer ") + frontends::AnswerWord(mbid) +
               (request.textId ? " " + std::to_string(text) : "") + "\n";
    return mbid;
  };
  // Boxes with a Yes button are questions and the others are notices. Of the notices only
  // kInterfaceStored is expected; any other is taken as the module turning down a value and ends
  // in Refuse, as does a question not listed here.
  const bool asks = std::find(answers.begin(), answers.end(), MBID_YES) != answers.end();
  if (asks) {
    // Confirmations of what apply asked for; the question before saving a
    // configuration with TCP/IP off is answered "no": go on and save.
    for (ULONG confirmed : {ids::kDeleteLine, ids::kDeleteServer, ids::kRemoveTcpip, ids::kRemoveNetbios,
                            ids::kRemoveAddressing, ids::kCancelEdits})
      if (text == confirmed) return answer(MBID_YES);
    if (text == ids::kSaveUnconfigured) return answer(MBID_NO);
  } else if (text == ids::kInterfaceStored) {
    return answer(MBID_OK);
  }
  Refuse({request.textId, request.text, request.ownerDialogId});
}

// The steps run in a fixed order: NetBIOS sockets are switched on before anything else and off
// after everything else, so the work on addressing in between finds them on if they were on or
// wanted.
ApplyFrontEnd::Agenda ApplyFrontEnd::MainAgenda() const {
  auto ev = [](Kind kind, ULONG control) { return Step{Step::Kind::Event, Event(kind, control), 0}; };
  Agenda a;
  // Switching the sockets on and editing what lies behind them take the same click and Continue,
  // so one visit serves both.
  const bool tcpipWork = areas_.interfaces || areas_.routes || areas_.names ||
                         Switches(desired_.tcpipSockets, current_.tcpipSockets, true);
  // Here too one visit covers the switching on and the edits of the address table and protocol
  // list.
  const bool addressingWork =
      areas_.addresses || areas_.protocolList || Switches(desired_.netbiosOverTcpip, current_.netbiosOverTcpip, true);
  if (Switches(desired_.netbiosSockets, current_.netbiosSockets, true))
    a.insert(a.end(), {ev(Kind::Click, ids::kChoiceNetbios), ev(Kind::Press, ids::kContinue)});
  if (tcpipWork) a.insert(a.end(), {ev(Kind::Click, ids::kChoiceTcpip), ev(Kind::Press, ids::kContinue)});
  if (Switches(desired_.tcpipSockets, current_.tcpipSockets, false))
    a.insert(a.end(), {ev(Kind::Click, ids::kChoiceTcpip), ev(Kind::Press, ids::kRemove)});
  if (addressingWork) a.insert(a.end(), {ev(Kind::Click, ids::kChoiceAddressing), ev(Kind::Press, ids::kContinue)});
  if (Switches(desired_.netbiosOverTcpip, current_.netbiosOverTcpip, false))
    a.insert(a.end(), {ev(Kind::Click, ids::kChoiceAddressing), ev(Kind::Press, ids::kRemove)});
  if (Switches(desired_.netbiosSockets, current_.netbiosSockets, false))
    a.insert(a.end(), {ev(Kind::Click, ids::kChoiceNetbios), ev(Kind::Press, ids::kRemove)});
  // The names are written when their dialog closes; the rest by the save.
  a.push_back(ev(Kind::Press, areas_.NeedsSave() ? ids::kOk : ids::kCancel));
  return a;
}

// The hub's agenda stays in place while a dialog opened from it runs, and goes on with the next
// pair of steps afterwards. If the sockets are only switched on, the hub is opened and closed
// again at once.
ApplyFrontEnd::Agenda ApplyFrontEnd::TcpipHubAgenda() const {
  auto ev = [](Kind kind, ULONG control) { return Step{Step::Kind::Event, Event(kind, control), 0}; };
  Agenda a;
  if (areas_.interfaces) a.insert(a.end(), {ev(Kind::Click, ids::kHubInterfaces), ev(Kind::Press, ids::kHubOpen)});
  if (areas_.routes) a.insert(a.end(), {ev(Kind::Click, ids::kHubRoutes), ev(Kind::Press, ids::kHubOpen)});
  if (areas_.names) a.insert(a.end(), {ev(Kind::Click, ids::kHubNames), ev(Kind::Press, ids::kHubOpen)});
  a.push_back(ev(Kind::Press, ids::kHubClose));
  return a;
}

// Per adapter: Activate, the fields, Set; then Deactivate and Set when the
// interface is to be inactive (its fields can only be typed while active).
ApplyFrontEnd::Agenda ApplyFrontEnd::InterfaceAgenda() const {
  auto ev = [](Kind kind, ULONG control, LONG number = 0) {
    return Step{Step::Kind::Event, Event(kind, control, {}, number), 0};
  };
  Agenda a;
  for (const InterfaceSettings& d : desired_.interfaces) {
    if (!EntryChanges(d, current_, &Settings::interfaces)) continue;
    const InterfaceSettings* cur = InterfaceOf(current_, d.adapter);
    const bool active = cur && cur->enabled.value_or(false);
    // Without a word in the document an interface keeps its state, and a new one becomes active.
    // An inactive interface that only gets a new MTU thus has wantActive false but activated true:
    // it is activated, filled in and set, then deactivated and set again.
    const bool wantActive = d.enabled.value_or(cur ? active : true);
    // Leaving out enabled shows whether anything besides the on/off state differs. An active
    // interface that is merely to be switched off then skips the filling in.
    InterfaceSettings fieldsOnly = d;
    fieldsOnly.enabled.reset();
    const bool fieldsChange = EntryChanges(fieldsOnly, current_, &Settings::interfaces);
    const bool activated = fieldsChange || (wantActive && !active);
    if (activated) {
      a.insert(a.end(), {ev(Kind::Select, ids::kAdapterList, d.adapter), ev(Kind::Press, ids::kActivate),
                         Step{Step::Kind::FillInterface, {}, d.adapter}});
    }
    // An adapter that the machine does not list and that was not activated above has nothing to
    // switch off.
    if (!wantActive && (cur || activated))
      a.insert(a.end(), {ev(Kind::Select, ids::kAdapterList, d.adapter), ev(Kind::Press, ids::kDeactivate),
                         ev(Kind::Press, ids::kSet)});
  }
  a.push_back(ev(Kind::Press, ids::kOk));
  return a;
}

std::vector<ApplyFrontEnd::Step> ApplyFrontEnd::FillInterface(HWND dialog, int adapter) const {
  // The entry is sure to exist, since InterfaceAgenda makes this step only for adapters it found
  // in desired_.
  const InterfaceSettings& d = *InterfaceOf(desired_, adapter);
  const InterfaceSettings* cur = InterfaceOf(current_, adapter);
  std::vector<Step> steps;
  auto push = [&](pm::UserEvent event) { steps.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  // A key not given keeps what the machine holds; a new interface starts
  // from what the dialog shows for it.
  auto text = [&](ULONG id, const std::optional<std::string>& want, const std::optional<std::string>& held) {
    const std::optional<std::string> target = want ? want : held;
    std::optional<pm::ControlState> control = Control(dialog, id);
    // Text that the field shows already is not typed again, which keeps the script down to real
    // edits.
    if (target && control && control->text != *target) push(Event(Kind::Type, id, *target));
  };
  auto box = [&](ULONG id, const std::optional<bool>& want, const std::optional<bool>& held) {
    const bool target = want.value_or(held.value_or(false));
    std::optional<pm::ControlState> control = Control(dialog, id);
    // A click turns the box over, so it may be sent only when the state shown differs from the one
    // wanted.
    if (control && control->checked != target) push(Event(Kind::Click, id));
  };
  // Stands in for an adapter the machine does not list: with all its values unset, only the
  // document's own count.
  static const InterfaceSettings kNone;
  const InterfaceSettings& e = cur ? *cur : kNone;
  text(ids::kAddress, d.address, e.address);
  text(ids::kNetmask, d.netmask, e.netmask);
  text(ids::kBroadcast, d.broadcast, e.broadcast);
  text(ids::kDestination, d.destination, e.destination);
  text(ids::kMtu, d.mtu, e.mtu);
  const std::optional<std::string> metric = d.metric ? d.metric : e.metric;
  std::optional<pm::ControlState> spin = Control(dialog, ids::kMetric);
  // Compared as numbers, so that "03" in the settings equals a spin value of 3.
  if (metric && spin && spin->spinValue != Number(*metric)) push(Event(Kind::Spin, ids::kMetric, {}, Number(*metric)));
  box(ids::kBridge, d.bridge, e.bridge);
  box(ids::kSnap, d.snap, e.snap);
  box(ids::kTrailers, d.trailers, e.trailers);
  box(ids::kIeee8023, d.ieee8023, e.ieee8023);
  box(ids::kIcmpRedirects, d.icmpRedirects, e.icmpRedirects);
  box(ids::kCanonical, d.canonical, e.canonical);
  box(ids::kArp, d.arp, e.arp);
  box(ids::kAllRoutes, d.allRoutes, e.allRoutes);
  // Pressed even when no field had to change, because the activation before it has to be set as
  // well.
  push(Event(Kind::Press, ids::kSet));
  return steps;
}

// Only the index of each route is queued. Deleting and adding routes moves the lines of the list,
// so the line is looked up when the step's turn comes.
ApplyFrontEnd::Agenda ApplyFrontEnd::RouteAgenda() const {
  Agenda a;
  for (std::size_t i = 0; i < desired_.routes.size(); ++i)
    if (EntryChanges(desired_.routes[i], current_, &Settings::routes))
      a.push_back(Step{Step::Kind::Route, {}, static_cast<int>(i)});
  a.push_back(Step{Step::Kind::Event, Event(Kind::Press, ids::kOk), 0});
  return a;
}

// A route line reads back as its type, destination (none for default),
// router and metric, in words.
std::vector<ApplyFrontEnd::Step> ApplyFrontEnd::RouteSteps(HWND dialog, int index) {
  const RouteSettings& d = desired_.routes[index];
  const std::vector<std::string> lines = Items(dialog, ids::kRouteList);
  const int found = LineOf(lines, d.kind, d.destination);
  std::vector<Step> steps;
  auto push = [&](pm::UserEvent event) { steps.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  Agenda entry;
  auto entryStep = [&](pm::UserEvent event) { entry.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  if (d.absent) {
    // A route that is to go and is not in the list needs no steps.
    if (found >= 0) {
      push(Event(Kind::Select, ids::kRouteList, {}, found));
      push(Event(Kind::Press, ids::kRouteDelete));
    }
    return steps;
  }
  if (found >= 0) {
    push(Event(Kind::Select, ids::kRouteList, {}, found));
    push(Event(Kind::Press, ids::kRouteChange));
    // Only what the document gives is entered; the rest stays as the dialog shows it.
    if (d.router) entryStep(Event(Kind::Type, ids::kChangeRouter, *d.router));
    if (d.metric) entryStep(Event(Kind::Spin, ids::kChangeMetric, {}, Number(*d.metric)));
    entryStep(Event(Kind::Press, ids::kOk));
    // Queued now, before the press that opens the dialog is handed out, so that it is waiting when
    // the dialog asks for its first event.
    childAgendas_[ids::kRouteChangeEntry].push_back(std::move(entry));
    return steps;
  }
  // An empty list has no line to add after. Otherwise the last line is selected, index 2 of 3, so
  // that new routes go to the end in the order of the document.
  if (lines.empty()) {
    push(Event(Kind::Press, ids::kRouteAdd));
  } else {
    push(Event(Kind::Select, ids::kRouteList, {}, static_cast<LONG>(lines.size() - 1)));
    push(Event(Kind::Press, ids::kRouteAddAfter));
  }
  entryStep(Event(Kind::Type, ids::kAddType, d.kind));
  if (d.kind != "default") entryStep(Event(Kind::Type, ids::kAddDestination, d.destination));
  if (d.router) entryStep(Event(Kind::Type, ids::kAddRouter, *d.router));
  if (d.metric) entryStep(Event(Kind::Spin, ids::kAddMetric, {}, Number(*d.metric)));
  entryStep(Event(Kind::Press, ids::kOk));
  childAgendas_[ids::kRouteAddEntry].push_back(std::move(entry));
  return steps;
}

ApplyFrontEnd::Agenda ApplyFrontEnd::NamesAgenda(HWND dialog) const {
  auto ev = [](pm::UserEvent event) { return Step{Step::Kind::Event, std::move(event), 0}; };
  Agenda a;
  // A name that is not given is left alone, whatever the machine holds.
  if (desired_.hostName && desired_.hostName != current_.hostName)
    a.push_back(ev(Event(Kind::Type, ids::kHostName, *desired_.hostName)));
  if (desired_.domain && desired_.domain != current_.domain)
    a.push_back(ev(Event(Kind::Type, ids::kDomain, *desired_.domain)));
  if (desired_.nameServers && desired_.nameServers != current_.nameServers) {
    // The list given whole replaces the list: every line out, then the
    // servers in their order, each after the one before.
    const std::size_t lines = Items(dialog, ids::kServerList).size();
    // The first line is selected each time because the lines below move up after a deletion; three
    // servers take three such pairs.
    for (std::size_t i = 0; i < lines; ++i) {
      a.push_back(ev(Event(Kind::Select, ids::kServerList, {}, 0)));
      a.push_back(ev(Event(Kind::Press, ids::kServerDelete)));
    }
    auto& servers = childAgendas_[ids::kNameServer];
    for (std::size_t i = 0; i < desired_.nameServers->size(); ++i) {
      // No line is selected between the additions, so the order relies on the dialog adding after
      // the server entered last. An empty list in the document leaves just the deletions.
      a.push_back(ev(Event(Kind::Press, i == 0 ? ids::kServerAdd : ids::kServerAddAfter)));
      servers.push_back(Agenda{ev(Event(Kind::Type, ids::kServerAddress, (*desired_.nameServers)[i])),
                               ev(Event(Kind::Press, ids::kOk))});
    }
  }
  a.push_back(ev(Event(Kind::Press, ids::kOk)));
  return a;
}

// Protocol-list entries that go come out first (an address they name
// cannot be deleted), then the address table, then the entries that are
// new or change (they may name a new address).
ApplyFrontEnd::Agenda ApplyFrontEnd::NetbiosHubAgenda() {
  auto ev = [](Kind kind, ULONG control) { return Step{Step::Kind::Event, Event(kind, control), 0}; };
  bool deletions = false, edits = false;
  for (const ProtocolListSettings& d : desired_.protocolList) {
    // Entries that the machine already holds as wanted call for no visit to the list.
    if (!EntryChanges(d, current_, &Settings::protocolList)) continue;
    (d.absent ? deletions : edits) = true;
  }
  Agenda a;
  if (deletions) {
    a.insert(a.end(), {ev(Kind::Click, ids::kHubProtocolList), ev(Kind::Press, ids::kHubOpen)});
    // The list can be opened twice in one session. This agenda is queued before the one for edits,
    // and the first opening takes the one in front.
    childAgendas_[ids::kProtocolList].push_back(ProtocolListAgenda(true));
  }
  if (areas_.addresses) {
    a.insert(a.end(), {ev(Kind::Click, ids::kHubAddressTable), ev(Kind::Press, ids::kHubOpen)});
    childAgendas_[ids::kAddressTable].push_back(AddressTableAgenda());
  }
  if (edits) {
    a.insert(a.end(), {ev(Kind::Click, ids::kHubProtocolList), ev(Kind::Press, ids::kHubOpen)});
    childAgendas_[ids::kProtocolList].push_back(ProtocolListAgenda(false));
  }
  a.push_back(ev(Kind::Press, ids::kNetbiosHubOk));
  return a;
}

ApplyFrontEnd::Agenda ApplyFrontEnd::AddressTableAgenda() const {
  Agenda a;
  for (std::size_t i = 0; i < desired_.netbiosAddresses.size(); ++i)
    if (EntryChanges(desired_.netbiosAddresses[i], current_, &Settings::netbiosAddresses))
      a.push_back(Step{Step::Kind::NetbiosAddress, {}, static_cast<int>(i)});
  a.push_back(Step{Step::Kind::Event, Event(Kind::Press, ids::kTableOk), 0});
  return a;
}

// An address line begins with its protocol address.
std::vector<ApplyFrontEnd::Step> ApplyFrontEnd::AddressSteps(HWND dialog, int index) {
  const NetbiosAddressSettings& d = desired_.netbiosAddresses[index];
  const std::vector<std::string> lines = Items(dialog, ids::kTableList);
  int found = -1;
  // Stops at the first line with the address; found stays -1 when there is none.
  for (std::size_t j = 0; j < lines.size() && found < 0; ++j) {
    std::vector<std::string> w = Words(lines[j]);
    if (!w.empty() && w[0] == d.protocolAddress()) found = static_cast<int>(j);
  }
  std::vector<Step> steps;
  auto push = [&](pm::UserEvent event) { steps.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  Agenda entry;
  auto entryStep = [&](pm::UserEvent event) { entry.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  if (d.absent) {
    if (found >= 0) {
      push(Event(Kind::Select, ids::kTableList, {}, found));
      push(Event(Kind::Press, ids::kTableDelete));
    }
    return steps;
  }
  if (found >= 0) {
    push(Event(Kind::Select, ids::kTableList, {}, found));
    push(Event(Kind::Press, ids::kTableChange));
  } else {
    push(Event(Kind::Press, ids::kTableAdd));
    // Number and name make up the entry's identity, so they are entered only for a new entry; a
    // changed one was found by its address and keeps them.
    entryStep(Event(Kind::Spin, ids::kNameNumber, {}, Number(d.nameNumber)));
    entryStep(Event(Kind::Type, ids::kNetbiosName, d.name));
  }
  // The values given are typed whether they differ or not, and those not given stay as the dialog
  // shows them.
  if (d.broadcastName) entryStep(Event(Kind::Type, ids::kBroadcastName, *d.broadcastName));
  if (d.ipAddress) entryStep(Event(Kind::Type, ids::kIpAddress, *d.ipAddress));
  if (d.ipBroadcast) entryStep(Event(Kind::Type, ids::kIpBroadcast, *d.ipBroadcast));
  if (d.subnetMask) entryStep(Event(Kind::Type, ids::kSubnetMask, *d.subnetMask));
  if (d.comment) entryStep(Event(Kind::Type, ids::kComment, *d.comment));
  entryStep(Event(Kind::Press, ids::kOk));
  childAgendas_[ids::kAddressEntry].push_back(std::move(entry));
  return steps;
}

ApplyFrontEnd::Agenda ApplyFrontEnd::ProtocolListAgenda(bool deletions) const {
  Agenda a;
  for (std::size_t i = 0; i < desired_.protocolList.size(); ++i) {
    const ProtocolListSettings& d = desired_.protocolList[i];
    // Each visit takes its own share: with one changed entry marked absent and two others changed,
    // the visit for deletions gets one step and the visit for edits gets two.
    if (d.absent == deletions && EntryChanges(d, current_, &Settings::protocolList))
      a.push_back(Step{Step::Kind::ProtocolEntry, {}, static_cast<int>(i)});
  }
  a.push_back(Step{Step::Kind::Event, Event(Kind::Press, ids::kTableOk), 0});
  return a;
}

// A list line begins with the type word and, but for default, the address.
std::vector<ApplyFrontEnd::Step> ApplyFrontEnd::ProtocolEntrySteps(HWND dialog, int index) {
  const ProtocolListSettings& d = desired_.protocolList[index];
  const int found = LineOf(Items(dialog, ids::kTableList), d.type, d.address);
  std::vector<Step> steps;
  auto push = [&](pm::UserEvent event) { steps.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  Agenda entry;
  auto entryStep = [&](pm::UserEvent event) { entry.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  if (d.absent) {
    if (found >= 0) {
      push(Event(Kind::Select, ids::kTableList, {}, found));
      push(Event(Kind::Press, ids::kTableDelete));
    }
    return steps;
  }
  if (found >= 0) {
    push(Event(Kind::Select, ids::kTableList, {}, found));
    push(Event(Kind::Press, ids::kTableChange));
  } else {
    push(Event(Kind::Press, ids::kTableAdd));
    // A type other than the three named here is entered as a host.
    const ULONG type = d.type == "default"   ? ids::kTypeDefault
                       : d.type == "network" ? ids::kTypeNetwork
                       : d.type == "subnet"  ? ids::kTypeSubnet
                                             : ids::kTypeHost;
    entryStep(Event(Kind::Click, type));
    if (d.type != "default") entryStep(Event(Kind::Type, ids::kUserAddress, d.address));
  }
  // Stays a placeholder within the entry dialog's agenda, because the protocol lines to be
  // replaced can be counted only once that dialog is open.
  if (d.protocols) entry.push_back(Step{Step::Kind::ReplaceProtocols, {}, index});
  entryStep(Event(Kind::Press, ids::kOk));
  childAgendas_[ids::kListEntry].push_back(std::move(entry));
  return steps;
}

// Replaces the whole list of protocols of one entry. It needs d.protocols to be set, which
// ProtocolEntrySteps checks before it queues the step.
std::vector<ApplyFrontEnd::Step> ApplyFrontEnd::ReplaceProtocols(HWND dialog, int index) const {
  const ProtocolListSettings& d = desired_.protocolList[index];
  std::vector<Step> steps;
  auto push = [&](pm::UserEvent event) { steps.push_back(Step{Step::Kind::Event, std::move(event), 0}); };
  const std::size_t lines = Items(dialog, ids::kProtocolLines).size();
  for (std::size_t i = 0; i < lines; ++i) {
    // Index 0 each time, since the remaining lines move up after a deletion.
    push(Event(Kind::Select, ids::kProtocolLines, {}, 0));
    push(Event(Kind::Press, ids::kProtocolDelete));
  }
  auto& addresses = childAgendas_[ids::kProtocolAddress];
  for (const ProtocolAddress& p : *d.protocols) {
    push(Event(Kind::Press, ids::kProtocolAdd));
    // Each press of Add opens one address dialog, and these agendas are taken up in the same
    // order, so the addresses come out as the document lists them.
    addresses.push_back(Agenda{Step{Step::Kind::Event, Event(Kind::Type, ids::kFamily, p.family), 0},
                               Step{Step::Kind::Event, Event(Kind::Type, ids::kFamilyAddress, p.address), 0},
                               Step{Step::Kind::Event, Event(Kind::Press, ids::kOk), 0}});
  }
  return steps;
}

}  // namespace host::settings
