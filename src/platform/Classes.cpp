#include "platform/Classes.h"

#include <algorithm>

#include "platform/Exception.h"

namespace sorvandel {

void TPersistent::Assign(const TPersistent* source) {
  if (source != nullptr) {
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  std::string source_name = source != nullptr ? source->ClassName() : "nil";
  throw EConvertError(source_name + " を " + ClassName() + " に代入することはできません");
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  // Last made, first freed; each child leaves the list as it goes.
  while (!components_.empty()) delete components_.back();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    if (!siblings.empty() && siblings.back() == this) {
      siblings.pop_back();  // the usual case, and cheap for long lists
    } else {
      siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
  }
}

}  // namespace sorvandel
