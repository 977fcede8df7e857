/*
 * Moves the start page between the local origin and a far-off position, driven by two one-shot
 * subscriptions. Each handler first drops its own subscription, then moves the page; the end of
 * the title also renews the found one. OnDestroy detaches whatever is still attached.
 */
#include "app/presentation/move_initial_page.h"

#include "app/startup/title_screen_manager.h"
#include "app/story/page.h"
#include "app/tracking/flenn_multi_target.h"

void MoveInitialPage::Start() {
  ListenForTitle(true);
  ListenForFound(true);
}

void MoveInitialPage::OnDestroy() {
  ListenForTitle(false);
  ListenForFound(false);
}

void MoveInitialPage::ListenForFound(bool listen) {
  // The flag makes repeated calls harmless, so the handler is never added twice.
  if (listen == listeningForFound) return;
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  if (!hub) {
    if (listen) engine::Log::Warning("MoveInitialPage: no tracking hub to put the start page on the cube");
    return;
  }
  if (listen) hub->OnTrackingFound.Add(this, &MoveInitialPage::HandleTrackingFound);
  else hub->OnTrackingFound.Remove(this, &MoveInitialPage::HandleTrackingFound);
  // Set only once the hub was reached: if Start found none, the call at the title's end tries
  // again.
  listeningForFound = listen;
}

void MoveInitialPage::ListenForTitle(bool listen) {
  if (listen == listeningForTitle) return;
  TitleScreenManager* title = TitleScreenManager::instance();
  if (!title) return;
  if (listen) title->OnTitleSequenceComplete.Add(this, &MoveInitialPage::HandleTitleSequenceEnd);
  else title->OnTitleSequenceComplete.Remove(this, &MoveInitialPage::HandleTitleSequenceEnd);
  listeningForTitle = listen;
}

void MoveInitialPage::HandleTrackingFound() {
  ListenForFound(false);
  engine::GameObject* page = InitialPage.get();
  if (!page) return;
  page->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
  Page* active = Page::_instance.get();
  // Only a page at or below the start page is turned, and not once its options are unlocked.
  if (active && !active->optionsUnlocked && active->transform()->IsChildOf(page->transform())) active->AlignToCamera();
}

void MoveInitialPage::HandleTitleSequenceEnd(bool) {
  ListenForTitle(false);
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  // While the cube is tracked the page stays where it is.
  if (hub && hub->isTracking()) return;
  if (engine::GameObject* page = InitialPage.get())
    page->transform()->SetLocalPosition(engine::Vector3(kOutOfSight, kOutOfSight, kOutOfSight));
  // A found notification during the title already took the page to the cube and ended the
  // subscription; the page now hidden must come back at the next one.
  ListenForFound(true);
}
