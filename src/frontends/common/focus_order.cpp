/*
 * Works out where keyboard input goes in a dialog, from a snapshot of its controls and without
 * changing them. TabStops builds the ascending list of stops, with each radio group folded into
 * one by GroupOf and RadioStop, and FirstTabStop and NextTabStop pick from that list. NextInGroup,
 * FindMnemonic and EnterTarget scan the controls directly. TakesFocus is the shared test that
 * keeps hidden, disabled and purely decorative controls from being chosen.
 */
#include "frontends/common/focus_order.h"

#include <algorithm>
#include <vector>

#include "frontends/common/mnemonic.h"

namespace frontends {

using pm::ControlKind;
using pm::ControlState;
using pm::DialogState;

namespace {

// Half-open: end is one past the last control.
struct Range {
  std::size_t begin;
  std::size_t end;
};

// The group of control i: from the nearest control marked group at or
// before it up to the next one after it.
Range GroupOf(const DialogState& dialog, std::size_t i) {
  const auto& c = dialog.controls;
  // With group marks at 0 and 3 among six controls, control 4 gives {3, 6}. Controls before the
  // first mark form a group that begins at 0.
  std::size_t begin = i;
  while (begin > 0 && !c[begin].group) --begin;
  std::size_t end = i + 1;
  while (end < c.size() && !c[end].group) ++end;
  return {begin, end};
}

bool IsRadio(const ControlState& control) { return control.kind == ControlKind::RadioButton; }

// The stop of the radio group around i: its checked button that takes
// input, else its first button that does.
std::optional<std::size_t> RadioStop(const DialogState& dialog, Range group) {
  std::optional<std::size_t> first;
  for (std::size_t i = group.begin; i < group.end; ++i) {
    const ControlState& c = dialog.controls[i];
    if (!IsRadio(c) || !TakesFocus(c)) continue;
    if (c.checked) return i;
    // Only remembered, not returned, because a checked button may still follow.
    if (!first) first = i;
  }
  return first;
}

bool GroupHasTabStop(const DialogState& dialog, Range group) {
  for (std::size_t i = group.begin; i < group.end; ++i) {
    // One marked button is enough for the whole group, even if it is hidden or another button ends
    // up as the stop.
    if (IsRadio(dialog.controls[i]) && dialog.controls[i].tabstop) return true;
  }
  return false;
}

std::vector<std::size_t> TabStops(const DialogState& dialog) {
  std::vector<std::size_t> stops;
  std::optional<std::size_t> lastRadioGroup;
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlState& c = dialog.controls[i];
    if (IsRadio(c)) {
      Range group = GroupOf(dialog, i);
      // Groups are contiguous, so comparing with the last one seen is enough to handle each once:
      // of radio buttons 2, 3 and 4 in one group, 3 and 4 are skipped here.
      if (lastRadioGroup == group.begin) continue;
      lastRadioGroup = group.begin;
      if (!GroupHasTabStop(dialog, group)) continue;
      if (auto stop = RadioStop(dialog, group)) stops.push_back(*stop);
    } else if (c.tabstop && TakesFocus(c)) {
      stops.push_back(i);
    }
  }
  // A radio stop can be pushed ahead of a lower index. With radio buttons 2 and 4 in one group, 4
  // checked and a field at 3, the list is built as 4, 3. NextTabStop relies on ascending order.
  std::sort(stops.begin(), stops.end());
  return stops;
}

}  // namespace

bool TakesFocus(const ControlState& control) {
  if (!control.visible || !control.enabled) return false;
  return control.kind != ControlKind::Static && control.kind != ControlKind::Frame;
}

std::optional<std::size_t> FirstTabStop(const DialogState& dialog) {
  std::vector<std::size_t> stops = TabStops(dialog);
  if (!stops.empty()) return stops.front();
  // No control is in the Tab order, so the first one that takes input will do.
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    if (TakesFocus(dialog.controls[i])) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> NextTabStop(const DialogState& dialog, std::optional<std::size_t> from, bool backwards) {
  std::vector<std::size_t> stops = TabStops(dialog);
  if (stops.empty()) return std::nullopt;
  if (!from) return backwards ? stops.back() : stops.front();
  std::size_t at = *from;
  // Within a radio group, Tab leaves the group from its stop.
  if (at < dialog.controls.size() && IsRadio(dialog.controls[at])) {
    // With buttons 2 to 4 in a group, 4 checked and the focus on 2, the search starts from 4;
    // starting from 2 would stop at 4, still inside the group.
    if (auto stop = RadioStop(dialog, GroupOf(dialog, at))) at = *stop;
  }
  if (backwards) {
    // The starting control need not be a stop itself: with stops 1, 4 and 7, going back from 5
    // gives 4, and going back from 1 wraps to 7.
    auto before = std::find_if(stops.rbegin(), stops.rend(), [at](std::size_t s) { return s < at; });
    return before != stops.rend() ? *before : stops.back();
  }
  auto after = std::find_if(stops.begin(), stops.end(), [at](std::size_t s) { return s > at; });
  return after != stops.end() ? *after : stops.front();
}

std::optional<std::size_t> NextInGroup(const DialogState& dialog, std::size_t from, bool backwards) {
  if (from >= dialog.controls.size()) return std::nullopt;
  Range group = GroupOf(dialog, from);
  const std::size_t count = group.end - group.begin;
  for (std::size_t step = 1; step < count; ++step) {
    std::size_t offset = from - group.begin;
    // Adding count first keeps the unsigned difference from wrapping: in a group of four, one step
    // back from offset 0 gives 3. Steps end at count - 1, so from itself is not returned.
    std::size_t moved = backwards ? (offset + count - step) % count : (offset + step) % count;
    std::size_t i = group.begin + moved;
    if (TakesFocus(dialog.controls[i])) return i;
  }
  return std::nullopt;
}

std::optional<MnemonicTarget> FindMnemonic(const DialogState& dialog, char letter) {
  const auto& controls = dialog.controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlState& c = controls[i];
    if (!c.visible || MnemonicOf(c.text) != letter) continue;
    switch (c.kind) {
      case ControlKind::Static:
        if (c.enabled && i + 1 < controls.size() && TakesFocus(controls[i + 1])) {
          return MnemonicTarget{i + 1, false};
        }
        // The first visible label or button with the letter decides; a later control with the same
        // letter is not tried.
        return std::nullopt;
      case ControlKind::PushButton:
      case ControlKind::RadioButton:
      case ControlKind::CheckBox:
        if (TakesFocus(c)) return MnemonicTarget{i, true};
        return std::nullopt;
      // Other kinds are passed over and the search goes on, so a "~" in their text does not claim
      // the letter.
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> EnterTarget(const DialogState& dialog, std::optional<std::size_t> focus) {
  const auto& c = dialog.controls;
  if (focus && *focus < c.size() && c[*focus].kind == ControlKind::PushButton && TakesFocus(c[*focus])) return focus;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].kind == ControlKind::PushButton && c[i].isDefault && TakesFocus(c[i])) return i;
  }
  return std::nullopt;
}

}  // namespace frontends
