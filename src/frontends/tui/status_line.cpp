/*
 * Builds the key hints for each kind of window and paints them on the terminal's last row. A note,
 * while there is one, takes the place of the hints in draw(); setting keys clears it, so the
 * latest of the two calls decides what is seen.
 */
#include "frontends/tui/status_line.h"

#include "frontends/tui/palette.h"
#include "platform/nls/nls.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;

std::vector<KeyHint> DialogKeys(const std::string& enterLabel) {
  std::vector<KeyHint> keys = {{"Tab", "Next"}, {"Space", "Select"}};
  if (!enterLabel.empty()) keys.push_back({"Enter", enterLabel});
  keys.insert(keys.end(), {{"Esc", "Cancel"}, {"F1", "Help"}, {"Alt+letter", "Jump"}});
  return keys;
}

std::vector<KeyHint> MessageBoxKeys(bool escapeAnswers) {
  std::vector<KeyHint> keys = {{"Enter", "Choose"}, {"Tab", "Next button"}, {"Letter", "Button"}};
  if (escapeAnswers) keys.push_back({"Esc", "Cancel"});
  return keys;
}

const std::vector<KeyHint>& HelpKeys() {
  static const std::vector<KeyHint> keys = {
      {"Up/Down", "Scroll"},
      {"PgUp/PgDn", "Page"},
      {"Esc", "Close help"},
  };
  return keys;
}

StatusLine::StatusLine(finalcut::FWidget* root) : FWindow(root) {
  setAlwaysOnTop(true);
  unsetShadow();
  // A starting place only; the session calls Place() again with the real size once the terminal is
  // set up.
  Place(80, 25);
}

void StatusLine::SetKeys(const std::vector<KeyHint>& keys) {
  keys_ = keys;
  // draw() prefers a note, so one left here would hide the new keys.
  note_.clear();
  redraw();
}

void StatusLine::SetNote(std::string_view note) { SetNote(nls::ToWide(note)); }

void StatusLine::SetNote(std::wstring note) {
  note_ = std::move(note);
  redraw();
}

void StatusLine::Place(std::size_t columns, std::size_t rows) {
  // Rows count from 1, so the row count is itself the last row: 24 on a terminal of 24 rows.
  setGeometry(FPoint{1, static_cast<int>(rows)}, FSize{columns, 1}, false);
}

void StatusLine::draw() {
  setColor(palette::kStatus.fg, palette::kStatus.bg);
  clearArea();
  // The position is set once; each later print() goes on where the last one ended, with only the
  // colours changing between key and action.
  print() << FPoint{1, 1};
  if (!note_.empty()) {
    print() << FString(L" " + note_);
    return;
  }
  for (const KeyHint& hint : keys_) {
    setColor(palette::kStatusKey.fg, palette::kStatusKey.bg);
    print() << FString(" " + hint.key);
    setColor(palette::kStatus.fg, palette::kStatus.bg);
    print() << FString(" " + hint.action + " ");
  }
}

}  // namespace tui
