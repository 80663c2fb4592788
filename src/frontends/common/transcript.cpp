/*
 * Turns the events of a run into JSON objects, one a line. The event methods build their object by
 * joining strings and hand it to Add, which keeps the line in memory and, when there is a file,
 * writes it there too. Numbers go in bare, while free text passes through JsonString so that a
 * quote or line break in it cannot break the line.
 */
#include "frontends/common/transcript.h"

#include <cstdio>

namespace frontends {

// A file that cannot be opened throws nothing here: the stream is there but failed, and ok() then
// returns false.
Transcript::Transcript(const std::filesystem::path& file)
    : file_(std::in_place, file, std::ios::binary | std::ios::trunc) {}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a UTF-8 character are negative and would pass for control
    // characters below; unsigned, they are 0x80 or more and go out unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

// The id wins when there is one: 4010 stays a bare number, a text without an id is quoted, so a
// reader tells them apart by JSON type.
std::string IdOrText(const std::optional<ULONG>& id, const std::string& text) {
  return id ? std::to_string(*id) : JsonString(text);
}

}  // namespace

void Transcript::Add(std::string line) {
  if (file_) {
    *file_ << line << '\n';
    // Flushed at every line, so that a run that ends abruptly still leaves its events in the file.
    file_->flush();
  }
  lines_.push_back(std::move(line));
}

void Transcript::Open(ULONG dialog) { Add("{\"event\":\"open\",\"dialog\":" + std::to_string(dialog) + "}"); }

void Transcript::End(ULONG dialog, ULONG result) {
  Add("{\"event\":\"end\",\"dialog\":" + std::to_string(dialog) + ",\"result\":" + std::to_string(result) + "}");
}

void Transcript::Message(ULONG owner, const std::optional<ULONG>& captionId, const std::string& caption,
                         const std::optional<ULONG>& textId, const std::string& text, std::string_view answer) {
  Add("{\"event\":\"message\",\"owner\":" + std::to_string(owner) + ",\"caption\":" + IdOrText(captionId, caption) +
      ",\"text\":" + IdOrText(textId, text) + ",\"answer\":" + JsonString(answer) + "}");
}

void Transcript::Help(ULONG dialog, ULONG panel) {
  Add("{\"event\":\"help\",\"dialog\":" + std::to_string(dialog) + ",\"panel\":" + std::to_string(panel) + "}");
}

void Transcript::Post(ULONG message, MPARAM mp1, MPARAM mp2) {
  Add("{\"event\":\"post\",\"message\":" + std::to_string(message) + ",\"mp1\":" + std::to_string(mp1) +
      ",\"mp2\":" + std::to_string(mp2) + "}");
}

void Transcript::Step(int line, ULONG dialog, const std::string& source) {
  Add("{\"event\":\"step\",\"line\":" + std::to_string(line) + ",\"dialog\":" + std::to_string(dialog) +
      ",\"step\":" + JsonString(source) + "}");
}

}  // namespace frontends
