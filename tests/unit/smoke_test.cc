#include <gtest/gtest.h>

#include "private/util/template.h"

TEST(Printer, SubstitutesNamedVariables) {
  smelter::util::Printer p;
  p.Emit(R"go(
func (c *$S$) $E$() {} // $$
)go", {{"S", "Widgets"}, {"E", "List"}});
  EXPECT_EQ(p.str(), "func (c *Widgets) List() {} // $\n");
}
