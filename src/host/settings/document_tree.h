// A settings document as a tree of values with the place of each, whether
// it was written in TOML or in JSON, so that one reader of the schema gives
// the same FILE:LINE:COLUMN messages for both.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/settings/settings.h"

namespace host::settings {

struct DocumentMember;

struct DocumentNode {
  enum class Kind { Table, Array, String, Integer, Boolean, Other };
  Kind kind = Kind::Other;
  Place place;
  Place keyPlace;                       // a member's: where its key is written (JSON: where its value is)
  std::vector<DocumentMember> members;  // a table's keys, in the document's order
  std::vector<DocumentNode> items;      // an array's values
  std::string text;                     // a string (UTF-8)
  long long integer = 0;
  bool boolean = false;
  std::string otherName;  // what an Other is ("float", "date", "null")
};

struct DocumentMember {
  std::string first;    // the key
  DocumentNode second;  // its value
};

enum class DocumentFormat { Toml, Json };

struct TreeResult {
  DocumentNode root;
  std::string error;  // "LINE:COLUMN: what is wrong" when the text is no document
  Place errorPlace;
};

// A file whose name ends in .json is JSON, anything else TOML.
DocumentFormat FormatOfFile(std::string_view fileName);

TreeResult ParseDocumentTree(std::string_view text, DocumentFormat format);

}  // namespace host::settings
