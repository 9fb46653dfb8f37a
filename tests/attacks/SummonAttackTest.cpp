// The fighter's attack spawner on the real fighters: attacks created from the attack clips'
// events, placed at the fighter or beside the opponent, put on the fighter's side, announced and
// recoloured; the online and offline gates, the water side-shield limit, the awakening cooldown,
// and the attack ends that depend on the owner fighter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attacks/AttacksManager.h"
#include "attacks/ChangeRendererMat.h"
#include "attacks/DestroyOnOwnerDamage.h"
#include "attacks/GameEvents.h"
#include "attacks/ResetOwnerAnim.h"
#include "attacks/SummonAttack.h"
#include "core/AnimatorStatesManager.h"
#include "core/DamageOnCollision.h"
#include "core/FighterFixture.h"
#include "engine/effects/Material.h"
#include "engine/effects/Renderer.h"

namespace vantor::testing {
namespace {

// One roster fighter of each element.
const std::map<std::string, std::string> kFighterOf = {
    {"Air", "Sora"},   {"Water", "Vinea"},  {"Earth", "Diana"}, {"Fire", "Amon"},
    {"Light", "Agata"}, {"Shadow", "Raven"}, {"Leaf", "Maya"},
};

// Records every attack announced on the event hub, with the pose of its spawner at that moment.
struct Announcements : engine::Component {
  // Name, layer and position are copied at the announcement because the attack may move, change or
  // be destroyed before a test reads them. The Ref tests false once its object is gone.
  struct Entry {
    engine::Ref<engine::Object> attack;
    std::string name;
    int layer;
    engine::Vector3 position;
  };
  std::vector<Entry> seen;
  // The event carries only an instance id, so the object is looked up among the runtime's objects.
  // The position stored is that of the announced object itself, which has just been created at its
  // spawner.
  void On(int id) {
    for (const auto& o : runtime().objects())
      if (o->instanceId() == id) seen.push_back({engine::Ref<engine::Object>(o.get()), o->name, o->layer,
                                                 o->transform().position()});
  }
};

// Records the names of the objects that touch its fighter.
struct ContactProbe : engine::Component {
  // Names are kept rather than pointers, so a contact still counts after the attack that made it
  // has been destroyed.
  std::vector<std::string> names;
  void OnContactEnter(engine::Volume& other) override { names.push_back(other.object().name); }
  bool Touched(const std::string& name) const {
    for (const auto& n : names)
      if (n == name) return true;
    return false;
  }
};

class SummonAttackTest : public FighterFixture {
 protected:
  // The hub objects get one frame to start before the recorder subscribes through GameEvents::i.
  // Tests call StartBattle after this, so the recorder is listening before the first attack is
  // made.
  void SetUp() override {
    FighterFixture::SetUp();
    engine::Object* hub = runtime.CreateObject("AttacksManager");
    hub->AddComponent<AttacksManager>();
    hub->AddComponent<GameEvents>();
    announcements = runtime.CreateObject("Announcements")->AddComponent<Announcements>();
    StepFrames(1);
    GameEvents::i->onAttackLayerSetUp.Add(*announcements, &Announcements::On);
  }
  // Gives a loop a fresh scene. Everything is destroyed, so fighters, spawners and the recorder
  // from before are dangling pointers afterwards; SetUp replaces announcements, and the caller has
  // to start a new battle.
  void Restart() {
    runtime.DestroyAllImmediately();
    SetUp();
  }
  // A template that fails to load is reported with its error and returned as null. EXPECT is used
  // because the fatal ASSERT macros cannot stand in a function that returns a value.
  static engine::TemplateRef Prefab(const std::string& name) {
    std::string error;
    engine::TemplateRef t = engine::Assets::LoadTemplate("VantorPrefabs/" + name, error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  }
  // Dereferences without a check, so the fighter has to carry a SummonAttack.
  static SummonAttack& Spawner(engine::Object* fighter) { return *fighter->GetComponent<SummonAttack>(); }
  // Objects already marked for destruction stay in the runtime's list for a while; they are left
  // out so that the count covers live ones only.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : runtime.objects())
      if (o->name == name && !o->destroyPending()) ++n;
    return n;
  }
  // Returns the first live object of that name, or null when there is none.
  engine::Object* Find(const std::string& name) const {
    for (const auto& o : runtime.objects())
      if (o->name == name && !o->destroyPending()) return o.get();
    return nullptr;
  }

