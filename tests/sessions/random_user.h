// A random user: a front end that, at each waiting dialog, takes one of the
// actions the window system says are possible there (an enabled, shown push
// button, radio button, check box, entry field, combination box, list box
// or spin button; closing the dialog, Escape, help) and answers each message
// box with one of its buttons. Texts and numbers come from a dictionary of
// good, bad, overlong and double-byte values. After its step bound it makes
// for the exit: OK (or Cancel) in each dialog, then Cancel, then closing.
//
// Every action is written down as a script step, so that the session can be
// replayed with `kade configure MACHINE --script FILE`.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm/frontend.h"

namespace sessions {

// Where the user's choices come from: a seeded generator for the sweep, the
// fuzzer's bytes for the fuzz target.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number below count (count > 0).
  virtual unsigned Pick(unsigned count) = 0;
  // True once the source has nothing more to say: the user then makes for the exit.
  virtual bool Exhausted() const { return false; }
  // A text to type: by default one of the dictionary's.
  virtual std::string Text();
};

class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint32_t seed) : random_(seed) {}
  unsigned Pick(unsigned count) override { return static_cast<unsigned>(random_() % count); }

 private:
  std::mt19937 random_;
};

// The texts a user types, the numbers a user spins to.
const std::vector<std::string>& TextDictionary();
const std::vector<long>& NumberDictionary();
// Good values for a field of that text limit: numbers for the short ones,
// table words, NetBIOS names, addresses, host and domain names.
const std::vector<std::string>& FittingTexts(int textLimit);

struct Reached {
  std::set<ULONG> dialogs;                     // opened
  std::set<std::pair<ULONG, ULONG>> controls;  // (dialog, control) acted on
};

class RandomUser : public pm::FrontEnd {
 public:
  // stepBound: actions before the user makes for the exit; hardBound: steps
  // after which the session counts as hung and ends with pm::RunAborted.
  RandomUser(Choices& choices, int stepBound, int hardBound);

  // The steps taken, one script line each.
  const std::string& script() const { return script_; }
  int steps() const { return steps_; }
  bool hung() const { return hung_; }
  const Reached& reached() const { return reached_; }
  // What went wrong that the session's own checks cannot see: an action the
  // window system refused, a help panel missing.
  const std::vector<std::string>& problems() const { return problems_; }

  void DialogOpened(HWND dialog, ULONG dialogId) override;
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override;
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override;
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override;
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override;
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override;

 private:
  pm::UserEvent Explore(HWND dialog, ULONG dialogId);
  pm::UserEvent Leave(HWND dialog, ULONG dialogId);
  void Write(const std::string& step);
  // Writes the event's step and returns it.
  pm::UserEvent Take(const pm::UserEvent& event);

  Choices& choices_;
  int stepBound_;
  int hardBound_;
  int steps_ = 0;
  std::map<HWND, int> leaveTries_;  // per dialog, once finishing
  bool preferOk_;
  bool hung_ = false;
  std::string script_;
  Reached reached_;
  std::vector<std::string> problems_;
};

}  // namespace sessions
