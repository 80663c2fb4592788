// Reading scripts: each line is cut at its comment, split into its keyword
// and arguments and checked, so that a mistake is reported with its line
// before anything runs.
#include "frontends/script/script.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace script {

ScriptError::ScriptError(const std::string& name, int line, const std::string& what)
    : std::runtime_error(name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what), line_(line) {}

namespace {

// Counting "\r" as a blank lets files with CR LF line ends work, as Trimmed then removes the CR.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line up to its comment: a "#" at the start or after a blank, outside
// a quoted string that began a word.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Both quotes and "#" count only where a word begins, so "a#b" keeps its "#", and a quote
    // inside a word does not hide a later comment.
    bool afterBlank = i == 0 || IsBlank(line[i - 1]);
    if (quoted) {
      // Steps over the escaped character, so that \" does not close the string and a "#" behind it
      // is still text.
      if (c == '\\' && i + 1 < line.size()) {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"' && afterBlank) {
      quoted = true;
    } else if (c == '#' && afterBlank) {
      return line.substr(0, i);
    }
  }
  // An unclosed quote also ends here with the whole line kept, which lets Text() report the
  // missing quote.
  return line;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A cursor over one step: each read skips blanks and moves at_ past what it took. It only refers
// to the text and the name, so both must outlive it. Copying it copies the position, which gives a
// way to look ahead.
class LineReader {
 public:
  LineReader(std::string_view text, const std::string& name, int line) : text_(text), name_(name), line_(line) {}

  [[noreturn]] void Fail(const std::string& what) const { throw ScriptError(name_, line_, what); }

  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }

  // An empty result means the line is used up; RequiredWord turns that into an error.
  std::string_view Word() {
    SkipBlanks();
    std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  std::string_view RequiredWord(const std::string& what) {
    std::string_view word = Word();
    if (word.empty()) Fail("missing " + what);
    return word;
  }

  ULONG Id(const std::string& what) {
    std::string_view word = RequiredWord(what);
    unsigned long value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check refuses "12x", which from_chars would read as 12. A sign is refused too, as
    // from_chars takes none for an unsigned type.
    if (error != std::errc() || end != word.data() + word.size() || value > 65535) {
      Fail(what + " \"" + std::string(word) + "\" is not a number from 0 to 65535");
    }
    return static_cast<ULONG>(value);
  }

  LONG Number(const std::string& what) {
    std::string_view word = RequiredWord(what);
    long long value = 0;
    const char* begin = word.data();
    // from_chars accepts "-" but not "+", so the plus is stepped over here. Reading into a long
    // long lets a value just past 32 bits be parsed first and then refused by the range check.
    if (!word.empty() && word.front() == '+') ++begin;
    auto [end, error] = std::from_chars(begin, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < INT32_MIN || value > INT32_MAX) {
      Fail(what + " \"" + std::string(word) + "\" is not a whole number");
    }
    return static_cast<LONG>(value);
  }

  // A double-quoted string, or the rest of the line.
  std::string Text() {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == '"') {
      std::string value;
      for (++at_; at_ < text_.size(); ++at_) {
        char c = text_[at_];
        if (c == '\\' && at_ + 1 < text_.size() && (text_[at_ + 1] == '"' || text_[at_ + 1] == '\\')) {
          value += text_[++at_];
        } else if (c == '"') {
          ++at_;
          if (!AtEnd()) Fail("text after the closing quote");
          return value;
        } else {
          value += c;
        }
      }
      Fail("a quoted text without its closing quote");
    }
    // With nothing left this is an empty text, so "type 5" alone is a valid step that carries no
    // text. Trailing blanks are gone already, since ParseScript trims the line.
    std::string rest(text_.substr(at_));
    at_ = text_.size();
    return rest;
  }

  void End() {
    if (!AtEnd()) Fail("unexpected \"" + std::string(Word()) + "\"");
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }

  std::string_view text_;
  const std::string& name_;
  int line_;
  std::size_t at_ = 0;
};

struct Keyword {
  std::string_view word;
  Step::Kind kind;
};
// Words are matched exactly, including case. A new step kind needs a row here, a case in ReadStep
// for its arguments and handling in the front end.
constexpr Keyword kKeywords[] = {
    {"dialog", Step::Kind::Dialog}, {"press", Step::Kind::Press},   {"click", Step::Kind::Click},
    {"type", Step::Kind::Type},     {"select", Step::Kind::Select}, {"spin", Step::Kind::Spin},
    {"close", Step::Kind::Close},   {"help", Step::Kind::Help},     {"escape", Step::Kind::Escape},
    {"answer", Step::Kind::Answer}, {"expect", Step::Kind::Expect},
};

struct AnswerWord {
  std::string_view word;
  Step::Answer answer;
};
constexpr AnswerWord kAnswers[] = {
    {"yes", Step::Answer::Yes},
    {"no", Step::Answer::No},
    {"ok", Step::Answer::Ok},
    {"cancel", Step::Answer::Cancel},
};

struct CheckWord {
  std::string_view word;
  Step::Check check;
};
constexpr CheckWord kChecks[] = {
    {"text", Step::Check::Text},       {"enabled", Step::Check::Enabled},     {"disabled", Step::Check::Disabled},
    {"checked", Step::Check::Checked}, {"unchecked", Step::Check::Unchecked}, {"visible", Step::Check::Visible},
    {"hidden", Step::Check::Hidden},   {"items", Step::Check::Items},         {"selected", Step::Check::Selected},
    {"value", Step::Check::Value},
};

