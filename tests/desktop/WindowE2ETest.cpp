// The built `vantor` program in a window on a virtual display (Xvfb, started here with a display
// number of its own): it reaches the start menu and draws it, scripted clicks go from
// the start menu into a single-player battle, a battle shows both fighters and changes over time,
// real key events sent through the display server (xdotool) play a battle; without any display
// it says so and runs headless. Skipped when Xvfb (or, for the keys, xdotool) is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "PngReader.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// The program's environment with DISPLAY replaced (or removed when empty) and no Wayland.
std::vector<std::string> Environment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s(*e);
    if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("WAYLAND_DISPLAY=", 0) == 0 || s.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        s.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(s);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  // The window run goes through the system's graphics, font and sound libraries, which keep
  // allocations for the life of the process; the sanitizer build would report them as leaks.
  env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
  return env;
}

// Runs a program with its output (both streams) written to a file.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& output) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// An Xvfb server on a display number it picks itself (-displayfd), stopped at the end.
class VirtualDisplay {
 public:
  bool Start(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return error = "no pipe", false;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return error = "Xvfb did not start", false;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return error = "Xvfb gave no display number", false;
    display_ = ":" + number;
    return true;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      Wait(pid_);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(xvfb.Start(error)) << error;
  }
  // Starts `vantor` in a window with a fresh data folder; the log goes to <name>.log.
  pid_t Start(const std::string& name, std::vector<std::string> args) {
    const auto data = dir / name;
    std::filesystem::create_directories(data);
    std::vector<std::string> all = {VANTOR_BINARY, "--data-dir", data.string(), "--window-size", "640x360"};
    all.insert(all.end(), args.begin(), args.end());
    return Spawn(all, Environment(xvfb.display()), (dir / (name + ".log")).string());
  }
  std::string Log(const std::string& name) { return ReadFile(dir / (name + ".log")); }
  testsupport::Png Screenshot(const std::string& file) {
    testsupport::Png png;
    std::string error;
    EXPECT_TRUE(testsupport::ReadStoredPng((dir / file).string(), png, error)) << error;
    return png;
  }
  static size_t DistinctColours(const testsupport::Png& png) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3)
      colours.insert((uint32_t{png.rgb[i]} << 16) | (uint32_t{png.rgb[i + 1]} << 8) | png.rgb[i + 2]);
    return colours.size();
  }

  VirtualDisplay xvfb;
  testsupport::TempDir dir;
};

TEST_F(DesktopWindow, TheGameReachesTheStartMenuAndDrawsIt) {
  // The boot scene hands over after 3 s; the margin is for a machine under load.
  const pid_t pid = Start("menu", {"--seconds", "8", "--screenshot", (dir / "menu.png").string()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 0) << Log("menu");
  const std::string log = Log("menu");
  EXPECT_NE(log.find("Window 640 x 360"), std::string::npos) << log;
  EXPECT_NE(log.find("Scene 1 (startmenu) active"), std::string::npos) << log;
  EXPECT_EQ(log.find("running headless"), std::string::npos) << log;
  const testsupport::Png png = Screenshot("menu.png");
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 360);
  EXPECT_GE(DistinctColours(png), 8u) << "not a blank window: plates, edges and label glyphs";
}

TEST_F(DesktopWindow, ScriptedClicksStartASinglePlayerBattle) {
  // In a window a third of the canvas: "1 Player" sits 150 canvas units above the centre (50
  // pixels), how-to-play's "Continue" 390 below it, selection's "Start" at the bottom right.
  const pid_t pid = Start("click", {"--seconds", "20", "--click", "6:320,130", "--click", "9:320,310",
                                    "--click", "12:566,316"});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 0) << Log("click");
  const std::string log = Log("click");
  size_t at = 0;
  for (const std::string step : {"Scene 1 (startmenu) active", "Scripted click at 320, 130", "Scene 3 (howtoplay) active",
                                 "Scripted click at 320, 310", "Scene 4 (selection) active",
                                 "Scripted click at 566, 316", "Scene 5 (battle) active", "Battle: "}) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << step << "\n" << log;
    at = next;
  }
}

