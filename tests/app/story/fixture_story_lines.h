#pragma once
// What the fixture story logs on its road Gate -> Forest (left) -> River (down) -> End (left), in
// the page changes, unlocks, destructions, variables and loads (frame numbers left out). Tests
// that play this road, frame by frame or by script, expect exactly these lines.
#include <string>
#include <vector>

namespace story_test {

inline const std::vector<std::string>& GateToEndStoryLines() {
  static const std::vector<std::string> lines{
      "Variable Please Enter Player Namevisits set to 1.",
      "Variable Please Enter Player Namepath set to G.",
      "Variable Please Enter Player NamenextPlace set to River.",
      "Variable Please Enter Player NameriverText set to Wade across the river.",
      "Loading resource Hill",
      "Loading resource Forest",
      "Loading resource Forest",
      "Unlock Options called on Gate",
      "Change page to Forest (Page)",
      "Variable Please Enter Player Namepath set to GF.",
      "Variable Please Enter Player Namecourage set to 2.",
      "Variable Please Enter Player Namelantern set to 0.5.",
      "Loading resource Hill",
      "DestroyThisPage",
      "Loading resource River",
      "Loading resource Hill",
      "Loading resource River",
      "Unlock Options called on Forest",
      "Change page to River (Page)",
      "Variable Please Enter Player Namecourage set to 3.",
      "Variable Please Enter Player Namepath set to GFR.",
      "Loading resource End",
      "DestroyThisPage",
      "Loading resource End",
      "Unlock Options called on River",
      "Change page to End (Page)",
      "Variable Please Enter Player Namepath set to GFRE.",
      "DestroyThisPage",
      "Unlock Options called on End",
  };
  return lines;
}

}  // namespace story_test
