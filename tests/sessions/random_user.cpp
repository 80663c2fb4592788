/*
 * Turns a stream of choices into dialog actions and message box answers. NextEvent counts a step,
 * writes the dialog's line and goes on to Explore, which picks among the controls that QueryDialog
 * lists, or to Leave once the step bound is passed or the choices run out. Message boxes draw on
 * the same counter and the same choices. An action is written to the script before it is handed
 * back, so a run that aborts still leaves its steps. The order of draws matters: one Pick more or
 * less, or a dictionary of another size, gives a seed another session.
 */
#include "sessions/random_user.h"

#include <map>

#include "frontends/common/script_recorder.h"
#include "platform/pm/window_system.h"

namespace sessions {

namespace {

// A push button that ends its dialog: its text without the mnemonic mark.
enum class Exit { None, Ok, Cancel };

// Drops each '~' and then compares the whole text, case included: "~OK" and "Close" give Ok,
// "~Cancel" gives Cancel, "OK..." gives None. A push button that gives None stays an ordinary
// candidate in Explore.
Exit ExitOf(const pm::ControlState& control) {
  if (control.kind != pm::ControlKind::PushButton) return Exit::None;
  std::string text;
  for (char c : control.text)
    if (c != '~') text += c;
  if (text == "OK" || text == "Close") return Exit::Ok;
  if (text == "Cancel") return Exit::Cancel;
  return Exit::None;
}

bool TakesInput(const pm::ControlState& control) {
  return control.visible && control.enabled && control.kind != pm::ControlKind::Static &&
         control.kind != pm::ControlKind::Frame;
}

struct Answer {
  ULONG mbid;
  const char* word;
};
// ShowMessageBox can give only the answers listed here; a button whose id has no row is passed
// over, as there is no word to write for it in the script.
constexpr Answer kAnswers[] = {{MBID_OK, "ok"}, {MBID_CANCEL, "cancel"}, {MBID_YES, "yes"}, {MBID_NO, "no"}};

// Help, Escape and Close concern the dialog as a whole and leave control at 0. Explore fills in
// text or number afterwards for the kinds that carry one.
pm::UserEvent Event(pm::UserEvent::Kind kind, ULONG control = 0) {
  pm::UserEvent event;
  event.kind = kind;
  event.control = control;
  return event;
}

}  // namespace

const std::vector<std::string>& TextDictionary() {
  static const std::vector<std::string> texts = {
      // Good values of the fields.
      "10.1.1.5",
      "192.168.100.200",
      "255.255.255.0",
      "255.255.0.0",
      "10.1.1.255",
      "0.0.0.0",
      "1500",
      "9999",
      "1",
      "0",
      "15",
      "nb",
      "inet",
      "default",
      "net",
      "host",
      "3.SERVER1",
      "15.ABCDEFGHIJKLMNOP",
      "SERVER1",
      "host1",
      "test.example",
      "a.b-c_d.example",
      "(none)",
      "123.123.123.123.123",
      // Bad ones.
      "",
      " ",
      "abc",
      "1.2.3",
      "256.1.1.1",
      "1.2.3.4.5",
      "-1",
      "  12",
      "10000",
      "1..2.3",
      ".",
      "a b",
      "x&echo y",
      "%PATH%|more",
      "C:\\X",
      "\"q\"",
      "\t7",
      "16.TOOLONGNETBIOSNAME",
      "0.",
      "SET HOSTNAME=x",
      // Overlong.
      std::string(19, '9'),
      std::string(20, 'A'),
      std::string(40, 'b'),
      std::string(70, '1'),
      std::string(300, 'z'),
      // Double-byte and above 127: lead bytes, trail bytes that look like '\' and '|', a lead byte alone.
      "\x82\xA0\x82\xA2",
      "\x83\x5C\x83\x7C",
      "ABC\x82",
      "\x93\xFA\x96\x7B.example",
      "\xE9t\xE9",
      std::string(18, 'x') + "\x82\xA0",
  };
  return texts;
}

const std::vector<std::string>& FittingTexts(int textLimit) {
  struct Fitting {
    int limit;
    std::vector<std::string> texts;
  };
  static const std::vector<Fitting> byLimit = {
      {2, {"0", "3", "15"}},
      {4, {"1500", "9999", "576", "0"}},
      {9, {"default", "net", "host", "subnet", "nb", "inet"}},
      {16, {"SERVER1", "A", "ABCDEFGHIJKLMNOP", "NODE0"}},
      {20, {"10.1.1.5", "10.1.1.1", "255.255.255.0", "10.1.1.255", "10.2.0.0", "10.1.1.9"}},
      {32, {"3.SERVER1", "0.NODE0", "10.1.1.9"}},
      {64, {"host1", "ns.example", "10.0.0.2", "10.0.0.3", "main office"}},
      {1 << 30, {"test.example", "a.example"}},
  };
  // The first row whose limit is at least textLimit wins, so the rows must stay in ascending
  // order: 16 takes the row of 16, 17 to 20 the row of addresses, 33 the row of 64.
  for (const Fitting& fitting : byLimit)
    if (textLimit <= fitting.limit) return fitting.texts;
  return byLimit.back().texts;
}

const std::vector<long>& NumberDictionary() {
  static const std::vector<long> numbers = {0, 1, 2, 3, 4, 15, 16, -1, 99, 576, 1500, 9999, 10000, 65535, 100000};
  return numbers;
}

std::string Choices::Text() {
  const auto& texts = TextDictionary();
  return texts[Pick(static_cast<unsigned>(texts.size()))];
}

// preferOk_ is drawn here, before any dialog asks for an event, and holds for the whole session: a
// user either tries OK first when finishing or goes straight to Cancel.
RandomUser::RandomUser(Choices& choices, int stepBound, int hardBound)
    : choices_(choices), stepBound_(stepBound), hardBound_(hardBound), preferOk_(choices.Pick(2) == 0) {}

void RandomUser::Write(const std::string& step) {
  script_ += step;
  script_ += '\n';
}

pm::UserEvent RandomUser::Take(const pm::UserEvent& event) {
  Write(frontends::StepText(event));
  return event;
}

void RandomUser::DialogOpened(HWND, ULONG dialogId) { reached_.dialogs.insert(dialogId); }

void RandomUser::DialogClosed(HWND, ULONG, ULONG) {}

pm::UserEvent RandomUser::NextEvent(HWND dialog, ULONG dialogId) {
  // The count goes up before the tests. With bounds of 40 and 400, steps 1 to 40 explore while
  // choices last, steps 41 to 400 leave, and step 401 throws.
  if (++steps_ > hardBound_) {
    hung_ = true;
    throw pm::RunAborted("no end after " + std::to_string(hardBound_) + " steps");
  }
  Write("dialog " + std::to_string(dialogId));
  if (steps_ > stepBound_ || choices_.Exhausted()) return Leave(dialog, dialogId);
  return Explore(dialog, dialogId);
}

pm::UserEvent RandomUser::Explore(HWND dialog, ULONG dialogId) {
  using Kind = pm::UserEvent::Kind;
  // Of the 20 values, 0 asks for help and 1 leaves early; the other 18 act on a control if the
  // dialog has a usable one.
  const unsigned what = choices_.Pick(20);
  if (what == 0) return Take(Event(Kind::Help));
  if (what == 1) return Leave(dialog, dialogId);

  std::optional<pm::DialogState> state = pm::QueryDialog(dialog);
  std::vector<pm::UserEvent> candidates;
  if (state) {
    for (const pm::ControlState& control : state->controls) {
      // Exit buttons are kept out of the candidates, so that only Leave presses them and a dialog
      // with few controls is not ended by every other draw.
      if (!TakesInput(control) || ExitOf(control) != Exit::None) continue;
      switch (control.kind) {
        case pm::ControlKind::PushButton: candidates.push_back(Event(Kind::Press, control.id)); break;
        case pm::ControlKind::RadioButton:
        case pm::ControlKind::CheckBox: candidates.push_back(Event(Kind::Click, control.id)); break;
        case pm::ControlKind::EntryField: candidates.push_back(Event(Kind::Type, control.id)); break;
        case pm::ControlKind::ComboBox:
          candidates.push_back(Event(Kind::Type, control.id));
          // An empty list has nothing to select, and Pick needs a count above 0. A combination box
          // with items enters twice and is thus drawn twice as often as an entry field.
          if (!control.items.empty()) candidates.push_back(Event(Kind::Select, control.id));
          break;
        case pm::ControlKind::ListBox:
          if (!control.items.empty()) candidates.push_back(Event(Kind::Select, control.id));
          break;
        case pm::ControlKind::SpinButton: candidates.push_back(Event(Kind::Spin, control.id)); break;
        default: break;
      }
    }
  }
  if (candidates.empty()) return Leave(dialog, dialogId);

  pm::UserEvent event = candidates[choices_.Pick(static_cast<unsigned>(candidates.size()))];
  if (event.kind == Kind::Type) {
    // Half of what is typed fits its field, so that sessions get past the
    // checks and save tables; the other half is anything of the dictionary.
    const auto& fitting = FittingTexts(pm::QueryControl(dialog, event.control)->textLimit);
    event.text =
        choices_.Pick(2) == 0 ? fitting[choices_.Pick(static_cast<unsigned>(fitting.size()))] : choices_.Text();
  }
  // The number is an index from 0. Only controls with items became Select candidates, so the count
  // given to Pick is not 0.
  if (event.kind == Kind::Select)
    event.number =
        static_cast<LONG>(choices_.Pick(static_cast<unsigned>(pm::QueryControl(dialog, event.control)->items.size())));
  // The number is drawn without a look at the button's range, so -1 or 100000 can be sent to any
  // spin button.
  if (event.kind == Kind::Spin) {
    const auto& numbers = NumberDictionary();
    event.number = numbers[choices_.Pick(static_cast<unsigned>(numbers.size()))];
  }
  Write(frontends::StepText(event));
  reached_.controls.insert({dialogId, event.control});
  return event;
}

// The way out of a dialog. Along the way: any of them. When finishing: the
// exit button preferred (twice, as its checks may refuse), then Cancel, and
// at last closing the dialog, which every dialog takes.
pm::UserEvent RandomUser::Leave(HWND dialog, ULONG dialogId) {
  using Kind = pm::UserEvent::Kind;
  Exit wanted = Exit::Cancel;
  // Exhausted() is asked again because the Pick in Explore that led here may have used up the last
  // choice.
  if (steps_ <= stepBound_ && !choices_.Exhausted()) {
    switch (choices_.Pick(4)) {
      case 0: wanted = Exit::Ok; break;
      case 1: wanted = Exit::Cancel; break;
      case 2: return Take(Event(Kind::Escape));
      default: return Take(Event(Kind::Close));
    }
  } else {
    // Tries are counted per dialog window. With preferOk_ the first two want OK, the third and
    // fourth Cancel, and from the fifth on the dialog is closed; without it the first four all
    // want Cancel.
    const int tries = ++leaveTries_[dialog];
    if (tries > 4) return Take(Event(Kind::Close));
    wanted = tries <= 2 && preferOk_ ? Exit::Ok : Exit::Cancel;
  }
  if (std::optional<pm::DialogState> state = pm::QueryDialog(dialog)) {
    for (const pm::ControlState& control : state->controls) {
      if (TakesInput(control) && ExitOf(control) == wanted) {
        reached_.controls.insert({dialogId, control.id});
        return Take(Event(Kind::Press, control.id));
      }
    }
  }
  // Reached when the dialog shows no enabled button of the wanted kind, for example one with only
  // "Close" while Cancel is wanted.
  return Take(Event(Kind::Close));
}

void RandomUser::EventRefused(const pm::UserEvent&, HWND, ULONG dialogId, const std::string& reason) {
  // The problem is recorded before the throw, so that it can still be read from problems() once
  // the run has been aborted.
  problems_.push_back("dialog " + std::to_string(dialogId) + " refused an action it offered: " + reason);
  throw pm::RunAborted(problems_.back());
}

ULONG RandomUser::ShowMessageBox(const pm::MessageBoxRequest& request) {
  if (++steps_ > hardBound_) {
    hung_ = true;
    throw pm::RunAborted("no end after " + std::to_string(hardBound_) + " steps");
  }
  std::vector<const Answer*> offered;
  for (ULONG mbid : pm::MessageBoxAnswers(request.style))
    for (const Answer& answer : kAnswers)
      if (answer.mbid == mbid) offered.push_back(&answer);
  if (offered.empty()) {
    problems_.push_back("a message box of dialog " + std::to_string(request.ownerDialogId) + " offers no answer");
    throw pm::RunAborted(problems_.back());
  }
  // The answer is drawn evenly even after the step bound, and a box with a single button still
  // uses up a draw.
  const Answer& answer = *offered[choices_.Pick(static_cast<unsigned>(offered.size()))];
  Write(std::string("answer ") + answer.word);
  return answer.mbid;
}

void RandomUser::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  // A missing panel is noted without a throw: the session goes on and can report more than one.
  if (!request.found)
    problems_.push_back("dialog " + std::to_string(request.dialogId) + " asks for help panel " +
                        std::to_string(request.panelId) + ", which the help library lacks");
}

}  // namespace sessions
