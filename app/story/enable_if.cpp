/*
 * Tests the variable once in Awake; a mismatch deactivates the object.
 */
#include "app/story/enable_if.h"

void EnableIf::Awake() {
  savable = Savable(variableName, 0);
  if (savable->GetInt() != compareToInt) gameObject()->SetActive(false);
}