TEST_F(DesktopWindow, ABattleShowsBothFightersAndMoves) {
  // Two runs at once, shot at two moments of the battle.
  const pid_t early = Start("early", {"--scene", "5", "--seconds", "6", "--screenshot", (dir / "early.png").string()});
  const pid_t late = Start("late", {"--scene", "5", "--seconds", "9", "--screenshot", (dir / "late.png").string()});
  ASSERT_GT(early, 0);
  ASSERT_GT(late, 0);
  ASSERT_EQ(Wait(early), 0) << Log("early");
  ASSERT_EQ(Wait(late), 0) << Log("late");

  for (const std::string name : {"early", "late"}) {
    SCOPED_TRACE(name);
    const std::string log = Log(name);
    std::smatch fighters;
    ASSERT_TRUE(std::regex_search(log, fighters, std::regex(R"(Battle: (\w+) \(.*\) against (\w+) \()"))) << log;
    std::smatch view;
    ASSERT_TRUE(std::regex_search(log, view, std::regex(R"(Screenshot saved to .*; in view: (.*))"))) << log;
    const std::string inView = view[1];
    EXPECT_NE(inView.find(fighters[1].str() + "(Clone)"), std::string::npos) << inView;
    // Just after "GO!" both stand in view; later the computer may be knocked out of the shot.
    if (name == "early") {
      EXPECT_NE(inView.find(fighters[2].str() + "(Clone)"), std::string::npos) << inView;
    }
  }
  const testsupport::Png a = Screenshot("early.png");
  const testsupport::Png b = Screenshot("late.png");
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  EXPECT_GE(DistinctColours(a), 50u) << "shaded shapes, floor and HUD";
  size_t changed = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) changed += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1];
  EXPECT_GT(changed, 20u) << "the battle moved on between the two moments (the clock at least)";
}

TEST_F(DesktopWindow, ABlockingFighterShowsItsShield) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // Sora, with the game pad layout, whose second fire button (left Alt on the keyboard) holds
  // the block; one kind of run holds it from the start of the battle, the other does not. Shot
  // soon after "GO!", before the computer's blows are likely to throw the fighter out of its
  // block; a run in which they did is tried again, at most five times.
  const auto run = [&](const std::string& name, bool block) {
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "settings.json")
        << R"({ "Character": { "string": "Sora" }, "CharacterCPU": { "string": "Amon" },
                "Joystick": { "string": "Controller" } })";
    const pid_t pid = Start(name, {"--scene", "5", "--seconds", "6.5", "--screenshot", (dir / (name + ".png")).string()});
    EXPECT_GT(pid, 0);
    if (pid <= 0) return false;
    if (!block) return Wait(pid) == 0;
    // Real key events through the display server, to the window under the pointer (one window
    // at a time, so that no other covers it).
    const auto xdotool = [&](std::vector<std::string> args) {
      args.insert(args.begin(), "xdotool");
      return Wait(Spawn(args, Environment(xvfb.display()), (dir / (name + ".xdotool.txt")).string()));
    };
    std::string window;
    for (int attempt = 0; attempt < 100 && window.empty(); ++attempt) {
      if (xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}) == 0) {
        std::istringstream ids(ReadFile(dir / (name + ".xdotool.txt")));
        ids >> window;
      }
      if (window.empty()) usleep(100 * 1000);
    }
    EXPECT_FALSE(window.empty()) << "the window did not appear";
    // Pressed once the battle is on the screen, as a player would.
    for (int attempt = 0; attempt < 150 && Log(name).find("Battle: ") == std::string::npos; ++attempt)
      usleep(100 * 1000);
    bool pointed = false;
    for (int attempt = 0; attempt < 50 && !pointed && !window.empty(); ++attempt) {
      pointed = xdotool({"mousemove", "--window", window, "320", "100"}) == 0;
      if (!pointed) usleep(100 * 1000);
    }
    EXPECT_TRUE(pointed);
    EXPECT_EQ(xdotool({"keydown", "Alt_L"}), 0);
    const int status = Wait(pid);
    xdotool({"keyup", "Alt_L"});
    return status == 0;
  };
  // The light blue of the air fighter and its shield in the middle of the window, as width over
  // height: the fighter alone is a standing capsule, twice as tall as wide; with the shield a
  // round shape about it.
  const auto shape = [&](const std::string& file) {
    const testsupport::Png png = Screenshot(file);
    int minX = png.width, maxX = -1, minY = png.height, maxY = -1;
    for (int y = png.height / 6; y < png.height * 17 / 18; ++y)
      for (int x = png.width / 4; x < png.width * 3 / 4; ++x) {
        const uint8_t* p = png.At(x, y);
        if (p[2] > p[0] + 20 && p[1] > p[0] + 10 && p[0] > 90) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
      }
    return maxY > minY && maxX > minX ? static_cast<float>(maxX - minX) / static_cast<float>(maxY - minY) : 0.f;
  };
  float with = 0.f;
  for (int attempt = 0; attempt < 5 && with <= 0.8f; ++attempt) {
    const std::string name = "shield" + std::to_string(attempt);
    ASSERT_TRUE(run(name, true)) << Log(name);
    with = shape(name + ".png");
  }
  // Without the block, a shot taken while a blow throws the fighter about can show it wider
  // than it stands; such a run is tried again too.
  float without = 0.f;
  for (int attempt = 0; attempt < 5 && (without <= 0.f || without >= 0.7f); ++attempt) {
    const std::string name = "plain" + std::to_string(attempt);
    ASSERT_TRUE(run(name, false)) << Log(name);
    without = shape(name + ".png");
  }
  EXPECT_GT(without, 0.f) << "the air fighter is in the middle of the window";
  EXPECT_LT(without, 0.7f) << "the fighter alone";
  EXPECT_GT(with, 0.8f) << "the raised air shield around the fighter";
}

