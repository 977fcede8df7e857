#include "app/presentation/subtitles.h"

#include <algorithm>
#include <string>

#include "app/story/page.h"
#include "app/story/story_language.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/safe_area_fitter.h"

using engine::Vector3;

float Subtitles::subtitleScreenPercentage = 0;

namespace {

constexpr const char* kOff = story::kSubtitlesOff;
// Canvas units between the top of the text and the top of the raised panel.
constexpr float kPanelMargin = 20;
// Share of the remaining distance to its target the panel moves per second.
constexpr float kPanelRate = 4;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters (code points) of UTF-8 text: every byte that does not continue a sequence starts one.
size_t CharacterCount(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The byte length of the first `count` characters, never cutting a multi-byte character in two.
size_t FirstCharactersLength(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (seen == count) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace

Savable& Subtitles::SubtitleVariable() {
  if (!subtitles) subtitles.emplace(story::kSubtitleKey, kOff);
  return *subtitles;
}

void Subtitles::Start() {
  engine::Transform* parent = transform()->parent();
  engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  canvas = grandparent ? grandparent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  panel = GetComponent<engine::RectTransform>();
  if (panel) authoredPanelHeight = panel->sizeDelta().y;
  if (engine::RectTransform* text = subtitle ? subtitle->rectTransform() : nullptr;
      text && panel && text->parentRectTransform() == panel.get()) {
    textOffsetsKept = true;
    authoredTextOffsetMin = text->offsetMin();
    authoredTextOffsetMax = text->offsetMax();
  }

  subtitles.emplace(story::kSubtitleKey, kOff);
  subtitles->LoadValue();
  subtitlesEnabled = subtitles->GetString() != kOff;
  language_ = story::ChosenLanguage();

  const std::string where = gameObject()->name() + " (Subtitles): ";
  if (!subtitle) engine::Log::Error(where + "'subtitle' is missing");
  if (!subtitleButton) engine::Log::Error(where + "'subtitleButton' is missing");
  if (!canvas) engine::Log::Error(where + "no RectTransform two levels above the panel");
}

void Subtitles::ToggleSubtitles() {
  Savable& variable = SubtitleVariable();
  variable.LoadValue();
  const auto& languages = story::Languages();
  const std::string value = variable.GetString();
  // Off -> the first language -> ... -> the last -> Off. With one language this is on and off.
  size_t next = 0;
  if (value != kOff) {
    const std::string current = story::LanguageOfSwitchValue(value);
    next = languages.size();
    for (size_t i = 0; i < languages.size(); ++i)
      if (languages[i].code == current) next = i + 1;
  }
  if (next < languages.size()) {
    variable.SetString(story::SwitchValueOf(languages[next].code));
    Savable(story::kLanguageKey, std::string()).SetString(languages[next].code);
    subtitlesEnabled = true;
  } else {
    variable.SetString(kOff);
    subtitlesEnabled = false;
  }
  language_ = story::ChosenLanguage();
}

void Subtitles::Update() {
  WriteOnSubtitles();
  MoveSubtitles();
}

void Subtitles::WriteOnSubtitles() {
  // No page, or a page without narration: the previous text stays.
  const Page* page = Page::_instance.get();
  if (!page || !page->narration || !subtitle) return;

  float fraction = 1;
  const engine::AudioSource* source = page->audioSource.get();
  const float length = page->narration->length();
  if (source && source->isPlaying() && length > 0) fraction = std::clamp(source->time() / length, 0.0f, 1.0f);

  const std::string& text = page->SubtitleFor(language_.empty() ? story::ChosenLanguage() : language_);
  const size_t shown = static_cast<size_t>(fraction * static_cast<float>(CharacterCount(text)));
  // Written only when it changes: the text is set every frame, and an equal text must not cost a
  // new string (nor the panel a new layout).
  const size_t bytes = FirstCharactersLength(text, shown);
  if (subtitle->text.size() != bytes || subtitle->text.compare(0, bytes, text, 0, bytes) != 0)
    subtitle->text.assign(text, 0, bytes);
}

void Subtitles::FollowSafeArea() {
  insetLeft = insetRight = insetBottom = 0;
  engine::Canvas* root = canvas ? canvas->drivingCanvas() : nullptr;
  if (root) {
    const engine::Rect area = engine::SafeAreaOfCanvas(*root);
    const engine::Rect whole = canvas->rect();
    insetLeft = area.xMin() * whole.width;
    insetRight = (1 - area.xMax()) * whole.width;
    insetBottom = area.yMin() * whole.height;
  }
  if (!textOffsetsKept || !subtitle) return;
  engine::RectTransform* text = subtitle->rectTransform();
  if (!text) return;
  const engine::Vector2 min = authoredTextOffsetMin + engine::Vector2(insetLeft, insetBottom);
  const engine::Vector2 max = authoredTextOffsetMax - engine::Vector2(insetRight, 0);
  if (text->offsetMin() != min) text->SetOffsetMin(min);
  if (text->offsetMax() != max) text->SetOffsetMax(max);
}

void Subtitles::FitPanelToText() {
  // Only a text that stretches with the panel can be given room by growing the panel.
  if (!panel || !subtitle || !textOffsetsKept) return;
  engine::RectTransform* text = subtitle->rectTransform();
  if (!text || text->parentRectTransform() != panel.get()) return;
  const float span = text->anchorMax().y - text->anchorMin().y;
  if (span <= 0) return;
  // Measured against the authored height and offsets, not the current ones, so the size cannot
  // feed back on itself from frame to frame.
  const float authoredTextHeight = authoredPanelHeight * span + authoredTextOffsetMax.y - authoredTextOffsetMin.y;
  const float missing = std::max(0.0f, subtitle->preferredHeight() - authoredTextHeight);
  // The text's box starts the bottom inset higher up; the panel grows by as much to keep it.
  const float height = authoredPanelHeight + (missing + insetBottom) / span;
  const engine::Vector2 size = panel->sizeDelta();
  if (size.y != height) panel->SetSizeDelta({size.x, height});
}

void Subtitles::MoveSubtitles() {
  FollowSafeArea();
  FitPanelToText();
  // Down is the screen's own bottom edge, never the safe area's: a panel resting on the gesture
  // bar would show over it.
  Vector3 target = Vector3::zero();
  if (subtitle && !subtitle->text.empty() && subtitlesEnabled)
    target = Vector3(0, subtitle->preferredHeight() + kPanelMargin + insetBottom, 0);

  engine::Transform* t = transform();
  t->SetLocalPosition(Vector3::Lerp(t->localPosition(), target, kPanelRate * engine::Time::deltaTime()));

  const float canvasHeight = canvas ? canvas->rect().height : 0.0f;
  subtitleScreenPercentage = canvasHeight > 0 ? t->localPosition().y / canvasHeight : 0.0f;

  const Page* page = Page::_instance.get();
  // With more than one language the button goes on cycling while subtitles are on.
  const bool cycles = story::Languages().size() > 1;
  if (subtitleButton)
    subtitleButton->interactable = page && !page->SubtitleFor(language_).empty() && (!subtitlesEnabled || cycles);
  ShowLabel();
}

void Subtitles::ShowLabel() {
  if (!subtitleLabel) return;
  std::string label;
  if (story::Languages().size() > 1) {
    const engine::StoryLanguage* chosen = story::FindLanguage(language_);
    label = !subtitlesEnabled ? std::string(kOff) : chosen ? chosen->name : std::string();
  }
  if (subtitleLabel->text != label) subtitleLabel->text = label;
}
