#pragma once
// The tracking dataset cache: the tracker's two dataset files in the persistent data folder,
// the description scaled to the cube size the app is configured for, and their update from the
// data server.
//
// Creation makes sure both files exist (copied from the resources "FlennCube" and "FlennCubeDat"
// on the first run) and are scaled to the current factor, and publishes DataSet, the path the
// tracking hub loads. The first frame asks the data server for its dataset version; a version
// other than the cached one downloads both files, installs them and restarts the first scene.
//
// Installing an update replaces two files, so it is a small transaction (docs/sdk-data.md): both
// files are written complete under ".new" names, an install marker holding the new version is
// written, and only then are they renamed over the live files, the version stored and the marker
// removed. A start that finds the marker finishes the install before anything reads the files;
// one that finds ".new" files without a marker throws them away. So a crash at any point leaves
// the old pair or the new pair, never a new description beside an old data file. A downloaded
// description that does not parse as a dataset, or describes no target, is never installed; nor
// is a pair found behind an install marker that fails the same check.
//
// An update installs at most once per run. When its files or the preferences that record it
// cannot be written, the update stops for the rest of the run (an error line): retrying could
// only download, install and restart the scene again and again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/persistent_files.h"

namespace FlennCube {

class FlennMultiTargetCore : public engine::Behaviour {
  ENGINE_COMPONENT(FlennMultiTargetCore, engine::Behaviour)

 public:
  static FlennMultiTargetCore* instance() { return s_ins.get(); }
  // Absolute path of the dataset description (the data file lies beside it); empty until the
  // first cache is created.
  static const std::string& DataSet() { return s_dataSet; }

  static constexpr std::string_view PATH_MultiFile = "/pbsdkdata/multicube/";
  static constexpr std::string_view PATH_FlennPrefs = "/pbsdkdata/playerprefs/";
  static constexpr std::string_view kDescriptionPath = "/pbsdkdata/multicube/FlennCube.xml";
  static constexpr std::string_view kDataPath = "/pbsdkdata/multicube/FlennCube.dat";
  static constexpr std::string_view kNewDescriptionPath = "/pbsdkdata/multicube/FlennCube.xml.new";
  static constexpr std::string_view kNewDataPath = "/pbsdkdata/multicube/FlennCube.dat.new";
  static constexpr std::string_view kInstallMarkerPath = "/pbsdkdata/multicube/FlennCube.install";
  // The version the bundled dataset counts as until one was downloaded.
  static constexpr std::string_view kBundledVersion = "2";
  static constexpr float kCheckRetrySeconds = 300;
  static constexpr float kFilesRetrySeconds = 120;

  std::string URL_Com;               // data server + "/PBSDK/MULTICUBE/", set at creation
  std::string currVersion;           // version of the cached dataset
  std::string newVersion;            // version the server announced
  int currentTime = 0;               // date number of the current update check
  static inline bool debug = false;  // the core's debugMode, taken at creation

  // Back to a fresh process: updates allowed again (tests run many "processes" in one).
  static void ResetStaticState();
  // Why a downloaded pair may not become the live dataset, or "" when it may: the description
  // must be within the tracker's size limit and parse as a dataset with a target, the data file
  // must be neither empty nor over its limit. `source` opens a parse error.
  static std::string DatasetRefusal(std::string_view description, std::span<const std::uint8_t> data,
                                    std::string_view source);

  // Rescales the cached description to `cubeScaleFactorTp` now (first-run copy when missing).
  static void UpdateScaleEditor(float cubeScaleFactorTp);
  // The scaling rule: every image target of the first target's size becomes an s x s square and
  // the six face parts sit at half the edge from the cube's centre. Applying it twice gives the
  // same text as once.
  static std::string ScaleFactorTheXML(std::string_view XMLData, float cubeScaleFactorTp);
  // The text between the first `startTag` and the next `endTag` after it; "" when either is
  // missing or nothing lies between.
  static std::string ExtractString(std::string_view sourceStr, std::string_view startTag,
                                   std::string_view endTag);
  // ((year * 1,000,000) mod 100,000,000) + month * 10,000 + day * 100 + hour: eight digits this
  // century, growing with time; the difference of two is not a number of hours.
  static int DateNumber(const engine::DateTime& local);
  // A number as the scaling rule writes it: up to 7 significant digits, "." as the decimal point.
  static std::string ScaleNumberText(float value);

  void Awake() override;
  void Start() override;

  // Also run by name as deferred calls.
  void StartCheckUpdate();
  void StartUpdateFiles();

 private:
  static void LoadInitData(float cubeScaleFactorTp);
  engine::Routine UpdateScale(float cubeScaleFactorTp);
  engine::Routine CheckUpdate();
  engine::Routine UpdateFiles();
  void RestartGame();
  void DeleteAll();
  static std::string GetString(std::string_view key, std::string_view defaultStr);
  static engine::FileStatus SetString(std::string_view key, std::string_view value);

  // Writes the (already scaled) description; counts the write so that a scale routine holding
  // older text knows it is stale.
  static bool WriteDescription(std::string_view text);
  // Finishes an install a crash interrupted, or drops a half-written one.
  static void RecoverInterruptedInstall();
  enum class InstallOutcome {
    kInstalled,
    kRefused,  // the download was not a dataset: the old one stays, a later retry may do better
    kStopped,  // a write failed: no more updates this run (logged)
  };
  // Checks and installs a downloaded dataset.
  InstallOutcome InstallDownloadedDataset(const std::string& scaledXml, std::span<const std::uint8_t> data);
  // The renames and stores of an install whose marker has been written. On a failed preference
  // write the marker stays, so the next start finishes the store; "" on success, else why.
  static std::string CommitInstall(const std::string& version, int checkTime);
  // Logs why the update stops and stops it for the rest of the run.
  static void StopUpdates(const std::string& why);

  static inline engine::Ref<FlennMultiTargetCore> s_ins;
  static inline std::string s_dataSet;
  static inline std::uint64_t s_descriptionWrites = 0;
  static inline bool s_updatesStopped = false;
  static inline bool s_installedThisRun = false;
};

}  // namespace FlennCube
