/*
 * Decides which calls and objects from other clients take effect here. InstallReceiverPolicy hands
 * two functions to the multiplayer client. For a call, AcceptRemoteCall takes the method's rule
 * from kRules and compares it with what the active client knows of the sender: player number,
 * master role, ownership or membership. For an object, AcceptRemoteObject lets through whatever is
 * not a fighter, and judges a fighter by its owner and by the fighters already present. Both
 * answer yes or no and log refusals; neither changes the match.
 */
#include "online/ReceiverPolicy.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Description.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

namespace {

struct Row {
  std::string_view method;
  CallSenderRule rule;
};

// Searched from the top by exact name, so a name listed twice would follow its first row. A new
// remote call needs a row unless both players may make it.
constexpr std::array kRules{
    // The hand-shake and the battle's clock: the room's first player runs them.
    Row{"StartBattle", CallSenderRule::Player1}, Row{"TimeOverRPC", CallSenderRule::Player1},
    Row{"OnlineRestart", CallSenderRule::Player1}, Row{"SetHostReady", CallSenderRule::Player1},
    Row{"PrepareBattle", CallSenderRule::Player1}, Row{"StartCounter", CallSenderRule::Player1},
    Row{"ReadyToAttack", CallSenderRule::Player1},
    Row{"Player2Ready", CallSenderRule::Player2}, Row{"SetGuestReady", CallSenderRule::Player2},
    // Every client that ran "StartBattle" sends it, watchers included; the handler bounds the time.
    Row{"StartCounterNow", CallSenderRule::AnyMember},
    Row{"ReciveMSG", CallSenderRule::AnyMember}, Row{"ShowTypingAlert", CallSenderRule::AnyMember},
    Row{"HideTypingAlert", CallSenderRule::AnyMember}, Row{"ShowAlert", CallSenderRule::AnyMember},
    Row{"RemoveAlert", CallSenderRule::AnyMember},
    // The rematch hand-shake of the finish menu: the other fighter.
    Row{"OpponentReadyRematch", CallSenderRule::OtherPlayer}, Row{"SpectatorLoading", CallSenderRule::OtherPlayer},
    Row{"SlowGame", CallSenderRule::Master}, Row{"CorrectPosition", CallSenderRule::Master},
    Row{"DisconnectOtherPlayer", CallSenderRule::Nobody},
    // A fighter's mirror calls: only the client that plays it.
    Row{"PlayAnimation", CallSenderRule::ViewOwner}, Row{"NetBlock", CallSenderRule::ViewOwner},
    Row{"StopNetBlock", CallSenderRule::ViewOwner}, Row{"OnlineChangeColorIcon", CallSenderRule::ViewOwner},
    Row{"ShakeCameraOnline", CallSenderRule::ViewOwner}, Row{"InvokeOnDamageOnline", CallSenderRule::ViewOwner},
    Row{"DestroyShadowHandGrab", CallSenderRule::ViewOwner}, Row{"SetDamageOnline", CallSenderRule::ViewOwner},
    Row{"SetShieldBarOnline", CallSenderRule::ViewOwner}, Row{"ResetDamageOnline", CallSenderRule::ViewOwner},
    Row{"DestroyShield", CallSenderRule::ViewOwner}, Row{"AddPoints", CallSenderRule::ViewOwner},
    Row{"CheckPoints", CallSenderRule::ViewOwner}, Row{"Falling", CallSenderRule::ViewOwner},
    Row{"FinalDeath", CallSenderRule::ViewOwner}, Row{"StartAuraInit", CallSenderRule::ViewOwner},
    Row{"StopAuraInit", CallSenderRule::ViewOwner}, Row{"Actions", CallSenderRule::ViewOwner},
};

// Wording for the refusal warning, where it follows "only"; it has no part in the decision.
std::string_view RuleName(CallSenderRule rule) {
  switch (rule) {
    case CallSenderRule::Player1: return "player 1";
    case CallSenderRule::Player2: return "player 2";
    case CallSenderRule::APlayer: return "a player";
    case CallSenderRule::OtherPlayer: return "the other player";
    case CallSenderRule::Master: return "the master client";
    case CallSenderRule::ViewOwner: return "the object's owner";
    case CallSenderRule::AnyMember: return "a member of the room";
    case CallSenderRule::Nobody: return "local controls only";
  }
  return "?";
}

// Whether the template's root carries a data card of the fighters' type.
bool IsFighterTemplate(const engine::Template& t) {
  // A template without a card, or with a Type that is missing or not a string, counts as no
  // fighter, and AcceptRemoteObject then lets it pass.
  const std::optional<nlohmann::json> card = Description::TemplateCard(t);
  if (!card) return false;
  auto type = card->find("Type");
  return type != card->end() && type->is_string() && type->get<std::string>() == Description::kCharacterType;
}

// Membership goes by actor number, so the sender's other data need not match the list.
bool Listed(const services::mp::Client& client, const services::mp::Player& sender) {
  for (const services::mp::Player& p : client.Players())
    if (p.actorNumber == sender.actorNumber) return true;
  return false;
}

}  // namespace

