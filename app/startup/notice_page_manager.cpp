/*
 * Turns button presses into doneButton and actionButton calls, then hides the page if the matching
 * dismiss flag is set.
 */
#include "app/startup/notice_page_manager.h"

#include "app/startup/need_cube_page.h"
#include "engine/ui/button.h"

namespace FlennCube {

void NoticePageManager::Btn_DoneClick() {
  if (isDelay) return;
  isDelay = true;
  // Invoke finds DelayReset by its registered name; until it runs, further done presses are
  // ignored.
  Invoke("DelayReset", kDoneLockSeconds);
  // Disables the action button as well, and does so before the listeners run.
  if (doneOnce) {
    for (engine::Button* button : gameObject()->GetComponentsInChildren<engine::Button>(true))
      button->SetInteractable(false);
  }
  doneButton.Raise();
  if (doneDissmiss) DismissPage();
}

void NoticePageManager::Btn_ActionClick() {
  actionButton.Raise();
  if (actionDissmiss) DismissPage();
}

void NoticePageManager::DismissPage() { gameObject()->SetActive(false); }

void NoticePageManager::OpenURL(const std::string& url) { OpenInBrowser(url); }

void NoticePageManager::Die() { world()->Destroy(gameObject()); }

}  // namespace FlennCube
