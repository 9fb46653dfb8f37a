// The developer switch --cpu-vs-cpu: the program run in-process with its real command line, and the
// battle it opens, headless on the real scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "core/BootFixture.h"
#include "core/DesktopInputs.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/JoystickSettings.h"
#include "core/MobileInputs.h"
#include "core/PlayerRecordFile.h"
#include "core/ResultsController.h"
#include "cpu/AI.h"
#include "cpu/CpuVsCpu.h"
#include "engine/app/Facilities.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/TempDir.h"

namespace vantor::testing {
namespace {

// A shorter clock keeps a battle in which neither CPU scores to a few seconds of test time.
constexpr int kTestTimer = 60;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // the battle's report lines
};

// Runs `vantor` with `args` in this process, standard output and error captured.
RunResult RunVantor(std::vector<std::string> args) {
  engine::LogCapture quiet;
  engine::Facilities::Reset();
  args.insert(args.begin(), "vantor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  RunResult r;
  r.status = RunApp(static_cast<int>(argv.size()), argv.data());
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  r.out = out.str();
  r.err = err.str();
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(CpuBattleReport::kPrefix, 0) == 0) r.lines.push_back(line);
  // The program leaves its data folder and settings file in place; the next test starts clean.
  engine::Settings::OpenInMemory();
  engine::DataFolder::SetPath({});
  engine::Facilities::Reset();
  return r;
}

// A fresh data folder whose settings hold the battle's set-up.
void PrepareDataFolder(const testsupport::TempDir& dir) {
  engine::Settings::Open(dir.path() / "settings.json");
  engine::Settings::SetInt("Timer", kTestTimer);
  engine::Settings::SetString("Character", "Sora");
  engine::Settings::SetString("CharacterCPU", "Amon");
  engine::Settings::OpenInMemory();
}

RunResult RunSeededBattle(const testsupport::TempDir& dir, const std::string& seed) {
  PrepareDataFolder(dir);
  return RunVantor({"--headless", "--scene", "5", "--seed", seed, "--cpu-vs-cpu", "--data-dir", dir.path().string()});
}

const std::regex kGo(R"(cpu-vs-cpu: GO! Sora\(Clone\) \(host side\) against Amon\(Clone\) \(guest side\))");
const std::regex kFall(
    R"(cpu-vs-cpu: fall (Sora|Amon)\(Clone\) \((host|guest) side\) at \d+\.\d\d s, clock \d+:\d\d, points host (\d+) guest (\d+))");
const std::regex kEnd(
    R"(cpu-vs-cpu: end (winner (Sora|Amon)\(Clone\) \((host|guest) side\)|draw), points host (\d+) guest (\d+), at (\d+\.\d\d) s)");
const std::regex kPower(
    R"(cpu-vs-cpu: (shield \w+\(Clone\) \((host|guest) side\) raised|prison \w+\(Clone\) \((host|guest) side\) (closes|opens|bursts)|prison catches \w+\(Clone\) \((host|guest) side\)) at \d+\.\d\d s)");
const std::regex kReward(R"(cpu-vs-cpu: reward (\d+) crystals, rank ([A-F]|S), wallet (\d+))");
// Groups: host element, attacks, hits landed; guest element, attacks, hits landed.
const std::regex kAttacks(
    R"(cpu-vs-cpu: attacks \w+\(Clone\) \(host side\) (\w+) (\d+) \((\d+) landed\), \w+\(Clone\) \(guest side\) (\w+) (\d+) \((\d+) landed\))");

TEST(CpuVsCpuApp, SeededBattleReportsItsCourseAndRepeatsLineForLine) {
  testsupport::TempDir first, second;
  const RunResult a = RunSeededBattle(first, "7");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_GE(a.lines.size(), 3u) << a.out;

  // Shape: "GO!", the falls in order (with the powers), each side's attack count, the end, the
  // reward; nothing else on standard output.
  std::smatch m;
  EXPECT_TRUE(std::regex_match(a.lines.front(), kGo)) << a.lines.front();
  int hostFalls = 0, guestFalls = 0;
  int shields = 0;
  for (size_t k = 1; k + 2 < a.lines.size(); ++k) {
    if (k + 3 == a.lines.size()) {
      ASSERT_TRUE(std::regex_match(a.lines[k], m, kAttacks)) << a.lines[k];
      EXPECT_GT(std::stoi(m[2]), 0) << "Sora attacks: " << a.lines[k];
      EXPECT_GT(std::stoi(m[3]), 0) << "Sora's attacks hit: " << a.lines[k];
      EXPECT_GT(std::stoi(m[5]), 0) << "Amon attacks: " << a.lines[k];
      EXPECT_GT(std::stoi(m[6]), 0) << "Amon's attacks hit: " << a.lines[k];
      continue;
    }
    if (std::regex_match(a.lines[k], kPower)) {
      shields += a.lines[k].find(" raised at ") != std::string::npos ? 1 : 0;
      continue;
    }
    ASSERT_TRUE(std::regex_match(a.lines[k], m, kFall)) << a.lines[k];
    (m[2] == "host" ? hostFalls : guestFalls) += 1;
    // Each fall line carries the points with that fall counted (a fall scores for the other side).
    EXPECT_EQ(std::stoi(m[3]), guestFalls) << a.lines[k];
    EXPECT_EQ(std::stoi(m[4]), hostFalls) << a.lines[k];
    EXPECT_EQ(m[1] == "Sora", m[2] == "host") << a.lines[k];
  }
  EXPECT_GT(shields, 0) << "the CPUs block with their element shields";
  const std::string& end = a.lines[a.lines.size() - 2];
  ASSERT_TRUE(std::regex_match(end, m, kEnd)) << end;
  const int hostPoints = std::stoi(m[4]);
  const int guestPoints = std::stoi(m[5]);
  EXPECT_EQ(hostPoints, guestFalls);
  EXPECT_EQ(guestPoints, hostFalls);
  // More points always win (a final fall leaves the loser with fewer; the clock gives it to the
  // side ahead); equal points are a draw or the life crystals' decision.
  if (hostPoints > guestPoints) {
    EXPECT_EQ(m[3], "host") << end;
  } else if (hostPoints < guestPoints) {
    EXPECT_EQ(m[3], "guest") << end;
  }
  // The battle ends at a third fall or when the clock (plus the 4 s decision) runs out.
  const double endAt = std::stod(m[6]);
  if (hostPoints < 3 && guestPoints < 3) {
    EXPECT_NEAR(endAt, kTestTimer + 4.0, 1.5) << end;
  }
  EXPECT_LE(endAt, kTestTimer + 6.0) << end;
  EXPECT_EQ(a.out, [&] {
    std::string joined;
    for (const std::string& l : a.lines) joined += l + "\n";
    return joined;
  }()) << "standard output holds only the report lines";

  // The reward is the single-player one (CPU level 0: no multiplier), paid into a new record.
  const std::string& reward = a.lines.back();
  ASSERT_TRUE(std::regex_match(reward, m, kReward)) << reward;
  ResultsController::Input in;
  in.mode = GameMode::SinglePlayer;
  in.playerPoints = hostPoints;
  in.enemyPoints = guestPoints;
  const ResultsController::Outcome expected = ResultsController::Compute(in);
  EXPECT_EQ(std::stoi(m[1]), static_cast<int>(expected.reward)) << reward;
  EXPECT_EQ(m[2], expected.rank.value_or("?")) << reward;
  EXPECT_EQ(std::stoi(m[3]), static_cast<int>(expected.reward)) << reward;
  PlayerRecordLoadResult record = LoadPlayerData(first.path() / "player.save");
  ASSERT_EQ(record.status, PlayerRecordLoadResult::Loaded) << record.error;
  EXPECT_EQ(record.player.crystals, expected.reward);

  // The same seed, another data folder: the same lines.
  const RunResult b = RunSeededBattle(second, "7");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.lines, b.lines);