  // Owned by the runtime and replaced on every SetUp, so it must not be kept across a Restart.
  Announcements* announcements = nullptr;
};

TEST_F(SummonAttackTest, TheBasicClipCreatesTheAttackAtTheFighterOnItsSideAnnouncedAndRecoloured) {
  StartBattle("Sora", "Amon");
  auto hostMat = std::make_shared<engine::Material>("HostAttacks");
  auto guestMat = std::make_shared<engine::Material>("GuestAttacks");
  // Each side gets its own material, so an attack painted with the other side's would be noticed.
  Spawner(Main()).newMat = hostMat;
  Spawner(Opponent()).newMat = guestMat;

  struct Case {
    engine::Object* fighter;
    std::string attack;
    int layer;
    engine::MaterialRef material;
    // A pointer to member picks the side's list, so one loop body checks both the host's and the
    // opponent's.
    AttacksManager::AttackList AttacksManager::*list;
  };
  const Case cases[] = {
      {Main(), "AirBasic(Clone)", 9, hostMat, &AttacksManager::MainCharAttacks},
      {Opponent(), "FireBasic(Clone)", 8, guestMat, &AttacksManager::OpponentAttacks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack);
    // Drops the previous case's entries, so that front() below is this fighter's attack.
    announcements->seen.clear();
    // The spawner's pose when the clip's event fires, the frame the attack is announced.
    engine::Vector3 fighterAt;
    engine::Quaternion fighterTurn;
    Anim(c.fighter).Play("BasicAttack");
    ASSERT_TRUE(StepUntil(
        [&] {
          // The pose is copied on every check, before the test for an announcement. When the wait
          // ends, these hold the pose of the very frame in which the attack was announced.
          fighterAt = c.fighter->transform().position();
          fighterTurn = c.fighter->transform().rotation();
          return !announcements->seen.empty();
        },
        1.f))
        << "the clip's event creates and announces the attack";
    const Announcements::Entry& e = announcements->seen.front();
    EXPECT_EQ(e.name, c.attack);
    EXPECT_EQ(e.layer, c.layer) << "the fighter's layer, set before the announcement";
    ASSERT_TRUE(e.attack);
    EXPECT_LT(engine::Vector3::Distance(e.position, fighterAt), 0.5f) << "created where the fighter stands";
    // The dot product is squared because a quaternion and its negative are the same rotation; a
    // value near 1 means equal whichever sign comes out.
    EXPECT_GT(engine::Quaternion::Dot(e.attack->transform().rotation(), fighterTurn) *
                  engine::Quaternion::Dot(e.attack->transform().rotation(), fighterTurn),
              0.999f)
        << "with the fighter's rotation";
    auto* paint = e.attack->GetComponent<ChangeRendererMat>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->newMat, c.material);
    auto* particles = e.attack->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->activeMaterial(), c.material.get()) << "painted with its owner's material";
    EXPECT_EQ(particles->trailMaterial, c.material);
    // An attack enters its side's list during its first frame, not when it is created, so one
    // frame has to pass before the list is read.
    StepFrames(1);
    const auto& list = (*AttacksManager::i).*c.list;
    bool listed = false;
    for (const auto& entry : list) listed = listed || entry == e.attack;
    EXPECT_TRUE(listed) << "listed on its owner's side";
  }
}

