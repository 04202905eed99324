// Splits one header line "key:value" at its first colon.
#pragma once

#include <string>

#include "platform/Classes.h"

namespace sorvandel {

class TParameterString : public TComponent {
 public:
  explicit TParameterString(TComponent* owner = nullptr) : TComponent(owner) {}
  std::string ClassName() const override { return "TParameterString"; }

  const std::string& Source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  // The characters before and after the first ":" of Source; both empty
  // when there is none. Worked out afresh on every read, nothing trimmed.
  std::string Key() const;
  std::string Value() const;

 private:
  std::string source_;
};

}  // namespace sorvandel
