/*
 * Compares a story variable with compareToInt, or with fixed values for True and False.
 */
#include "app/story/option_if.h"

bool OptionIf::DoLogic() {
  if (!savable) return false;  // never created: the node's creation call has not run
  const int v = savable->GetInt();
  switch (operation) {
    case ComparisonOperation::LessThan: return v < compareToInt;
    case ComparisonOperation::GreaterThan: return v > compareToInt;
    case ComparisonOperation::EqualTo: return v == compareToInt;
    case ComparisonOperation::NotEqualTo: return v != compareToInt;
    // True and False ignore compareToInt and match exactly 1 and 0, so a value of 2 fails both.
    case ComparisonOperation::True: return v == 1;
    case ComparisonOperation::False: return v == 0;
  }
  return false;
}
