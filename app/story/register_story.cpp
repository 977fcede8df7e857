// Makes the story's components, fields, enums and methods known to content files and to calls
// by name.
#include "app/presentation/cube.h"
#include "app/story/enable_if.h"
#include "app/story/option.h"
#include "app/story/option_if.h"
#include "app/story/option_logic.h"
#include "app/story/option_variable_link_text.h"
#include "app/story/option_variable_page_link.h"
#include "app/story/page.h"
#include "app/story/set_variable.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"

// Builds the table that ties text names to the story's enum values, member fields and methods.
// Each Add call opens one component type, and the Field and Method calls chained to it pair a name
// with a member pointer. The names are separate literals, so renaming a C++ member leaves the
// content spelling alone, while changing a literal changes what content must write. Page declares
// this function a friend, which is what lets private steps such as ProcessVariables and UpdateAR
// be listed.
void RegisterStoryComponents(engine::Registry& r) {
  r.Enum<SavableType>({{"String", SavableType::String}, {"Int", SavableType::Int}, {"Float", SavableType::Float}});
  r.Enum<Direction>(
      {{"Up", Direction::Up}, {"Down", Direction::Down}, {"Left", Direction::Left}, {"Right", Direction::Right}});
  // An enumerator added to the C++ type gets no text name until it is also listed here.
  r.Enum<ComparisonOperation>({{"LessThan", ComparisonOperation::LessThan},
                               {"GreaterThan", ComparisonOperation::GreaterThan},
                               {"EqualTo", ComparisonOperation::EqualTo},
                               {"NotEqualTo", ComparisonOperation::NotEqualTo},
                               {"True", ComparisonOperation::True},
                               {"False", ComparisonOperation::False}});
  r.Enum<VariableOperation>({{"Set", VariableOperation::Set}, {"Add", VariableOperation::Add}});

  // Settings and running state are registered side by side, and some values do not last: Update2D
  // recomputes horizontalEnable from verticalEnable and the screen aspect, and UpdateAR overwrites
  // the viewing angles, so verticalEnable is the one to set for 2D. Methods called by name skip
  // the branching in Update but keep their own checks: LockOptions still returns before
  // kLostTrackingTime, and each call of UnlockOptions adds another frame's time to optionTimer.
  r.Add<Page>()
      .Field("variables", &Page::variables)
      .Field("options", &Page::options)
      .Field("upOption", &Page::upOption)
      .Field("downOption", &Page::downOption)
      .Field("leftOption", &Page::leftOption)
      .Field("rightOption", &Page::rightOption)
      .Field("leftPage", &Page::leftPage)
      .Field("rightPage", &Page::rightPage)
      .Field("upPage", &Page::upPage)
      .Field("downPage", &Page::downPage)
      .Field("viewingAngle", &Page::viewingAngle)
      .Field("leftViewingAngle", &Page::leftViewingAngle)
      .Field("rightViewingAngle", &Page::rightViewingAngle)
      .Field("upViewingAngle", &Page::upViewingAngle)
      .Field("downViewingAngle", &Page::downViewingAngle)
      .Field("upLoaded", &Page::upLoaded)
      .Field("downLoaded", &Page::downLoaded)
      .Field("leftLoaded", &Page::leftLoaded)
      .Field("rightLoaded", &Page::rightLoaded)
      .Field("audioSource", &Page::audioSource)
      .Field("narration", &Page::narration)
      .Field("subtitleEnglish", &Page::subtitleEnglish)
      .Field("subtitles", &Page::subtitles)
      .Field("allowSkipNarration", &Page::allowSkipNarration)
      .Field("start", &Page::start)
      .Field("force2D", &Page::force2D)
      .Field("forceAR", &Page::forceAR)
      .Field("cube", &Page::cube)
      .Field("saveProgress", &Page::saveProgress)
      .Field("optionDelay", &Page::optionDelay)
      .Field("trackOnce", &Page::trackOnce)
      .Field("previousPosition", &Page::previousPosition)
      .Field("timeSinceTrack", &Page::timeSinceTrack)
      .Field("optionTimer", &Page::optionTimer)
      .Field("optionsUnlocked", &Page::optionsUnlocked)
      .Field("horizontalEnable", &Page::horizontalEnable)
      .Field("verticalEnable", &Page::verticalEnable)
      .Field("forceMusicChange", &Page::forceMusicChange)
      .Field("forceMusicChangeFadeDuration", &Page::forceMusicChangeFadeDuration)
      .Method("Activate", &Page::Activate)
      .Method("AlignToCamera", &Page::AlignToCamera)
      .Method("ProcessVariables", &Page::ProcessVariables)
      .Method("SortOptions", &Page::SortOptions)
      .Method("ProcessOptions", &Page::ProcessOptions)
      .Method("UpdateAR", &Page::UpdateAR)
      .Method("Update2D", &Page::Update2D)
      .Method("UnlockOptions", &Page::UnlockOptions)
      .Method("LockOptions", &Page::LockOptions);

  // The unlocked flag is written by Page when it locks and unlocks. The side checks read this flag
  // rather than optionsUnlocked, so an option that starts with it set can be chosen as soon as its
  // page is ready.
  r.Add<Option>()
      .Field("text", &Option::text)
      .Field("texts", &Option::texts)
      .Field("linkedPage", &Option::linkedPage)
      .Field("preferredDirection", &Option::preferredDirection)
      .Field("priority", &Option::priority)
      .Field("optionLogic", &Option::optionLogic)
      .Field("unlocked", &Option::unlocked)
      .Field("forceMusicChange", &Option::forceMusicChange);

  r.Add<OptionLogic>()
      .Field("variableName", &OptionLogic::variableName)
      .Field("parentOption", &OptionLogic::parentOption)
      .Field("savableType", &OptionLogic::savableType);

  r.Add<OptionIf>().Field("compareToInt", &OptionIf::compareToInt).Field("operation", &OptionIf::operation);

  // The value is spread over one field per kind, with savableType registered beside them. Apart
  // from Page, this is the only type here with a method callable by name.
  r.Add<SetVariable>()
      .Field("variableName", &SetVariable::variableName)
      .Field("intValue", &SetVariable::intValue)
      .Field("floatValue", &SetVariable::floatValue)
      .Field("stringValue", &SetVariable::stringValue)
      .Field("savableType", &SetVariable::savableType)
      .Field("variableOperation", &SetVariable::variableOperation)
      .Method("DoLogic", &SetVariable::DoLogic);

  // Unlike OptionIf, no operation is registered, so this table offers content no choice of
  // comparison.
  r.Add<EnableIf>().Field("variableName", &EnableIf::variableName).Field("compareToInt", &EnableIf::compareToInt);

  // The same two names appear for OptionLogic and OptionVariablePageLink, but each entry points at
  // its own type's members, so a change to one must be repeated for the others.
  r.Add<OptionVariableLinkText>()
      .Field("variableName", &OptionVariableLinkText::variableName)
      .Field("parentOption", &OptionVariableLinkText::parentOption);

  r.Add<OptionVariablePageLink>()
      .Field("variableName", &OptionVariablePageLink::variableName)
      .Field("parentOption", &OptionVariablePageLink::parentOption);
}
