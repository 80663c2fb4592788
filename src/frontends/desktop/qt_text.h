// Texts between the window system, which keeps them in the machine's code
// page, and Qt, which shows and takes Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace desktop {

// A byte the code page does not map shows as "?".
QString ToQt(std::string_view text);

// Characters the code page has no bytes for are left out.
std::string FromQt(const QString& text);

}  // namespace desktop
