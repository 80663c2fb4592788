// The colours of the terminal front end, in the 16 colours every terminal
// has. Focus is also shown by a marker character, for terminals without
// colour and for plain screen captures; entry fields show their empty
// cells as a line to type on.
#pragma once

#include <final/final.h>

namespace tui::palette {

using finalcut::FColor;

struct Colors {
  FColor fg;
  FColor bg;
};

inline constexpr Colors kDialog{FColor::Black, FColor::LightGray};
inline constexpr Colors kTitle{FColor::Blue, FColor::LightGray};
inline constexpr Colors kDisabled{FColor::DarkGray, FColor::LightGray};
inline constexpr Colors kMnemonic{FColor::Red, FColor::LightGray};
inline constexpr Colors kFocus{FColor::White, FColor::Blue};
inline constexpr Colors kButton{FColor::Black, FColor::Cyan};
inline constexpr Colors kDefaultButton{FColor::White, FColor::Cyan};
inline constexpr Colors kField{FColor::White, FColor::Blue};
inline constexpr Colors kFieldSelected{FColor::Blue, FColor::White};
inline constexpr Colors kFieldDisabled{FColor::LightGray, FColor::DarkGray};
inline constexpr Colors kList{FColor::Black, FColor::Cyan};
inline constexpr Colors kListSelected{FColor::White, FColor::Blue};
inline constexpr Colors kStatus{FColor::Black, FColor::Cyan};
inline constexpr Colors kStatusKey{FColor::Red, FColor::Cyan};
inline constexpr Colors kHelp{FColor::Black, FColor::Cyan};
inline constexpr Colors kIcon{FColor::Red, FColor::LightGray};
inline constexpr Colors kFocusMarker{FColor::Blue, FColor::LightGray};
inline constexpr Colors kFieldBlank{FColor::LightBlue, FColor::Blue};
inline constexpr Colors kFieldBlankDisabled{FColor::LightGray, FColor::DarkGray};

// Left of the focused control, and the empty cells of an entry field.
inline constexpr wchar_t kFocusMark = L'»';
inline constexpr char kFieldBlankCell = '_';

}  // namespace tui::palette
