// What the terminal shows while it is smaller than the 80 x 24 cells the
// dialogs are laid out for: a plain request to make it larger. Keys go
// nowhere until it is large enough.
#pragma once

#include <final/final.h>

namespace tui {

constexpr std::size_t kNeededColumns = 80;
constexpr std::size_t kNeededRows = 24;

class SizeNotice : public finalcut::FWindow {
 public:
  explicit SizeNotice(finalcut::FWidget* root);

  // The terminal's size.
  void Place(std::size_t columns, std::size_t rows);

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;

 private:
  std::size_t columns_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace tui
