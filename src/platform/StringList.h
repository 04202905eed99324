// An ordered list of byte strings with the text form used throughout: lines
// cut at CR LF, lone CR or lone LF, and joined back with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvandel {

// The lines of `text` as TLineReader reads them (CR LF, lone CR and lone LF;
// a break at the very end opens no further line; a NUL byte ends the text).
std::vector<std::string> SplitLines(const std::string& text);

// The lines of `text` as TLineReader reads them, each followed by CR LF,
// made in one pass without the list of lines. A text that is so already is
// handed back as it is.
std::string CrLfLines(std::string text);

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}
  TStringList(const TStringList& other) : lines_(other.lines_) {}
  TStringList(TStringList&& other) noexcept : lines_(std::move(other.lines_)) { other.Changed(); }
  TStringList& operator=(const TStringList& other) {
    lines_ = other.lines_;
    Changed();
    return *this;
  }
  TStringList& operator=(TStringList&& other) noexcept {
    lines_ = std::move(other.lines_);
    Changed();
    other.Changed();
    return *this;
  }

  int Count() const { return static_cast<int>(lines_.size()); }
  void Add(std::string line) {
    lines_.push_back(std::move(line));
    Changed();
  }
  void Clear() {
    lines_.clear();
    Changed();
  }

  // Raises EStringListError "リストのインデックスが範囲を超えています (%d)" for an
  // index outside 0 to Count - 1.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }

  // Every line followed by CR LF.
  std::string Text() const;
  // Replaces the lines with those of `text` (see SplitLines).
  void SetText(const std::string& text) {
    lines_ = SplitLines(text);
    Changed();
  }

  const std::vector<std::string>& Lines() const { return lines_; }
  // For changes in place; counts as a change of the list.
  std::vector<std::string>& Lines() {
    Changed();
    return lines_;
  }

  // Different for every state the list has been in, in the whole program:
  // a reader that keeps what it derived from the lines (the tokenizer's
  // index of its patterns) knows by it whether they changed.
  std::uint64_t Version() const { return version_; }

  bool operator==(const TStringList& other) const { return lines_ == other.lines_; }

 private:
  static std::uint64_t NewVersion() noexcept;
  void Changed() { version_ = NewVersion(); }

  std::vector<std::string> lines_;
  std::uint64_t version_ = NewVersion();
};

// The list-index error with the index asked for.
[[noreturn]] void RaiseListIndexError(long long index);

}  // namespace sorvandel
