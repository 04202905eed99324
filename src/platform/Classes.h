// The small object model the program's classes rest on: objects that name
// their class, persistent objects that can be assigned from one another, and
// components that own the components made with them as owner.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sorvandel {

class TObject {
 public:
  virtual ~TObject() = default;
  virtual std::string ClassName() const { return "TObject"; }
};

// An event that says only which object fired it.
using TNotifyEvent = std::function<void(TObject* sender)>;

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
  // Copies `source` into this object. The base form hands the work to the
  // source; a class that knows no way raises EConvertError
  // "%s を %s に代入することはできません" (source class, destination class).
  virtual void Assign(const TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// A component is freed by its owner when the owner is freed, unless it was
// freed earlier, in which case it leaves its owner's list.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string ClassName() const override { return "TComponent"; }
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

}  // namespace sorvandel
