#include <gtest/gtest.h>

#include "private/util/template.h"

TEST(Printer, SubstitutesNamedVariables) {
  smelter::util::Printer p;
  p.Emit(R"go(
func (c *$S$) $E$() {} // $$
)go",
         {{"S", "Widgets"}, {"E", "List"}});
  EXPECT_EQ(p.Str(), "func (c *Widgets) List() {} // $\n");
}

// Values in scope serve every Emit while the scope lives; a value given to
// Emit comes first, an inner scope before an outer one, and a value that
// went out of scope is unknown again.
TEST(Printer, ScopedVariables) {
  smelter::util::Printer p;
  {
    std::string name = "Widgets";
    smelter::util::Printer::Scope outer(p, {{"S", name}, {"E", "List"}});
    name = "changed";  // the scope keeps its own copy
    p.Emit("$S$.$E$ ");
    {
      smelter::util::Printer::Scope inner(p, {{"E", "Get"}});
      p.Emit("$S$.$E$ ");
      p.Emit("$S$.$E$ ", {{"S", "Gadgets"}});
    }
    p.Emit("$S$.$E$");
  }
  EXPECT_EQ(p.Str(), "Widgets.List Widgets.Get Gadgets.Get Widgets.List");
  try {
    p.Emit("$S$");
    ADD_FAILURE() << "no failure for a variable out of scope";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "template: no value for $S$");
  }
}
