// `cubestory cube [--size MM] [--out FILE.pdf|.svg|.png] [--dataset FILE.xml]`: the printable net
// of the tracking cube, its markers placed as the camera tracker expects them.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/commands.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include "frontend/tracker/cube_model.h"
#include "frontend/tracker/cube_net.h"
#endif

namespace tools {

inline constexpr const char* kBundledDataset = "content/resources/FlennCube.xml";

CommandRunner AddCubeCommand(CLI::App& app) {
  struct Options {
    double size = 72;
    std::string out = "cube.pdf";
    std::string dataset;
  };
  auto options = std::make_shared<Options>();
  CLI::App* cube = app.add_subcommand("cube", "Write the printable net of the tracking cube (A4, true scale)");
  cube->add_option("--size", options->size, "The cube's edge in millimetres (default 72)");
  cube->add_option("--out", options->out, "The file to write: .pdf, .svg or .png (default cube.pdf)");
  cube->add_option("--dataset", options->dataset,
                   std::string("The dataset description whose first cube is printed (default ./") +
                       kBundledDataset + ")");
  return [options]() -> int {
#ifndef CUBESTORY_CAMERA_TRACKER
    (void)options;
    std::cerr << "cubestory cube: this build has no camera tracker (OpenCV with its ArUco module "
                 "was not found when it was built)\n";
    return 1;
#else
    const Options& o = *options;
    std::string ext = std::filesystem::path(o.out).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".pdf" && ext != ".svg" && ext != ".png") {
      std::cerr << "cubestory cube: --out " << o.out << ": the file must end in .pdf, .svg or .png\n";
      return 2;
    }
    std::string dataset = o.dataset.empty() ? kBundledDataset : o.dataset;
    std::string error;
    auto model = tracker::LoadCubeModel(dataset, o.size / 1000, error);
    if (!model) {
      std::cerr << "cubestory cube: " << error << "\n";
      return 2;
    }
    auto net = tracker::LayOutNet(*model, error);
    if (!net) {
      std::cerr << "cubestory cube: --size " << o.size << ": " << error << "\n";
      return 2;
    }
    std::string bytes = ext == ".pdf" ? tracker::NetPdf(*net)
                        : ext == ".svg" ? tracker::NetSvg(*net)
                                        : tracker::NetPng(*net);
    if (bytes.empty()) {
      std::cerr << "cubestory cube: " << o.out << ": the sheet could not be encoded as " << ext << "\n";
      return 1;
    }
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
      std::cerr << "cubestory cube: " << o.out << ": cannot be written\n";
      return 1;
    }
    std::cout << o.out << ": " << model->name << " cube, edge " << o.size << " mm, markers "
              << model->markerSide() * 1000 << " mm\n";
    std::cout << "play with this cube: cubestory play --camera 0";
    if (o.size != 72) std::cout << " --cube-size " << o.size;
    std::cout << "\n";
    return 0;
#endif
  };
}

}  // namespace tools
