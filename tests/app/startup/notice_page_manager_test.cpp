/*
 * Presses one notice page's buttons through its handlers and counts the notifications that reach
 * its listeners, to pin down the Done lock, the dismiss settings, the browser call and the page's
 * destruction.
 */
#include "app/startup/notice_page_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/browser.h"
#include "tests/app/startup/startup_world.h"

namespace {

using FlennCube::NoticePageManager;

class NoticePageTest : public startup_test::StartupWorld {
 protected:
  NoticePageTest() {
    page = MakePage("Notice");
    page->gameObject()->SetActive(true);
    page->doneButton.Add(this, [this] { ++dones; });
    page->actionButton.Add(this, [this] { ++actions; });
  }
  bool AnyButtonInteractable() {
    // The argument includes inactive children, so a button hidden by the test is still inspected.
    for (auto* b : page->gameObject()->GetComponentsInChildren<engine::Button>(true))
      if (b->interactable) return true;
    return false;
  }
  NoticePageManager* page;
  int dones = 0, actions = 0;
};

TEST_F(NoticePageTest, DonePressIsLockedForASecondAndLocksEveryButtonOnce) {
  // With dismissal off the page stays up after Done, so it can be pressed again.
  page->doneDissmiss = false;
  page->gameObject()->transform()->Find("Action")->gameObject()->SetActive(false);
  page->Btn_DoneClick();
  page->Btn_DoneClick();
  EXPECT_EQ(dones, 1);
  EXPECT_FALSE(AnyButtonInteractable()) << "inactive buttons are locked too";
  StepFor(0.5f);
  page->Btn_DoneClick();
  EXPECT_EQ(dones, 1);
  // 0.5 s was still inside the one-second lock; 0.6 s more makes 1.1 s, just past it.
  StepFor(0.6f);
  page->Btn_DoneClick();
  EXPECT_EQ(dones, 2);
}

TEST_F(NoticePageTest, DismissSettingsDecideWhichButtonHidesThePage) {
  struct Case {
    bool doneDismiss, actionDismiss, pressDone, hidden;
  } cases[] = {{true, false, true, true}, {false, false, true, false}, {true, false, false, false},
               {false, true, false, true}};
  for (const Case& c : cases) {
    page->gameObject()->SetActive(true);
    page->doneDissmiss = c.doneDismiss;
    page->actionDissmiss = c.actionDismiss;
    // No time passes between rows, so the lock from the first row's Done press would swallow the
    // second row's press without this reset.
    page->DelayReset();
    if (c.pressDone) page->Btn_DoneClick();
    else page->Btn_ActionClick();
    EXPECT_EQ(!page->gameObject()->activeSelf(), c.hidden) << c.doneDismiss << c.actionDismiss << c.pressDone;
  }
  EXPECT_EQ(actions, 2) << "the action button has no lock";
}

TEST_F(NoticePageTest, OpenUrlGoesToTheBrowserAndDieDestroysThePage) {
  page->OpenURL("https://www.example.org/help");
  EXPECT_EQ(platform->headlessBrowser()->opened(), std::vector<std::string>{"https://www.example.org/help"});
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle. The step
  // lets the destruction take effect.
  engine::Ref<engine::GameObject> object = page->gameObject();
  page->Die();
  world.Step();
  EXPECT_FALSE(object);
}

}  // namespace