  // Another seed, another battle.
  testsupport::TempDir third;
  const RunResult c = RunSeededBattle(third, "8");
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(a.lines, c.lines) << "seeds 7 and 8 played the same battle";
}

// The names of the practice folders under the system's temporary folder.
std::set<std::string> PracticeFolders() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (entry.path().filename().string().rfind("vantor-practice-", 0) == 0) names.insert(entry.path().string());
  return names;
}

TEST(CpuVsCpuApp, WithoutADataFolderTheBattleLeavesThePlayersRecordAlone) {
  testsupport::TempDir home;
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const std::set<std::string> before = PracticeFolders();
  const RunResult r = RunVantor({"--headless", "--seed", "3", "--cpu-vs-cpu"});
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(r.status, 0) << r.err;
  std::smatch m;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_TRUE(std::regex_match(r.lines.back(), m, kReward)) << r.out;
  EXPECT_FALSE(std::filesystem::exists(home / "vantor" / "player.save")) << "no crystals paid into the real record";
  EXPECT_FALSE(std::filesystem::exists(home / "vantor" / "settings.json")) << "no \"RateGame\" counted there";
  EXPECT_EQ(PracticeFolders(), before) << "the practice folder is removed at exit";
}

// Seeded battles at the CPU level that blocks and uses specials ("CpuMode" 4), one pairing per
// couple of elements so that all seven fight: every battle ends and is paid, the CPUs raise their
// element shields, and the earth and ice prisons close and burst.
TEST(CpuVsCpuApp, EveryElementPairingAtTheFullCpuLevelEndsWithShieldsAndPrisons) {
  struct Pairing {
    const char* host;
    const char* guest;
    const char* seed;
    bool prisons;
  };
  const std::vector<Pairing> pairings = {
      {"Sora", "Amon", "2", false}, {"Eliot", "Diana", "1", true}, {"Agata", "Raven", "2", false},
      {"Maya", "Vinea", "1", true}};
  int shields = 0;
  for (const Pairing& p : pairings) {
    SCOPED_TRACE(std::string(p.host) + " against " + p.guest);
    testsupport::TempDir dir;
    engine::Settings::Open(dir.path() / "settings.json");
    engine::Settings::SetInt("Timer", kTestTimer);
    engine::Settings::SetString("Character", p.host);
    engine::Settings::SetString("CharacterCPU", p.guest);
    engine::Settings::SetInt("CpuMode", 4);
    engine::Settings::OpenInMemory();
    const RunResult r =
        RunVantor({"--headless", "--scene", "5", "--seed", p.seed, "--cpu-vs-cpu", "--data-dir", dir.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.lines.size(), 3u) << r.out;
    EXPECT_TRUE(std::regex_match(r.lines.back(), kReward)) << r.lines.back();
    int closes = 0, bursts = 0;
    // Each side's attacks are counted, with its element, in the line before the end.
    bool counted = false;
    for (const std::string& line : r.lines) {
      std::smatch m;
      if (std::regex_match(line, m, kAttacks)) {
        counted = true;
        EXPECT_GT(std::stoi(m[2].str()), 0) << m[1] << " attacks are created: " << line;
        EXPECT_GT(std::stoi(m[3].str()), 0) << m[1] << " attacks land: " << line;
        EXPECT_GT(std::stoi(m[5].str()), 0) << m[4] << " attacks are created: " << line;
        EXPECT_GT(std::stoi(m[6].str()), 0) << m[4] << " attacks land: " << line;
      }
      if (!std::regex_match(line, kPower) && line.find(" raised at ") != std::string::npos) ADD_FAILURE() << line;
      shields += line.find(" raised at ") != std::string::npos ? 1 : 0;
      closes += line.find(") closes at ") != std::string::npos ? 1 : 0;
      bursts += line.find(") bursts at ") != std::string::npos ? 1 : 0;
    }
    EXPECT_TRUE(counted) << r.out;
    if (p.prisons) {
      EXPECT_GT(closes, 0) << r.out;
      EXPECT_GT(bursts, 0) << r.out;
    }
  }
  EXPECT_GT(shields, 0) << "the CPUs block with their element shields";
}

// Runs a headless game on a fresh data folder with `args` and checks its exit status and that
// each stream holds the given text.
RunResult ExpectCommandLine(const std::vector<std::string>& given, int status, const char* inOut, const char* inErr) {
  testsupport::TempDir dir;
  std::vector<std::string> args = given;
  args.insert(args.begin(), {"--headless", "--data-dir", dir.path().string()});
  RunResult r = RunVantor(args);
  const std::string label = ::testing::PrintToString(given);
  EXPECT_EQ(r.status, status) << label << "\n" << r.err;
  EXPECT_NE(r.out.find(inOut), std::string::npos) << label << "\n" << r.out;
  EXPECT_NE(r.err.find(inErr), std::string::npos) << label << "\n" << r.err;
  return r;
}

TEST(CpuVsCpuApp, CommandLineAcceptsTheSwitchOnlyForTheBattleScene) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* inOut;  // text expected on standard output
    const char* inErr;  // and on standard error
    size_t reportLines;
  };
  const std::vector<Case> cases = {
      {{"--cpu-vs-cpu", "--scene", "4"}, 2, "", "--cpu-vs-cpu plays the battle scene: use --scene 5 or no --scene (got --scene 4)", 0},
      {{"--cpu-vs-cpu", "--scene", "0"}, 2, "", "(got --scene 0)", 0},
      {{"--help"}, 0, "--cpu-vs-cpu", "", 0},
      // Without --scene the battle opens at once; a run cut short before "GO!" reports nothing.
      {{"--cpu-vs-cpu", "--frames", "30"}, 0, "", "", 0},
      {{"--cpu-vs-cpu", "--scene", "5", "--frames", "30"}, 0, "", "", 0},
  };
  for (const Case& c : cases) {
    const RunResult r = ExpectCommandLine(c.args, c.status, c.inOut, c.inErr);
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.lines.size(), c.reportLines) << label;
  }
}

