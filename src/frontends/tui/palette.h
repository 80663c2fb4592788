// The colours of the terminal front end, in the 16 colours every terminal
// has. Focus is also shown in reverse video, for terminals without colour.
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

}  // namespace tui::palette
