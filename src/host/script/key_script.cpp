/*
 * Turns the text of a key script into timed key and break events, in one pass from left to right.
 * Run skips blanks and comments, notes where the next token starts and hands it to ParseText or
 * ParseWord, which passes names in angle brackets on to ParseName. They share the read position,
 * the script's time and the error text; the first error stops the pass, and the result then has no
 * events.
 */
#include "host/script/key_script.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "host/script/key_names.h"
#include "pc/cp437.h"

namespace host::script {
namespace {

// A token as an error quotes it: whole when short, else its start and its length, so that a
// huge file with one bad token does not come back whole on standard error. The cut falls
// between UTF-8 characters.
constexpr std::size_t QuotedBytes = 60;
std::string Quoted(std::string_view token) {
  if (token.size() <= QuotedBytes) return std::string(token);
  // The token is longer than the cut here, so token[cut] exists. A three-byte character on bytes
  // 59 to 61 moves the cut back from 60 to 59.
  std::size_t cut = QuotedBytes;
  while (cut > 0 && (uint8_t(token[cut]) & 0xC0) == 0x80) --cut;
  return std::string(token.substr(0, cut)) + "... (" + std::to_string(token.size()) + " bytes)";
}

using pc::keyboard::Key;

constexpr Key Extended(uint8_t scan) { return {0, scan}; }
Key Typed(uint8_t character) { return {character, pc::keyboard::ScanCodeOf(character)}; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// The bytes of the first UTF-8 character of text (at least one byte).
size_t FirstCharLength(std::string_view text) {
  size_t n = 1;
  while (n < text.size() && IsContinuation(text[n])) ++n;
  return n;
}

std::optional<uint64_t> Number(std::string_view digits, uint64_t max) {
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits beyond 64 bits set error; a value that fits but is too large fails against max, as
  // 4294967296 does for a wait.
  if (error != std::errc() || end != digits.data() + digits.size() || value > max) return std::nullopt;
  return value;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Through uint8_t, because tolower is undefined for the negative values that a plain char may
  // have.
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

class Parser {
 public:
  explicit Parser(std::string_view script) : script_(script) {}

  ParsedScript Run() {
    // Either parse method moves at least one byte on, so the loop ends at the script's end or at
    // the first error.
    while (error_.empty()) {
      SkipBlanksAndComments();
      if (pos_ == script_.size()) break;
      // Kept before parsing, as line_ and column_ have moved past the token's start by the time
      // Fail needs them.
      token_line_ = line_;
      token_column_ = column_;
      if (script_[pos_] == '"') {
        ParseText();
      } else {
        ParseWord();
      }
    }
    ParsedScript parsed;
    // After an error the events read so far are dropped and end_ms stays 0, so no caller plays
    // half a script.
    if (error_.empty()) {
      parsed.events = std::move(events_);
      parsed.end_ms = time_ms_;
    }
    parsed.error = std::move(error_);
    return parsed;
  }

 private:
  void Advance() {
    if (script_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else if (!IsContinuation(script_[pos_])) {
      // Continuation bytes do not count, so columns are characters: a two-byte letter moves the
      // column on by one. The caller makes sure that pos_ is inside the script.
      ++column_;
    }
    ++pos_;
  }

  void SkipBlanksAndComments() {
    while (pos_ < script_.size()) {
      if (IsSpace(script_[pos_])) {
        Advance();
      } else if (script_[pos_] == '#') {
        while (pos_ < script_.size() && script_[pos_] != '\n') Advance();
      } else {
        break;
      }
    }
  }

  // Setting error_ is what stops Run, so a parse method must return right after calling this.
  void Fail(std::string_view what) {
    error_ = "line " + std::to_string(token_line_) + ", column " + std::to_string(token_column_) + ": " +
             std::string(what);
  }

  // A key gets the time that the waits before it add up to; typing itself takes none, so keys with
  // no wait between them share one at_ms.
  void AddKey(Key key) { events_.push_back({ScriptEvent::Kind::Key, key, time_ms_}); }

  // "text": each character in turn; \" and \\ are the only escapes. A text ends on its
  // line, so a forgotten quote is caught where it was forgotten.
  void ParseText() {
    const size_t start = pos_;
    Advance();
    std::string utf8;
    for (;;) {
      if (pos_ == script_.size() || script_[pos_] == '\n') {
        Fail("text without its closing quote: " + Quoted(script_.substr(start, pos_ - start)));
        return;
      }
      const char c = script_[pos_];
      if (c == '"') {
        Advance();
        break;
      }
      if (c == '\\') {
        Advance();
        if (pos_ < script_.size() && (script_[pos_] == '"' || script_[pos_] == '\\')) {
          utf8 += script_[pos_];
          Advance();
          continue;
        }
        Fail("text with an unknown escape (only \\\" and \\\\): " +
             Quoted(script_.substr(start, pos_ - start + 1)));
        return;
      }
      utf8 += c;
      Advance();
    }
    const std::string_view token = script_.substr(start, pos_ - start);
    // A closing quote must end the token: "ab"c is an error, while a comment may follow directly.
    if (pos_ < script_.size() && !IsSpace(script_[pos_]) && script_[pos_] != '#') {
      Fail("text not followed by white space: " + Quoted(token));
      return;
    }
    // The whole text is converted before a key is added, and every byte of the result is one
    // character to type.
    const std::optional<std::string> cp437 = pc::Utf8ToCp437(utf8);
    if (!cp437) {
      Fail("text that is not UTF-8 or has a character outside code page 437: " + Quoted(token));
      return;
    }
    for (char c : *cp437) AddKey(Typed(uint8_t(c)));
  }

  void ParseWord() {
    const size_t start = pos_;
    while (pos_ < script_.size() && !IsSpace(script_[pos_]) && script_[pos_] != '#') Advance();
    const std::string_view token = script_.substr(start, pos_ - start);

    if (token.starts_with("wait:")) {
      const std::optional<uint64_t> ms = Number(token.substr(5), UINT32_MAX);
      if (!ms) return Fail("wait needs a number of ms from 0 to 4294967295: " + Quoted(token));
      time_ms_ += *ms;
      return;
    }
    // Run comes here only at a byte that is neither blank nor '#', so the token has at least one
    // byte and front() is valid.
    if (token.front() == '<') return ParseName(token);
    // Compares characters, not bytes, so a letter of several UTF-8 bytes still counts as a single
    // key.
    if (FirstCharLength(token) == token.size()) {
      const std::optional<std::string> cp437 = pc::Utf8ToCp437(token);
      if (!cp437 || cp437->size() != 1) {
        return Fail("a character that is not UTF-8 or not in code page 437: " + Quoted(token));
      }
      return AddKey(Typed(uint8_t((*cp437)[0])));
    }
    Fail("unknown token (one character, a <name>, a \"text\" or wait:N): " + Quoted(token));
  }

  void ParseName(std::string_view token) {
    if (token.size() < 3 || token.back() != '>') {
      if (token.size() == 1) return Fail("a lone < (type it as <lt>)");
      return Fail("key name without its closing >: " + Quoted(token));
    }
    // Lower case is for the lookup only; errors quote the token as it was written.
    const std::string name = Lower(token.substr(1, token.size() - 2));
    // The two numbered forms differ in which half of the key they set: ext:72 is character 0 with
    // scan code 72, the up arrow, while ascii:13 is character 13 with the scan code looked up for
    // it.
    for (const auto& [prefix, extended] : {std::pair{std::string_view("ascii:"), false},
                                           std::pair{std::string_view("ext:"), true}}) {
      if (!name.starts_with(prefix)) continue;
      const std::optional<uint64_t> code = Number(std::string_view(name).substr(prefix.size()), 255);
      if (!code) return Fail(std::string(prefix) + " needs a number from 0 to 255: " + Quoted(token));
      return AddKey(extended ? Extended(uint8_t(*code)) : Typed(uint8_t(*code)));
    }
    // Taken before the lookup, because a break is an event of its own kind and KeyNamed has no key
    // for it.
    if (name == "ctrl-break") {
      events_.push_back({ScriptEvent::Kind::Break, {}, time_ms_});
      return;
    }
    if (const std::optional<Key> key = KeyNamed(name)) return AddKey(*key);
    Fail("unknown key name " + Quoted(token));
  }

  // A view, not a copy: the script's text must outlive the parser.
  std::string_view script_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  int token_line_ = 1;
  int token_column_ = 1;
  // Moved on by wait tokens alone, in ms; 64 bits wide, as many waits of up to 32 bits add up in
  // it.
  uint64_t time_ms_ = 0;
  std::vector<ScriptEvent> events_;
  std::string error_;
};

}  // namespace

// The parser lives for this one call; the events and the error returned are values of their own
// and do not point into script.
ParsedScript ParseKeyScript(std::string_view script) { return Parser(script).Run(); }

}  // namespace host::script