// The LAN developer options: checked on the command line; a paced run names its clock origin.
TEST(LanOptionsApp, TheCommandLineChecksTheLanOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* inOut;
    const char* inErr;
  };
  const std::vector<Case> cases = {
      {{"--lan-address", "127.0.0"}, 2, "", "expected an IPv4 address"},
      {{"--lan-bot", "spectator"}, 2, "", "--lan-bot"},
      {{"--lan-bot", "host", "--lan-character", "Nobody"}, 2, "", "not a fighter of the roster"},
      {{"--lan-bot", "guest", "--cpu-vs-cpu"}, 2, "", "--lan-bot and --cpu-vs-cpu exclude each other"},
      {{"--help"}, 0, "--lan-bot", ""},
      {{"--realtime", "--frames", "3"}, 0, "lan: clock origin ", ""},
      {{"--frames", "3"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    const RunResult r = ExpectCommandLine(c.args, c.status, c.inOut, c.inErr);
    const std::string label = ::testing::PrintToString(c.args);
    if (!*c.inOut) {
      EXPECT_EQ(r.out.find("lan: "), std::string::npos) << label;
    }
  }
}

// The battle opened by the switch, stepped frame by frame.
class CpuVsCpuBattle : public BootFixture {
 protected:
  static engine::Object* host() { return HostFighter(); }
  static engine::Object* guest() { return GuestFighter(); }
  template <class T>
  static bool AnyEnabled(engine::Object* fighter) {
    for (T* c : fighter->GetComponents<T>())
      if (c->enabled()) return true;
    return false;
  }
};

TEST_F(CpuVsCpuBattle, PlayerFighterIsPlayedByItsOwnCpuAndHumanInputStaysOff) {
  engine::Settings::SetInt("Timer", kTestTimer);
  Boot();
  engine::Ref<CpuVsCpu> battle = CpuVsCpu::OpenBattle(runtime, nullptr);
  ASSERT_TRUE(battle);
  EXPECT_EQ(SystemManager::i->mode, GameMode::SinglePlayer);
  ASSERT_TRUE(StepUntil([] { return GameController::i && GameController::i->gameStarted; }));
  ASSERT_TRUE(host() && guest());
  runtime.Step(kFrame);

  AI* hostAI = host()->GetComponent<AI>();
  AI* guestAI = guest()->GetComponent<AI>();
  ASSERT_TRUE(hostAI && guestAI);
  EXPECT_TRUE(hostAI->enabled() && hostAI->on);
  EXPECT_TRUE(guestAI->enabled() && guestAI->on);
  EXPECT_EQ(hostAI->player.get(), guest()) << "the player's CPU fights the opponent";
  EXPECT_EQ(guestAI->player.get(), host());
  // "GO!" enabled the main fighter's touch locomotion; it is off again, as is the keyboard driver.
  EXPECT_FALSE(AnyEnabled<MobileInputs>(host()));
  EXPECT_FALSE(AnyEnabled<DesktopInputs>(host()));
  auto* controls = runtime.FindObjectOfType<JoystickSettings>(true);
  ASSERT_TRUE(controls);
  EXPECT_FALSE(controls->object().activeSelf());
  ASSERT_EQ(battle->report().lines().size(), 1u);
  EXPECT_EQ(battle->report().lines()[0].rfind("cpu-vs-cpu: GO! ", 0), 0u);

  // A driver switched on again during the battle (the controls' relays can do so) goes off again.
  GameController::i->EnableMobileInputs();
  runtime.Step(kFrame);
  EXPECT_FALSE(AnyEnabled<MobileInputs>(host()));

  // To the end: the report closes with the reward and the app is asked to quit.
  ASSERT_TRUE(StepUntil([&] { return battle->finished(); }, kTestTimer + 30.0));
  EXPECT_FALSE(battle->failed());
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_EQ(battle->report().lines().back().rfind("cpu-vs-cpu: reward ", 0), 0u);
}

TEST_F(CpuVsCpuBattle, BattleWithoutFallsEndsOnTheClockAsADraw) {
  constexpr int kTimer = 10;
  engine::Settings::SetInt("Timer", kTimer);
  Boot();
  engine::Ref<CpuVsCpu> battle = CpuVsCpu::OpenBattle(runtime, nullptr);
  ASSERT_TRUE(battle);
  ASSERT_TRUE(StepUntil([] { return GameController::i && GameController::i->gameStarted; }));
  // Both CPUs stand still: nobody falls, and only the clock ends the battle.
  for (engine::Object* fighter : {host(), guest()}) fighter->GetComponent<AI>()->on = false;
  ASSERT_TRUE(StepUntil([&] { return battle->finished(); }, kTimer + 20.0));

  const std::vector<std::string>& lines = battle->report().lines();
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, kAttacks)) << lines[1];
  EXPECT_EQ(m[2], "0") << "standing CPUs create no attacks";
  EXPECT_EQ(m[3], "0") << "and land no hits";
  EXPECT_EQ(m[5], "0");
  EXPECT_EQ(m[6], "0");
  ASSERT_TRUE(std::regex_match(lines[2], m, kEnd)) << lines[2];
  EXPECT_EQ(m[1], "draw");
  EXPECT_EQ(m[4], "0");
  EXPECT_EQ(m[5], "0");
  // "Time's Up!" at the clock's end, the decision 4 s later.
  EXPECT_NEAR(std::stod(m[6]), kTimer + 4.0, 1.5) << lines[2];
  EXPECT_EQ(lines[3], "cpu-vs-cpu: reward 3 crystals, rank C, wallet 3");
}

}  // namespace
}  // namespace vantor::testing