// Reads what follows "expect": the id, the check word and then whatever that check takes. Flags
// such as "enabled" take nothing more, so End() refuses extra words after them.
void ReadExpect(LineReader& reader, Step& step) {
  step.id = reader.Id("control id");
  std::string_view word = reader.RequiredWord("what to expect");
  const CheckWord* found = nullptr;
  for (const CheckWord& c : kChecks) {
    if (c.word == word) found = &c;
  }
  if (!found) {
    reader.Fail("cannot expect \"" + std::string(word) +
                "\"; expect text, enabled, disabled, checked, unchecked, visible, hidden, items, "
                "selected or value");
  }
  step.check = found->check;
  switch (step.check) {
    case Step::Check::Text: step.text = reader.Text(); break;
    case Step::Check::Selected: {
      if (reader.AtEnd()) reader.Fail("missing item number");
      // The look ahead uses a copy, so when the word is not "none" the real reader still stands
      // before it and Number can read it.
      LineReader probe = reader;
      if (probe.Word() == "none") {
        reader.Word();
        // -1 means no selection, the form in which the front end compares it with the control.
        step.number = -1;
      } else {
        step.number = reader.Number("item number");
      }
      reader.End();
      break;
    }
    case Step::Check::Items:
    case Step::Check::Value:
      step.number = reader.Number(step.check == Step::Check::Items ? "item count" : "value");
      reader.End();
      break;
    default: reader.End(); break;
  }
}

// The source must be trimmed and not empty, as ParseScript passes it. The keyword chooses which
// arguments are read; the step keeps its own copy of the source for messages and the transcript.
Step ReadStep(std::string_view source, const std::string& name, int line) {
  LineReader reader(source, name, line);
  Step step;
  step.line = line;
  step.source = std::string(source);
  std::string_view word = reader.Word();
  const Keyword* keyword = nullptr;
  for (const Keyword& k : kKeywords) {
    if (k.word == word) keyword = &k;
  }
  if (!keyword) reader.Fail("unknown step \"" + std::string(word) + "\"");
  step.kind = keyword->kind;
  switch (step.kind) {
    case Step::Kind::Dialog:
      step.id = reader.Id("dialog id");
      reader.End();
      break;
    case Step::Kind::Press:
    case Step::Kind::Click:
      step.id = reader.Id("control id");
      reader.End();
      break;
    case Step::Kind::Type:
      step.id = reader.Id("control id");
      // Text() takes the rest of the line, so no End() is needed after it.
      step.text = reader.Text();
      break;
    case Step::Kind::Select:
      step.id = reader.Id("control id");
      step.number = reader.Number("item number");
      // Number accepts a minus sign, but only "expect" has a use for -1, so a negative item is
      // refused here.
      if (step.number < 0) reader.Fail("item number must not be negative");
      reader.End();
      break;
    case Step::Kind::Spin:
      step.id = reader.Id("control id");
      step.number = reader.Number("value");
      reader.End();
      break;
    case Step::Kind::Close:
    case Step::Kind::Help:
    case Step::Kind::Escape: reader.End(); break;
    case Step::Kind::Answer: {
      std::string_view answer = reader.RequiredWord("answer (yes, no, ok or cancel)");
      const AnswerWord* found = nullptr;
      for (const AnswerWord& a : kAnswers) {
        if (a.word == answer) found = &a;
      }
      if (!found) reader.Fail("answer \"" + std::string(answer) + "\" is not yes, no, ok or cancel");
      step.answer = found->answer;
      // The text id is optional: "answer ok" leaves textId unset, so any text is accepted later,
      // while "answer ok 12" sets it to 12. End() then refuses a third argument.
      if (!reader.AtEnd()) step.textId = reader.Id("text id");
      reader.End();
      break;
    }
    case Step::Kind::Expect: ReadExpect(reader, step); break;
  }
  return step;
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& name) {
  Script script;
  script.name = name;
  int line = 0;
  while (!text.empty() || line == 0) {
    ++line;
    std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // Without a further newline the rest becomes empty and the loop stops after this line; a
    // newline at the very end adds no extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view source = Trimmed(WithoutComment(raw));
    if (!source.empty()) script.steps.push_back(ReadStep(source, name, line));
    if (text.empty()) break;
  }
  return script;
}

Script ReadScript(const std::filesystem::path& file) {
  std::error_code status;
  // Tested first because opening a folder as a stream can succeed on some systems and would then
  // look like an empty script. With the error code, a failed test does not throw and the open
  // below reports the problem.
  if (std::filesystem::is_directory(file, status)) throw ScriptError(file.string(), 0, "is a folder, not a script");
  // Cleared so that an error left by an earlier call is not reported for this file.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Copied at once, since the calls that build the message may change errno.
    const int error = errno;
    if (error == ENOENT) throw ScriptError(file.string(), 0, "no such script");
    throw ScriptError(file.string(), 0,
                      "cannot be read" + (error != 0 ? ": " + std::generic_category().message(error) : std::string()));
  }
  std::ostringstream content;
  // For an empty file this sets the failure bit of content but leaves its string empty, which
  // parses to a script without steps.
  content << in.rdbuf();
  return ParseScript(content.str(), file.string());
}

}  // namespace script
