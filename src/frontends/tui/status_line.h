// The bottom line of the terminal: the keys of whatever waits for input,
// or a short note when an action was not possible.
#pragma once

#include <final/final.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tui {

struct KeyHint {
  std::string key;
  std::string action;
};

// The keys of a dialog, with the label of the button Enter presses (none:
// Enter is left out), a message box (Esc only where it answers the box)
// and the help window.
std::vector<KeyHint> DialogKeys(const std::string& enterLabel);
std::vector<KeyHint> MessageBoxKeys(bool escapeAnswers);
const std::vector<KeyHint>& HelpKeys();

class StatusLine : public finalcut::FWindow {
 public:
  explicit StatusLine(finalcut::FWidget* root);

  void SetKeys(const std::vector<KeyHint>& keys);
  // Shown instead of the keys until the keys are set again: a text in the
  // machine's code page, or one of any characters.
  void SetNote(std::string_view note);
  void SetNote(std::wstring note);
  // The terminal's size: the line is its last row.
  void Place(std::size_t columns, std::size_t rows);

 protected:
  void draw() override;

 private:
  std::vector<KeyHint> keys_;
  std::wstring note_;
};

}  // namespace tui
