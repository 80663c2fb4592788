// What a front end shows, named as a person knows it, for the messages of a
// run that cannot go on: a dialog by its title, a message box by its text,
// their ids in brackets. UTF-8.
#pragma once

#include <string>

#include "platform/pm/frontend.h"

namespace frontends {

// "\"TCP/IP Settings\" (dialog 300)"; "dialog 300" when it has no title.
std::string DialogInWords(HWND dialog, ULONG dialogId);

// "the message box \"TEXT\" (text 4947) of \"Socket Access Configuration\"
// (dialog 200)", on one line.
std::string MessageBoxInWords(const pm::MessageBoxRequest& request);

}  // namespace frontends
