/*
 * Maintains a dataset of two files, a description text and binary data, in the persistent folder.
 * Creation clears leftovers, settles an interrupted install, then copies the bundled pair or
 * rescales the description. The start step checks the server's version; a different one leads to
 * download, validation, install and a reload of scene 0. Downloads are written beside the live
 * pair, and a marker file commits them, so fresh installs and recovery share CommitInstall. A
 * static write counter tells a waiting rescale that its text is outdated, and static flags limit a
 * run to one install and stop updates after a failure.
 */
#include "app/remote/flenn_multi_target_core.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/remote/flenn_cube_core.h"
#include "app/sdk/download_limits.h"
#include "app/sdk/flenn_utility.h"
#include "app/sdk/sdk_requests.h"
#include "engine/assets/text_asset.h"
#include "engine/content/resource_store.h"
#include "engine/platform/ar/dataset_data.h"
#include "engine/platform/ar/dataset_description.h"
#include "engine/platform/http.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"

namespace FlennCube {

namespace {

engine::Platform* RunningPlatform() { return FlennCube::RunningPlatform("FlennMultiTargetCore"); }

engine::PersistentFiles* Files() { return PlatformFiles("FlennMultiTargetCore"); }

// No running platform counts as offline, so callers fall back to their delayed retry.
bool NetworkReachable() {
  engine::Platform* platform = RunningPlatform();
  return platform && platform->network().isReachable();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text would match at the same position forever, and the loop below would never
  // end.
  if (from.empty()) return;
  // The result is built separately and the scan goes on behind each match, so inserted text is
  // never searched again, even when `to` contains `from`.
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (true) {
    size_t found = text.find(from, at);
    if (found == std::string::npos) break;
    out.append(text, at, found - at);
    out.append(to);
    at = found + from.size();
  }
  out.append(text, at, std::string::npos);
  text = std::move(out);
}

// The text between `start` and `end` is the number to replace; both tags are kept. A minus sign
// that belongs to the position is part of `start`, so the inserted number is always the plain half
// edge.
struct ScaleRule {
  std::string_view start;
  std::string_view end;
  bool fullSize;  // s, one space, s; otherwise half the edge
};

// Order matters: each rule works on the previous one's result.
constexpr ScaleRule kScaleRules[] = {
    {"size=\"", "\"/>", true},
    {".Left\" translation=\"-", " 0 0\" rotation", false},
    {".Right\" translation=\"", " 0 0\" rotation", false},
    {".Front\" translation=\"0 0 ", "\" rotation", false},
    {".Back\" translation=\"0 0 -", "\" rotation", false},
    {".Top\" translation=\"0 ", " 0\" rotation", false},
    {".Bottom\" translation=\"0 -", " 0\" rotation", false},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text rules

std::string FlennMultiTargetCore::ScaleNumberText(float value) {
  char buffer[64];
  // Seven significant digits hide the float's rounding error: 0.072f is written as "0.072". Unlike
  // stream output, to_chars ignores the locale, so the decimal separator stays a dot.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string FlennMultiTargetCore::ExtractString(std::string_view sourceStr, std::string_view startTag,
                                                std::string_view endTag) {
  // A missing tag and an empty value both give an empty string; callers cannot tell them apart
  // from the result.
  size_t start = sourceStr.find(startTag);
  if (start == std::string_view::npos) return std::string();
  start += startTag.size();
  size_t end = sourceStr.find(endTag, start);
  if (end == std::string_view::npos) return std::string();
  return std::string(sourceStr.substr(start, end - start));
}

std::string FlennMultiTargetCore::ScaleFactorTheXML(std::string_view XMLData, float cubeScaleFactorTp) {
  if (debug) engine::Log::Info("--- Scale Factor is : " + engine::ToText(cubeScaleFactorTp));
  std::string size = ScaleNumberText(cubeScaleFactorTp);
  // The faces lie half an edge away from the cube's centre. With a factor of 0.072, size becomes
  // "0.072 0.072" and the left face's translation becomes "-0.036 0 0".
  std::string half = ScaleNumberText(cubeScaleFactorTp * 0.5f);
  std::string fullValue = size + " " + size;
  std::string text(XMLData);
  for (const ScaleRule& rule : kScaleRules) {
    // Only the first match is read, but its value is then replaced wherever it appears between the
    // same tags, so one rule covers all faces that share a size. When a tag is missing, `from`
    // cannot occur in the text and the rule changes nothing.
    std::string old = ExtractString(text, rule.start, rule.end);
    std::string from = std::string(rule.start) + old + std::string(rule.end);
    std::string to = std::string(rule.start) + (rule.fullSize ? fullValue : half) + std::string(rule.end);
    ReplaceAll(text, from, to);
  }
  return text;
}

int FlennMultiTargetCore::DateNumber(const engine::DateTime& local) {
  // 64-bit on the way: year * 1,000,000 leaves 32 bits after the year 2147.
  std::int64_t yearPart = (static_cast<std::int64_t>(local.year) * 1000000) % 100000000;
  // The year keeps its last two digits: 13:00 on 17 May 2024 gives 24000000 + 50000 + 1700 + 13 =
  // 24051713. Within a century later hours give larger numbers, so they can be compared, but their
  // differences are not hours.
  return static_cast<int>(yearPart + local.month * 10000 + local.day * 100 + local.hour);
}

// ---------------------------------------------------------------------------------------------
// Preferences of this cache

std::string FlennMultiTargetCore::GetString(std::string_view key, std::string_view defaultStr) {
  return FlennUtility::ReadString(key).value_or(std::string(defaultStr));
}

engine::FileStatus FlennMultiTargetCore::SetString(std::string_view key, std::string_view value) {
  return FlennUtility::SetString(key, value);
}

// ---------------------------------------------------------------------------------------------
// Files

bool FlennMultiTargetCore::WriteDescription(std::string_view text) {
  engine::PersistentFiles* files = Files();
  if (!files) return false;
  // Counted before the write is tried, so even a failed write makes a waiting UpdateScale give up
  // its older text.
  ++s_descriptionWrites;
  return files->WriteText(kDescriptionPath, text).ok;
}

void FlennMultiTargetCore::LoadInitData(float cubeScaleFactorTp) {
  if (debug) engine::Log::Info("Load Flenn Initdata");
  engine::PersistentFiles* files = Files();
  if (!files) return;
  if (!files->CreateDirectory(PATH_MultiFile) || !files->CreateDirectory(PATH_FlennPrefs)) return;
  // Both assets are loaded before either file is written, so a missing asset cannot leave a new
  // description beside old data.
  auto description = LoadBundledDefault("FlennMultiTargetCore", "FlennCube", "the bundled dataset description");
  if (!description) return;
  auto data = LoadBundledDefault("FlennMultiTargetCore", "FlennCubeDat", "the bundled dataset data");
  if (!data) return;
  WriteDescription(ScaleFactorTheXML(description->text(), cubeScaleFactorTp));
  files->WriteBytes(kDataPath, data->bytes());
  // The references are dropped before the release call, since assets still held here would count
  // as used.
  description.reset();
  data.reset();
  engine::ResourceStore::Current()->ReleaseUnusedAssets();
}

// The immediate counterpart of UpdateScale: it reads and writes without waiting a frame. Its write
// raises the counter, which makes an UpdateScale that is still waiting step back.
void FlennMultiTargetCore::UpdateScaleEditor(float cubeScaleFactorTp) {
  engine::PersistentFiles* files = Files();
  if (!files) return;
  if (!files->FileExists(kDescriptionPath)) {
    LoadInitData(cubeScaleFactorTp);
    return;
  }
  if (FlennUtility::GetFloat("cubeScaleFactor") == cubeScaleFactorTp) return;
  engine::FileResult<std::string> read = files->ReadText(kDescriptionPath);
  if (!read) {
    engine::Log::Error(read.error);
    return;
  }
  if (debug) engine::Log::Info("--- UpdateScaleEditor");
  // The factor is stored only after the file is written. After a failed write the stored factor
  // still differs, so the next call tries again.
  if (WriteDescription(ScaleFactorTheXML(*read.value, cubeScaleFactorTp)))
    FlennUtility::SetFloat("cubeScaleFactor", cubeScaleFactorTp);
}

engine::Routine FlennMultiTargetCore::UpdateScale(float cubeScaleFactorTp) {
  engine::PersistentFiles* files = Files();
  if (!files) co_return;
  if (files->FileExists(kDescriptionPath)) {
    engine::FileResult<std::string> read = files->ReadText(kDescriptionPath);
    if (!read) {
      engine::Log::Error(read.error);
      co_return;
    }
    // Taken right after the read, with no wait in between, so it identifies the state of the file
    // that this text came from.
    std::uint64_t writesAtRead = s_descriptionWrites;
    co_await engine::NextFrame{};
    // Someone rescaled (or replaced) the description during the wait, to a factor at least as
    // new as ours: writing our older text now would undo it.
    if (s_descriptionWrites != writesAtRead) co_return;
    // The SDK root hands the core its configured factor at its first frame, during the wait.
    // When that factor is the one already stored, nothing was rewritten, and writing the
    // creation-time factor now would change the description back and forth on every start.
    float factor = FlennCubeCore::CurrentScaleFactor();
    if (factor != cubeScaleFactorTp) {
      // A factor of 0 would shrink the sizes to nothing, so it is never written.
      if (factor == 0 || FlennUtility::GetFloat("cubeScaleFactor") == factor) co_return;
      cubeScaleFactorTp = factor;
    }
    // Fetched again because the platform may have gone during the wait, which would leave the
    // earlier pointer unusable.
    files = Files();
    if (!files) co_return;
    if (debug) engine::Log::Info("--- UpdateScale");
    if (WriteDescription(ScaleFactorTheXML(*read.value, cubeScaleFactorTp)))
      FlennUtility::SetFloat("cubeScaleFactor", cubeScaleFactorTp);
  } else {
    LoadInitData(cubeScaleFactorTp);
    co_await engine::NextFrame{};
  }
}

// ---------------------------------------------------------------------------------------------
// Installing a download

void FlennMultiTargetCore::ResetStaticState() {
  // The write counter is left alone: it is only compared with an earlier reading of itself, so its
  // absolute value has no meaning.
  s_updatesStopped = false;
  s_installedThisRun = false;
}

void FlennMultiTargetCore::StopUpdates(const std::string& why) {
  engine::Log::Error("error - Dataset update stopped for this run: " + why);
  // CheckUpdate and UpdateFiles test this flag first, so deferred calls already scheduled end
  // there. Being static, it also holds after a scene reload.
  s_updatesStopped = true;
}

std::string FlennMultiTargetCore::DatasetRefusal(std::string_view description, std::span<const std::uint8_t> data,
                                                 std::string_view source) {
  // An empty result means the pair is accepted; anything else is the reason, ready for the log.
  // Fresh downloads and recovered installs both pass through here, so a new check added here
  // covers both.
  const std::size_t dataBytes = data.size();
  // Sizes before parsing: the parser's tree costs many times the text.
  if (description.size() > limits::kDescriptionBytes)
    return "FlennCube.xml has " + std::to_string(description.size()) + " bytes, more than the " +
           std::to_string(limits::kDescriptionBytes) + " the tracker reads";
  if (dataBytes == 0) return "FlennCube.dat is empty";
  if (dataBytes > limits::kDatasetDataBytes)
    return "FlennCube.dat has " + std::to_string(dataBytes) + " bytes, more than the " +
           std::to_string(limits::kDatasetDataBytes) + " allowed";
  engine::DatasetParseResult parsed = engine::ParseDatasetDescription(description, source);
  if (!parsed) return LogText(parsed.error);
  if (parsed.description->trackables.empty()) return "FlennCube.xml describes no target";
  return engine::DatasetDataRefusal(data, "FlennCube.dat");
}

std::string FlennMultiTargetCore::CommitInstall(const std::string& version, int checkTime) {
  engine::PersistentFiles* files = Files();
  // An empty string means success, here as in DatasetRefusal.
  if (!files) return "no persistent files";
  // The data file first: the description is what names the dataset, and the marker still
  // stands until both are in place, so a crash in between is finished at the next start.
  if (files->FileExists(kNewDataPath)) {
    if (engine::FileStatus moved = files->Move(kNewDataPath, kDataPath); !moved.ok) return moved.error;
  }
  if (files->FileExists(kNewDescriptionPath)) {
    // A rescale waiting for its next frame holds the old description's text; raising the counter
    // keeps it from writing that over the new file.
    ++s_descriptionWrites;
    if (engine::FileStatus moved = files->Move(kNewDescriptionPath, kDescriptionPath); !moved.ok)
      return moved.error;
  }
  // Without these the next check would see the old version and install again: the marker stays
  // so that the next start stores them.
  if (engine::FileStatus stored = SetString("FlennMultiTargetVersion", version); !stored.ok)
    return "cannot store the dataset version: " + stored.error;
  if (engine::FileStatus stored = FlennUtility::SetInt("FlennTargetCoreCheckTime", checkTime); !stored.ok)
    return "cannot store the dataset check time: " + stored.error;
  // The marker goes last. Any earlier return leaves it in place, and the next start comes back
  // through RecoverInterruptedInstall.
  if (engine::FileStatus removed = files->Delete(kInstallMarkerPath); !removed.ok) return removed.error;
  return std::string();
}

void FlennMultiTargetCore::RecoverInterruptedInstall() {
  engine::PersistentFiles* files = Files();
  if (!files) return;
  // Without a marker the new files are either absent or not known to be complete, so they are
  // dropped unread.
  if (!files->FileExists(kInstallMarkerPath)) {
    // Written before the marker: an install that never committed. The old pair is intact.
    files->Delete(kNewDescriptionPath);
    files->Delete(kNewDataPath);
    return;
  }
  engine::FileResult<std::string> marker = files->ReadText(kInstallMarkerPath);
  std::optional<int> checkTime;
  std::string version;
  if (marker) {
    // The marker holds the check time, a newline and the version, as InstallDownloadedDataset
    // writes it: "24051713", newline, "12" gives check time 24051713 and version "12". Without a
    // newline, or with a first line that is no number, checkTime stays empty.
    size_t newline = marker.value->find('\n');
    if (newline != std::string::npos) {
      checkTime = FlennUtility::ParseInt(std::string_view(*marker.value).substr(0, newline));
      version = marker.value->substr(newline + 1);
    }
  }

  // The pair the marker vouches for (each file either still waiting or already moved) gets the
  // same check as a fresh download: the marker says an install was decided, not that its files
  // are what was checked.
  bool descriptionWaiting = files->FileExists(kNewDescriptionPath);
  bool dataWaiting = files->FileExists(kNewDataPath);
  engine::FileResult<std::string> description =
      files->ReadText(descriptionWaiting ? kNewDescriptionPath : kDescriptionPath);
  engine::FileResult<std::vector<std::uint8_t>> data = files->ReadBytes(dataWaiting ? kNewDataPath : kDataPath);
  std::string refusal;
  if (!description) {
    refusal = description.error;
  } else if (!data) {
    refusal = data.error;
  } else {
    refusal = DatasetRefusal(*description.value, *data.value, "interrupted install of FlennCube.xml");
  }
  if (!refusal.empty()) {
    engine::Log::Error("FlennMultiTargetCore: the interrupted dataset install of version \"" + LogText(version) +
                       "\" is refused, its files are dropped: " + refusal);
    files->Delete(kNewDescriptionPath);
    files->Delete(kNewDataPath);
    // With both files still waiting, the live pair is the old one and stays in use; only the new
    // files are dropped.
    if (!descriptionWaiting || !dataWaiting) {
      // A refused file is already live: both go, creation copies the bundled pair, and the
      // stored version no longer describes them.
      files->Delete(kDescriptionPath);
      files->Delete(kDataPath);
      SetString("FlennMultiTargetVersion", kBundledVersion);
    }
    files->Delete(kInstallMarkerPath);
    return;
  }

  if (!checkTime) {
    // Cannot happen short of outside tampering (the marker is written atomically). The new files
    // are complete either way; without the version the next check simply downloads again.
    engine::Log::Error("FlennMultiTargetCore: the dataset install marker \"" +
                       files->FullPath(kInstallMarkerPath) +
                       "\" is unreadable; finishing the install without its version");
    // The same order as in CommitInstall: the data file goes live before the description.
    if (dataWaiting) files->Move(kNewDataPath, kDataPath);
    if (descriptionWaiting) files->Move(kNewDescriptionPath, kDescriptionPath);
    files->Delete(kInstallMarkerPath);
    return;
  }
  engine::Log::Warning("FlennMultiTargetCore: finishing the dataset install of version \"" + LogText(version) +
                       "\" that was interrupted");
  // A failure here leaves the marker standing, so the next start tries again; for this run no
  // further update is started on top of the half-finished one.
  if (std::string failed = CommitInstall(version, *checkTime); !failed.empty())
    StopUpdates("the interrupted install of version \"" + LogText(version) + "\" cannot be finished: " + failed);
}

FlennMultiTargetCore::InstallOutcome FlennMultiTargetCore::InstallDownloadedDataset(
    const std::string& scaledXml, std::span<const std::uint8_t> data) {
  // Checked before anything is written, and before the one-install rule, so a refused download
  // does not use up this run's install.
  if (std::string refusal = DatasetRefusal(scaledXml, data, "downloaded FlennCube.xml"); !refusal.empty()) {
    engine::Log::Error("error - Downloaded dataset refused, the old dataset stays: " + refusal);
    return InstallOutcome::kRefused;
  }
  // An install ends in a scene reload, and the reloaded scene checks the version again. Without
  // this rule, a server whose version text keeps changing could send the app from one reload to
  // the next.
  if (s_installedThisRun) {
    StopUpdates("a second dataset install in one run is refused");
    return InstallOutcome::kStopped;
  }
  engine::PersistentFiles* files = Files();
  if (!files) return InstallOutcome::kStopped;
  // Each step runs only if the one before it succeeded, and the marker is written last: its
  // presence says that both new files were written completely.
  engine::FileStatus written = files->CreateDirectory(PATH_MultiFile);
  if (written.ok) written = files->WriteText(kNewDescriptionPath, scaledXml);
  if (written.ok) written = files->WriteBytes(kNewDataPath, data);
  if (written.ok)
    written = files->WriteText(kInstallMarkerPath, std::to_string(currentTime) + "\n" + newVersion);
  if (!written.ok) {
    // No marker was written, so the live pair is untouched and the partial files can simply go.
    files->Delete(kNewDescriptionPath);
    files->Delete(kNewDataPath);
    StopUpdates("cannot write the downloaded dataset: " + written.error);
    return InstallOutcome::kStopped;
  }
  // Set before the commit, so an install that fails halfway counts as this run's install too.
  s_installedThisRun = true;
  if (std::string failed = CommitInstall(newVersion, currentTime); !failed.empty()) {
    StopUpdates(failed);
    return InstallOutcome::kStopped;
  }
  return InstallOutcome::kInstalled;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and update

void FlennMultiTargetCore::Awake() {
  // A second instance stops here, before it touches the files or replaces the live instance.
  if (instance()) {
    // Never started: the whole object goes at the end of the frame.
    SetEnabled(false);
    world()->Destroy(gameObject());
    engine::Log::Error("More Than 1 FlennMultiTargetCore!!!");
    return;
  }
  s_ins = this;
  debug = FlennCubeCore::CurrentDebugMode();
  if (engine::Platform* platform = RunningPlatform()) {
    URL_Com = ServerBase(platform->settings().dataServer) + "/PBSDK/MULTICUBE/";
  }
  engine::PersistentFiles* files = Files();
  if (!files) return;
  s_dataSet = files->FullPath(kDescriptionPath);
  // The folders have to exist before the clean-up and the recovery below, which work inside them.
  files->CreateDirectory(PATH_MultiFile);
  files->CreateDirectory(PATH_FlennPrefs);
  // Writes killed before their rename leave hidden temporary files (a half-written data file is
  // megabytes); nothing is being written at creation, so every one of them is stale.
  files->RemoveTemporaryFiles(PATH_MultiFile);
  files->RemoveTemporaryFiles(PATH_FlennPrefs);
  // Has to run before the files are looked up below: a refused install can delete the live pair,
  // and LoadInitData then brings the bundled one back.
  RecoverInterruptedInstall();

  float current = FlennCubeCore::CurrentScaleFactor();
  // Both files are needed; if either is missing, the whole bundled pair is copied so that the two
  // belong together.
  if (files->FileExists(kDescriptionPath) && files->FileExists(kDataPath)) {
    float saved = FlennUtility::GetFloat("cubeScaleFactor");
    if (saved == current) return;
    if (debug)
      engine::Log::Info("--- Saved " + engine::ToText(saved) + "   Current " + engine::ToText(current));
    StartRoutine(UpdateScale(current));
  } else {
    LoadInitData(current);
  }
}

void FlennMultiTargetCore::Start() {
  // Read here and not in Awake's early steps, because the recovery in Awake may have stored
  // another version.
  currVersion = GetString("FlennMultiTargetVersion", kBundledVersion);
  StartCheckUpdate();
}

void FlennMultiTargetCore::StartCheckUpdate() {
  if (NetworkReachable()) {
    StartRoutine(CheckUpdate());
  } else {
    // Deferred calls go by name, so renaming the method means changing this text as well.
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
  }
}

void FlennMultiTargetCore::StartUpdateFiles() {
  if (NetworkReachable()) {
    StartRoutine(UpdateFiles());
  } else {
    // The retry repeats only the download; newVersion still holds the version that the check
    // found.
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
  }
}

engine::Routine FlennMultiTargetCore::CheckUpdate() {
  if (s_updatesStopped) co_return;
  // Kept in a member because the install stores it later, in the marker and as the check time. It
  // is the hour of the check, not the hour at which the download finished.
  currentTime = DateNumber(engine::Clock::Now());
  // The stored time changes only with an install, not with every check. No retry is scheduled on
  // this path, so after the reload that follows an install in the same hour the check ends here.
  if (FlennUtility::GetInt("FlennTargetCoreCheckTime") >= currentTime) co_return;  // installed this hour
  engine::Platform* platform = RunningPlatform();
  if (!platform) co_return;
  if (debug) engine::Log::Info("Start Check Update");
  std::shared_ptr<engine::HttpRequest> request =
      GetLimited(*platform, URL_Com + "?action=version", limits::kVersionBytes);
  co_await engine::WaitFor{request};
  if (RequestFailed(*request)) {
    if (debug) engine::Log::Error("mywww.error - " + RequestErrorText(*request));
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
    co_return;
  }
  std::string version = request->text();
  // The reply is tested before it is used, since it would go into the marker, the preferences and
  // the log. Only its first 64 bytes are logged on a refusal.
  if (std::string refusal = VersionTextRefusal(version); !refusal.empty()) {
    engine::Log::Error("error - Dataset version reply refused, the old dataset stays: " + refusal + " (\"" +
                       LogText(version.substr(0, 64)) + "\")");
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
    co_return;
  }
  // Any difference counts, not just a higher number, so the server can also bring back an earlier
  // dataset.
  if (version != currVersion) {
    newVersion = std::move(version);
    StartUpdateFiles();
  } else if (debug) {
    engine::Log::Warning("DB Version Are Same");
  }
}

engine::Routine FlennMultiTargetCore::UpdateFiles() {
  // Tested again here because this routine can also be started by a deferred call, after updates
  // were stopped.
  if (s_updatesStopped) co_return;
  engine::Platform* platform = RunningPlatform();
  if (!platform) co_return;
  if (debug) engine::Log::Info("Start File Update");
  // The files are fetched one after the other, so a failure of the description saves the request
  // for the much larger data file.
  std::shared_ptr<engine::HttpRequest> xmlRequest =
      GetLimited(*platform, URL_Com + "?action=file&arg=FlennCube.xml", limits::kDescriptionBytes);
  co_await engine::WaitFor{xmlRequest};
  if (RequestTooLarge(*xmlRequest)) {
    engine::Log::Error("error - Downloaded dataset refused, the old dataset stays: FlennCube.xml is larger than " +
                       std::to_string(limits::kDescriptionBytes) + " bytes");
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
    co_return;
  }
  if (RequestFailed(*xmlRequest)) {
    if (debug) engine::Log::Error("error - Download FlennCube.xml Server Error");
    xmlRequest.reset();
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
    co_return;
  }
  // The wait may have lasted many frames, so the platform is looked up again before the second
  // request.
  platform = RunningPlatform();
  if (!platform) co_return;
  std::shared_ptr<engine::HttpRequest> datRequest =
      GetLimited(*platform, URL_Com + "?action=file&arg=FlennCube.dat", limits::kDatasetDataBytes);
  co_await engine::WaitFor{datRequest};
  if (RequestTooLarge(*datRequest)) {
    engine::Log::Error("error - Downloaded dataset refused, the old dataset stays: FlennCube.dat is larger than " +
                       std::to_string(limits::kDatasetDataBytes) + " bytes");
    xmlRequest.reset();
    datRequest.reset();
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
    co_return;
  }
  if (RequestFailed(*datRequest)) {
    if (debug) engine::Log::Error("error - Download FlennCube.dat Server Error");
    xmlRequest.reset();
    datRequest.reset();
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
    co_return;
  }
  if (debug) engine::Log::Info("--- UpdateFiles");
  // The limit holds before scaling too: the scaling rule copies the text several times.
  std::string scaled = xmlRequest->bytes().size() > limits::kDescriptionBytes
                           ? xmlRequest->text()
                           : ScaleFactorTheXML(xmlRequest->text(), FlennCubeCore::CurrentScaleFactor());
  // A description over the limit arrives here unscaled; its size makes DatasetRefusal turn it
  // down.
  InstallOutcome outcome = InstallDownloadedDataset(scaled, datRequest->bytes());
  xmlRequest.reset();
  datRequest.reset();
  // A refusal concerns only this download, so the files are requested again after a delay. The
  // stopped outcome below schedules nothing.
  if (outcome == InstallOutcome::kRefused) {
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
    co_return;
  }
  if (outcome == InstallOutcome::kStopped) co_return;
  // Follows the version that CommitInstall has just stored, so member and preference agree until
  // the scene is replaced.
  currVersion = newVersion;
  if (debug) engine::Log::Info("Done File Update");
  RestartGame();
}

void FlennMultiTargetCore::DeleteAll() {
  engine::World* w = world();
  // A snapshot: destruction at the end of the frame, the list is not changed while walked.
  std::vector<engine::Transform*> roots = w->rootObjects();
  // The object that carries this component can be among the roots, which is why the code after
  // this loop still depends on destruction waiting for the end of the frame.
  for (engine::Transform* root : roots) w->Destroy(root->gameObject());
}

void FlennMultiTargetCore::RestartGame() {
  // Held in a local, so that loading the scene does not have to go through this component after
  // its object has been marked for destruction.
  engine::World* w = world();
  DeleteAll();
  // Scene 0 builds its objects anew and their creation steps run again, while the static flags and
  // the stored preferences carry over.
  w->LoadScene(0);
}

}  // namespace FlennCube
