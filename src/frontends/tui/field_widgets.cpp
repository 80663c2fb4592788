/*
 * Keeps the text being typed in edit_, beside the window system's own copy in state(). OnKey tries
 * a key on a copy of edit_, Settle adopts the copy or answers the key, and a change goes out as a
 * Type or Spin event. Each Update then runs StateChanged, which brings edit_ back to the window
 * system's text where the two differ. A spin button holds that off while its typed text is not yet
 * a number or has the same value.
 */
#include "frontends/tui/field_widgets.h"

#include <charconv>
#include <climits>

#include "frontends/tui/dialog_window.h"
#include "frontends/tui/draw_text.h"
#include "platform/nls/nls.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FString;
using Kind = pm::UserEvent::Kind;

namespace {

// The whole text must be a number: "05" gives 5, but "", "-", "+5" and "12a" give none. Parsing
// into a wider type lets 3000000000 be read and then turned down by the range check.
std::optional<LONG> NumberOf(std::string_view text) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<LONG>(value);
}

// The cursor back on a character boundary after the text changed under it.
std::size_t OnBoundary(std::string_view text, std::size_t cursor) {
  // Walks from the start, as a byte alone does not tell whether it begins a character. After a
  // two-byte first character, cursor 1 goes back to 0 and cursor 2 stays.
  std::size_t at = 0;
  while (at < text.size() && at + nls::CharLength(text, at) <= cursor) at += nls::CharLength(text, at);
  return at;
}

// The bytes of a typed character in the machine's code page; none for a
// control character or one the code page lacks.
std::string TypedBytes(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return "";
  return nls::FromWide(ch);
}

}  // namespace

// Changes only the caller's edit, never edit_. A negative text limit counts as 0.
EditResult EntryWidget::Edit(const Key& key, LineEdit& edit) const {
  std::string typed = key.Is(KeyKind::Char) ? TypedBytes(key.ch) : std::string();
  return ApplyEditKey(edit, key, typed, static_cast<std::size_t>(std::max(state().textLimit, 0)));
}

// Handled, so that the dialog does not go on to try the refused key as one of its own.
KeyReply EntryWidget::Refused() {
  finalcut::FVTerm::getFOutput()->beep();
  return KeyReply::Handled();
}

std::optional<KeyReply> EntryWidget::Settle(EditResult result, const LineEdit& edited) {
  switch (result) {
    case EditResult::Ignored: return KeyReply::Unhandled();
    case EditResult::Refused: return Refused();
    case EditResult::Moved: edit_ = edited; return KeyReply::Handled();
    case EditResult::Changed: edit_ = edited; return std::nullopt;
  }
  return KeyReply::Unhandled();
}

KeyReply EntryWidget::OnKey(const Key& key) {
  // A character typed that the machine cannot store would vanish without a
  // word, and the next check would find the field empty.
  if (key.Is(KeyKind::Char) && key.ch >= 0x20 && key.ch != 0x7F && TypedBytes(key.ch).empty()) {
    // KeyReply::Refused leaves the beep to the dialog, which also shows the reason; the member
    // Refused beeps itself and gives none.
    return KeyReply::Refused(L"\u201C" + std::wstring(1, static_cast<wchar_t>(key.ch)) +
                             L"\u201D cannot be stored on this machine: its code page has no such character");
  }
  LineEdit edited = edit_;
  if (std::optional<KeyReply> reply = Settle(Edit(key, edited), edited)) return *reply;
  pm::UserEvent type = EventFor(Kind::Type);
  type.text = edit_.text;
  return KeyReply::Send(type);
}

std::optional<FPoint> EntryWidget::Cursor() const {
  if (!focused()) return std::nullopt;
  // offset_ is brought up to date only when the field is drawn, so it can be past the cursor; min
  // keeps the difference from wrapping. Cursor 12 with offset 5 gives cell 7, cursor 3 gives cell
  // 0.
  return FPoint{static_cast<int>(edit_.cursor - std::min(offset_, edit_.cursor)), 0};
}

// Update calls this after StateChanged, so the end of the text and the selection are those of the
// new text.
void EntryWidget::FocusGained(FocusWay way) {
  edit_.cursor = edit_.text.size();
  edit_.selectAll = way != FocusWay::Click && !edit_.text.empty();
}

void EntryWidget::FocusLost() {
  edit_.selectAll = false;
  offset_ = 0;
}

void EntryWidget::StateChanged() {
  // An unchanged text must leave cursor and selection alone, since this runs on every Update.
  if (state().text == edit_.text) return;
  edit_.text = state().text;
  edit_.cursor = OnBoundary(edit_.text, std::min(edit_.cursor, edit_.text.size()));
  if (edit_.text.empty()) edit_.selectAll = false;
}

