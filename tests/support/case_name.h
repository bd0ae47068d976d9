#pragma once

#include <string>

#include <gtest/gtest.h>

namespace kolmira::test {

// Names a table's parameterised cases after their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& p) const {
    return std::string(p.param.name);
  }
};

}  // namespace kolmira::test
