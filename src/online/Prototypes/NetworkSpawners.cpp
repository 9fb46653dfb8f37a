/*
 * Creates networked objects from templates chosen by name, with each spawner ending in Create. Two
 * spawners act on their own first frame and test who owns their view, so that the copies on other
 * clients do not create duplicates. The other two wait for CreatePlayer and take the fighter's
 * name from the settings.
 */
#include "online/Prototypes/NetworkSpawners.h"

#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {
namespace {

void Create(const std::string& name, const engine::Vector3& at) {
  std::string error;
  engine::TemplateRef t = engine::Assets::LoadTemplate("VantorPrefabs/" + name, error);
  if (!t) {
    engine::Log::Warning("online: no template VantorPrefabs/" + name + " to create (" + error + ")");
    return;
  }
  services::mp::Active().Instantiate(t, at, engine::Quaternion::identity());
}

// The stored "Character" (a random choice resolved first), created at `at`.
void CreateStoredFighter(const engine::Vector3& at) {
  std::string character = engine::Settings::GetString(BattleSettings::kCharacter);
  // Without a CharactersManager the stored name goes to Create unchanged.
  if (CharactersManager::i) character = CharactersManager::i->RemoveRandom(character);
  Create(character, at);
}

bool OwnsView(const engine::Ref<engine::NetworkView>& view) {
  // An unset view counts as not owned, so a spawner without PV creates nothing.
  return view && services::mp::Active().IsMine(view->object());
}

}  // namespace

// Nothing remembers an earlier call, so each one by the owner creates another enemy.
void NetworkEnemy::OnSceneFinishLoading() {
  if (OwnsView(PV)) Create("VantorNetworkEnemy", {0, 0, 0});
}

void NetworkPlayer::OnFirstFrame() {
  if (!services::mp::Active().IsMasterClient() || !OwnsView(PV)) return;
  Create("VantorNetworkPlayer", {5, 0, 5});
  Create("VantorNetworkEnemy", {-5, 0, -5});
}

// kSpawn is the class's own constant, which puts host and guest 20 units apart on z.
void ConfigHost::CreatePlayer() { CreateStoredFighter(kSpawn); }

void ConfigGuest::CreatePlayer() { CreateStoredFighter(kSpawn); }

ENGINE_REFLECT(NetworkEnemy) {
  Field("PV", &NetworkEnemy::PV);
  Method("OnSceneFinishLoading", &NetworkEnemy::OnSceneFinishLoading);
}

ENGINE_REFLECT(NetworkPlayer) { Field("PV", &NetworkPlayer::PV); }

ENGINE_REFLECT(ConfigHost) {
  Field("PV", &ConfigHost::PV);
  Field("start", &ConfigHost::start);
  Method("CreatePlayer", &ConfigHost::CreatePlayer);
}

ENGINE_REFLECT(ConfigGuest) {
  Field("PV", &ConfigGuest::PV);
  Field("start", &ConfigGuest::start);
  Method("CreatePlayer", &ConfigGuest::CreatePlayer);
}

}  // namespace vantor
