// The message boxes a run showed, as kade reports them, and the front end
// that notes them (and counts the dialogs) on their way to the real one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pm/frontend.h"

namespace host {

struct ShownMessage {
  ULONG ownerDialogId = 0;  // 0 when the owner is no dialog
  std::optional<ULONG> captionId;
  std::string caption;
  std::optional<ULONG> textId;
  std::string text;
  ULONG style = 0;              // MB_* of the box
  std::string answer;           // "ok", "cancel", "yes", "no", or the MBID number
  bool answeredByKade = false;  // no user was there: kade answered it
};

// "error", "warning", "information" or "question" for the icon of a box's
// style; empty when it has none.
std::string IconName(ULONG style);

// Forwards everything to `inner` and notes each message box with its answer.
// `unattended` says that inner is kade's own front end of a run without a
// user, so that every answer it gives is kade's.
class MessageRecordingFrontEnd : public pm::FrontEnd {
 public:
  MessageRecordingFrontEnd(pm::FrontEnd& inner, bool unattended) : inner_(inner), unattended_(unattended) {}

  void DialogOpened(HWND dialog, ULONG dialogId) override {
    ++dialogsOpened_;
    inner_.DialogOpened(dialog, dialogId);
  }
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    inner_.DialogClosed(dialog, dialogId, result);
  }
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override { return inner_.NextEvent(dialog, dialogId); }
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override {
    inner_.EventRefused(event, dialog, dialogId, reason);
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override { inner_.ShowHelpPanel(request); }
  void Refresh() override { inner_.Refresh(); }
  std::string Lost() const override { return inner_.Lost(); }

  const std::vector<ShownMessage>& messages() const { return messages_; }
  // Dialogs and message boxes shown so far.
  std::size_t shown() const { return dialogsOpened_ + messages_.size(); }

 private:
  pm::FrontEnd& inner_;
  bool unattended_;
  std::vector<ShownMessage> messages_;
  std::size_t dialogsOpened_ = 0;
};

}  // namespace host
