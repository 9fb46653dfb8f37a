/*
 * Holds two components that test the sign-in state once, on their first frame: one picks a label's
 * text by it, the other may destroy its own object. Both ask through SignedIn, which also answers
 * false when there is no CloudController.
 */
#include "frontend/DatabaseTextChange.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "frontend/CloudController.h"
#include "online/OnlineManager.h"

namespace vantor {

int CloudVariables::Crystals = 0;
int CloudVariables::Aura = 0;
int CloudVariables::Eliot = 0;
int CloudVariables::Ren = 0;
int CloudVariables::Rina = 0;

namespace {
bool SignedIn() { return CloudController::i && CloudController::i->IsConnected(); }
}  // namespace

void DatabaseTextChange::OnFirstFrame() {
  if (!text) text = object().GetComponent<engine::ui::Text>();
  if (text) text->text = SignedIn() ? textConnected : textDisconnected;
}

void ShowIfConnectedDatabase::OnFirstFrame() {
  // The name "Player" stands for an opponent without an account. With no OnlineManager, neither
  // optional test removes the object.
  const bool opponentWithoutAccount =
      HideIfOpponentNotConnected && OnlineManager::i && OnlineManager::i->OpUsername == "Player";
  const bool alreadyFriends = HideIfAlreadyFriends && OnlineManager::i && OnlineManager::i->alreadyFriends;
  // The whole object goes, not just this component, so a later sign-in cannot bring it back.
  if (!SignedIn() || opponentWithoutAccount || alreadyFriends) runtime().Destroy(&object());
}

ENGINE_REFLECT(DatabaseTextChange) {
  Field("textConnected", &DatabaseTextChange::textConnected);
  Field("textDisconnected", &DatabaseTextChange::textDisconnected);
  Field("text", &DatabaseTextChange::text);
}

ENGINE_REFLECT(ShowIfConnectedDatabase) {
  Field("HideIfOpponentNotConnected", &ShowIfConnectedDatabase::HideIfOpponentNotConnected);
  Field("HideIfAlreadyFriends", &ShowIfConnectedDatabase::HideIfAlreadyFriends);
}

}  // namespace vantor
