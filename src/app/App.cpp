/*
 * Runs the game from command line to exit status. The options are parsed and checked first, then
 * the data folder, settings, random seed and microphone source are put in place, since everything
 * created later reads that process-wide state. Next come the window, the network and cloud
 * clients, the runtime and the boot scene, followed by any scripted players the options ask for.
 * The frames are then driven either by the window front end or by a headless loop here, and a
 * failure reported by a scripted player turns into a nonzero status. Locals are declared in an
 * order that makes their reverse destruction a valid shutdown, so moving a declaration can break
 * the exit path.
 */
#include "app/App.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>
#include <tuple>

#include <CLI/CLI.hpp>

#include "app/DriveScript.h"
#include "app/Identity.h"
#include "core/Scenes.h"
#include "core/CharactersManager.h"
#include "cpu/CpuVsCpu.h"
#include "cpu/OnlineAutoplay.h"
#include "engine/audio/Microphone.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/NetworkThread.h"
#include "lan/LanBot.h"
#include "lan/LanMessages.h"
#include "engine/scene/SceneManager.h"
#include "engine/app/Application.h"
#include "frontend/CloudRules.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/CloudCore.h"
#include "services/mp/EmbeddedServer.h"
#include "services/mp/RemoteClient.h"
#include "services/mp/TlsTransport.h"

