// Commenting out the TCP/IP product's own call of its SETUP.CMD in its
// TCPSTART.CMD, since QELSTART.CMD calls that set-up file itself.
#pragma once

#include <string>
#include <string_view>

// Finds the first line (or 70-character piece of a longer line) that equals
// call exactly and puts "REM " before it; every other byte stays. True when
// a line matched.
bool CommentOutCallLine(std::string& text, std::string_view call);
