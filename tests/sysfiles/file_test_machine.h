// The machine of the system file tests: the shared temporary machine with
// drives C: and D:, mounted, and the lead-byte ranges of its code page read
// as the entry reads them at the start of a call.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/nls/nls.h"
#include "support/temp_machine.h"

class FileTestMachine : public kadetest::TempMachine {
 public:
  explicit FileTestMachine(int codepage = 850)
      : kadetest::TempMachine("boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\ncodepage = " + std::to_string(codepage) +
                              "\ncountry = 1\n") {
    Dir("D:\\");
    Mount();
    nls::LoadLeadByteRanges();
  }
};

// The bytes of a fixture file of this test folder.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}