namespace vantor {
namespace {

// Filled in by the parser through references. The optional members tell "not given" from a real
// zero, as --frames 0 and --seed 0 are valid; for the strings, empty means not given.
struct Options {
  bool headless = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::optional<int> scene;
  std::string dataDir;
  std::optional<uint64_t> seed;
  std::string screenshot;
  std::string windowSize;
  std::vector<std::string> clicks;
  std::vector<std::string> shots;
  bool cpuVsCpu = false;
  bool realtime = false;
  std::string lanAddress;
  std::string lanBot;  // "host" or "guest"
  std::string lanRoom = "LAN room";
  std::string lanPassword;
  std::string lanCharacter = "Sora";
  bool lanBattles = false;
  std::string lanDirect;
  std::string drive;     // a file of scripted steps
  bool onlineAutoplay = false;
  std::string server;    // HOST:PORT of a vantor-server
  std::string serverCa;  // the certificate file that server must verify against
  std::string voiceSource;  // "tone" or "tone:HZ"; empty: the window's recording device
};

// "tone" (440 Hz) or "tone:HZ" with HZ 20..7000: the frequency, else nothing.
std::optional<double> ParseToneSource(const std::string& text) {
  if (text == "tone") return 440.0;
  // A search limited to position 0 works as a prefix test. An empty text fails it too, which is
  // why a run without --voice-source keeps the real microphone.
  if (text.rfind("tone:", 0) != 0) return std::nullopt;
  try {
    size_t used = 0;
    const double hz = std::stod(text.substr(5), &used);
    // The count of characters used must cover all that follows "tone:", so "tone:440" passes (3 of
    // 3) and "tone:440x" does not (3 of 4). With nothing after the colon stod throws, and the
    // result is also empty.
    if (used == text.size() - 5 && std::isfinite(hz) && hz >= 20 && hz <= 7000) return hz;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Length of a fixed headless step, and also the pace at which unhurried headless runs sleep.
constexpr float kFrameSeconds = 1.f / 60.f;

// A number that is finite and not negative (CLI11's own range check prints its whole range).
const CLI::Validator kNonNegative(
    [](std::string& text) -> std::string {
      try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // stod stops at the first character it cannot use and accepts "inf" and "nan", so both
        // checks are needed: "12abc" uses 2 of 5 characters and is refused.
        if (used != text.size() || !std::isfinite(v)) return "expected a number, got '" + text + "'";
        if (v < 0) return "must not be negative";
      } catch (const std::exception&) {
        return "expected a number, got '" + text + "'";
      }
      // An empty string is how a CLI11 validator says the value is accepted; any other text is the
      // error shown to the user.
      return {};
    },
    "NUMBER>=0");

// A window size "WIDTHxHEIGHT", each 64..16384 pixels.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to catch trailing text: "1280x720" yields 3 matches,
  // "1280x720p" yields 4 and "1280" only 1. Empty text fails as well, so a run without
  // --window-size falls through to the default size.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
  return std::pair{w, h};
}

// A new folder under the system's temporary folder, removed with everything in it (and the
// settings store put back in memory) when the run ends.
class ThrowAwayFolder {
 public:
  ThrowAwayFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-practice-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, so pattern holds the real
    // name only after it succeeds. On failure path_ stays empty, which the caller must check.
    if (mkdtemp(pattern.data())) path_ = pattern;
    else engine::Log::Error("Could not make a temporary data folder: " + std::string(std::strerror(errno)));
  }
  ~ThrowAwayFolder() {
    // Without a folder of its own the object has changed nothing, so there is nothing to undo.
    if (path_.empty()) return;
    // Settings leave the file before the folder is removed, so no later write goes to a deleted
    // path.
    engine::Settings::OpenInMemory();
    engine::DataFolder::SetPath({});
    std::error_code ec;
    // The error code overload is used so that a failed removal does not throw out of a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  // Two copies would each remove the same folder and reset the settings store, so there is a
  // single owner.
  ThrowAwayFolder(const ThrowAwayFolder&) = delete;
  ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

// Returns 0 for a normal run or --help, 2 for bad usage or an unreadable drive script, 1 when
// start-up, a CPU battle or the LAN bot fails, and DriveScript's own status when a step fails. A
// front end's Run may supply another value. The window factory may be empty, which leads to a
// headless run.
int RunApp(int argc, char** argv, const WindowFactory& window) {
  NameTheProduct();
  Options options;
  CLI::App cli{"Vantor, a two-player elemental fighting game", "vantor"};
  cli.add_flag("--headless", options.headless, "Run without a window");
  auto* framesOpt = cli.add_option("--frames", options.frames, "Run this many frames, then exit")
                        ->check(kNonNegative);
  // The handle kept from --frames makes the two limits exclude each other, so the headless loop
  // has at most one of them to obey.
  cli.add_option("--seconds", options.seconds, "Run this many seconds of game time, then exit")
      ->check(kNonNegative)
      ->excludes(framesOpt);
  cli.add_option("--scene", options.scene, "Open this scene after the boot scene")->check(CLI::Range(0, 99));
  cli.add_option("--data-dir", options.dataDir, "Folder for the player record and settings");
  cli.add_option("--seed", options.seed, "Seed of the random source, for a repeatable run");
  cli.add_option("--screenshot", options.screenshot, "Save the window as a PNG file when the run ends");
  cli.add_option("--window-size", options.windowSize, "Window size, WIDTHxHEIGHT (default 1280x720)")
      ->check(CLI::Validator([](std::string& t) { return ParseWindowSize(t) ? "" : "expected WIDTHxHEIGHT"; },
                             "WxH"));
  cli.add_option("--click", options.clicks, "Scripted click in the window, SECONDS:X,Y (repeatable)");
  cli.add_option("--screenshot-at", options.shots,
                 "Save the window as a PNG file at a moment of the run, SECONDS:FILE.png (repeatable)");
  cli.add_flag("--cpu-vs-cpu", options.cpuVsCpu,
               "Developer option: the computer plays both fighters of a battle. Opens the battle scene (5) "
               "in single-player mode; valid without --scene or with --scene 5. Prints the countdown, "
               "every fall, the end and the reward on standard output and exits when the battle ends");
  cli.add_flag("--realtime", options.realtime,
               "Developer option: a headless run bounded by --frames or --seconds goes at 60 frames a second "
               "and its real seconds follow the system's steady clock (for runs of two processes that talk to "
               "each other); prints \"lan: clock origin NS\", the steady-clock time of its zero");
  cli.add_option("--lan-address", options.lanAddress,
                 "Developer option: the own IPv4 address of LAN play; the LAN sockets bind to it")
      ->check(CLI::Validator([](std::string& t) { return IsDottedQuad(t) ? "" : "expected an IPv4 address"; }, "A.B.C.D"));
  cli.add_option("--lan-bot", options.lanBot,
                 "Developer option: play one side of a LAN match through the menus (implies --realtime), "
                 "print one \"lan: \" line per event and quit once the battle scene is reached")
      ->check(CLI::IsMember({"host", "guest"}));
  cli.add_option("--lan-room", options.lanRoom, "The LAN bot's room name (default \"LAN room\")");
  cli.add_option("--lan-password", options.lanPassword, "The LAN bot's room password (default none)");
  cli.add_flag("--lan-battles", options.lanBattles,
               "The LAN bot plays two battles instead of quitting in the battle scene: the first to three "
               "falls, play again, the second to its time-out; it prints the countdown, points, shields, "
               "ends, positions, animation and attack counts, hit points and the guest's input-to-movement "
               "times, and stays on after a lost link");
  // Kept as text though it is checked as a number, so that an empty value can mean "use a room"
  // while 0 remains a valid last number.
  cli.add_option("--lan-direct", options.lanDirect,
                 "The LAN bot joins through the direct-address screen instead of a room: the host checks that "
                 "its screen shows NUMBER (the last number of its address), the guest types it")
      ->check(CLI::Range(0, 255));
  cli.add_option("--lan-character", options.lanCharacter, "The LAN bot's fighter (default Sora)")
      ->check(CLI::Validator([](std::string& t) { return CharactersManager::IsRosterName(t) ? "" : "not a fighter of the roster"; },
                             "FIGHTER"));
  auto* serverOpt = cli.add_option("--server", options.server,
                 "Play online through the vantor-server at HOST:PORT (over TLS)")
      ->check(CLI::Validator(
          [](std::string& t) {
            std::string host;
            uint16_t port = 0;
            return services::mp::ParseHostPort(t, host, port) ? "" : "expected HOST:PORT";
          },
          "HOST:PORT"));
  cli.add_option("--server-ca", options.serverCa,
                 "Trusted certificate of that server (PEM; default: the setting \"ServerCA\", else "
                 "the system's authorities)")
      ->needs(serverOpt);
  cli.add_option("--drive", options.drive,
                 "Developer option: play this client by the scripted steps of a JSON file (each waits for a scene, "
                 "a time or a log line, then presses a button, types into a field, calls a method or writes a "
                 "setting); prints \"drive: step N done at T s\" per step and exits with status 3 when one fails")
      ->check(CLI::ExistingFile);
  cli.add_option("--voice-source", options.voiceSource,
                 "Developer option: voice chat records a synthetic tone instead of the microphone, "
                 "\"tone\" (440 Hz) or \"tone:HZ\" (20..7000)")
      ->check(CLI::Validator([](std::string& t) { return ParseToneSource(t) ? "" : "expected tone or tone:HZ"; },
                             "tone[:HZ]"));
  cli.add_flag("--online-autoplay", options.onlineAutoplay,
               "Developer option: the computer plays this client's own fighter in online battles");
  // CallForHelp derives from ParseError in CLI11, so it must be caught first; otherwise --help
  // would print to standard error and return 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "vantor: " << e.what() << "\n" << cli.help();
    return 2;
  }
  // An explicit battle scene is accepted as redundant; any other index would contradict the
  // option, since the battle is opened by CpuVsCpu further down.
  if (options.cpuVsCpu && options.scene && *options.scene != SceneIndex(Scene::Battle)) {
    std::cerr << "vantor: --cpu-vs-cpu plays the battle scene: use --scene " << SceneIndex(Scene::Battle)
              << " or no --scene (got --scene " << *options.scene << ")\n"
              << cli.help();
    return 2;
  }

  if (!options.lanBot.empty() && options.cpuVsCpu) {
    std::cerr << "vantor: --lan-bot and --cpu-vs-cpu exclude each other\n";
    return 2;
  }
  // The bot shares its match with another process, so its time must follow the real clock even
  // when the run is bounded.
  if (!options.lanBot.empty()) options.realtime = true;
  // An online client's clock runs with the other clients' and the server's: real time.
  if (!options.server.empty()) options.realtime = true;
  if (!options.lanAddress.empty()) engine::net::SetOwnAddressOverride(options.lanAddress);

  // A battle of the computer against itself is a practice run: without --data-dir it plays on a
  // fresh data folder of its own, so the player's record and settings never see its reward.
  std::optional<ThrowAwayFolder> practiceFolder;
  // An explicit --data-dir wins even for a CPU battle; that folder is then used as it is and not
  // removed.
  if (!options.dataDir.empty()) {
    engine::DataFolder::SetPath(options.dataDir);
  } else if (options.cpuVsCpu) {
    // The optional is declared ahead of the runtime and the embedded server, so it is destroyed
    // after them: the folder disappears only once the store inside it is no longer in use.
    practiceFolder.emplace();
    // Stops here instead of falling back to the normal data folder, where the battle's reward
    // would reach the player's record.
    if (practiceFolder->path().empty()) return 1;
    engine::DataFolder::SetPath(practiceFolder->path());
    engine::Log::Info("CPU against CPU on a fresh data folder, removed at exit: " + practiceFolder->path().string());
  }
  // Must follow the choice of folder above, since the path is taken from it; later code such as
  // the ServerCA lookup reads from this store.
  engine::Settings::Open(engine::DataFolder::Path() / "settings.json");
  // Seeding happens before any scene loads, so random draws during loading are repeatable too.
  if (options.seed) engine::Random::Seed(*options.seed);
  if (auto hz = ParseToneSource(options.voiceSource)) {
    // The factory copies the frequency into itself, because it can be called after this block's
    // optional is gone.
    engine::Microphone::SetFactory([hz = *hz] { return std::make_unique<engine::ToneMicrophone>(hz); });
    engine::Log::Info("voice: a " + std::to_string(static_cast<int>(*hz)) + " Hz tone stands in for the microphone");
  }
  // The window opens before the first scene loads, so that start-up sees the real display.
  std::unique_ptr<WindowFrontEnd> frontEnd;
  if (!options.headless) {
    WindowOptions wanted{.frames = options.frames, .seconds = options.seconds,
                         .screenshot = options.screenshot, .clicks = options.clicks, .shots = options.shots};
    // Only a given size overwrites width and height; otherwise WindowOptions keeps its own
    // defaults.
    if (auto size = ParseWindowSize(options.windowSize)) std::tie(wanted.width, wanted.height) = *size;
    if (window) frontEnd = window();
    std::string reason;
    if (!frontEnd) {
      engine::Log::Info("No window front end in this build: running headless");
    } else if (!frontEnd->Open(wanted, reason)) {
      // Dropping the front end that would not open is what selects the headless loop later, as
      // that choice tests only this pointer.
      frontEnd.reset();
      engine::Log::Info("No display available (" + reason + "): running headless");
    }
  }
  if (!frontEnd && (!options.screenshot.empty() || !options.shots.empty()))
    engine::Log::Warning("No window: no screenshot is saved");

  // With --server the game's multiplayer client talks to that server; it outlives the runtime.
  // The cloud client talks to that server too, or without one to the server embedded in this
  // process, whose store is in the data folder.
  std::shared_ptr<services::mp::NetThread> netThread;
  std::shared_ptr<services::mp::EmbeddedServer> embedded;
  std::unique_ptr<services::mp::RemoteClient> remote;
  std::unique_ptr<services::cloud::CloudClient> cloud;
  // Holds references to the two client pointers, so it sees the values assigned to them later.
  // Being declared after them and before the runtime, it runs once the runtime is gone but while
  // both pointers still exist, and it does so on every return from here on, early failures
  // included.
  struct Uninstall {
    std::unique_ptr<services::mp::RemoteClient>& client;
    std::unique_ptr<services::cloud::CloudClient>& cloud;
    ~Uninstall() {
      // The global client is cleared only if this run installed one, which happens only with
      // --server.
      if (client) services::mp::Install(nullptr);
      // Destroys the cloud client here rather than at its own declaration's turn, while the
      // embedded server and network thread locals are still alive.
      cloud.reset();
    }
  } uninstall{remote, cloud};
  engine::Runtime runtime;
  services::cloud::CloudClient::Options cloudOptions;
  cloudOptions.device = engine::Application::deviceUniqueIdentifier();
  if (!options.server.empty()) {
    services::mp::TlsTransport::Options link;
    // The result needs no check, because the option's validator has already accepted the same text
    // with the same function.
    services::mp::ParseHostPort(options.server, link.host, link.port);
    // The command line takes precedence over the stored setting. If both are empty the path stays
    // empty, the case the help text describes as using the system's authorities.
    link.trustedCertFile =
        options.serverCa.empty() ? engine::Settings::GetString("ServerCA") : options.serverCa;
    services::mp::ServiceClient::Options client;
    client.nick = "Player";
    // One network thread is shared by the game's transport and the cloud client's; each opens its
    // own link to the same host with the same certificate option.
    netThread = std::make_shared<services::mp::NetThread>();
    remote = std::make_unique<services::mp::RemoteClient>(std::make_unique<services::mp::ServiceClient>(
        std::make_unique<services::mp::TlsTransport>(netThread, link), client));
    // Install gets a plain pointer while remote keeps ownership, so the pointer has to be
    // withdrawn before remote is destroyed; the Uninstall guard does that.
    services::mp::Install(remote.get());
    runtime.GetSystem<services::mp::ServicePump>().Attach(*remote);
    cloud = std::make_unique<services::cloud::CloudClient>(
        std::make_unique<services::mp::TlsTransport>(netThread, link), cloudOptions);
    engine::Log::Info("Online through the server at " + options.server);
  } else {
    services::cloud::CloudOptions store;
    // Uses the folder chosen earlier, so a practice battle's cloud store lands in the throw-away
    // folder with its settings.
    store.dataDir = engine::DataFolder::Path();
    store.rules = CloudRules();
    std::string why;
    embedded = std::make_shared<services::mp::EmbeddedServer>(
        services::mp::ServerLimits{}, &services::mp::ServerCore::SteadyMs,
        services::cloud::CloudCore::Open(std::move(store), why));
    cloud = std::make_unique<services::cloud::CloudClient>(
        std::make_unique<services::mp::EmbeddedTransport>(embedded), cloudOptions);
  }
  // Done before the boot scene loads, so code that runs during the load already finds the cloud
  // client.
  services::cloud::Install(cloud.get());
  runtime.GetSystem<services::cloud::CloudPump>();
  auto& scenes = engine::SceneManager::Get();
  if (!scenes.LoadScene(SceneIndex(Scene::Boot))) return 1;
  engine::Ref<CpuVsCpu> cpuBattle;
  // The CPU battle opens its own scene, so --scene is not consulted in that case. In other runs
  // --scene 0 loads nothing beyond the boot scene.
  if (options.cpuVsCpu) {
    cpuBattle = CpuVsCpu::OpenBattle(runtime, &std::cout);
    if (!cpuBattle) return 1;
  } else if (options.scene && *options.scene != 0 && !scenes.LoadScene(*options.scene)) {
    return 1;
  }
  engine::Ref<DriveScript> drive;
  if (!options.drive.empty()) {
    std::ifstream file(options.drive);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    std::optional<std::vector<DriveScript::Step>> steps = DriveScript::Parse(text.str(), error);
    // A script that does not parse counts as a usage error and ends the run before any frame is
    // stepped.
    if (!steps) {
      std::cerr << "vantor: --drive " << options.drive << ": " << error << "\n";
      return 2;
    }
    drive = DriveScript::Start(runtime, std::move(*steps), &std::cout);
  }
  if (options.onlineAutoplay) OnlineAutoplay::Start(runtime);
  engine::Ref<LanBot> lanBot;
  // The option's check admits only "host" and "guest", so comparing with "host" alone settles the
  // role.
  if (!options.lanBot.empty())
    lanBot = LanBot::Start(runtime,
                           {.host = options.lanBot == "host", .room = options.lanRoom, .password = options.lanPassword,
                            .character = options.lanCharacter, .battles = options.lanBattles,
                            .direct = options.lanDirect},
                           &std::cout);

  // With a window, the front end owns the frame loop and the limits passed to Open; the pacing
  // code below is for headless runs only.
  if (frontEnd) {
    int status = frontEnd->Run(runtime);
    runtime.Quit();
    engine::net::NetworkThread::Shutdown();
    // Each check applies only while the status is still 0, so an error from the front end or from
    // an earlier check is kept.
    if (status == 0 && cpuBattle && cpuBattle->failed()) status = 1;
    if (status == 0 && lanBot && lanBot->failed()) status = 1;
    if (status == 0 && drive && drive->failed()) status = DriveScript::kFailedStatus;
    return status;
  }

  // A bounded run, and a CPU battle that ends by itself, go as fast as the frames allow, unless
  // the run is paced in real time.
  const bool flatOut = (options.frames || options.seconds || options.cpuVsCpu) && !options.realtime;
  const auto origin = std::chrono::steady_clock::now();
  // The line ends with a flush, so a process reading this output through a pipe gets it at once
  // and can relate its own steady-clock times to this run's zero.
  if (options.realtime)
    std::cout << "lan: clock origin "
              << std::chrono::duration_cast<std::chrono::nanoseconds>(origin.time_since_epoch()).count() << std::endl;
  auto next = origin;
  double stepped = 0.0;  // the runtime's real seconds: the sum of the frames stepped
  for (int64_t frame = 0; !runtime.quitRequested(); ++frame) {
    // The test precedes the step, so --frames 0 steps nothing and --frames 60 steps exactly 60
    // unless a quit is requested first.
    if (options.frames && frame >= *options.frames) break;
    // The half-frame margin absorbs rounding in the summed time. For --seconds 1 the limit is
    // about 0.9917: after 59 fixed steps the time is about 0.983 and the loop goes on, after 60 it
    // is about 1.0 and the loop ends.
    if (options.seconds && runtime.time().unscaledTime >= *options.seconds - kFrameSeconds * 0.5) break;
    if (options.realtime) {
      // Each frame lasts what the steady clock says since the last one, so the runtime's real
      // seconds stay on the steady clock, counted from `origin`.
      const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
      const float frameSeconds = static_cast<float>(now - stepped);
      // Adds the rounded float that was really stepped, not the exact difference, so the rounding
      // error of one frame is made up in the next instead of building up over a long run.
      stepped += frameSeconds;
      runtime.Step(frameSeconds);
    } else {
      runtime.Step(kFrameSeconds);
    }
    if (!flatOut) {
      // Deadlines advance from the previous deadline, not from the current time, so the time spent
      // in Step is part of the frame. The step is cut to 16666 microseconds; after a slow frame,
      // sleep_until returns at once until the schedule is caught up.
      next += std::chrono::microseconds(static_cast<int64_t>(kFrameSeconds * 1e6));
      std::this_thread::sleep_until(next);
    }
  }
  // The same closing order as in the windowed path: the runtime quits first, then the network
  // thread is shut down.
  runtime.Quit();
  engine::net::NetworkThread::Shutdown();
  // The scripted players are asked for their outcome only after shutdown; the first one that
  // failed decides the status, and a reference that was never set counts as no failure.
  if (cpuBattle && cpuBattle->failed()) return 1;
  if (drive && drive->failed()) return DriveScript::kFailedStatus;
  return lanBot && lanBot->failed() ? 1 : 0;
}

}  // namespace vantor
