#pragma once
// The online battle's text chat, shared by both fighters and every spectator of the room. Lines
// and the "is typing" hint travel as remote calls on the chat panel's view; nothing is kept, so a
// client sees only what is sent while it is in the battle scene. On the battle's first frame the
// chat names the local player for the whole room ("Kira (2)", "Player (1)", "Spectator (3)"): that
// label becomes its nickname on the service, which the battle panel lists.
//
// What arrives is bounded before it is shown: at most kMaxMessageCharacters characters of valid
// UTF-8 without control characters, shown as plain text (markup stays literal), and the
// conversation keeps its last kMaxLines lines. A line's label is built here from the sender the
// server stamped on the call (its nickname's name part and its place in the room), never from
// the label the sender wrote, so nobody can post under another player's name or place.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/mp/Client.h"

namespace vantor {

class OnlineChat : public engine::Component {
 public:
  static constexpr size_t kMaxMessageCharacters = 200;
  static constexpr size_t kMaxLines = 100;
  static constexpr float kOpenSeconds = 0.5f;

  engine::Ref<engine::ui::Text> chatText;
  engine::Ref<engine::ui::InputField> input;
  engine::Ref<engine::Object> iconMsg;
  engine::Ref<engine::Object> iconAlertMsg;
  bool chatInit = false;
  engine::Ref<engine::Object> TypingAlert;
  engine::Ref<engine::ui::Text> typingAlertText;
  std::string yourUsername;

  // A message as it may be shown: trimmed, control characters and invalid UTF-8 removed, at most
  // kMaxMessageCharacters characters.
  static std::string BoundMessage(std::string_view text);
  // "Kira (2)" with a user name, else "Player (2)" or, for a spectator, "Spectator (3)".
  static std::string Label(const std::string& username, int place, bool spectator);
  // The label of a room member: the name part of its nickname (without a trailing " (n)") and its
  // place in the list now; nothing when it is not in the room.
  static std::optional<std::string> LabelOf(const services::mp::Player& player);

  // --- UI actions ---
  void SendText();
  void Typing();
  void OpenChat();
  void CloseChat();

  // --- remote-callable ---
  void ReciveMSG(const std::string& msg, const std::string& opUsername);
  void ShowTypingAlert(const std::string& CharUsername);
  void HideTypingAlert();

  // The conversation's lines, oldest first.
  const std::deque<std::string>& lines() const { return lines_; }

  void OnFirstFrame() override;

 private:
  void AddLine(const std::string& label, const std::string& text);
  // The stamped sender's label for the call being run; nothing outside a remote call.
  std::optional<std::string> SenderLabel() const;

  std::deque<std::string> lines_;
};

}  // namespace vantor