// Seven elements with six clips each make 42 separate battles. In each, the clip has to create the
// expected object, and except for the short-range down attacks that object also has to touch the
// opponent.
TEST_F(SummonAttackTest, EveryElementsBasicAndDirectionalAttacksHitTheOpponent) {
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"BasicAttack", "Basic"}, {"UpAttack", "Up"},       {"DownAttack", "Down"},
      {"LeftAttack", "Left"},   {"RightAttack", "Right"}, {"BasicAttack2", "Basic"},
  };
  for (const auto& [element, fighter] : kFighterOf) {
    for (const auto& [state, kind] : kinds) {
      SCOPED_TRACE(element + " " + state);
      // A new scene for every pair keeps an attack left from the previous clip from being counted
      // for this one.
      Restart();
      // Diana is the usual opponent, but she is also the earth fighter, so Sora stands in there to
      // keep the two fighters different.
      StartBattle(fighter, element == "Earth" ? "Sora" : "Diana");
      auto* probe = Opponent()->AddComponent<ContactProbe>();
      // Some attacks are element powers: the earth and water down attacks are prisons and the
      // shadow one a trap, which go only a short way; the shadow basic attack is its trap bolt.
      const std::map<std::pair<std::string, std::string>, std::string> powers = {
          {{"Earth", "DownAttack"}, "EarthPrison"}, {{"Water", "DownAttack"}, "IcePrison"},
          {{"Shadow", "DownAttack"}, "ShadowTrap"}, {{"Shadow", "BasicAttack"}, "ShadowBolt"}};
      const auto power = powers.find({element, state});
      // Only the down-attack powers are excused from reaching the opponent. The shadow bolt is in
      // the table for its name alone and still has to hit.
      const bool shortReach = power != powers.end() && state == "DownAttack";
      // Water with UpAttack gives "WaterUp(Clone)", while Water with DownAttack is found in the
      // table and gives "IcePrison(Clone)". BasicAttack2 has no entry, so Shadow gives
      // "ShadowBasic(Clone)" there.
      const std::string clone = (power != powers.end() ? power->second : element + kind) + "(Clone)";
      Anim(Main()).Play(state);
      // A recorded contact also counts as creation, because an attack may appear, hit and vanish
      // before Count sees it.
      ASSERT_TRUE(StepUntil([&] { return Count(clone) > 0 || probe->Touched(clone); }, 1.5f))
          << "the clip creates " << clone;
      if (shortReach) continue;
      EXPECT_TRUE(StepUntil([&] { return probe->Touched(clone); }, 2.5f)) << clone << " reaches the opponent";
    }
  }
}

// The landing clip goes through Create, which sets layer and material but raises no event. The
// test therefore waits for the object by name instead of watching the announcements.
TEST_F(SummonAttackTest, TheLandingAfterAFallCreatesTheElementsLandingWave) {
  StartBattle("Diana", "Sora");
  auto mat = std::make_shared<engine::Material>("EarthAttacks");
  Spawner(Main()).newMat = mat;
  Anim(Main()).Play("FallingToLanding");
  ASSERT_TRUE(StepUntil([&] { return Find("EarthLanding(Clone)") != nullptr; }, 1.f));
  engine::Object* wave = Find("EarthLanding(Clone)");
  EXPECT_EQ(wave->layer, 9);
  EXPECT_EQ(wave->GetComponent<ChangeRendererMat>()->newMat, mat) << "Create recolours";
  EXPECT_TRUE(announcements->seen.empty()) << "Create announces nothing";
}

