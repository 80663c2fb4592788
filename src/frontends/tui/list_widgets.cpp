/*
 * Draws and drives list boxes and combination boxes. A list box does not change its own selection:
 * a key or click sends a Select event with the item's number, and StateChanged scrolls to whatever
 * selection the control's state then holds. A combination box is an entry field that owns a
 * ListPopup while its list is open. The popup has its own highlight, which keys move without any
 * event; only choosing an item closes the list and sends Select.
 */
#include "frontends/tui/list_widgets.h"

#include <algorithm>

#include "frontends/tui/dialog_window.h"
#include "frontends/tui/draw_text.h"
#include "frontends/tui/list_keys.h"
#include "frontends/tui/terminal_session.h"

namespace tui {

using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;
using Kind = pm::UserEvent::Kind;

namespace {

constexpr std::size_t kPopupLines = 6;
constexpr std::size_t kWheelLines = 3;

pm::UserEvent SelectEvent(ULONG control, LONG item) {
  pm::UserEvent select = MakeEvent(Kind::Select, control);
  select.number = item;
  return select;
}

// width must be at least 2, as width - 2 is unsigned; the list box checks this before it calls.
void DrawBox(finalcut::FWidget& widget, std::size_t width, std::size_t height) {
  std::wstring middle(width - 2, L'─');
  widget.print() << FPoint{1, 1} << FString(L"┌" + middle + L"┐");
  for (std::size_t row = 2; row < height; ++row) {
    widget.print() << FPoint{1, static_cast<int>(row)} << L'│';
    widget.print() << FPoint{static_cast<int>(width), static_cast<int>(row)} << L'│';
  }
  widget.print() << FPoint{1, static_cast<int>(height)} << FString(L"└" + middle + L"┘");
}

// The items from top on lines rows of columns cells, the selected one marked.
void DrawItems(finalcut::FWidget& widget, const std::vector<std::string>& items, LONG selected, std::size_t top,
               std::size_t left, std::size_t lines, std::size_t columns, bool enabled) {
  for (std::size_t row = 0; row < lines; ++row) {
    const std::size_t item = top + row;
    const bool isSelected = selected >= 0 && item == static_cast<std::size_t>(selected);
    const palette::Colors colors = !enabled ? palette::kDisabled : isSelected ? palette::kListSelected : palette::kList;
    widget.setColor(colors.fg, colors.bg);
    // Rows past the last item, and items scrolled out to the left, are printed as empty text.
    std::string text = item < items.size() && left < items[item].size() ? items[item].substr(left) : "";
    PrintCells(widget, FPoint{2, static_cast<int>(row) + 2}, text, columns);
  }
}

}  // namespace

// ---- List boxes ---------------------------------------------------------------

KeyReply ListBoxWidget::OnKey(const Key& key) {
  if (key.Is(KeyKind::Left) || key.Is(KeyKind::Right)) {
    if (key.Is(KeyKind::Left) && left_ > 0) --left_;
    if (key.Is(KeyKind::Right)) ++left_;
    return KeyReply::Handled();
  }
  // Taken here so that a space does not reach the first-letter search in ListKeyTarget or the
  // caller.
  if (key.IsChar(' ')) return KeyReply::Handled();
  std::optional<LONG> target = ListKeyTarget(state().items, state().selection, Lines(), key);
  if (!target) {
    // Keys that move the selection stay with the list at its ends.
    switch (key.kind) {
      case KeyKind::Up:
      case KeyKind::Down:
      case KeyKind::PageUp:
      case KeyKind::PageDown:
      case KeyKind::Home:
      case KeyKind::End: return KeyReply::Handled();
      default: return KeyReply::Unhandled();
    }
  }
  return KeyReply::Send(SelectEvent(state().id, *target));
}

std::optional<FPoint> ListBoxWidget::Cursor() const {
  if (!focused()) return std::nullopt;
  LONG selection = state().selection;
  // The wheel can scroll the selected item out of view. Above the view the cursor then goes to the
  // first row, below it to the last one, through the min that follows.
  std::size_t row =
      selection >= 0 && static_cast<std::size_t>(selection) >= top_ ? static_cast<std::size_t>(selection) - top_ : 0;
  return FPoint{1, static_cast<int>(std::min(row, Lines() - 1)) + 1};
}

void ListBoxWidget::StateChanged() { top_ = ScrollToItem(top_, state().selection, Lines(), state().items.size()); }

void ListBoxWidget::Draw() {
  const palette::Colors frame = !state().enabled ? palette::kDisabled : focused() ? palette::kFocus : palette::kDialog;
  setColor(frame.fg, frame.bg);
  if (Width() >= 2 && Height() >= 2) DrawBox(*this, Width(), Height());
  DrawItems(*this, state().items, state().selection, top_, left_, Lines(), Columns(), state().enabled);
}

void ListBoxWidget::Clicked(int, int y) {
  const int row = y - 2;
  // Row 1 is the frame, so items start at y = 2. A click on the frame or on an empty row takes the
  // focus but selects nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= Lines()) {
    TakeFocus();
    return;
  }
  const std::size_t item = top_ + static_cast<std::size_t>(row);
  if (item >= state().items.size()) {
    TakeFocus();
    return;
  }
  FocusAndSend(SelectEvent(state().id, static_cast<LONG>(item)));
}

void ListBoxWidget::Wheel(bool up) {
  const std::size_t count = state().items.size();
  const std::size_t maxTop = count > Lines() ? count - Lines() : 0;
  // Moves the view only, not the selection, so the next StateChanged may scroll back to the
  // selected item. With 20 items in 8 rows top_ goes 0, 3, 6, 9 and stops at 12.
  top_ = up ? (top_ > kWheelLines ? top_ - kWheelLines : 0) : std::min(top_ + kWheelLines, maxTop);
  redraw();
}