CallSenderRule SenderRuleOf(std::string_view method) {
  for (const Row& row : kRules)
    if (row.method == method) return row.rule;
  return CallSenderRule::APlayer;
}

bool AcceptRemoteCall(const services::mp::Player& sender, const engine::Object& object, std::string_view method) {
  services::mp::Client& client = services::mp::Active();
  const CallSenderRule rule = SenderRuleOf(method);
  // Worked out anew for each call. Places 1 and 2 are the players, and another value fits no
  // player rule: "StartBattle" from place 2 meets the rule Player1 and is refused.
  const int place = client.PlayerNumber(sender);
  bool accepted = false;
  switch (rule) {
    case CallSenderRule::Player1: accepted = place == 1; break;
    case CallSenderRule::Player2: accepted = place == 2; break;
    case CallSenderRule::APlayer: accepted = place == 1 || place == 2; break;
    case CallSenderRule::OtherPlayer: {
      const auto me = client.LocalPlayer();
      // With no local player known there is nobody to exclude, so either player passes.
      accepted = (place == 1 || place == 2) && (!me || me->actorNumber != sender.actorNumber);
      break;
    }
    case CallSenderRule::AnyMember: accepted = Listed(client, sender); break;
    case CallSenderRule::Master: {
      const services::mp::ServiceClient* service = services::mp::Active().Service();
      // Without a service no sender can be matched to the master, so the call is refused.
      accepted = service && service->MasterActor() == sender.actorNumber;
      break;
    }
    case CallSenderRule::ViewOwner: {
      const auto owner = client.Owner(object);
      accepted = owner && owner->actorNumber == sender.actorNumber;
      break;
    }
    case CallSenderRule::Nobody: accepted = false; break;
  }
  if (!accepted) {
    // Kept for the whole process. emplace reports true only for a new pair, so ten refused
    // "AddPoints" calls from actor 3 give one line, and the first from actor 4 gives another.
    static std::set<std::pair<std::string, int>> logged;
    if (logged.emplace(std::string(method), sender.actorNumber).second)
      engine::Log::Warning("online: call '" + std::string(method) + "' on '" + object.name + "' from player " +
                           std::to_string(sender.actorNumber) + " refused: only " + std::string(RuleName(rule)) +
                           " may make it");
  }
  return accepted;
}

bool AcceptRemoteObject(const services::mp::Player& owner, const engine::Template& t) {
  if (!IsFighterTemplate(t)) return true;
  std::string refusal;
  // The place is tested first, so the views are searched only for a player's fighter. Without a
  // runtime there is nothing to search, and that fighter passes.
  if (const int place = services::mp::Active().PlayerNumber(owner); place != 1 && place != 2) {
    refusal = "only the two players have fighters";
  } else if (engine::Runtime* runtime = engine::Runtime::CurrentOrNull()) {
    for (const engine::NetworkView* view : runtime->FindObjectsOfType<engine::NetworkView>(true)) {
      const auto* card = view->GetComponent<Description>();
      // A view counts only if it has a fighter's card, belongs to the same actor and is not a
      // scene view; a fighter placed in the scene does not use up the player's one.
      if (card && card->IsCharacter() && !view->isSceneView() && view->ownerActor() == owner.actorNumber) {
        refusal = "that player has a fighter already";
        break;
      }
    }
  }
  if (refusal.empty()) return true;
  engine::Log::Warning("online: fighter '" + t.resourcePath() + "' of player " + std::to_string(owner.actorNumber) +
                       " refused: " + refusal);
  return false;
}

void InstallReceiverPolicy() {
  services::mp::SetCallFilter(&AcceptRemoteCall);
  services::mp::SetObjectFilter(&AcceptRemoteObject);
}

}  // namespace vantor