TEST_F(SummonAttackTest, OnlineAndOfflineOperationsActOnlyInTheirKindOfBattle) {
  GameController& battle = StartBattle("Sora", "Amon");
  SummonAttack& spawner = Spawner(Main());
  const engine::TemplateRef basic = Prefab("AirBasic");
  const engine::TemplateRef kick = Prefab("AirRight");
  // Each row calls one spawner operation through its member pointer and states how many objects it
  // should add in that kind of battle.
  struct Case {
    const char* what;
    bool online;
    void (SummonAttack::*op)(engine::TemplateRef);
    bool kickTemplate;
    int created;
  };
  const Case cases[] = {
      {"CreateAttack offline", false, &SummonAttack::CreateAttack, false, 1},
      {"CreateNetworkAttack offline", false, &SummonAttack::CreateNetworkAttack, false, 0},
      {"CreateKickAttack offline", false, &SummonAttack::CreateKickAttack, true, 1},
      {"CreateNetworkKickAttack offline", false, &SummonAttack::CreateNetworkKickAttack, true, 0},
      {"CreateAttack online", true, &SummonAttack::CreateAttack, false, 0},
      {"CreateKickAttack online", true, &SummonAttack::CreateKickAttack, true, 0},
      // The attacker's own copy never creates the networked attack: the attacked player's
      // client does (every fighter is this client's own without a multiplayer client).
      {"CreateNetworkAttack online on the attacker's own client", true, &SummonAttack::CreateNetworkAttack, false, 0},
      {"Create online makes a local object", true, &SummonAttack::Create, false, 1},
      {"CreateSimpleAtk online makes a local object", true, &SummonAttack::CreateSimpleAtk, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same battle serves all rows; only this flag changes, so the spawner has to read it at
    // the time of each call.
    battle.online = c.online;
    const std::string clone = c.kickTemplate ? "AirRight(Clone)" : "AirBasic(Clone)";
    // Clones from earlier rows may still be alive, so the difference is compared, not the total.
    // No frame runs between the two counts, which means that creation has to happen within the
    // call itself.
    const int before = Count(clone);
    (spawner.*c.op)(c.kickTemplate ? kick : basic);
    EXPECT_EQ(Count(clone) - before, c.created);
  }
  battle.online = false;
}

TEST_F(SummonAttackTest, OperationsDifferInSideAnnouncementAndParent) {
  StartBattle("Maya", "Sora");
  SummonAttack& spawner = Spawner(Main());
  spawner.newMat = std::make_shared<engine::Material>("LeafAttacks");
  // A row lists what one operation should do to the same template: the layer it ends on, whether
  // it is announced, whether it gets the spawner's material and whether it hangs under the
  // fighter.
  struct Case {
    const char* what;
    void (SummonAttack::*op)(engine::TemplateRef);
    int layer;
    bool announced;
    bool recoloured;
    bool child;
  };
  const Case cases[] = {
      {"Create", &SummonAttack::Create, 9, false, true, false},
      {"CreateAsChild", &SummonAttack::CreateAsChild, 9, false, false, true},
      {"CreateAttack", &SummonAttack::CreateAttack, 9, true, true, false},
      {"CreateSimpleAtk", &SummonAttack::CreateSimpleAtk, 9, true, false, false},
      {"CreateBranchAttack keeps the template's layer", &SummonAttack::CreateBranchAttack, 0, false, false, false},
  };
  const engine::TemplateRef t = Prefab("LeafUp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    announcements->seen.clear();
    const size_t before = Main()->transform().childCount();
    (spawner.*c.op)(t);
    // The scan keeps the last live match. The previous row's clone is destroyed at the end of its
    // turn, so the match found is the one just made.
    engine::Object* made = nullptr;
    for (const auto& o : runtime.objects())
      if (o->name == "LeafUp(Clone)" && !o->destroyPending()) made = o.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->layer, c.layer);
    EXPECT_EQ(!announcements->seen.empty(), c.announced);
    // The painter's newMat stays null unless the spawner fills it in, so a non-null value shows
    // that the operation recolours.
    EXPECT_EQ(made->GetComponent<ChangeRendererMat>()->newMat != nullptr, c.recoloured);
    EXPECT_EQ(Main()->transform().childCount() - before, c.child ? 1u : 0u);
    runtime.Destroy(made);
    // The frame lets the destruction take effect, so the next row starts from a clean child count.
    StepFrames(1);
  }
}

// The limit holds per side and per hand: a second right shield on one side is refused, while the
// other side's right shield and the same side's left one are accepted.
TEST_F(SummonAttackTest, AtMostOneWaterSideShieldOfEachHandPerSide) {
  StartBattle("Vinea", "Eliot");
  // Builds a minimal template in memory with the shield's name and only the two components for
  // listing and layer, so the limit is tested without the rest of a shield's behaviour.
  auto shield = [](const char* name) {
    nlohmann::json root = {{"name", name},
                           {"components", {{{"type", "AddToAttackManager"}}, {{"type", "ConfigAttackLayer"}}}}};
    return std::make_shared<const engine::Template>(std::string("VantorPrefabs/") + name, root, name);
  };
  const engine::TemplateRef right = shield("WaterShieldRight");
  const engine::TemplateRef left = shield("WaterShieldLeft");
  Spawner(Main()).CreateAttack(right);
  StepFrames(1);  // listed from its first frame
  EXPECT_TRUE(Spawner(Main()).WaterShieldExists(right));
  Spawner(Main()).CreateAttack(right);
  EXPECT_EQ(Count("WaterShieldRight(Clone)"), 1) << "the same side's right shield is out";
  Spawner(Opponent()).CreateAttack(right);
  // Count covers both sides, so 2 means one right shield each.
  EXPECT_EQ(Count("WaterShieldRight(Clone)"), 2) << "the other side's does not block it";
  Spawner(Main()).CreateAttack(left);
  EXPECT_EQ(Count("WaterShieldLeft(Clone)"), 1) << "the left one is still allowed";
  EXPECT_FALSE(Spawner(Main()).WaterShieldExists(Prefab("WaterBasic"))) << "only the two shields are limited";
}

