/*
 * Plays a prepared user for the window system: the constructor sorts actions into queues by dialog
 * id, NextEvent takes them from the front, and the ids of dialogs and boxes pile up for the caller
 * to read after the run. A refused action throws, so a script that no longer fits its dialog ends
 * the run.
 */
#include "reliability/sweep_front_end.h"

namespace reliability {

pm::UserEvent Press(ULONG control) {
  pm::UserEvent event;
  event.kind = pm::UserEvent::Kind::Press;
  event.control = control;
  return event;
}

pm::UserEvent Click(ULONG control) {
  pm::UserEvent event = Press(control);
  event.kind = pm::UserEvent::Kind::Click;
  return event;
}

pm::UserEvent Type(ULONG control, const char* text) {
  pm::UserEvent event = Press(control);
  event.kind = pm::UserEvent::Kind::Type;
  event.text = text;
  return event;
}

SweepFrontEnd::SweepFrontEnd(const std::vector<DialogActions>& actions) {
  // Appending lets two entries for the same dialog form one queue, in list order.
  for (const DialogActions& dialog : actions)
    queues_[dialog.dialogId].insert(queues_[dialog.dialogId].end(), dialog.events.begin(), dialog.events.end());
}

void SweepFrontEnd::DialogOpened(HWND, ULONG dialogId) { dialogs_.push_back(dialogId); }

void SweepFrontEnd::DialogClosed(HWND, ULONG, ULONG) {}

pm::UserEvent SweepFrontEnd::NextEvent(HWND, ULONG dialogId) {
  // The lookup makes an empty queue for an id without actions, so that dialog is closed at once.
  std::deque<pm::UserEvent>& queue = queues_[dialogId];
  if (queue.empty()) {
    pm::UserEvent close;
    close.kind = pm::UserEvent::Kind::Close;
    return close;
  }
  pm::UserEvent event = queue.front();
  queue.pop_front();
  return event;
}

void SweepFrontEnd::EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string& reason) {
  throw pm::RunAborted("sweep: an action was refused: " + reason);
}

ULONG SweepFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  boxes_.push_back(request.textId.value_or(0));
  return (request.style & 0x000F) == MB_YESNO ? MBID_NO : MBID_OK;
}

void SweepFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest&) {}

}  // namespace reliability