// ---- The open list of a combination box ----------------------------------------

class ListPopup : public finalcut::FWindow {
 public:
  // items is copied into the popup, so the open list keeps showing what it was opened with.
  ListPopup(finalcut::FWidget* root, ComboWidget& combo, const std::vector<std::string>& items, LONG highlight)
      : FWindow(root), combo_(combo), items_(items), highlight_(highlight) {
    unsetShadow();
  }

  LONG highlight() const { return highlight_; }
  void Highlight(LONG item) {
    highlight_ = item;
    top_ = ScrollToItem(top_, highlight_, Lines(), items_.size());
    redraw();
  }
  std::size_t Lines() const { return getHeight() > 2 ? getHeight() - 2 : 1; }

 protected:
  void draw() override {
    setColor(palette::kList.fg, palette::kList.bg);
    clearArea();
    DrawBox(*this, getWidth(), getHeight());
    DrawItems(*this, items_, highlight_, top_, 0, Lines(), getWidth() - 2, true);
  }
  void onMouseDown(finalcut::FMouseEvent* event) override {
    const int row = event->getY() - 2;
    if (row >= 0 && top_ + static_cast<std::size_t>(row) < items_.size()) {
      combo_.Chosen(static_cast<LONG>(top_ + static_cast<std::size_t>(row)));
    }
  }

 private:
  ComboWidget& combo_;
  std::vector<std::string> items_;
  LONG highlight_;
  std::size_t top_ = 0;
};

// ---- Combination boxes ----------------------------------------------------------

ComboWidget::ComboWidget(DialogWindow& dialog, const pm::ControlState& state) : EntryWidget(dialog, state) {}

// Defined here and not in the header, where ListPopup is only declared: unique_ptr needs the
// complete type to delete it.
ComboWidget::~ComboWidget() = default;

void ComboWidget::Open() {
  // An open list is left as it is, and an empty one does not open, so the popup has at least one
  // item.
  if (popup_ || state().items.empty()) return;
  const std::size_t lines = std::min(state().items.size(), kPopupLines);
  const FPoint at = getTermPos();
  // Below the field, or above it where the desktop has no room below.
  int y = at.getY() + 1;
  // The popup is lines + 2 rows high with its frame. Opened upwards it ends just above the field:
  // for a field in row 20 and 6 lines it starts at 20 - 6 - 2 = 12 and covers rows 12 to 19.
  if (y + static_cast<int>(lines) + 1 > static_cast<int>(pm::kDesktopHeight) - 1) {
    y = at.getY() - static_cast<int>(lines) - 2;
  }
  LONG highlight = state().selection >= 0 ? state().selection : 0;
  popup_ = std::make_unique<ListPopup>(dialog().session().root(), *this, state().items, highlight);
  popup_->setGeometry(FPoint{at.getX(), std::max(y, 1)}, FSize{Width(), lines + 2}, false);
  // Must follow setGeometry: Highlight scrolls by Lines(), which comes from the window's height.
  // This brings a selection beyond the first rows into view.
  popup_->Highlight(highlight);
  popup_->show();
}

void ComboWidget::Close() {
  if (!popup_) return;
  popup_.reset();
  // The popup covered part of the dialog, which has to be painted again.
  dialog().redraw();
}

void ComboWidget::FocusLost() {
  Close();
  EntryWidget::FocusLost();
}

KeyReply ComboWidget::ChooseHighlighted() {
  // Read before Close(), which destroys the popup.
  const LONG item = popup_->highlight();
  Close();
  return KeyReply::Send(SelectEvent(state().id, item));
}

void ComboWidget::Chosen(LONG item) {
  Close();
  FocusAndSend(SelectEvent(state().id, item));
}

KeyReply ComboWidget::OnKey(const Key& key) {
  if (!popup_) {
    if (key.Is(KeyKind::AltDown) || key.Is(KeyKind::Down)) {
      Open();
      return KeyReply::Handled();
    }
    return EntryWidget::OnKey(key);
  }
  switch (key.kind) {
    case KeyKind::Enter: return ChooseHighlighted();
    case KeyKind::Escape: Close(); return KeyReply::Handled();
    case KeyKind::Char:
      if (key.ch == ' ') return ChooseHighlighted();
      break;
    case KeyKind::Tab:
    // The list closes without choosing, and the key is passed on as unhandled so that the caller
    // can still act on it.
    case KeyKind::BackTab: Close(); return KeyReply::Unhandled();
    default: break;
  }
  // While the list is open the entry field gets no keys: letters search the items from the
  // highlight, and a key with no target is swallowed.
  if (std::optional<LONG> target = ListKeyTarget(state().items, popup_->highlight(), popup_->Lines(), key)) {
    popup_->Highlight(*target);
  }
  return KeyReply::Handled();
}

std::optional<FPoint> ComboWidget::Cursor() const {
  // The open list shows its place by the highlight, so the field gives no cursor.
  if (popup_) return std::nullopt;
  return EntryWidget::Cursor();
}

void ComboWidget::Draw() {
  DrawField();
  const palette::Colors colors = state().enabled ? palette::kButton : palette::kDisabled;
  setColor(colors.fg, colors.bg);
  print() << FPoint{static_cast<int>(Width()), 1} << L'▼';
}

void ComboWidget::Clicked(int x, int y) {
  // The arrow stands in the last column, which FieldWidth() leaves out of the field. A click there
  // toggles the list.
  if (x == static_cast<int>(Width())) {
    TakeFocus();
    if (popup_) Close();
    else
      Open();
    return;
  }
  EntryWidget::Clicked(x, y);
}

}  // namespace tui