// The player's keys sent to the game's window as a person would press them: through the display
// server's input extension, to the window that has the focus.
class KeysInAWindow : public DesktopWindow {
 protected:
  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    DesktopWindow::SetUp();
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGTERM);
      Wait(game);
    }
  }
  // Runs xdotool on the virtual display; true when it succeeded.
  bool Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const pid_t pid = Spawn(args, Environment(xvfb.display()), (dir / "xdotool.log").string());
    return pid > 0 && Wait(pid) == 0;
  }
  void Hold(const std::string& key, double seconds) {
    Xdo({"keydown", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    Xdo({"keyup", key});
  }
  // Waits until the game's log holds `pattern` past `from`; its position, or npos after `seconds`.
  size_t AwaitLog(const std::regex& pattern, size_t from, double seconds,
                  const std::function<void()>& meanwhile = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
      const std::string log = Log(run);
      std::smatch m;
      if (from < log.size() && std::regex_search(log.cbegin() + static_cast<std::ptrdiff_t>(from), log.cend(), m, pattern))
        return from + static_cast<size_t>(m.position(0));
      if (meanwhile) meanwhile();
      else std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string::npos;
  }
  // Where the log says the player's fighter stood in the screenshot saved to `file`.
  std::optional<std::array<double, 3>> PlaceInShot(const std::string& file) {
    const std::string log = Log(run);
    std::smatch m;
    const std::regex line("Screenshot saved to [^\\n]*" + file + "[^\\n]*Sora\\(Clone\\) at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    if (!std::regex_search(log, m, line)) return std::nullopt;
    return std::array<double, 3>{std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
  }
  // A new game in a window on a data folder of its own (named `name`), the player Sora (whose
  // special needs the setting "Aura") against Amon, with a long clock; true once its window has
  // the keyboard.
  bool StartGame(const std::string& name, std::vector<std::string> args) {
    if (game > 0) {
      kill(game, SIGTERM);
      Wait(game);
    }
    run = name;
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "settings.json")
        << R"({"Character": {"string": "Sora"}, "CharacterCPU": {"string": "Amon"}, "Timer": {"int": 300}})";
    args.insert(args.begin(), {"--scene", "5", "--seconds", "120"});
    game = Start(name, args);
    return game > 0 && Xdo({"search", "--sync", "--name", "^Vantor$", "windowfocus", "--sync"});
  }
  pid_t game = -1;
  std::string run;
};

TEST_F(KeysInAWindow, TheArrowsJKAndLPlayTheBattle) {
  // The arrows walk the fighter between two screenshots. The computer may knock the fighter off
  // its feet (or out) in between: then the walk is tried in a new game.
  size_t go = std::string::npos;
  double height = 0.0, walked = 0.0;
  for (int walk = 0; walk < 3 && (walk == 0 || height >= 0.5 || walked <= 2.0); ++walk) {
    SCOPED_TRACE("walk " + std::to_string(walk));
    const std::string before = "before" + std::to_string(walk) + ".png", after = "after" + std::to_string(walk) + ".png";
    ASSERT_TRUE(StartGame("keys" + std::to_string(walk), {"--screenshot-at", "6.5:" + (dir / before).string(),
                                                          "--screenshot-at", "8.5:" + (dir / after).string()}))
        << Log(run);
    go = AwaitLog(std::regex("Countdown: GO!"), 0, 30);
    ASSERT_NE(go, std::string::npos) << Log(run);
    ASSERT_NE(AwaitLog(std::regex("Screenshot saved to [^\\n]*" + before), go, 20), std::string::npos) << Log(run);
    Hold("Right", 1.0);
    ASSERT_NE(AwaitLog(std::regex("Screenshot saved to [^\\n]*" + after), go, 20), std::string::npos) << Log(run);
    const auto from = PlaceInShot(before), to = PlaceInShot(after);
    ASSERT_TRUE(from && to) << Log(run);
    height = std::abs((*from)[1]) + std::abs((*to)[1]);
    walked = std::hypot((*to)[0] - (*from)[0], (*to)[2] - (*from)[2]);
    if (height >= 0.5 || walked <= 2.0) continue;
    const testsupport::Png a = Screenshot(before);
    const testsupport::Png b = Screenshot(after);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    size_t changed = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) changed += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1];
    EXPECT_GT(changed, a.rgb.size() / 3 / 20) << "the view follows the walk: much of the picture moves";
  }
  EXPECT_LT(height, 0.5) << "on the ground in both shots";
  EXPECT_GT(walked, 2.0) << "the fighter's place in the two shots";

  // J attacks and K blocks (a hit may stun the fighter at that moment: the key is tried again; a
  // computer that keeps throwing the fighter out meanwhile is met in a new game).
  struct Press {
    const char* key;
    double seconds;
    const char* action;
  };
  int restarts = 0;
  for (const Press& p : {Press{"j", 0.1, "Player's fighter: BasicAttack"}, Press{"k", 0.8, "Player's fighter: Block"}}) {
    SCOPED_TRACE(p.key);
    size_t seen = std::string::npos;
    for (int game = 0; game < 3 && seen == std::string::npos; ++game) {
      if (game > 0) {
        ASSERT_TRUE(StartGame("press" + std::to_string(++restarts), {})) << Log(run);
        go = AwaitLog(std::regex("Countdown: GO!"), 0, 30);
        ASSERT_NE(go, std::string::npos) << Log(run);
      }
      const size_t mark = Log(run).size();
      for (int attempt = 0; attempt < 8 && seen == std::string::npos; ++attempt) {
        Hold(p.key, p.seconds);
        seen = AwaitLog(std::regex(p.action), mark, 1.5);
      }
    }
    EXPECT_NE(seen, std::string::npos) << Log(run);
  }

  // Fighting fills the special meter: new attacks of both fighters (the player's up and down
  // strikes in turn, which also walk forward and back) and the computer's hits. Until it is full
  // nothing fires the special.
  // The computer may win (or lose) the battle before the meter is full, or a hit may take the
  // special away again before L reaches it: then the fight goes on, or a new game is played.
  const auto fight = [&, strike = 0]() mutable {
    // A block between strikes keeps the computer from knocking the fighter out meanwhile.
    Hold("k", 1.2);
    const char* direction = strike++ % 2 ? "Down" : "Up";
    Xdo({"keydown", direction});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the axis eases to full
    Hold("j", 0.1);
    Xdo({"keyup", direction});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  size_t fired = std::string::npos;
  for (int battle = 0; battle < 3 && fired == std::string::npos; ++battle) {
    if (battle > 0) {
      ASSERT_TRUE(StartGame("again" + std::to_string(battle), {})) << Log(run);
      go = AwaitLog(std::regex("Countdown: GO!"), 0, 30);
      ASSERT_NE(go, std::string::npos) << Log(run);
    }
    for (size_t from = go; fired == std::string::npos;) {
      const size_t ready = AwaitLog(std::regex("Special ready: Sora\\(Clone\\)|Winner: "), from, 90, fight);
      if (ready == std::string::npos || Log(run).compare(ready, 8, "Special ") != 0) break;
      EXPECT_EQ(Log(run).find("Special: ", from), std::string::npos) << "nothing fired the special before";
      for (int attempt = 0; attempt < 6 && fired == std::string::npos; ++attempt) {
        Hold("l", 0.1);
        fired = AwaitLog(std::regex("Special: Sora\\(Clone\\)"), ready, 1.5);
      }
      from = ready + 1;
    }
  }
  ASSERT_NE(fired, std::string::npos) << Log(run);
  EXPECT_NE(AwaitLog(std::regex("Player's fighter: Awakening"), fired, 3), std::string::npos) << Log(run);
}

// The computer plays both sides: shots at three moments show the fighters' limbs drawn bone to
// bone (their arms hang and swing on spring bones) and, in at least one of them, an attack out
// between the fighters (in flight, or the trail, sparks or burst it leaves).
TEST_F(DesktopWindow, ACpuBattleShowsAttacksInFlightAndTheFightersLimbs) {
  // One run after the other, so that the shared display is not crowded; the leaf and light
  // fighters, whose branches and sparks stay out longest.
  // More shots are taken, one run each, until one shows an attack.
  const std::vector<std::string> names = {"ten", "fourteen", "eighteen", "twelve", "sixteen", "twenty"};
  const std::vector<std::string> seconds = {"10", "14", "18", "12", "16", "20"};
  const std::regex attack(
      R"(((Air|Water|Earth|Fire|Light|Shadow|Leaf)(Basic|Up|Down|Left|Right|Gust|Wave|Shard|Trail|Spark|Splash|Dust|Burst)|AttackExplosion)\(Clone\))");
  int shotsWithAttacks = 0;
  std::string seen;
  for (size_t k = 0; k < names.size() && (k < 3 || shotsWithAttacks == 0); ++k) {
    const std::string& name = names[k];
    SCOPED_TRACE(name);
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / name / "settings.json")
        << R"({ "Character": { "string": "Maya" }, "CharacterCPU": { "string": "Agata" }, "CpuMode": { "int": 4 } })";
    const pid_t run = Start(name, {"--scene", "5", "--cpu-vs-cpu", "--seconds", seconds[k], "--screenshot",
                                   (dir / (name + ".png")).string()});
    ASSERT_GT(run, 0);
    ASSERT_EQ(Wait(run), 0) << Log(name);
    const std::string log = Log(name);
    std::smatch view;
    ASSERT_TRUE(std::regex_search(log, view, std::regex(R"(Screenshot saved to .*; in view: (.*); limbs drawn: (\d+))")))
        << log;
    EXPECT_GE(std::stoi(view[2]), 8) << "arms and legs of the fighters in view";
    const std::string inView = view[1];
    if (std::regex_search(inView, attack)) ++shotsWithAttacks;
    seen += name + ": " + inView + "\n";
    EXPECT_GE(DistinctColours(Screenshot(name + ".png")), 50u);
  }
  EXPECT_GE(shotsWithAttacks, 1) << "an attack is out in one of the shots at least; in view:\n" << seen;
}

TEST(DesktopNoDisplay, TheGameSaysSoInOneLineAndRunsHeadless) {
  testsupport::TempDir dir;
  const std::string log = (dir / "log.txt").string();
  const pid_t pid = Spawn({VANTOR_BINARY, "--seconds", "6", "--data-dir", dir.path().string()}, Environment(""), log);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid), 0);
  const std::string text = ReadFile(log);
  const std::regex line("No display available \\(.*\\): running headless");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()), 1) << text;
  EXPECT_NE(text.find("Scene 1 (startmenu) active"), std::string::npos) << text;
}

}  // namespace
