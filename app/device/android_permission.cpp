/*
 * Maps a permission enumerator to its Android name by using its integer value as a table index,
 * and adds the platform prefix on request.
 */
#include "app/device/android_permission.h"

#include <array>

namespace {

// Position is the key: each entry has to sit at the integer value of its enumerator.
constexpr std::array<std::string_view, 24> kNames{
    "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "ADD_VOICEMAIL",     "BODY_SENSORS",
    "CALL_PHONE",             "CAMERA",               "GET_ACCOUNTS",      "PROCESS_OUTGOING_CALLS",
    "READ_CALENDAR",          "READ_CALL_LOG",        "READ_CONTACTS",     "READ_EXTERNAL_STORAGE",
    "READ_PHONE_STATE",       "READ_SMS",             "RECEIVE_MMS",       "RECEIVE_SMS",
    "RECEIVE_WAP_PUSH",       "RECORD_AUDIO",         "SEND_SMS",          "USE_SIP",
    "WRITE_CALENDAR",         "WRITE_CALL_LOG",       "WRITE_CONTACTS",    "WRITE_EXTERNAL_STORAGE",
};

}  // namespace

std::string_view AndroidPermissionName(AndroidPermission permission) {
  // A negative value wraps to a huge size_t, so the one upper bound check rejects it as well.
  const auto index = static_cast<size_t>(static_cast<int>(permission));
  return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string AndroidPermissionString(AndroidPermission permission) {
  std::string_view name = AndroidPermissionName(permission);
  return name.empty() ? std::string() : "android.permission." + std::string(name);
}
