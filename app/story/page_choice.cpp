// The per-frame choice logic of the active page: measuring the sides against the camera (AR) or
// the holder's position against thresholds (2D), and locking and unlocking the options.
#include <cmath>

#include "app/presentation/cube.h"
#include "app/story/page.h"
#include "app/story/story_language.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"

namespace {

// Decides, frame by frame, whether a side of the cube has been chosen and whether choosing is
// allowed. Update first measures through UpdateAR or Update2D, which may change page, then runs
// LockOptions or UnlockOptions depending on optionsUnlocked. Measuring refreshes the viewing
// angles, horizontalEnable and timeSinceTrack, which the locking half reads, so it has to come
// first. The halves also meet in each option's unlocked flag: UnlockOption sets it, LockOptions
// clears it, and Choosable tests it before a neighbour is activated.
float ScreenAspect() {
  const int height = engine::Screen::height();
  // Avoids a division by zero; an aspect of 1 makes both thresholds in Update2D equal.
  if (height <= 0) return 1.0f;
  return static_cast<float>(engine::Screen::width()) / static_cast<float>(height);
}

// An empty option fails here, so the branches behind this test may read its forceMusicChange.
bool Choosable(const engine::Ref<Option>& option) { return option && option->unlocked; }

// Characters, not bytes: a multi-byte UTF-8 sequence counts once.
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, so C3 counts, A9 does
  // not, and the result is 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

void Page::Update() {
  if (IsAR()) UpdateAR();
  else Update2D();
  if (optionsUnlocked) LockOptions();
  else UnlockOptions();
}

void Page::UpdateAR() {
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Vector3 f = camera->transform()->forward();
    engine::Transform* t = transform();
    viewingAngle = engine::Vector3::Angle(f, t->forward());
    // Looking at the left side means looking along the page's right axis, so each side is measured
    // against the axis pointing away from it, into the cube.
    leftViewingAngle = engine::Vector3::Angle(f, t->right());
    rightViewingAngle = engine::Vector3::Angle(f, -t->right());
    upViewingAngle = engine::Vector3::Angle(f, -t->up());
    downViewingAngle = engine::Vector3::Angle(f, t->up());

    const engine::Vector3 toPage = t->position() - camera->transform()->position();
    if (engine::Vector3::Angle(f, toPage) < kCentreCone) {
      // The four side axes are at least 90 degrees apart, so with a 20 degree limit no two sides
      // can pass in the same frame and their order is free.
      if (leftViewingAngle < kSideAngle && Choosable(leftOption) && ReadyToActivate(leftPage.get())) {
        ChangePage(leftPage.get(), engine::Vector3(0, 90, 0), leftOption->forceMusicChange);
        return;
      }
      if (rightViewingAngle < kSideAngle && Choosable(rightOption) && ReadyToActivate(rightPage.get())) {
        ChangePage(rightPage.get(), engine::Vector3(0, -90, 0), rightOption->forceMusicChange);
        return;
      }
      if (upViewingAngle < kSideAngle && Choosable(upOption) && ReadyToActivate(upPage.get())) {
        ChangePage(upPage.get(), engine::Vector3(90, 0, 0), upOption->forceMusicChange);
        return;
      }
      if (downViewingAngle < kSideAngle && Choosable(downOption) && ReadyToActivate(downPage.get())) {
        ChangePage(downPage.get(), engine::Vector3(-90, 0, 0), downOption->forceMusicChange);
        return;
      }
    }
  }

  // A tracked cube never holds exactly still, so an unchanged position means tracking is lost.
  const engine::Vector3 position = transform()->position();
  // One frame with a changed position resets the count, so only an unbroken standstill adds up to
  // kLostTrackingTime.
  if (position == previousPosition) timeSinceTrack += engine::Time::deltaTime();
  else timeSinceTrack = 0;
  previousPosition = position;
}

void Page::Update2D() {
  const float aspect = ScreenAspect();
  // At 16:9 the default 5.1 gives about 9.07 across.
  horizontalEnable = verticalEnable * aspect;
  // Here the order counts: in a corner, left or right wins over up or down, unless that side is
  // locked or its page is not ready.
  const engine::Vector3 p = transform()->position();
  // Moving the cube right rolls its left side to the front, and so on.
  if (p.x > horizontalEnable && Choosable(leftOption) && ReadyToActivate(leftPage.get())) {
    ChangePage(leftPage.get(), engine::Vector3(-10 * aspect, 0, 0), leftOption->forceMusicChange);
  } else if (p.x < -horizontalEnable && Choosable(rightOption) && ReadyToActivate(rightPage.get())) {
    ChangePage(rightPage.get(), engine::Vector3(10 * aspect, 0, 0), rightOption->forceMusicChange);
  } else if (p.y < -verticalEnable && Choosable(upOption) && ReadyToActivate(upPage.get())) {
    ChangePage(upPage.get(), engine::Vector3(0, 10, 0), upOption->forceMusicChange);
  } else if (p.y > verticalEnable && Choosable(downOption) && ReadyToActivate(downPage.get())) {
    ChangePage(downPage.get(), engine::Vector3(0, -10, 0), downOption->forceMusicChange);
  }
}

