// Splits one header line "key:value" at its first colon.
#pragma once

#include <string>
#include <string_view>

#include "platform/Classes.h"

namespace sorvandel {

// Cuts a header line at its first colon into the key before it and the value
// after it, nothing trimmed; false, with both empty, when there is none. The
// colon is cut at as a whole character: no Shift_JIS second byte is 0x3A,
// so the first 0x3A byte is the first colon character (a lead byte before it
// is a broken character of its own and keeps its byte).
bool SplitHeaderLine(std::string_view line, std::string_view& key, std::string_view& value);

class TParameterString : public TComponent {
 public:
  explicit TParameterString(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string ClassName() const override { return "TParameterString"; }

  const std::string& Source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  // The characters before and after the first ":" of Source, as
  // SplitHeaderLine cuts them. Worked out afresh on every read.
  std::string Key() const;
  std::string Value() const;

 private:
  std::string source_;
};

}  // namespace sorvandel
