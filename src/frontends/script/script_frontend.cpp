/*
 * Plays a parsed script by answering the window system's calls, one step at a time. NextEvent
 * serves a waiting dialog and ShowMessageBox a box that is up; both draw steps through Take from
 * one position, so the script's order holds across them. NextEvent checks "dialog" and "expect"
 * steps as it passes them and returns at the first that makes an event; if that event is refused,
 * EventRefused finds the step in current_. Script texts are UTF-8 and are converted before they
 * meet the machine's texts.
 */
#include "frontends/script/script_frontend.h"

#include <cstdio>

#include "frontends/common/shown_in_words.h"
#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"

namespace script {

ScriptMismatch::ScriptMismatch(int line, ULONG dialog, const std::string& what)
    : pm::RunAborted("script line " + std::to_string(line) + ": " + what), line_(line), dialog_(dialog) {}

ScriptFrontEnd::ScriptFrontEnd(Script script, frontends::Transcript& transcript)
    : script_(std::move(script)), transcript_(transcript) {}

namespace {

std::string DialogName(HWND dialog, ULONG id) { return frontends::DialogInWords(dialog, id); }

std::string Quoted(const std::string& text) { return frontends::JsonString(text); }

std::string BoxName(const pm::MessageBoxRequest& request) { return frontends::MessageBoxInWords(request); }

// One answer in its three forms: the id returned to the window system, the word written to the
// transcript and the button name used in error messages.
struct AnswerInfo {
  Step::Answer answer;
  ULONG mbid;
  const char* word;
  const char* button;
};
constexpr AnswerInfo kAnswers[] = {
    {Step::Answer::Yes, MBID_YES, "yes", "Yes"},
    {Step::Answer::No, MBID_NO, "no", "No"},
    {Step::Answer::Ok, MBID_OK, "ok", "OK"},
    {Step::Answer::Cancel, MBID_CANCEL, "cancel", "Cancel"},
};

const AnswerInfo& InfoOf(Step::Answer answer) {
  for (const AnswerInfo& a : kAnswers) {
    if (a.answer == answer) return a;
  }
  // The table has a row for each Answer, so this is only a fallback; it picks "ok" by position, so
  // keep that row third.
  return kAnswers[2];
}

// A script is UTF-8; the machine's texts are in its code page. A text the
// code page cannot hold refuses its step, as a terminal takes no key for a
// character the code page lacks.
std::string MachineText(const Step& step, ULONG dialogId) {
  // Tells the two failures apart: it stays 0 when the text is not valid UTF-8, and otherwise holds
  // the character that could not be converted, shown for example as U+20AC.
  char32_t missing = 0;
  if (std::optional<std::string> text = nls::FromUtf8(step.text, &missing)) return *text;
  std::string why = "the text is not UTF-8";
  if (missing != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
    why = "the character " + std::string(code) + " is not in the machine's code page " +
          std::to_string(kernel::CurrentMachine().codepage);
  }
  throw ScriptMismatch(step.line, dialogId, "\"" + step.source + "\": " + why);
}

pm::UserEvent EventOf(const Step& step, ULONG dialogId) {
  using Kind = pm::UserEvent::Kind;
  pm::UserEvent event;
  event.control = step.id;
  // Only "type" carries text into an event. Converting it here means a character the code page
  // lacks ends the run before the event is delivered.
  if (step.kind == Step::Kind::Type) event.text = MachineText(step, dialogId);
  event.number = step.number;
  switch (step.kind) {
    case Step::Kind::Press: event.kind = Kind::Press; break;
    case Step::Kind::Click: event.kind = Kind::Click; break;
    case Step::Kind::Type: event.kind = Kind::Type; break;
    case Step::Kind::Select: event.kind = Kind::Select; break;
    case Step::Kind::Spin: event.kind = Kind::Spin; break;
    case Step::Kind::Close: event.kind = Kind::Close; break;
    case Step::Kind::Help: event.kind = Kind::Help; break;
    case Step::Kind::Escape: event.kind = Kind::Escape; break;
    // Not reached from NextEvent, which deals with "dialog", "expect" and "answer" steps itself.
    default: event.kind = Kind::NoMoreInput; break;
  }
  return event;
}

// What a list box shows as its text is its selected item.
std::string ShownText(const pm::ControlState& control) {
  if (control.kind != pm::ControlKind::ListBox) return control.text;
  // No selection, or one past the last item, counts as an empty text, so "expect ID text" with
  // nothing after it matches such a list box.
  if (control.selection < 0 || control.selection >= static_cast<LONG>(control.items.size())) return "";
  return control.items[static_cast<std::size_t>(control.selection)];
}

}  // namespace

void ScriptFrontEnd::CheckAllStepsTaken() const {
  if (!StepsRemain()) return;
  const Step& step = script_.steps[next_];
  throw ScriptMismatch(step.line, 0, "steps left over when the last call ended (\"" + step.source + "\")");
}

const pm::DialogState* ScriptFrontEnd::LastStateOf(ULONG dialogId) const {
  // The pointer refers into the map: it stays valid while the front end lives, but its contents
  // are replaced when the same dialog ends again.
  auto found = lastStates_.find(dialogId);
  return found == lastStates_.end() ? nullptr : &found->second;
}

// Moves next_ on, so a step is taken once even if it then fails its check. The reference stays
// good because the steps do not change after construction.
const Step& ScriptFrontEnd::Take(ULONG dialogId, const std::string& waiting) {
  if (!StepsRemain()) {
    // There is no step to blame here, so the error names the line of the last one, or 0 for a
    // script without steps.
    int last = script_.steps.empty() ? 0 : script_.steps.back().line;
    throw ScriptMismatch(last, dialogId, "the script has no more steps, but " + waiting + " waits");
  }
  const Step& step = script_.steps[next_++];
  // Written before the caller checks the step, so a step that ends the run still shows in the
  // transcript.
  transcript_.Step(step.line, dialogId, step.source);
  return step;
}

void ScriptFrontEnd::DialogOpened(HWND, ULONG dialogId) { transcript_.Open(dialogId); }

void ScriptFrontEnd::DialogClosed(HWND dialog, ULONG dialogId, ULONG result) {
  // When the query gives nothing, the state kept from an earlier end of the same dialog stays.
  if (auto state = pm::QueryDialog(dialog)) lastStates_[dialogId] = std::move(*state);
  transcript_.End(dialogId, result);
}

// One call can use several steps: with dialog 10 waiting, "dialog 10", "expect 20 enabled" and
// "press 1" are all taken, and only the press is returned.
pm::UserEvent ScriptFrontEnd::NextEvent(HWND dialog, ULONG dialogId) {
  // Cleared first, so that the step of an earlier event is not named if this call ends without a
  // new one.
  current_ = nullptr;
  for (;;) {
    const Step& step = Take(dialogId, DialogName(dialog, dialogId));
    switch (step.kind) {
      case Step::Kind::Dialog:
        if (step.id != dialogId) {
          throw ScriptMismatch(step.line, dialogId,
                               DialogName(dialog, dialogId) + " is waiting, not " + std::to_string(step.id));
        }
        break;
      case Step::Kind::Expect: Expect(step, dialog, dialogId); break;
      case Step::Kind::Answer:
        throw ScriptMismatch(step.line, dialogId,
                             "no message box is up; " + DialogName(dialog, dialogId) + " is waiting");
      // Kept until the next call. A message box that comes up meanwhile takes its own step without
      // touching current_, so a later refusal still names the step that made the event.
      default: current_ = &step; return EventOf(step, dialogId);
    }
  }
}

void ScriptFrontEnd::EventRefused(const pm::UserEvent&, HWND, ULONG dialogId, const std::string& reason) {
  int line = current_ ? current_->line : 0;
  std::string source = current_ ? current_->source : "input";
  throw ScriptMismatch(line, dialogId, "\"" + source + "\" refused: " + reason);
}

// Takes exactly one step, which must be an answer. An "expect" or "press" here means the script
// did not foresee the box, and the run ends.
ULONG ScriptFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  const ULONG owner = request.ownerDialogId;
  const Step& step = Take(owner, BoxName(request));
  if (step.kind != Step::Kind::Answer) {
    throw ScriptMismatch(step.line, owner, BoxName(request) + " is up, not ready for \"" + step.source + "\"");
  }
  // Both sides are optional ids: a step without one accepts any text, but a step with one does not
  // match a box whose text has no id.
  if (step.textId && request.textId != step.textId) {
    std::string shown = request.textId ? "text " + std::to_string(*request.textId) : "the text " + Quoted(request.text);
    throw ScriptMismatch(step.line, owner,
                         "the message box of " + DialogName(request.owner, owner) + " shows " + shown + ", not text " +
                             std::to_string(*step.textId));
  }
  const AnswerInfo& answer = InfoOf(step.answer);
  bool offered = false;
  // The box's style decides its buttons, so "answer cancel" fails on a box that offers no Cancel
  // instead of returning an id the caller did not ask for.
  for (ULONG mbid : pm::MessageBoxAnswers(request.style)) offered = offered || mbid == answer.mbid;
  if (!offered) {
    throw ScriptMismatch(step.line, owner, BoxName(request) + " has no " + answer.button + " button");
  }
  // Reached only when each check has passed, so the transcript holds no answer that was not given.
  transcript_.Message(owner, request.captionId, request.caption, request.textId, request.text, answer.word);
  return answer.mbid;
}

void ScriptFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  transcript_.Help(request.dialogId, request.panelId);
}

void ScriptFrontEnd::Expect(const Step& step, HWND dialog, ULONG dialogId) const {
  std::optional<pm::ControlState> control = pm::QueryControl(dialog, step.id);
  const std::string where = DialogName(dialog, dialogId) + ": control " + std::to_string(step.id);
  if (!control)
    throw ScriptMismatch(step.line, dialogId,
                         DialogName(dialog, dialogId) + " has no control " + std::to_string(step.id));
  auto fail = [&](const std::string& is, const std::string& expected) {
    throw ScriptMismatch(step.line, dialogId, where + " is " + is + ", not " + expected);
  };
  // The two words are always passed in the order true, false, and the message picks from them:
  // "disabled" checked on an enabled control gives actual true and wanted false, so it reads "is
  // enabled, not disabled".
  auto flag = [&](bool actual, bool wanted, const char* yes, const char* no) {
    if (actual != wanted) fail(actual ? yes : no, wanted ? yes : no);
  };
  switch (step.check) {
    case Step::Check::Text: {
      std::string shown = ShownText(*control);
      // The comparison is made in the code page's bytes; only for the message is the shown text
      // turned back into UTF-8, next to the script's own text.
      if (shown != MachineText(step, dialogId)) {
        throw ScriptMismatch(step.line, dialogId,
                             where + " shows " + Quoted(nls::ToUtf8(shown)) + ", not " + Quoted(step.text));
      }
      break;
    }
    case Step::Check::Enabled: flag(control->enabled, true, "enabled", "disabled"); break;
    case Step::Check::Disabled: flag(control->enabled, false, "enabled", "disabled"); break;
    case Step::Check::Checked: flag(control->checked, true, "checked", "unchecked"); break;
    case Step::Check::Unchecked: flag(control->checked, false, "checked", "unchecked"); break;
    case Step::Check::Visible: flag(control->visible, true, "visible", "hidden"); break;
    case Step::Check::Hidden: flag(control->visible, false, "visible", "hidden"); break;
    case Step::Check::Items:
      if (static_cast<LONG>(control->items.size()) != step.number) {
        throw ScriptMismatch(
            step.line, dialogId,
            where + " has " + std::to_string(control->items.size()) + " items, not " + std::to_string(step.number));
      }
      break;
    case Step::Check::Selected:
      // "none" arrives from the parser as -1, so one comparison covers both a missing selection
      // and an item number counted from 0.
      if (control->selection != step.number) {
        std::string actual =
            control->selection < 0 ? std::string("no item") : "item " + std::to_string(control->selection);
        std::string wanted = step.number < 0 ? std::string("none") : std::to_string(step.number);
        throw ScriptMismatch(step.line, dialogId, where + " has " + actual + " selected, not " + wanted);
      }
      break;
    case Step::Check::Value:
      if (control->spinValue != step.number) {
        fail("at " + std::to_string(control->spinValue), std::to_string(step.number));
      }
      break;
  }
}

}  // namespace script
