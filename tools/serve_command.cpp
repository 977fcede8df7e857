// `cubestory serve`: runs the reference data server in the foreground until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <string>

#include "tools/commands.h"
#include "tools/serve/data_server.h"
#include "tools/serve/static_site.h"
#include "tools/serve/web_site_server.h"

namespace tools {

namespace {

// Filled by the command line parser and read when the command runs. RunServe accepts just one of
// `root` and `web`.
struct ServeOptions {
  std::string root;
  std::string publish;  // set: write the static site there and exit
  std::string web;      // set: serve this built web form instead of the data server
  std::string host = "127.0.0.1";
  int port = 8080;
};

// An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" becomes
// "[::1]".
std::string UrlHost(const std::string& host) {
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Problems are files left out and do not change the exit code; only an error in writing the output
// gives 1.
int RunPublish(const ServeOptions& options) {
  serve::PublishResult published = serve::PublishStaticSite(options.root, options.publish);
  for (const std::string& problem : published.problems) std::cerr << "cubestory serve: " << problem << std::endl;
  if (!published.ok()) {
    std::cerr << "cubestory serve: " << published.error << std::endl;
    return 1;
  }
  std::cout << "Published " << options.root << " as a static site in " << options.publish << std::endl;
  return 0;
}

int RunServe(const ServeOptions& options) {
  // Equal emptiness means that both were given or neither, and each case is a usage error.
  if (options.root.empty() == options.web.empty()) {
    std::cerr << "cubestory serve: give either --root (the data server) or --web (a built web form)" << std::endl;
    return 2;
  }
  if (!options.publish.empty()) return RunPublish(options);
  // The signals are taken by sigwait below. They are blocked before the server starts its
  // threads, which inherit the mask, so no worker thread is ever interrupted by them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigset_t previousMask;
  // Blocking also makes sigwait dependable: a Ctrl-C during start-up stays pending until it is
  // taken there. The earlier mask is kept so that both ways out can restore it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask);

  // Just one of the two is created, and the code below tells the modes apart by which pointer is
  // set.
  std::unique_ptr<serve::DataServer> data;
  std::unique_ptr<serve::WebSiteServer> site;
  serve::StartResult started;
  auto requestLog = [](const std::string& line) { std::cout << line << std::endl; };
  if (options.web.empty()) {
    data = std::make_unique<serve::DataServer>(options.root);
    data->SetRequestLog(requestLog);
    data->SetProblemLog([](const std::string& line) { std::cerr << "cubestory serve: " << line << std::endl; });
    started = data->Start(options.host, options.port);
  } else {
    site = std::make_unique<serve::WebSiteServer>(options.web);
    site->SetRequestLog(requestLog);
    started = site->Start(options.host, options.port);
  }
  if (!started.ok()) {
    std::cerr << "cubestory serve: " << started.error << std::endl;
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return 1;
  }
  // Prints the port from the start result, not the option, since --port 0 leaves the choice to the
  // system.
  std::cout << "Serving " << (data ? options.root : options.web) << " on http://" << UrlHost(options.host) << ":"
            << started.port << (site ? "/" : "") << std::endl;

  int signal = 0;
  // The main thread sleeps here while the server's threads answer. Either signal ends the command
  // normally, with exit code 0.
  sigwait(&stopSignals, &signal);
  // Stops while the signals are still blocked, so a second Ctrl-C cannot cut the shutdown short.
  if (data) data->Stop();
  if (site) site->Stop();
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  return 0;
}

}  // namespace

CommandRunner AddServeCommand(CLI::App& app) {
  CLI::App* serve = app.add_subcommand(
      "serve", "Run the reference data server (datasets, headset profiles, configuration)");
  // Shared, because parsing writes into it after this function has returned and the runner reads
  // it later still.
  auto options = std::make_shared<ServeOptions>();
  serve->add_option("--root", options->root, "Folder to serve (layout: docs/data-server.md)")
      ->check(CLI::ExistingDirectory);
  serve->add_option("--web", options->web, "Serve a built web form (`./run web` makes build/web/site) instead")
      ->check(CLI::ExistingDirectory);
  serve->add_option("--publish", options->publish,
                    "Write the protocol as static files for a plain web server into this new folder, "
                    "then exit (docs/data-server.md)");
  serve->add_option("--host", options->host, "Address to listen on")->capture_default_str();
  serve->add_option("--port", options->port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  return [options] { return RunServe(*options); };
}

}  // namespace tools