// The opponent stands at x = 20 and a kick lands to one side of it. Five units inward gives 15,
// which is accepted; five outward would give 25, so the distance drops to 3 and the kick lands at
// 23.
TEST_F(SummonAttackTest, SideKicksLandBesideTheOpponentInsideTheArena) {
  StartBattle("Sora", "Amon");
  SummonAttack& spawner = Spawner(Main());
  const engine::Quaternion turned = engine::Quaternion::Euler(0, 180, 0);  // right vector is -x
  struct Case {
    const char* what;
    const char* kick;
    engine::Quaternion opponentTurn;
    bool online;
    // When this is false the position and yaw of the row are not looked at, because the call has
    // no placement to give.
    bool placed;
    engine::Vector3 at;  // opponent at (20, 0, 0)
    float yaw;           // relative to the fighter
  };
  const Case cases[] = {
      {"left, 5 would lie 25 from the origin: 3", "AirLeft", turned, false, true, {23, 0, 0}, -90},
      {"left, right vector away from the origin: 5", "AirLeft", engine::Quaternion::identity(), false, true,
       {15, 0, 0}, -90},
      {"right, toward the origin: 5", "AirRight", turned, false, true, {15, 0, 0}, 90},
      {"right, away from the origin: 3", "AirRight", engine::Quaternion::identity(), false, true, {23, 0, 0}, 90},
      {"another effect offline: nothing", "AirBasic", engine::Quaternion::identity(), false, false, {}, 0},
      {"another effect online: the right side", "AirBasic", engine::Quaternion::identity(), true, true, {23, 0, 0},
       90},
  };
  Opponent()->transform().SetPosition({20, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Turning the opponent by 180 degrees flips its right vector from +x to -x. The same kick then
    // falls on the other side of it, which switches between the 5 and the 3 unit cases.
    Opponent()->transform().SetRotation(c.opponentTurn);
    engine::Vector3 at;
    engine::Quaternion rotation;
    const bool placed = spawner.KickPlacement(Prefab(c.kick), c.online, at, rotation);
    ASSERT_EQ(placed, c.placed);
    if (!placed) continue;
    EXPECT_LT(engine::Vector3::Distance(at, c.at), 1e-4f);
    // The expected yaw is added to the rotation of the attacking fighter, not the opponent's, so
    // turning the opponent between rows must leave it unchanged.
    const engine::Quaternion expected = Main()->transform().rotation() * engine::Quaternion::Euler(0, c.yaw, 0);
    EXPECT_GT(std::abs(engine::Quaternion::Dot(rotation, expected)), 0.9999f);
  }
}

TEST_F(SummonAttackTest, AwakeningAttacksWaitForTheirCooldown) {
  struct Case {
    const char* fighter;
    const char* attack;
    float cooldown;
  };
  // Counts announcements rather than live objects, so an attack that has already ended is still
  // included. Each comparison adds 0 or 1.
  auto made = [this](const std::string& name) {
    int n = 0;
    for (const auto& e : announcements->seen) n += e.name == name + "(Clone)";
    return n;
  };
  for (Case c : {Case{"Maya", "LeafBasic", 2.f}, Case{"Sora", "AirBasic", 3.f}}) {
    SCOPED_TRACE(c.fighter);
    // The new recorder starts empty, so the counts for this fighter begin at 0.
    Restart();
    StartBattle(c.fighter, "Diana");
    SummonAttack& spawner = Spawner(Main());
    const engine::TemplateRef t = Prefab(c.attack);
    // A call refused for lack of awakening must not start the cooldown, since the next call
    // follows at once and has to succeed.
    spawner.CreateAwakeAtk(t);
    EXPECT_EQ(made(c.attack), 0) << "only while awakened";
    Main()->GetComponent<AnimatorStatesManager>()->awakening = true;
    spawner.CreateAwakeAtk(t);
    EXPECT_EQ(made(c.attack), 1);
    // For Maya this waits 2 - 0.2 = 1.8 seconds, and the 0.3 below brings it to 2.1, just past the
    // cooldown; for Sora it is 2.8 and 3.1. The refused call in between must not restart the
    // cooldown, or the last one would fail too.
    StepSeconds(c.cooldown - 0.2f);
    spawner.CreateAwakeAtk(t);
    EXPECT_EQ(made(c.attack), 1) << "ignored during the cooldown";
    StepSeconds(0.3f);
    spawner.CreateAwakeAtk(t);
    EXPECT_EQ(made(c.attack), 2) << "accepted once the cooldown is over";
  }

  // A leaf fighter near its opponent makes no attack, but the cooldown still runs.
  Restart();
  StartBattle("Maya", "Diana");
  SummonAttack& spawner = Spawner(Main());
  Main()->GetComponent<AnimatorStatesManager>()->awakening = true;
  // Four units away counts as near for the leaf fighter: the call sets jumpAtk and creates
  // nothing.
  Opponent()->transform().SetPosition(Main()->transform().position() + engine::Vector3{4, 0, 0});
  spawner.CreateAwakeAtk(Prefab("LeafBasic"));
  EXPECT_EQ(made("LeafBasic"), 0);
  EXPECT_TRUE(spawner.jumpAtk);
  // Moves the opponent away from the spot beside the fighter, so that the next refusal comes from
  // the running cooldown and not from nearness.
  Opponent()->transform().SetPosition({-5, 0, -5});
  StepSeconds(1.8f);
  spawner.CreateAwakeAtk(Prefab("LeafBasic"));
  EXPECT_EQ(made("LeafBasic"), 0);
  StepSeconds(0.3f);
  spawner.CreateAwakeAtk(Prefab("LeafBasic"));
  EXPECT_EQ(made("LeafBasic"), 1);
}

TEST_F(SummonAttackTest, AttacksThatDependOnTheirOwner) {
  StartBattle("Sora", "Amon");
  // Makes a bare object whose only link to a fighter is its layer: 9 leads to the main fighter and
  // 8 to the opponent.
  auto attackOn = [this](int layer) {
    engine::Object* o = runtime.CreateObject("Wave");
    o->layer = layer;
    return o;
  };
  // Ends when its owner is hit.
  engine::Object* hostWave = attackOn(9);
  hostWave->AddComponent<DestroyOnOwnerDamage>();
  // The wave is expected to be destroyed below, and a raw pointer could not tell. The Ref turns
  // false instead.
  engine::Ref<engine::Object> hostRef(hostWave);
  engine::Object* guestWave = attackOn(8);
  guestWave->AddComponent<DestroyOnOwnerDamage>();
  engine::Ref<engine::Object> guestRef(guestWave);
  // The components get a frame to find their owner from the layer and to listen for its damage
  // before the event is raised.
  StepFrames(1);
  EXPECT_EQ(hostWave->GetComponent<DestroyOnOwnerDamage>()->owner.get(), Main());
  EXPECT_EQ(guestWave->GetComponent<DestroyOnOwnerDamage>()->owner.get(), Opponent());
  // Raises the damage event directly, which tests the reaction without needing a real hit.
  Main()->GetComponent<DamageOnCollision>()->onDamageRecived.Invoke();
  StepFrames(1);
  EXPECT_FALSE(hostRef);
  EXPECT_TRUE(guestRef) << "the other side's owner was not hit";
  runtime.Destroy(guestRef.get());
  StepFrames(1);
  // The guest wave was destroyed before this event, so the call must not reach its former
  // listener.
  Opponent()->GetComponent<DamageOnCollision>()->onDamageRecived.Invoke();  // its listener is gone

  // Sends its owner back to "Movement" when it ends early.
  struct Case {
    // Seconds until the attack is destroyed, measured against a limitTime of 1: at 0.5 it ends
    // early and resets its owner, at 1.5 it has outlived the limit and leaves the owner alone.
    float lives;
    bool resets;
  };
  for (Case c : {Case{0.5f, true}, Case{1.5f, false}}) {
    SCOPED_TRACE(c.lives);
    // Puts the fighter in a state other than "Movement", so that a return to it can only show up
    // as a change.
    Anim(Main()).Play("Taunt2");
    engine::Object* attack = attackOn(9);
    attack->AddComponent<ResetOwnerAnim>()->limitTime = 1.f;
    runtime.Destroy(attack, c.lives);
    // The extra 0.05 seconds lets the delayed destruction happen before the owner's state is read.
    StepSeconds(c.lives + 0.05f);
    EXPECT_EQ(Heading(Main()) == "Movement", c.resets) << Heading(Main());
  }
}

}  // namespace
}  // namespace vantor::testing
