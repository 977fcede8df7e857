/*
 * Checks the text AndroidPermissionString gives for five members of the enumeration and for the
 * values on either side of its range, since that text is what the permission plugin calls carry.
 */
#include "app/device/android_permission.h"

#include <gtest/gtest.h>

namespace {

TEST(AndroidPermission, PluginNamesFollowTheMemberNames) {
  struct Case {
    AndroidPermission permission;
    const char* text;
  };
  const Case cases[] = {
      {AndroidPermission::ACCESS_COARSE_LOCATION, "android.permission.ACCESS_COARSE_LOCATION"},
      {AndroidPermission::CAMERA, "android.permission.CAMERA"},
      {AndroidPermission::READ_EXTERNAL_STORAGE, "android.permission.READ_EXTERNAL_STORAGE"},
      {AndroidPermission::RECORD_AUDIO, "android.permission.RECORD_AUDIO"},
      {AndroidPermission::WRITE_EXTERNAL_STORAGE, "android.permission.WRITE_EXTERNAL_STORAGE"},
  };
  for (const Case& c : cases) EXPECT_EQ(AndroidPermissionString(c.permission), c.text);
  // The number itself is pinned: the 24 cast below is one past it and must give an empty text.
  EXPECT_EQ(static_cast<int>(AndroidPermission::WRITE_EXTERNAL_STORAGE), 23);
  // A value from outside the enumeration names no permission at all, never a neighbour's.
  EXPECT_EQ(AndroidPermissionString(static_cast<AndroidPermission>(24)), "");
  EXPECT_EQ(AndroidPermissionString(static_cast<AndroidPermission>(-1)), "");
}

}  // namespace
