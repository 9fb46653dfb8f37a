/*
 * Carries typed lines and typing hints between the clients of a room and shows them in the chat
 * panel. An outgoing line is bounded, added to the local conversation and sent to the others; each
 * receiver bounds it again and labels it from the call's sender before adding it. Both directions
 * end in the same line buffer, from which the visible text is rebuilt. Labels depend on a member's
 * place in the room's list, so they are worked out when needed rather than stored per member.
 */
#include "online/OnlineChat.h"

#include "core/GameController.h"
#include "core/LerpManager.h"
#include "core/Score.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Utf8.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/ScrollList.h"
#include "frontend/CloudController.h"
#include "services/mp/ServiceClient.h"

namespace vantor {

namespace {

// Covers the C0 range, DEL and the C1 range. Line breaks fall below 0x20, so a message stays on
// one line of the conversation.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

// The 1-based place of `actor` in the room's list, 0 when it is not listed.
int PlaceOf(int actor) {
  const std::vector<services::mp::Player> players = services::mp::Active().Players();
  // The place follows list order, not the actor number: with actors 1 and 4 in the room, actor 4
  // has place 2.
  for (size_t at = 0; at < players.size(); ++at)
    if (players[at].actorNumber == actor) return static_cast<int>(at) + 1;
  return 0;
}

// A nickname without a trailing " (n)".
std::string NamePart(const std::string& nick) {
  // The shortest suffix is four characters, a blank, two brackets and one digit. "Kira (2)" has
  // open = 4 and size 8, so it passes and gives "Kira"; "Kira ()" has size 7 and is returned
  // whole. Searching from the end strips one suffix only, so "Kira (1) (2)" gives "Kira (1)".
  const size_t open = nick.rfind(" (");
  if (open == std::string::npos || nick.size() < open + 4 || nick.back() != ')') return nick;
  for (size_t at = open + 2; at + 1 < nick.size(); ++at)
    if (nick[at] < '0' || nick[at] > '9') return nick;
  return nick.substr(0, open);
}

void SetShown(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

std::string OnlineChat::BoundMessage(std::string_view text) {
  std::string out;
  size_t count = 0;
  // The limit counts code points, not bytes, so a multi-byte character is kept whole or left out.
  // Trailing blanks are cut after the loop and therefore use up part of the limit. Text that was
  // bounded before passes through unchanged, which lets the receiver repeat the call.
  for (size_t i = 0; i < text.size() && count < kMaxMessageCharacters;) {
    char32_t cp = 0;
    const size_t len = engine::DecodeUtf8(text, i, cp);
    if (len == 0) {  // an invalid byte is dropped
      ++i;
      continue;
    }
    // Leading blanks do not count.
    if (!IsControl(cp) && !(out.empty() && cp == ' ')) {
      out.append(text.substr(i, len));
      ++count;
    }
    i += len;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string OnlineChat::Label(const std::string& username, int place, bool spectator) {
  const std::string number = std::to_string(place);
  if (!username.empty()) return username + " (" + number + ")";
  return (spectator ? "Spectator (" : "Player (") + number + ")";
}

std::optional<std::string> OnlineChat::LabelOf(const services::mp::Player& player) {
  const int place = PlaceOf(player.actorNumber);
  if (place == 0) return std::nullopt;
  std::string name = NamePart(player.nickName);
  // A generic name is dropped so that Label picks the word for the member's place now: a nickname
  // "Spectator (3)" whose owner has moved up to place 2 becomes "Player (2)".
  if (name == "Player" || name == "Spectator") name.clear();
  return Label(name, place, place > 2);
}

void OnlineChat::OnFirstFrame() {
  if (!GameController::OnlineBattle()) return;
  const SystemManager* state = SystemManager::i.get();
  std::string username;
  if (CloudController::i && CloudController::i->IsConnected() && state && state->qvPlayer.username)
    username = *state->qvPlayer.username;
  const auto me = services::mp::Active().LocalPlayer();
  // Without a local player in the list the place is 0, and the label reads "Player (0)" when there
  // is no user name.
  const int place = me ? PlaceOf(me->actorNumber) : 0;
  yourUsername = Label(username, place, place > 2);
  if (services::mp::ServiceClient* service = services::mp::Active().Service()) service->SetNickName(yourUsername);
  engine::Log::Info("online: chat label " + yourUsername);
}

// The buffer is updated even when no text field is set. The 101st line pushes out the oldest one,
// and the field is then rewritten from the whole buffer.
void OnlineChat::AddLine(const std::string& label, const std::string& text) {
  lines_.push_back(label + " - " + text + "\n");
  while (lines_.size() > kMaxLines) lines_.pop_front();
  if (!chatText) return;
  // Plain text: markup someone typed is shown as it was typed.
  chatText->rich = false;
  std::string all;
  for (const std::string& line : lines_) all += line;
  chatText->text = std::move(all);
}

std::optional<std::string> OnlineChat::SenderLabel() const {
  const auto sender = services::mp::Active().CallSender();
  if (!sender) return std::nullopt;
  return LabelOf(*sender);
}

void OnlineChat::SendText() {
  if (!input) return;
  const std::string text = BoundMessage(input->text());
  if (text.empty()) return;
  // The call below goes to the other clients only, so the sender's own line has to be added here.
  AddLine(yourUsername, text);
  services::mp::Active().Send(*this, services::mp::Target::Others, "ReciveMSG",
                              services::mp::CallArgs{text, yourUsername});
  // Emptying the field without a notification keeps its change handlers from treating this as user
  // input.
  input->SetTextWithoutNotify("");
  services::mp::Active().Send(*this, services::mp::Target::Others, "HideTypingAlert");
  if (chatText)
    if (auto* scroll = chatText->GetComponent<engine::ui::ScrollList>()) scroll->ScrollToEnd();
}

void OnlineChat::Typing() {
  services::mp::Active().Send(*this, services::mp::Target::Others, "ShowTypingAlert", yourUsername);
}

void OnlineChat::OpenChat() {
  if (LerpManager::i)
    LerpManager::i->LerpScale(&object(), engine::Vector3::zero(), engine::Vector3::one(), kOpenSeconds,
                              LerpEasing::EasyInOut, 0.f);
  else
    object().transform().SetLocalScale(engine::Vector3::one());
  // Stays set when the chat is closed, so a message arriving after the battle does not reopen a
  // chat that was opened before.
  chatInit = true;
  SetShown(iconMsg, false);
  SetShown(iconAlertMsg, false);
}

void OnlineChat::CloseChat() {
  if (LerpManager::i)
    LerpManager::i->LerpScale(&object(), engine::Vector3::one(), engine::Vector3::zero(), kOpenSeconds,
                              LerpEasing::EasyInOut, 0.f);
  else
    object().transform().SetLocalScale(engine::Vector3::zero());
  services::mp::Active().Send(*this, services::mp::Target::Others, "HideTypingAlert");
  SetShown(iconAlertMsg, false);
}

void OnlineChat::ReciveMSG(const std::string& msg, const std::string&) {
  // The second argument, the label written by the sender, is ignored in favour of the one built
  // from the call. A sender who is no longer in the room's list has no label, and the message is
  // dropped.
  const std::optional<std::string> label = SenderLabel();
  const std::string text = BoundMessage(msg);
  if (!label || text.empty()) return;
  if (!chatInit && Score::score && Score::score->battleFinish) {
    engine::Log::Info("online: chat opened by a message after the battle");
    OpenChat();
  }
  AddLine(*label, text);
  engine::Log::Info("online: chat line " + *label + " - " + text);
  SetShown(TypingAlert, false);
  SetShown(iconMsg, true);
  SetShown(iconAlertMsg, true);
}

void OnlineChat::ShowTypingAlert(const std::string&) {
  const std::optional<std::string> label = SenderLabel();
  if (!label) return;
  if (typingAlertText) typingAlertText->text = *label + " is typing...";
  engine::Log::Info("online: chat " + *label + " is typing...");
  SetShown(TypingAlert, true);
}

void OnlineChat::HideTypingAlert() { SetShown(TypingAlert, false); }

ENGINE_REFLECT(OnlineChat) {
  Field("chatText", &OnlineChat::chatText);
  Field("input", &OnlineChat::input);
  Field("iconMsg", &OnlineChat::iconMsg);
  Field("iconAlertMsg", &OnlineChat::iconAlertMsg);
  Field("chatInit", &OnlineChat::chatInit);
  Field("TypingAlert", &OnlineChat::TypingAlert);
  Field("typingAlertText", &OnlineChat::typingAlertText);
  Field("yourUsername", &OnlineChat::yourUsername);
  Method("SendText", &OnlineChat::SendText);
  Method("Typing", &OnlineChat::Typing);
  Method("OpenChat", &OnlineChat::OpenChat);
  Method("CloseChat", &OnlineChat::CloseChat);
  // Remote calls are sent by name, so these strings must match the ones passed to Send, including
  // the spelling "ReciveMSG".
  RemoteMethod("ReciveMSG", &OnlineChat::ReciveMSG);
  RemoteMethod("ShowTypingAlert", &OnlineChat::ShowTypingAlert);
  RemoteMethod("HideTypingAlert", &OnlineChat::HideTypingAlert);
}

}  // namespace vantor