void EntryWidget::Clicked(int x, int) {
  // Comes first because gaining the focus puts the cursor at the end of the text; the click then
  // places it.
  TakeFocus();
  std::size_t at = offset_ + static_cast<std::size_t>(std::max(x - 1, 0));
  edit_.cursor = OnBoundary(edit_.text, std::min(at, edit_.text.size()));
  edit_.selectAll = false;
  redraw();
  dialog().PlaceCursor();
}

void EntryWidget::DrawField() {
  const std::size_t width = FieldWidth();
  // A field without the focus shows its text from the start.
  offset_ = focused() ? ScrollToCursor(edit_, width, offset_) : 0;
  const std::string shown = edit_.text.substr(std::min(offset_, edit_.text.size()));
  palette::Colors colors = !state().enabled               ? palette::kFieldDisabled
                           : focused() && edit_.selectAll ? palette::kFieldSelected
                                                          : palette::kField;
  setColor(colors.fg, colors.bg);
  // With "abc" in a field 10 wide, used is 3, and 7 blank cells follow from column 4.
  const std::size_t used = nls::FitLength(shown, width);
  PrintCells(*this, FPoint{1, 1}, shown, used);
  // The cells left to type in, so that an empty field shows as one.
  const palette::Colors blank = state().enabled ? palette::kFieldBlank : palette::kFieldBlankDisabled;
  setColor(blank.fg, blank.bg);
  PrintCells(*this, FPoint{static_cast<int>(used) + 1, 1}, std::string(width - used, palette::kFieldBlankCell),
             width - used);
}

void EntryWidget::Draw() { DrawField(); }

// ---- Spin buttons -------------------------------------------------------

KeyReply SpinWidget::Step(int by) {
  // Steps from the window system's value, not from the typed text, which may not be a number.
  LONG value = NumberOf(state().text).value_or(state().spinValue);
  // The wider type keeps a step at the end of the number range from overflowing before it is
  // clamped. A value of 500 with a maximum of 99 becomes 99 on either arrow.
  long long next = static_cast<long long>(value) + by;
  if (next < state().spinMin) next = state().spinMin;
  if (next > state().spinMax) next = state().spinMax;
  unsent_ = false;
  pm::UserEvent spin = EventFor(Kind::Spin);
  spin.number = static_cast<LONG>(next);
  edit_ = LineEdit::At(std::to_string(spin.number));
  return KeyReply::Send(spin);
}

KeyReply SpinWidget::OnKey(const Key& key) {
  if (key.Is(KeyKind::Up)) return Step(1);
  if (key.Is(KeyKind::Down)) return Step(-1);
  LineEdit edited = edit_;
  EditResult result = Edit(key, edited);
  // Checked before Settle, which would take the text into edit_.
  if (result == EditResult::Changed && !IsSpinText(edited.text)) return Refused();
  if (std::optional<KeyReply> reply = Settle(result, edited)) return *reply;
  std::optional<LONG> number = NumberOf(edit_.text);
  // Text such as "-" stays on the screen, and unsent_ keeps the next Update from replacing it.
  unsent_ = !number;
  if (!number) return KeyReply::Handled();
  pm::UserEvent spin = EventFor(Kind::Spin);
  spin.number = *number;
  return KeyReply::Send(spin);
}

// Typed text that never became a number is dropped, and "05" turns into the window system's own
// text.
void SpinWidget::FocusLost() {
  EntryWidget::FocusLost();
  unsent_ = false;
  edit_ = LineEdit::At(state().text);
}

void SpinWidget::StateChanged() {
  if (unsent_ && focused()) return;
  // "05" typed is 5 to the window system; what was typed stays on the
  // screen while the value is the same.
  if (focused() && NumberOf(edit_.text) == NumberOf(state().text)) return;
  EntryWidget::StateChanged();
}

void SpinWidget::Clicked(int x, int y) {
  const int width = static_cast<int>(Width());
  // x counts from 1: in a control 8 wide, 7 steps up and 8 steps down. Step returns an event on
  // every path, so its reply can be dereferenced.
  if (x == width - 1) {
    FocusAndSend(*Step(1).event);
  } else if (x == width) {
    FocusAndSend(*Step(-1).event);
  } else {
    EntryWidget::Clicked(x, y);
  }
}

void SpinWidget::Draw() {
  DrawField();
  const palette::Colors colors = state().enabled ? palette::kDialog : palette::kDisabled;
  setColor(colors.fg, colors.bg);
  // The arrows take the last two cells, which FieldWidth leaves free and Clicked tests for.
  print() << FPoint{static_cast<int>(Width()) - 1, 1} << FString(L"▲▼");
}

}  // namespace tui
