/*
 * Checks what FlennMultiTargetGenerator does with the AR library's dataset: it loads it once the
 * library has started, then numbers the trackables and gives each a handler and a DND. The
 * generator may arrive after the start, in which case it has to load without waiting for another
 * one. The failure tests stop at different points: a missing dataset leaves no trackables, while a
 * tracker that fails to start still leaves trackables with handlers.
 */
#include "app/tracking/flenn_multi_target_generator.h"

#include <gtest/gtest.h>

#include "app/tracking/dnd.h"
#include "tests/app/tracking/tracking_test_world.h"

namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;

class FlennMultiTargetGeneratorTest : public tracking_test::TrackingWorld {
 protected:
  // Keeps the order in which the library lists its trackables, which the numbering checks depend
  // on.
  Strings TrackableNames() const {
    Strings names;
    for (engine::ArTrackable* t : platform->arTracker().trackables()) names.push_back(t->gameObject()->name());
    return names;
  }
};

TEST_F(FlennMultiTargetGeneratorTest, TheStartedLibraryLoadsTheDatasetAndEveryTrackableGetsAHandler) {
  engine::LogCapture log;
  StartTracking();
  EXPECT_EQ(TrackableNames(), (Strings{"1:DynamicImageTarget-Alpha", "2:DynamicImageTarget-Beta",
                                       "3:DynamicImageTarget-Gamma"}));
  for (engine::ArTrackable* t : platform->arTracker().trackables()) {
    EXPECT_NE(t->GetComponent<FlennTrackableEventHandler>(), nullptr);
    EXPECT_NE(t->GetComponent<DND>(), nullptr);
    EXPECT_TRUE(t->gameObject()->dontDestroyOnLoad());
  }
  EXPECT_TRUE(platform->arTracker().objectTracker().isActive());
  EXPECT_FALSE(log.Contains(LogLevel::Error, "FlennCube"));

  // The camera started again: nothing is loaded a second time.
  platform->arTracker().cameraDevice().Stop();
  platform->arTracker().cameraDevice().Start();
  world.RunFrames(3);
  // One load makes three trackables, so a second load would show here as 6.
  EXPECT_EQ(TrackableNames().size(), 3u);
}

TEST_F(FlennMultiTargetGeneratorTest, AGeneratorThatComesAfterTheStartLoadsAtOnce) {
  MakeHub();
  platform->arTracker().Init();
  world.RunFrames(3);
  ASSERT_TRUE(platform->arTracker().isStarted());
  world.CreateGameObject("Generator")->AddComponent<FlennMultiTargetGenerator>();
  // No further start will come, so within this one step the generator must notice by itself that
  // the library is running.
  world.Step();
  EXPECT_EQ(TrackableNames().size(), 3u);
  world.Step();  // the handlers' first frame
  See("Beta", engine::ArTrackableStatus::Tracked);
  EXPECT_TRUE(FlennMultiTarget::instance()->isTracking());
}

TEST_F(FlennMultiTargetGeneratorTest, AMissingDatasetIsLoggedAndMakesNoTrackables) {
  // The file has to go before StartTracking, because the dataset is read during the start.
  platform->files().Delete("/pbsdkdata/multicube/FlennCube.xml");
  engine::LogCapture log;
  FlennMultiTarget* hub = StartTracking();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to Load FlennCube Dataset"));
  EXPECT_TRUE(platform->arTracker().trackables().empty());
  See("Alpha", engine::ArTrackableStatus::Tracked);
  EXPECT_FALSE(hub->isTracking());
}

TEST_F(FlennMultiTargetGeneratorTest, ATrackerThatFailsToStartStillLeavesHandlersOnTheTrackables) {
  // Activating the dataset and starting the tracker are separate steps: here the first succeeds
  // and the second logs the error, and neither may keep the handlers from being added.
  tracker().SetObjectTrackerStartFails(true);
  engine::LogCapture log;
  StartTracking();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Tracker Failed to Start."));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Failed to Activate FlennCube DataSet"));
  ASSERT_EQ(TrackableNames().size(), 3u);
  for (engine::ArTrackable* t : platform->arTracker().trackables())
    EXPECT_NE(t->GetComponent<FlennTrackableEventHandler>(), nullptr);
}

TEST_F(FlennMultiTargetGeneratorTest, OnlyTrackablesTheLibraryJustMadeAreTakenOver) {
  // A trackable of an earlier dataset, already named by someone else, is left alone.
  engine::ArDataSet* earlier = platform->arTracker().objectTracker().CreateDataSet();
  ASSERT_TRUE(earlier->Load(FlennCube::FlennMultiTargetCore::DataSet()));
  // Two of the three earlier trackables are renamed and the third keeps the name the library gave
  // it. That one is still taken over: it becomes 1:DynamicImageTarget-Gamma, and the new dataset's
  // Alpha follows as number 2. A trackable's name, not its dataset, decides whether it is taken.
  earlier->trackables()[0]->gameObject()->SetName("Mine");
  earlier->trackables()[1]->gameObject()->SetName("Mine too");
  StartTracking();
  Strings names = TrackableNames();
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[0], "Mine");
  EXPECT_EQ(names[1], "Mine too");
  EXPECT_EQ(names[2], "1:DynamicImageTarget-Gamma") << "numbered in the library's order, from 1";
  EXPECT_EQ(names[3], "2:DynamicImageTarget-Alpha");
  EXPECT_EQ(earlier->trackables()[0]->GetComponent<FlennTrackableEventHandler>(), nullptr);
}

}  // namespace
