#pragma once
// Makes the UI components (Canvas, CanvasScaler, RectTransform, Image, RawImage, Text, Button,
// CanvasGroup, EventSystem) and their enums known to content files and calls by name.
namespace engine {
class Registry;
void RegisterUiComponents(Registry& registry);
}  // namespace engine
