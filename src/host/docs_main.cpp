// kade_docs man|bash-completion FILE: writes kade's man page or its bash
// completion, made from the command table that --help prints.
#include <fstream>
#include <iostream>
#include <string>

#include "host/commands/command_help.h"

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[1] : "";
  if (what != "man" && what != "bash-completion") {
    std::cerr << "usage: kade_docs man|bash-completion FILE\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << (what == "man" ? host::ManPage() : host::BashCompletion());
  out.close();
  if (!out) {
    std::cerr << "kade_docs: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