void Page::UnlockOptions() {
  // Counts from the page's first update, whatever holds it back below.
  optionTimer += engine::Time::deltaTime();
  // A single flag still false holds back all four sides.
  if (!(upLoaded && downLoaded && leftLoaded && rightLoaded)) return;
  if (trackOnce) return;  // the cube has not been found yet
  if (timeSinceTrack > kLostTrackingTime && IsAR()) return;

  // A 10 second narration gives a wait of 8, to which optionDelay is added; without narration only
  // the delay counts.
  const float wait = narration ? narration->length() - kNarrationTail : 0.0f;
  if (optionTimer < wait + optionDelay && !allowSkipNarration) return;

  if (IsAR()) {
    // The lower bound also refuses the initial angle of 0, which stays until UpdateAR has found a
    // camera.
    if (viewingAngle > kFrontAngleMax || viewingAngle < kFrontAngleMin) return;
  } else {
    const engine::Vector3 p = transform()->position();
    // Unlocking needs the inner half of the range, up to 2.55 vertically by default, while
    // choosing needs the full 5.1, so the cube must come back to the middle first.
    if (std::fabs(p.x) > horizontalEnable * 0.5f || std::fabs(p.y) > verticalEnable * 0.5f) return;
  }

  optionsUnlocked = true;
  engine::Log::Info("Unlock Options called on " + engine::ToText(gameObject()));
  Cube* c = cube.get();
  UnlockOption(upOption.get(), c ? c->upText.get() : nullptr, c ? c->upArrow.get() : nullptr, kLineLengthUpDown);
  UnlockOption(downOption.get(), c ? c->downText.get() : nullptr, c ? c->downArrow.get() : nullptr,
               kLineLengthUpDown);
  UnlockOption(leftOption.get(), c ? c->leftText.get() : nullptr, c ? c->leftArrow.get() : nullptr,
               kLineLengthLeftRight);
  UnlockOption(rightOption.get(), c ? c->rightText.get() : nullptr, c ? c->rightArrow.get() : nullptr,
               kLineLengthLeftRight);
  if (c) c->lockedOpen = false;
}

void Page::UnlockOption(Option* option, engine::TextMesh* text, engine::GameObject* arrow, int lineLength) {
  if (!option) return;  // the side keeps its previous text and arrow
  option->unlocked = true;
  if (text) text->text = LineLength(option->TextFor(story::ChosenLanguage()), lineLength);
  if (arrow) arrow->SetActive(true);
  if (text && !IsAR()) {
    // So that a tap on the text can be ray cast in 2D mode.
    auto* collider = text->gameObject()->AddComponent<engine::BoxCollider>();
    collider->size += engine::Vector3(7, 0, 1);
  }
}

void Page::LockOptions() {
  // Only UpdateAR advances this timer. Locking leaves optionTimer as it is, so once tracking
  // returns the narration is not waited for again.
  if (timeSinceTrack < kLostTrackingTime) return;
  optionsUnlocked = false;
  engine::Log::Info("Lock Options called on " + engine::ToText(gameObject()));
  Cube* c = cube.get();
  struct Side {
    engine::Ref<Option>& option;
    engine::GameObject* arrow;
  };
  const Side sides[] = {{upOption, c ? c->upArrow.get() : nullptr},
                        {downOption, c ? c->downArrow.get() : nullptr},
                        {leftOption, c ? c->leftArrow.get() : nullptr},
                        {rightOption, c ? c->rightArrow.get() : nullptr}};
  for (const Side& side : sides) {
    Option* option = side.option.get();
    if (!option) continue;
    option->unlocked = false;
    if (side.arrow) side.arrow->SetActive(false);
  }
  if (c) c->lockedOpen = true;
}

// Breaks text at spaces into lines of at most maxLength characters; a longer word stays whole on
// its own line. With a limit of 5, "go up the hill" becomes "go", "up", "the" and "hill", since "
// go up" would already take 6.
std::string Page::LineLength(const std::string& text, int maxLength) {
  const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
  std::string result;
  std::string line;
  size_t lineCharacters = 0;
  size_t begin = 0;
  while (true) {
    const size_t end = text.find(' ', begin);
    const std::string word = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const size_t wordCharacters = CharacterCount(word);
    // The candidate carries a separating space, also before the first word (dropped at the end).
    std::string candidate = line + " " + word;
    size_t candidateCharacters = lineCharacters + 1 + wordCharacters;
    if (candidateCharacters > limit) {
      result += line + "\n";
      candidate = word;
      candidateCharacters = wordCharacters;
    }
    line = std::move(candidate);
    lineCharacters = candidateCharacters;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  std::string joined = result + line;
  // The first character is the separating space, or the line break put in when the first word
  // alone exceeded the limit; dropping it suits both cases.
  return joined.empty() ? joined : joined.substr(1);
}
