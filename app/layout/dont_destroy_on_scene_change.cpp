/*
 * Passes its own game object to the world's DontDestroyOnLoad in Start.
 */
#include "app/layout/dont_destroy_on_scene_change.h"

void DontDestroyOnSceneChange::Start() { world()->DontDestroyOnLoad(gameObject()); }
