#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Exception.h"

namespace sorvandel {
namespace {

struct Probe : TComponent {
  Probe(TComponent* owner, int* freed) : TComponent(owner), freed_(freed) {}
  ~Probe() override { ++*freed_; }
  int* freed_;
};

TEST(ComponentTest, OwnerFreesWhatItOwnsAndAnEarlyFreeLeavesTheOwner) {
  int freed = 0;
  {
    TComponent owner(nullptr);
    new Probe(&owner, &freed);
    auto* second = new Probe(&owner, &freed);
    new Probe(&owner, &freed);
    EXPECT_EQ(owner.ComponentCount(), 3);
    delete second;
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 3);
}

TEST(PersistentTest, AssignWithoutAWayRaisesTheAssignmentError) {
  TPersistent a, b;
  try {
    a.Assign(&b);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "TPersistent を TPersistent に代入することはできません");
  }
  try {
    a.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "nil を TPersistent に代入することはできません");
  }
}

}  // namespace
}  // namespace sorvandel
