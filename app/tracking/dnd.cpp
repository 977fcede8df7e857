/*
 * Registers its object with the world as persistent on creation.
 */
#include "app/tracking/dnd.h"

void DND::Awake() { world()->DontDestroyOnLoad(gameObject()); }
