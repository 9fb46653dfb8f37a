/*
 * Builds the text of a recommendation or a private-match code and hands it to the system's share
 * sheet. The public calls compose or check their text at once and start a routine, which waits
 * briefly and then opens the sheet. The sheet's answer comes back through a callback that can show
 * a notice even when the component no longer exists. Wordings come from the text table and the
 * settings, with built-in fallbacks.
 */
#include "frontend/SharingManager.h"

#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/TransladeController.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"

namespace vantor {

namespace {

// The text-table entry `name`, or `fallback` without the table.
std::string Entry(std::string_view name, const char* fallback) {
  if (TransladeController* texts = TransladeController::i.get())
    if (const std::string* entry = texts->translation.Find(name)) return *entry;
  // Reached both without the table and when the table has no such entry.
  return fallback;
}

// Tells the player the share sheet is done: in the online lobby to wait for the friend, elsewhere
// thanks. Used also when the sheet answers after its manager is gone.
void ReportShared(engine::Runtime& runtime) {
  Notifications* notices = Notifications::i.get();
  if (!notices) return;
  auto* scenes = runtime.FindSystem<engine::SceneManager>();
  if (scenes && scenes->activeSceneIndex() == SceneIndex(Scene::Lobby))
    notices->Log(Entry("Online_Text_WaitingForYourFriendToJoinTheGame", "Waiting for your friend to join the game"),
                 SharingManager::kLobbyNoticeSeconds, "success");
  else
    notices->Log(Entry("StartMenu_ShareGame_ThanksMessage", "Thanks for your support!"),
                 SharingManager::kThanksNoticeSeconds, "success");
}

}  // namespace

std::string OutsideLinks::Get(const char* key, const char* fallback) {
  std::string value = engine::Settings::GetString(key, fallback);
  return value.empty() ? std::string(fallback) : value;
}

void SharingManager::OnFirstFrame() { msg = Entry("SharingGame_HeyCheckThisGame", "Hey check this game!"); }

std::string SharingManager::GameMessage() const {
  return msg + "\n\n" + Entry("SharingGame_Video", "Video") + "\n" +
         OutsideLinks::Get(OutsideLinks::kGameVideoKey, OutsideLinks::kGameVideo) + "\n\n" +
         Entry("SharingGame_InstallGame", "Install Game") + "\n" + OutsideLinks::StorePage();
}

std::string SharingManager::CodeMessage(const std::string& code) {
  // The code follows the stored text directly, so a replacement text must end in its own space:
  // the default gives "Use this code to play with me AB12".
  return OutsideLinks::Get(OutsideLinks::kShareCodeTextKey, OutsideLinks::kShareCodeText) + code + "\n\n" +
         OutsideLinks::Get(OutsideLinks::kShareCodeInstallKey, OutsideLinks::kShareCodeInstall) + "\n" +
         OutsideLinks::StorePage();
}

void SharingManager::Share() {
  StartRoutine(ShareAfterDelay(GameMessage(),
                               OutsideLinks::Get(OutsideLinks::kShareGameSubjectKey, OutsideLinks::kShareGameSubject)));
}

void SharingManager::ShareCode(std::string code) {
  // The limit counts bytes and is inclusive: 64 pass, 65 are refused. An empty code passes here,
  // whereas ShareText refuses it.
  if (code.size() > kMaxCodeLength) {
    engine::Log::Warning("ShareCode: a code of " + std::to_string(code.size()) + " bytes is not a match code; not shared");
    return;
  }
  StartRoutine(ShareAfterDelay(CodeMessage(code),
                               OutsideLinks::Get(OutsideLinks::kShareCodeSubjectKey, OutsideLinks::kShareCodeSubject)));
}

void SharingManager::ShareText(std::string text, std::string subject) {
  if (text.empty() || text.size() > kMaxCodeLength) {
    engine::Log::Warning("ShareText: " + std::to_string(text.size()) + " bytes is no match code; not shared");
    return;
  }
  StartRoutine(ShareAfterDelay(std::move(text), std::move(subject)));
}

// Takes both strings by value because the routine outlives the call that started it.
engine::Routine SharingManager::ShareAfterDelay(std::string text, std::string subject) {
  co_await engine::WaitSeconds(kShareDelay);
  // The sheet may answer after this component is destroyed, so the callback holds a Ref it can
  // test instead of `this`.
  engine::Ref<SharingManager> self(this);
  engine::Runtime* runtime = &this->runtime();
  engine::Application::Share(std::move(text), std::move(subject), {}, [self, runtime](engine::ShareResult) {
    // Three cases: with the manager alive, it reports; with the manager gone but the same runtime
    // current, the free function reports; with another runtime or none, nothing happens. The
    // stored pointer is compared before it is used.
    if (SharingManager* manager = self.get())
      manager->FinishedSharing();
    else if (engine::Runtime::CurrentOrNull() == runtime)
      ReportShared(*runtime);
  });
}

void SharingManager::FinishedSharing() { ReportShared(runtime()); }

ENGINE_REFLECT(SharingManager) {
  Field("msg", &SharingManager::msg);
  Method("Share", &SharingManager::Share);
  Method("ShareCode", &SharingManager::ShareCode);
  Method("FinishedSharing", &SharingManager::FinishedSharing);
}

}  // namespace vantor
