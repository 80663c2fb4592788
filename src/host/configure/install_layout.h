// Where kade finds its own files, relative to the program itself, so that the
// same program runs from the build tree and from an installed package:
//
//   build tree: build/bin/kade, build/lib/*.so,      build/share/FENUMRES.DLL ...
//   installed:  /usr/bin/kade,  /usr/lib/TRIPLET/kade/*.so,  /usr/share/kade/FENUMRES.DLL ...
//
// (TRIPLET: the Debian architecture's, x86_64-linux-gnu; a private library
// folder there is the system's place for it, and no business of ldconfig.)
#pragma once

#include <filesystem>

namespace host {

// The folder of the running program.
std::filesystem::path ProgramFolder();

// The folder of the configuration module and the front-end modules:
// ../lib/TRIPLET/kade beside the program when that folder exists, else
// ../lib.
std::filesystem::path LibraryFolder();

// The folder of the resource module and the help library in their installed
// form: ../share/kade beside the program when that folder exists, else ../share.
std::filesystem::path ResourceFolder();

}  // namespace host
