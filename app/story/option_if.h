#pragma once
// Offers its option only when the integer value of a story variable compares as asked.
#include <cstdint>

#include "app/story/option_logic.h"

enum class ComparisonOperation : int32_t {
  LessThan = 0,
  GreaterThan = 1,
  EqualTo = 2,
  NotEqualTo = 3,
  True = 4,
  False = 5,
};

class OptionIf : public OptionLogic {
  ENGINE_COMPONENT(OptionIf, OptionLogic)

 public:
  int compareToInt = 0;
  ComparisonOperation operation = ComparisonOperation::LessThan;

  // Always compares the integer value: a Float or String variable reads as its never-loaded
  // integer, 0.
  bool DoLogic() override;
};
