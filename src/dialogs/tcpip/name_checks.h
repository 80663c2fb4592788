// Checks of the host name and DNS domain that the name resolution dialog
// runs on OK. Empty text is accepted: writing it removes the setting.
#pragma once

#include <string_view>

// Refused: a leading dot, a blank, a dot followed by another dot or ending
// the name, or a number of dots other than none or three.
bool HostNameAccepted(std::string_view name);

// As the host name, but any number of dots.
bool DomainAccepted(std::string_view domain);
